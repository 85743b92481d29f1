#include <gtest/gtest.h>

#include "DisplayProfileOptionsInfo.h"

namespace {

TEST(DisplayProfileOptionsInfo, NativeKindsAndTheProcessWideRecord)
{
    DisplayProfileOptionsInfo::resetInstance();
    DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    EXPECT_EQ(DisplayProfileOptionsInfo::getInstance(), options) << "one record for the run";
    EXPECT_EQ(options->whitePointType(), 3);
    EXPECT_FALSE(options->isNativeWhitePoint());
    EXPECT_FALSE(options->isNativeLuminance());

    struct Case {
        int whitePoint, luminance;
        bool nativeWhite, nativeLuminance;
    };
    for (const Case& c : { Case { 4, 3, true, true }, Case { 3, 4, false, false }, Case { 6, 3, false, true } }) {
        options->setWhitePointType(c.whitePoint);
        options->setLuminanceType(c.luminance);
        EXPECT_EQ(options->isNativeWhitePoint(), c.nativeWhite) << c.whitePoint;
        EXPECT_EQ(options->isNativeLuminance(), c.nativeLuminance) << c.luminance;
    }
    options->setDisplayColorSpace(DisplayProfileOptionsInfo::kNativeDisplayColorSpace);
    EXPECT_EQ(options->displayColorSpace(), 6);

    DisplayProfileOptionsInfo::resetInstance();
    EXPECT_EQ(DisplayProfileOptionsInfo::getInstance()->whitePointType(), 3) << "a fresh record after the reset";
    DisplayProfileOptionsInfo::resetInstance();
}

} // namespace
