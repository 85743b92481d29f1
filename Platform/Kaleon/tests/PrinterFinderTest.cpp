// The printer finder, fed from fixture listings and PPDs rather than this machine's print service.
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "PrinterFinderInternal.h"

namespace {

struct FinderRelease {
    void operator()(ZVPrinterFinderRef f) const { ZVPrinterFinderRelease(f); }
};
using Finder = std::unique_ptr<_ZVPrinterFinder, FinderRelease>;

String str(const char* text)
{
    return String(ZVUniStringCreate(text));
}

std::string text(const String& s)
{
    return s ? ZVUniStringToUtf8(s.get()) : "<null>";
}

std::string ppd(const char* file)
{
    return std::string(VELQUOR_TEST_DATA) + "/printers/" + file;
}

kaleon::PrinterRecord printer(std::string name, std::string uri = {}, std::string model = {}, std::string ppdPath = {})
{
    kaleon::PrinterRecord r;
    r.name = std::move(name);
    r.options.emplace_back("printer-info", "Room 4");
    if (!uri.empty())
        r.options.emplace_back("device-uri", std::move(uri));
    if (!model.empty())
        r.options.emplace_back("printer-make-and-model", std::move(model));
    r.ppdPath = std::move(ppdPath);
    return r;
}

using PrinterFinderTest = EngineTest;

TEST_F(PrinterFinderTest, ListsNamesInOrderAndRejectsBadIndices)
{
    Finder finder(kaleon::makePrinterFinder({ printer("Office-Laser"), printer("Ünïcode-Jet"), printer(""),
        printer("Office-Laser", "socket://localhost:9100") }));
    ASSERT_TRUE(finder);
    KLStatus status = -1;
    // The nameless record and the repeated name are left out.
    ASSERT_EQ(ZVPrinterFinderGetNumberOfPrinters(finder.get(), &status), 2);
    EXPECT_EQ(status, KL_SUCCESS);

    const char* expected[] = { "Office-Laser", "Ünïcode-Jet" };
    for (int i = 0; i < 2; ++i) {
        status = -1;
        String name(ZVPrinterFinderGetPrinterName(finder.get(), i, &status));
        EXPECT_EQ(status, KL_SUCCESS);
        EXPECT_EQ(text(name), expected[i]);
    }
    for (int bad : { -1, 2, 1 << 30 }) {
        status = -1;
        EXPECT_EQ(ZVPrinterFinderGetPrinterName(finder.get(), bad, &status), nullptr) << bad;
        EXPECT_EQ(status, KL_OUT_OF_RANGE) << bad;
    }
    // Each record of the helper carries the info "Room 4"; a printer without one shows its name.
    String info(ZVPrinterFinderGetPrinterInfo(finder.get(), 0, &status));
    EXPECT_EQ(status, KL_SUCCESS);
    EXPECT_EQ(text(info), "Room 4");
    kaleon::PrinterRecord bare;
    bare.name = "Plain-Queue";
    Finder plain(kaleon::makePrinterFinder({ bare }));
    EXPECT_EQ(text(String(ZVPrinterFinderGetPrinterInfo(plain.get(), 0, &status))), "Plain-Queue");
    EXPECT_EQ(ZVPrinterFinderGetPrinterInfo(plain.get(), 1, &status), nullptr);
    EXPECT_EQ(status, KL_OUT_OF_RANGE);
    // The first of the repeated records is the one kept.
    String host(ZVPrinterFinderGetHostName(finder.get(), str("Office-Laser").get(), &status));
    EXPECT_EQ(status, KL_SUCCESS);
    EXPECT_EQ(text(host), "");
}

TEST_F(PrinterFinderTest, EmptyListingHasNoPrinters)
{
    Finder finder(kaleon::makePrinterFinder({}));
    KLStatus status = -1;
    EXPECT_EQ(ZVPrinterFinderGetNumberOfPrinters(finder.get(), &status), 0);
    EXPECT_EQ(status, KL_SUCCESS);
    EXPECT_EQ(ZVPrinterFinderGetPrinterName(finder.get(), 0, &status), nullptr);
    EXPECT_EQ(status, KL_OUT_OF_RANGE);
}

TEST_F(PrinterFinderTest, PostscriptAndCmykFromPpd)
{
    struct Case {
        const char* file; // null: the printer has no PPD
        bool postscript;
        bool cmyk;
        KLStatus status;
    };
    const Case cases[] = {
        { "postscript-cmyk.ppd", true, true, KL_SUCCESS },
        { "raster-rgb.ppd", false, false, KL_SUCCESS },
        { "postscript-filter2-kcmy.ppd", true, true, KL_SUCCESS },
        { "postscript-passthrough.ppd", true, false, KL_SUCCESS },
        { "postscript-to-raster.ppd", false, true, KL_SUCCESS },
        { "malformed.ppd", false, false, KL_FILE_OPEN_ERROR },
        { "unterminated.ppd", false, false, KL_FILE_OPEN_ERROR },
        { "no-such-file.ppd", false, false, KL_FILE_OPEN_ERROR },
        { nullptr, false, false, KL_FILE_OPEN_ERROR },
    };
    std::vector<kaleon::PrinterRecord> records;
    for (const auto& c : cases)
        records.push_back(printer(c.file ? c.file : "none", {}, {}, c.file ? ppd(c.file) : std::string()));
    Finder finder(kaleon::makePrinterFinder(records));
    ASSERT_TRUE(finder);

    for (const auto& c : cases) {
        const char* label = c.file ? c.file : "no PPD";
        String name = str(c.file ? c.file : "none");
        KLStatus status = -1;
        EXPECT_EQ(ZVPrinterFinderIsPostscriptPrinter(finder.get(), name.get(), &status), c.postscript) << label;
        EXPECT_EQ(status, c.status) << label;
        status = -1;
        EXPECT_EQ(ZVPrinterFinderIsCMYKPrinter(finder.get(), name.get(), &status), c.cmyk) << label;
        EXPECT_EQ(status, c.status) << label;
    }
}

TEST_F(PrinterFinderTest, HostAndAddressFromDeviceUri)
{
    const std::set<std::string> loopback = { "127.0.0.1", "::1" };
    struct Case {
        const char* uri;
        KLStatus status; // of both calls
        const char* host;
        std::set<std::string> addresses;
    };
    const Case cases[] = {
        { "ipp://127.0.0.1:631/printers/x", KL_SUCCESS, "127.0.0.1", { "127.0.0.1" } },
        { "socket://localhost:9100", KL_SUCCESS, "localhost", loopback },
        { "IPPS://[::1]:631/ipp/print", KL_SUCCESS, "::1", { "::1" } },
        { "lpd://user@127.0.0.1/queue", KL_SUCCESS, "127.0.0.1", { "127.0.0.1" } },
        // Local connections have no host, whatever sits where one would be.
        { "usb://Maker/Model?serial=42", KL_SUCCESS, "", { "" } },
        { "file:/dev/null", KL_SUCCESS, "", { "" } },
        { "", KL_SUCCESS, "", { "" } },
        { "garbage", KL_BAD_VALUE, nullptr, {} },
        { "ipp:///printers/x", KL_BAD_VALUE, nullptr, {} },
        { "socket://bad%20host:9100", KL_BAD_VALUE, nullptr, {} },
        { "socket://bad%0Ahost:9100", KL_BAD_VALUE, nullptr, {} },
    };
    std::vector<kaleon::PrinterRecord> records;
    for (size_t i = 0; i < std::size(cases); ++i)
        records.push_back(printer("p" + std::to_string(i), cases[i].uri));
    records.push_back(printer("long", "ipp://" + std::string(100000, 'a') + "/x"));
    Finder finder(kaleon::makePrinterFinder(records));
    ASSERT_TRUE(finder);

    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        String name = str(("p" + std::to_string(i)).c_str());
        KLStatus status = -1;
        String host(ZVPrinterFinderGetHostName(finder.get(), name.get(), &status));
        EXPECT_EQ(status, c.status) << c.uri;
        EXPECT_EQ(text(host), c.host ? c.host : "<null>") << c.uri;

        status = -1;
        String address(ZVPrinterFinderGetIPAddress(finder.get(), name.get(), &status));
        EXPECT_EQ(status, c.status) << c.uri;
        if (c.addresses.empty())
            EXPECT_EQ(address, nullptr) << c.uri;
        else
            EXPECT_EQ(c.addresses.count(text(address)), 1u) << c.uri << " gave " << text(address);
    }
    KLStatus status = -1;
    EXPECT_EQ(ZVPrinterFinderGetHostName(finder.get(), str("long").get(), &status), nullptr);
    EXPECT_EQ(status, KL_BAD_VALUE);
}

TEST_F(PrinterFinderTest, DriverNameIsMakeAndModel)
{
    Finder finder(kaleon::makePrinterFinder({ printer("Office-Laser", {}, "Orvale PS 9, 2.1"), printer("Bare") }));
    KLStatus status = -1;
    String driver(ZVPrinterFinderGetDriverName(finder.get(), str("Office-Laser").get(), &status));
    EXPECT_EQ(status, KL_SUCCESS);
    EXPECT_EQ(text(driver), "Orvale PS 9, 2.1");

    // Names are matched as the print service does, ignoring case.
    status = -1;
    driver.reset(ZVPrinterFinderGetDriverName(finder.get(), str("office-LASER").get(), &status));
    EXPECT_EQ(status, KL_SUCCESS);
    EXPECT_EQ(text(driver), "Orvale PS 9, 2.1");

    status = -1;
    driver.reset(ZVPrinterFinderGetDriverName(finder.get(), str("Bare").get(), &status));
    EXPECT_EQ(status, KL_SUCCESS);
    EXPECT_EQ(text(driver), "");
}

TEST_F(PrinterFinderTest, UnknownNamesAndNullHandles)
{
    Finder finder(kaleon::makePrinterFinder(
        { printer("Office-Laser", "socket://127.0.0.1:9100", "Orvale PS 9", ppd("postscript-cmyk.ppd")) }));
    ASSERT_TRUE(finder);
    String known = str("Office-Laser");
    String unknown = str("Office-Laser-2");

    using StringCall = ZVUniStringRef (*)(ZVPrinterFinderRef, ZVUniStringRef, KLStatus*);
    using BoolCall = bool (*)(ZVPrinterFinderRef, ZVUniStringRef, KLStatus*);
    const StringCall stringCalls[]
        = { ZVPrinterFinderGetDriverName, ZVPrinterFinderGetHostName, ZVPrinterFinderGetIPAddress };
    const BoolCall boolCalls[] = { ZVPrinterFinderIsCMYKPrinter, ZVPrinterFinderIsPostscriptPrinter };
    struct Case {
        ZVPrinterFinderRef finder;
        ZVUniStringRef name;
        KLStatus status;
    };
    const Case cases[] = {
        { finder.get(), unknown.get(), KL_NOT_PRESENT },
        { finder.get(), nullptr, KL_INVALID_HANDLE },
        { nullptr, known.get(), KL_INVALID_HANDLE },
    };
    for (const auto& c : cases) {
        for (auto call : stringCalls) {
            KLStatus status = -1;
            EXPECT_EQ(call(c.finder, c.name, &status), nullptr);
            EXPECT_EQ(status, c.status);
            EXPECT_EQ(call(c.finder, c.name, nullptr), nullptr);
        }
        for (auto call : boolCalls) {
            KLStatus status = -1;
            EXPECT_FALSE(call(c.finder, c.name, &status));
            EXPECT_EQ(status, c.status);
        }
    }

    KLStatus status = -1;
    EXPECT_EQ(ZVPrinterFinderGetNumberOfPrinters(nullptr, &status), -1);
    EXPECT_EQ(status, KL_INVALID_HANDLE);
    status = -1;
    EXPECT_EQ(ZVPrinterFinderGetPrinterName(nullptr, 0, &status), nullptr);
    EXPECT_EQ(status, KL_INVALID_HANDLE);
    ZVPrinterFinderRelease(nullptr);
}

TEST_F(PrinterFinderTest, InjectedFailureCreatesNothing)
{
    KLTestFailNextCall("ZVPrinterFinderObjectCreate", 27);
    KLStatus status = -1;
    EXPECT_EQ(ZVPrinterFinderObjectCreate(&status), nullptr);
    EXPECT_EQ(status, 27);
}

// This machine may or may not run a print service; either answer must be whole.
TEST_F(PrinterFinderTest, CreateAgainstThisMachine)
{
    KLStatus status = -1;
    Finder finder(ZVPrinterFinderObjectCreate(&status));
    if (status != KL_SUCCESS) {
        EXPECT_EQ(finder, nullptr);
        EXPECT_NE(status, -1);
        return;
    }
    ASSERT_TRUE(finder);
    const int count = ZVPrinterFinderGetNumberOfPrinters(finder.get(), &status);
    EXPECT_EQ(status, KL_SUCCESS);
    ASSERT_GE(count, 0);
    for (int i = 0; i < count; ++i) {
        String name(ZVPrinterFinderGetPrinterName(finder.get(), i, &status));
        ASSERT_TRUE(name) << i;
        String driver(ZVPrinterFinderGetDriverName(finder.get(), name.get(), &status));
        EXPECT_EQ(status, KL_SUCCESS) << text(name);
        EXPECT_TRUE(driver) << text(name);
    }
}

} // namespace
