// The installed printers, asked of the print service through the engine's printer finder.
#include <gmock/gmock.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "ColorToolsTestSupport.h"
#include "PrinterListUtil.h"

using ::testing::IsEmpty;

namespace {

// No print service answers: the service address is a socket that does not exist.
class PrinterListUtilTest : public ColorToolsTest {
protected:
    // The folder lasts for the whole suite, so the path in CUPS_SERVER stays private to this run
    // in each test. Nothing creates no-cups.sock in it.
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir;
        // CUPS takes a server value that starts with a slash as a local socket path, so connecting
        // fails on the missing file and no network lookup is made.
        qputenv("CUPS_SERVER", (s_folder->path() + QStringLiteral("/no-cups.sock")).toUtf8());
    }
    static void TearDownTestSuite()
    {
        qunsetenv("CUPS_SERVER");
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override
    {
        ColorToolsTest::SetUp();
        PrinterListUtil::resetForTests();
    }
    void TearDown() override
    {
        // The reset runs while the base fixture is still set up, the reverse of the order in
        // SetUp().
        PrinterListUtil::resetForTests();
        ColorToolsTest::TearDown();
    }

    static QTemporaryDir* s_folder;
};

QTemporaryDir* PrinterListUtilTest::s_folder = nullptr;

TEST_F(PrinterListUtilTest, WithoutAPrintServiceThereAreNoPrinters)
{
    // Started before instance(), so the time limit at the end also covers creating the singleton.
    QElapsedTimer timer;
    timer.start();
    PrinterListUtil* printers = PrinterListUtil::instance();
    EXPECT_EQ(printers, PrinterListUtil::instance());
    // -1 means the service could not be asked, which a count of 0 would hide. The lists have no
    // such mark and just come back empty.
    EXPECT_EQ(printers->printerCount(), -1);
    EXPECT_THAT(printers->printerInfoList(), IsEmpty());
    // Nothing was cached, so the list is asked for again.
    EXPECT_THAT(printers->printerNames(), IsEmpty());
    EXPECT_THAT(printers->cmykPrinterNames(), IsEmpty());
    EXPECT_THAT(printers->rgbPrinterNames(), IsEmpty());
    EXPECT_THAT(printers->ferrantPrinterNames(), IsEmpty());
    EXPECT_TRUE(printers->ferrantPrinters().isEmpty());
    EXPECT_FALSE(printers->isCmykPrinter(QStringLiteral("Office")));
    EXPECT_FALSE(printers->isPostScriptPrinter(QStringLiteral("Office")));
    // A missing service is refused at once, not after the connect timeout.
    EXPECT_LT(timer.elapsed(), 3000);
}

TEST_F(PrinterListUtilTest, FinderThatCannotBeCreatedCountsMinusOne)
{
    KLTestFailNextCall("ZVPrinterFinderObjectCreate", KL_SYSTEM_ERROR);
    EXPECT_EQ(PrinterListUtil::instance()->printerCount(), -1);
    // An injected failure is used up by one call, so it is armed again for the second query.
    KLTestFailNextCall("ZVPrinterFinderObjectCreate", KL_SYSTEM_ERROR);
    EXPECT_THAT(PrinterListUtil::instance()->printerInfoList(), IsEmpty());
}

TEST_F(PrinterListUtilTest, AddressOfAPrinterWithoutFinderIsEmpty)
{
    // The test owns this string and releases it after both calls. Comparing with QString() accepts
    // a null or an empty result.
    ZVUniStringRef name = ZVUniStringCreate("Office");
    EXPECT_EQ(PrinterListUtil::instance()->printerAddress(true, nullptr, name), QString());
    EXPECT_EQ(PrinterListUtil::instance()->printerAddress(false, nullptr, name), QString());
    ZVUniStringRelease(name);
}

TEST(PrinterFamilyTest, FerrantPostScriptDriversAreRecognised)
{
    // The rows fix the rule: case is ignored, the number must be 5120, and PS must come after it.
    // A hyphen may stand before PS but not between Ferrant and 5120, and the word PostScript
    // written out does not count.
    const std::pair<const char*, bool> cases[] = {
        { "Ferrant 5120 PS", true },
        { "ferrant5120 ps", true },
        { "FERRANT   5120 Series PS3", true },
        { "Ferrant 5120 Series PostScript", false },
        { "Maker Ferrant 5120-PS3 v1.2", true },
        { "Ferrant 5120", false },
        { "PS Ferrant 5120", false },
        { "Ferrant 512 PS", false },
        { "Ferrant-5120 PS", false },
        { "", false },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(PrinterListUtil::isFerrantPrinter(QString::fromUtf8(text)), expected) << text;
}

} // namespace
