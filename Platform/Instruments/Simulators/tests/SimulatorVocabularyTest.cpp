// The simulators speak the framework's texts: the vocabulary is made from the constants' list, and the
// measurement models' illumination names are the constants' too.
#include "Instruments/SimulatorVocabulary.h"
#include "Instruments/MeasurementModels.h"
#include "ZevrinDevice/ZVDeviceConstants.h"

#include <gtest/gtest.h>

#include <string>

namespace V = Instruments::Vocabulary;

TEST(SimulatorVocabularyTest, TextsAreTheFrameworkConstants)
{
    const struct {
        const char* simulator;
        ZVStringRef constant;
    } cases[] = {
        { V::kSpectrel, kZVDeviceIdentifierSpectrel },
        { V::kModeSpotEmission, kZVDeviceModeSpotEmission },
        { V::kModeScanningReflectanceDual, kZVDeviceModeScanningReflectanceDual },
        { V::kCalibrateBlack, kZVDeviceSpectrelCommandCalibrateBlack },
        { V::kArgHardware, kZVDeviceCommandArgHardware },
        { V::kAttrIlluminationMode, kZVDeviceAttributeIlluminationMode },
        { V::kArgChartRowToScan, kZVDeviceRailvoCmdArgChartRowToScan },
        { V::kAttrAioSupported, kZVDeviceLumivar3AIOModeSupported },
        { V::kAttrChartNumberOfRows, kZVDeviceSheetraAttributeChartNumberOfRows },
        { V::kSpaceYxY, kZVMeasurementColorSpaceYxY },
        { V::kMeasurementEmissive, kZVMeasurementModeEmissive },
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.simulator, ZVStringGetCString(c.constant));

    using Instruments::Illumination;
    EXPECT_STREQ(Instruments::illuminationName(Illumination::M0), ZVStringGetCString(kZVDeviceIlluminationM0));
    EXPECT_STREQ(Instruments::illuminationName(Illumination::M1), ZVStringGetCString(kZVDeviceIlluminationM1));
    EXPECT_STREQ(Instruments::illuminationName(Illumination::M2), ZVStringGetCString(kZVDeviceIlluminationM2));
}
