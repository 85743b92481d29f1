/*
 * Checks how KaleonString carries text between Qt and the engine's string handles, how long a
 * handle lives and how comparison treats case. Handle ownership is measured with
 * KLTestLiveHandleCount(), always relative to a count taken at the start of the test, so handles
 * that were already alive do not matter.
 */
#include <gtest/gtest.h>

#include "Kaleon/KLTesting.h"
#include "Kaleon/Kaleon.h"
#include "KaleonString.h"

namespace {

TEST(KaleonStringTest, EngineFormsRoundTripAndAreReplacedNotLeaked)
{
    const long before = KLTestLiveHandleCount();
    {
        KaleonString s(QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x8E\xA8"));
        ZVUniStringRef first = s.toUniString();
        EXPECT_EQ(KLTestLiveHandleCount(), before + 1);
        // The object keeps one handle at a time. This call swaps it for a new one, so first is
        // dangling from here on and must not be read.
        ZVUniStringRef second = s.toUniString();
        EXPECT_EQ(KLTestLiveHandleCount(), before + 1) << "the first handle is released";
        EXPECT_STREQ(ZVUniStringToUtf8(second), "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x8E\xA8");
        (void)first;
        EXPECT_EQ(KaleonString(second).text, s.text);
        EXPECT_STREQ(s.toUtf8(), "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x8E\xA8");

        KaleonString copy(s);
        EXPECT_EQ(KLTestLiveHandleCount(), before + 1) << "a copy carries the text only";
        EXPECT_EQ(copy.text, s.text);
    }
    EXPECT_EQ(KLTestLiveHandleCount(), before);

    // With true as second argument the constructor makes the handle at once, without a
    // toUniString() call.
    KaleonString made(QStringLiteral("x"), true);
    EXPECT_EQ(KLTestLiveHandleCount(), before + 1);
}

TEST(KaleonStringTest, NullHandleEmptyTextAndCaseInsensitiveComparisons)
{
    EXPECT_TRUE(KaleonString(static_cast<ZVUniStringRef>(nullptr)).text.isEmpty());
    KaleonString empty(QString{});
    EXPECT_STREQ(empty.toUtf8(), "");
    EXPECT_TRUE(KaleonString(QStringLiteral("Velquor")) == QStringLiteral("VELQUOR"));
    EXPECT_FALSE(KaleonString(QStringLiteral("Velquor")) == QStringLiteral("Velquo"));
    EXPECT_TRUE(KaleonString(QStringLiteral("Monitor.ICC")).endsWith(QStringLiteral(".icc")));
    const KaleonString value(QStringLiteral("abc"));
    const QString& asText = value;
    EXPECT_EQ(asText, QStringLiteral("abc"));
}

}  // namespace
