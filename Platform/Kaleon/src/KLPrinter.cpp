// The printers of the print service: names, drivers, PostScript and CMYK capability, network address.
//
// PostScript: the PPD has no *cupsFilter/*cupsFilter2 line (the service then sends PostScript as
// is), a *cupsFilter2 line delivers PostScript to the device, or a *cupsFilter line passes it through
// ("application/vnd.cups-postscript 0 -"). The service's "document-format-supported" lists what its
// filters convert, not what the device takes, so it is not used.
// CMYK: a *ColorModel choice of the PPD is named CMYK or KCMY (any case).
// Both answer false with KL_FILE_OPEN_ERROR when the printer has no readable PPD.
// Host and address: only network device URIs (ipp, ipps, http, https, socket, lpd, smb) have one;
// any other URI, or none, gives an empty string with status 0; an unparsable URI KL_BAD_VALUE.
#include <fcntl.h>
#include <netdb.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cups/cups.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "FileSave/PlainFile.h"
#include "Internal.h"
#include "PrinterFinderInternal.h"

namespace {

// Large driver PPDs run to a few megabytes; anything far beyond is not one.
constexpr size_t kMaxPpdBytes = 16u << 20;
// A device URI longer than this is refused before it is split. The resource buffer in
// hostOfDeviceUri has the same size, so the resource part of an accepted URI fits.
constexpr size_t kMaxUriBytes = 4096;
constexpr int kConnectMilliseconds = 3000;
// Bounds a wait for data on the open connection, while kConnectMilliseconds bounds only the
// connecting.
constexpr double kRequestSeconds = 10.0;

// readPpd sets the two capabilities only after it has set readable, so an unreadable PPD has false
// in all three fields and the queries can return a capability as it stands.
struct PpdFacts {
    bool readable = false;
    bool postscript = false;
    bool cmyk = false;
};

bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts to unsigned char are needed because std::tolower is undefined for negative char
    // values, which UTF-8 bytes can be.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string lowered(std::string text)
{
    for (auto& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Splits at runs of white space and yields no empty words: "  a/b   0 -" gives "a/b", "0", "-".
// The filter checks in readPpd rely on this to count fields whatever the spacing.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        const size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i > start)
            out.push_back(text.substr(start, i - start));
    }
    return out;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // A character other than space or tab was found above, so the search from the end finds one
    // too and the length is at least 1.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool readBounded(const std::string& path, std::string& content)
{
    return filesave::readPlainFile(path, kMaxPpdBytes, content) == filesave::PlainRead::Read;
}

bool deliversPostscript(const std::string& type)
{
    return type == "application/postscript" || type == "application/vnd.cups-postscript";
}

// Reads only the few keywords the answers need; a file that is not a PPD is unreadable.
PpdFacts readPpd(const std::string& path)
{
    PpdFacts facts;
    std::string content;
    // A NUL byte means the content is not PPD text, so it is treated like a failed read. Every
    // early return here hands back facts with all fields false.
    if (!readBounded(path, content) || content.find('\0') != std::string::npos)
        return facts;

    std::vector<std::string> filters, filters2, colorModels;
    bool sawHeader = false;
    bool inQuotedValue = false; // multi-line values may hold lines that look like keywords
    size_t pos = 0;
    while (pos < content.size()) {
        // Either CR or LF ends a line, so CR LF yields an extra empty line, which is skipped
        // below. The min turns npos into the content size for a last line without an ending; pos
        // then becomes size + 1 and the loop stops.
        const size_t end = std::min(content.find_first_of("\r\n", pos), content.size());
        const std::string line = content.substr(pos, end - pos);
        pos = end + 1;

        // Inside an open quoted value nothing is parsed until a line holds the closing quote, and
        // the rest of that line is dropped as well. This must come before the keyword tests, or
        // the text of a value could pass for a filter or colour line.
        if (inQuotedValue) {
            if (line.find('"') != std::string::npos)
                inQuotedValue = false;
            continue;
        }
        if (trimmed(line).empty())
            continue;
        // The first line that is not blank has to be the PPD header. On a line shorter than 11
        // characters compare simply reports a difference, so no length check is needed.
        if (!sawHeader) {
            if (line.compare(0, 11, "*PPD-Adobe:") != 0)
                return facts;
            sawHeader = true;
            continue;
        }
        // Blank lines are gone by now, so line[0] exists. Keywords start in the first column, and
        // "*%" starts a comment.
        if (line[0] != '*' || line.compare(0, 2, "*%") == 0)
            continue;

        // For the line *ColorModel CMYK/Full Color: "x" the keyword ends at index 11, which gives
        // "ColorModel", then the option "CMYK" and the value "x". The search starts at 1 to pass
        // the asterisk, and the min covers a keyword that fills the whole line.
        const size_t keywordEnd = std::min(line.find_first_of(" \t:", 1), line.size());
        const std::string keyword = line.substr(1, keywordEnd - 1);
        const size_t colon = line.find(':', keywordEnd);
        std::string option;
        if (keywordEnd < line.size() && line[keywordEnd] != ':') {
            // The option lies between keyword and colon, or runs to the end of the line if there
            // is no colon. What follows the slash is the text shown to users and is cut off, so it
            // cannot affect the colour answer.
            const std::string spec
                = trimmed(line.substr(keywordEnd, colon == std::string::npos ? std::string::npos : colon - keywordEnd));
            option = spec.substr(0, spec.find('/'));
        }
        std::string value;
        if (colon != std::string::npos) {
            value = trimmed(line.substr(colon + 1));
            // Only the part between the quotes counts, and text after the closing quote is
            // dropped. Without a closing quote the value continues on later lines; just its first
            // line is kept, and inQuotedValue makes the loop skip the others.
            if (!value.empty() && value[0] == '"') {
                const size_t close = value.find('"', 1);
                if (close == std::string::npos) {
                    inQuotedValue = true;
                    value = value.substr(1);
                } else {
                    value = value.substr(1, close - 1);
                }
            }
        }

        if (keyword == "cupsFilter")
            filters.push_back(value);
        else if (keyword == "cupsFilter2")
            filters2.push_back(value);
        else if (keyword == "ColorModel" && !option.empty())
            colorModels.push_back(lowered(option));
    }
    // A quote still open at the end means the content is cut short or broken. Lines after that
    // quote were skipped, so answers from it could be wrong, and the PPD counts as unreadable.
    if (!sawHeader || inQuotedValue)
        return facts;

    facts.readable = true;
    if (!filters2.empty()) {
        // With *cupsFilter2 lines present the service ignores the *cupsFilter ones.
        facts.postscript = std::any_of(filters2.begin(), filters2.end(), [](const std::string& line) {
            // The fields are source type, destination type, cost and program, so w[1] is what
            // reaches the device. "application/pdf application/postscript 0 tops" has four words
            // and a PostScript destination, which answers true. More than four words are accepted,
            // fewer are not.
            const auto w = words(line);
            return w.size() >= 4 && deliversPostscript(w[1]);
        });
    } else if (!filters.empty()) {
        facts.postscript = std::any_of(filters.begin(), filters.end(), [](const std::string& line) {
            // The fields here are source type, cost and program, with no destination type. Only
            // the program "-", meaning no filter, shows that PostScript passes unchanged;
            // "application/vnd.cups-postscript 0 convert" answers false.
            const auto w = words(line);
            return w.size() == 3 && w[0] == "application/vnd.cups-postscript" && w[2] == "-";
        });
    } else {
        facts.postscript = true;
    }
    // The choices were lowered when collected, so lower-case patterns are enough. This is a
    // substring test, so a choice such as "CMYK16" counts too.
    facts.cmyk = std::any_of(colorModels.begin(), colorModels.end(), [](const std::string& choice) {
        return choice.find("cmyk") != std::string::npos || choice.find("kcmy") != std::string::npos;
    });
    return facts;
}

enum class UriHost { Found, None, Malformed };

// Fills host only for Found and leaves it empty for the other two results. Callers can therefore
// use host after None as the empty answer, but must treat Malformed as an error.
UriHost hostOfDeviceUri(const std::string& uri, std::string& host)
{
    host.clear();
    if (uri.empty())
        return UriHost::None;
    if (uri.size() > kMaxUriBytes)
        return UriHost::Malformed;
    // A part that does not fit its buffer makes httpSeparateURI return an overflow status. That is
    // below HTTP_URI_STATUS_OK like its other errors, so an overlong host is refused and not
    // shortened. Statuses above OK are mere warnings and go on.
    char scheme[32], user[256], name[256], resource[kMaxUriBytes];
    int port = 0;
    if (httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme, sizeof scheme, user, sizeof user, name, sizeof name,
            &port, resource, sizeof resource)
        < HTTP_URI_STATUS_OK)
        return UriHost::Malformed;
    // usb://Maker/Model and the like put the maker where a host would be.
    static const char* const networkSchemes[] = { "ipp", "ipps", "http", "https", "socket", "lpd", "smb" };
    // The scheme is judged before the host, so a local device URI with an odd or empty host gives
    // None and not Malformed.
    const std::string lowScheme = lowered(scheme);
    if (std::none_of(
            std::begin(networkSchemes), std::end(networkSchemes), [&](const char* s) { return lowScheme == s; }))
        return UriHost::None;
    // Percent escapes are decoded during the split, so a space or control character can end up in
    // the name. Such a name, or an empty one, is refused for a network scheme.
    const std::string text = name;
    if (text.empty() || std::any_of(text.begin(), text.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u == 0x7F;
        }))
        return UriHost::Malformed;
    host = text;
    return UriHost::Found;
}

struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};

// Owns the array that cupsGetDests2 allocates. The count has to match the array, because
// cupsFreeDests uses it to free each entry's strings and options. Copying is deleted since two
// owners would free the same array twice.
struct DestList {
    int count = 0;
    cups_dest_t* dests = nullptr;
    DestList() = default;
    DestList(const DestList&) = delete;
    DestList& operator=(const DestList&) = delete;
    ~DestList() { cupsFreeDests(count, dests); }
};

struct AddrInfoFree {
    void operator()(addrinfo* info) const { freeaddrinfo(info); }
};

// A file without a name, read back through /proc/self/fd while this lives: an end of the process
// of any kind (SIGKILL included) leaves nothing in the temporary folder.
struct TempFile {
    // Empty when no file could be made. Otherwise it is usable only while this object lives,
    // because the destructor closes the descriptor it names. Opening it on Linux gives a fresh
    // file position at the start, wherever writing through fd left off.
    std::string path;
    int fd = -1;
    TempFile()
    {
        fd = ::memfd_create("kaleon-ppd", MFD_CLOEXEC);
        if (fd < 0) {
            // Without memfd: a file in TMPDIR that loses its name at once.
            const char* dir = std::getenv("TMPDIR");
            std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/kaleon-ppd-XXXXXX";
            // mkostemp writes the chosen name over the X characters, so it needs a writable buffer
            // with a terminating NUL.
            std::vector<char> buffer(pattern.begin(), pattern.end());
            buffer.push_back('\0');
            fd = mkostemp(buffer.data(), O_CLOEXEC);
            // The descriptor keeps the content alive after the name is gone. Unlinking has to wait
            // for a successful open, as only then does the buffer hold a name that was created.
            if (fd >= 0)
                unlink(buffer.data());
        }
        if (fd >= 0)
            path = "/proc/self/fd/" + std::to_string(fd);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Turns a printer name into a single path segment for the PPD request. Letters, digits and - . _ ~
// stay; any other byte becomes % and two hex digits, so "Lab 2/B" gives "Lab%202%2FB". UTF-8
// characters are encoded byte by byte.
std::string percentEncoded(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 0xF]);
        }
    }
    return out;
}

} // namespace

// A snapshot of the printers, filled once by makePrinterFinder. The functions below only read it,
// so an index keeps its meaning for the life of the finder, and printers added to the service
// later need a new one.
struct _ZVPrinterFinder : kaleon::Counted {
    struct Printer {
        std::string name;
        // The service's "printer-info": the text its own lists show.
        std::string info;
        std::string driver;
        std::string deviceUri;
        PpdFacts ppd;
    };
    std::vector<Printer> printers;

    // Print service names are case-insensitive; an exact match wins.
    const Printer* find(const std::string& name) const
    {
        // The whole list is searched for an exact match before case is ignored. With "Lab" and
        // "LAB" listed in that order, "LAB" finds the second, while "lab" finds the first.
        for (const auto& p : printers)
            if (p.name == name)
                return &p;
        for (const auto& p : printers)
            if (equalsIgnoringCase(p.name, name))
                return &p;
        return nullptr;
    }
};

namespace kaleon {

// Builds the finder in the order of the records. Records without a name are skipped, and of
// several with the same name the first is kept. Names that differ only in case all stay. The PPD
// files are read here and their paths are not kept, so they need to exist only during this call.
ZVPrinterFinderRef makePrinterFinder(const std::vector<PrinterRecord>& records)
{
    auto finder = std::make_unique<_ZVPrinterFinder>();
    for (const auto& record : records) {
        if (record.name.empty() || std::any_of(finder->printers.begin(), finder->printers.end(), [&](const auto& p) {
                return p.name == record.name;
            }))
            continue;
        _ZVPrinterFinder::Printer printer;
        printer.name = record.name;
        // Options not named here are ignored, and a repeated one overwrites the earlier value. A
        // missing one leaves its field empty, which the getters treat as a valid answer.
        for (const auto& option : record.options) {
            if (option.first == "printer-make-and-model")
                printer.driver = option.second;
            else if (option.first == "printer-info")
                printer.info = option.second;
            else if (option.first == "device-uri")
                printer.deviceUri = option.second;
        }
        if (!record.ppdPath.empty())
            printer.ppd = readPpd(record.ppdPath);
        finder->printers.push_back(std::move(printer));
    }
    // Ownership passes to the caller, who ends it with ZVPrinterFinderRelease. Until here the
    // unique_ptr frees the finder if an exception interrupts the building.
    return finder.release();
}

} // namespace kaleon

namespace {

// Sets a status only on failure, so a caller returns at once on null and sets its own status
// otherwise. The result points into the finder's list and must not outlive the finder.
const _ZVPrinterFinder::Printer* lookUp(ZVPrinterFinderRef finder, ZVUniStringRef name, KLStatus* status)
{
    if (!finder || !name) {
        kaleon::setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    const auto* printer = finder->find(name->utf8);
    if (!printer)
        kaleon::setStatus(status, KL_NOT_PRESENT);
    return printer;
}

} // namespace

extern "C" {

KL_API ZVPrinterFinderRef ZVPrinterFinderObjectCreate(KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return kaleon::guarded<ZVPrinterFinderRef>(status, nullptr, [&]() -> ZVPrinterFinderRef {
        // Connecting first makes a missing service fail within the connect timeout.
        std::unique_ptr<http_t, HttpCloser> http(httpConnect2(
            cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMilliseconds, nullptr));
        if (!http) {
            kaleon::setStatus(status, KL_SYSTEM_ERROR);
            return nullptr;
        }
        // With no callback that could grant more time, a wait that exceeds the limit ends the
        // request.
        httpSetTimeout(http.get(), kRequestSeconds, nullptr, nullptr);

        DestList list;
        // The call fills list.dests before the count is stored, and a negative count is taken as 0
        // so that the loop and the cleanup see a valid length.
        list.count = std::max(0, cupsGetDests2(http.get(), &list.dests));
        // With no printers the service answers "not found", which is a valid empty listing.
        if (list.count == 0 && cupsLastError() >= IPP_STATUS_ERROR_INTERNAL) {
            // Not found is 0x0406 and IPP_STATUS_ERROR_INTERNAL is 0x0500, so the comparison lets
            // the empty listing through and stops at server errors. cupsLastError describes the
            // latest request, so it has to be read before another one is made.
            kaleon::setStatus(status, KL_SYSTEM_ERROR);
            return nullptr;
        }

        std::vector<kaleon::PrinterRecord> records;
        // Keeps every temporary file open until makePrinterFinder has read it. If a file were
        // closed at the end of its loop pass, its /proc path would lead nowhere, or to the next
        // file that received the same descriptor number. The pointers are needed because a
        // TempFile cannot be copied or moved.
        std::vector<std::unique_ptr<TempFile>> ppds;
        for (int i = 0; i < list.count; ++i) {
            const cups_dest_t& dest = list.dests[i];
            // Instances are option presets of a printer listed anyway.
            if (!dest.name || dest.instance)
                continue;
            kaleon::PrinterRecord record;
            record.name = dest.name;
            // An option with a null name or value is left out, since a std::string must not be
            // built from a null pointer.
            for (int k = 0; k < dest.num_options; ++k)
                if (dest.options[k].name && dest.options[k].value)
                    record.options.emplace_back(dest.options[k].name, dest.options[k].value);
            auto ppd = std::make_unique<TempFile>();
            if (ppd->fd >= 0) {
                const std::string resource = "/printers/" + percentEncoded(dest.name) + ".ppd";
                // If the fetch fails, ppdPath stays empty and whatever was written is not read.
                // The printer is still listed, and only its PostScript and CMYK queries report the
                // missing PPD.
                const bool fetched = cupsGetFd(http.get(), resource.c_str(), ppd->fd) == HTTP_STATUS_OK;
                if (fetched)
                    record.ppdPath = ppd->path;
            }
            ppds.push_back(std::move(ppd));
            records.push_back(std::move(record));
        }
        auto* finder = kaleon::makePrinterFinder(records);
        kaleon::setStatus(status, KL_SUCCESS);
        return finder;
    });
}

KL_API void ZVPrinterFinderRelease(ZVPrinterFinderRef finder)
{
    // Deleting null does nothing, so the result of a failed create may be passed here.
    delete finder;
}

KL_API int ZVPrinterFinderGetNumberOfPrinters(ZVPrinterFinderRef finder, KLStatus* status)
{
    KL_ENTRY(status, -1);
    if (!finder) {
        kaleon::setStatus(status, KL_INVALID_HANDLE);
        // The value -1 marks a failure, because 0 is the valid count of an empty listing.
        return -1;
    }
    kaleon::setStatus(status, KL_SUCCESS);
    return int(finder->printers.size());
}

KL_API ZVUniStringRef ZVPrinterFinderGetPrinterName(ZVPrinterFinderRef finder, int index, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!finder) {
        kaleon::setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    // Valid indexes run from 0 to count - 1: 0 to 2 for three printers, and none for an empty
    // listing.
    if (index < 0 || size_t(index) >= finder->printers.size()) {
        kaleon::setStatus(status, KL_OUT_OF_RANGE);
        return nullptr;
    }
    return kaleon::guarded<ZVUniStringRef>(status, nullptr, [&] {
        auto* name = kaleon::makeString(finder->printers[size_t(index)].name);
        kaleon::setStatus(status, KL_SUCCESS);
        return name;
    });
}

KL_API ZVUniStringRef ZVPrinterFinderGetPrinterInfo(ZVPrinterFinderRef finder, int index, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!finder) {
        kaleon::setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    if (index < 0 || size_t(index) >= finder->printers.size()) {
        kaleon::setStatus(status, KL_OUT_OF_RANGE);
        return nullptr;
    }
    return kaleon::guarded<ZVUniStringRef>(status, nullptr, [&] {
        const auto& printer = finder->printers[size_t(index)];
        // A printer without a description is shown under its name, so a list built from these
        // texts has no blank entry for it.
        auto* text = kaleon::makeString(printer.info.empty() ? printer.name : printer.info);
        kaleon::setStatus(status, KL_SUCCESS);
        return text;
    });
}

KL_API ZVUniStringRef ZVPrinterFinderGetDriverName(ZVPrinterFinderRef finder, ZVUniStringRef name, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    const auto* printer = lookUp(finder, name, status);
    // lookUp has already set the status. A printer that is found but has no driver text gives an
    // empty string with KL_SUCCESS below.
    if (!printer)
        return nullptr;
    return kaleon::guarded<ZVUniStringRef>(status, nullptr, [&] {
        auto* driver = kaleon::makeString(printer->driver);
        kaleon::setStatus(status, KL_SUCCESS);
        return driver;
    });
}

KL_API bool ZVPrinterFinderIsCMYKPrinter(ZVPrinterFinderRef finder, ZVUniStringRef name, KLStatus* status)
{
    KL_ENTRY(status, false);
    const auto* printer = lookUp(finder, name, status);
    if (!printer)
        return false;
    // The status separates a real "no" from an unknown one: false with KL_SUCCESS means that the
    // PPD was read and offers no such choice.
    kaleon::setStatus(status, printer->ppd.readable ? KL_SUCCESS : KL_FILE_OPEN_ERROR);
    return printer->ppd.cmyk;
}

KL_API bool ZVPrinterFinderIsPostscriptPrinter(ZVPrinterFinderRef finder, ZVUniStringRef name, KLStatus* status)
{
    KL_ENTRY(status, false);
    const auto* printer = lookUp(finder, name, status);
    if (!printer)
        return false;
    // Callers have to check the status here too, since false alone does not show whether a PPD was
    // read.
    kaleon::setStatus(status, printer->ppd.readable ? KL_SUCCESS : KL_FILE_OPEN_ERROR);
    return printer->ppd.postscript;
}

KL_API ZVUniStringRef ZVPrinterFinderGetHostName(ZVPrinterFinderRef finder, ZVUniStringRef name, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    const auto* printer = lookUp(finder, name, status);
    if (!printer)
        return nullptr;
    return kaleon::guarded<ZVUniStringRef>(status, nullptr, [&]() -> ZVUniStringRef {
        std::string host;
        // None needs no case of its own, because host is then empty and becomes the empty answer
        // below.
        if (hostOfDeviceUri(printer->deviceUri, host) == UriHost::Malformed) {
            kaleon::setStatus(status, KL_BAD_VALUE);
            return nullptr;
        }
        auto* text = kaleon::makeString(host);
        kaleon::setStatus(status, KL_SUCCESS);
        return text;
    });
}

// The first address the resolver gives, as numeric text; KL_SYSTEM_ERROR when the host does not resolve.
KL_API ZVUniStringRef ZVPrinterFinderGetIPAddress(ZVPrinterFinderRef finder, ZVUniStringRef name, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    const auto* printer = lookUp(finder, name, status);
    if (!printer)
        return nullptr;
    return kaleon::guarded<ZVUniStringRef>(status, nullptr, [&]() -> ZVUniStringRef {
        std::string host;
        switch (hostOfDeviceUri(printer->deviceUri, host)) {
        case UriHost::Malformed:
            kaleon::setStatus(status, KL_BAD_VALUE);
            return nullptr;
        case UriHost::None: {
            // Without a network host the resolver is not asked at all.
            auto* empty = kaleon::makeString(std::string());
            kaleon::setStatus(status, KL_SUCCESS);
            return empty;
        }
        case UriHost::Found:
            break;
        }
        addrinfo hints {};
        // Both IPv4 and IPv6 addresses are accepted. Asking for one socket type keeps the resolver
        // from listing the same address once for each type.
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        // The name is resolved anew on each call, so the call can block on the network and its
        // answer can change during the life of the finder.
        if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
            if (found)
                freeaddrinfo(found);
            kaleon::setStatus(status, KL_SYSTEM_ERROR);
            return nullptr;
        }
        // Takes over the list once the failure branch is past, so the later returns free it. found
        // still points to its first entry and is used below.
        std::unique_ptr<addrinfo, AddrInfoFree> addresses(found);
        char text[NI_MAXHOST];
        // NI_NUMERICHOST writes the address itself and avoids a reverse lookup, which could return
        // a name instead.
        if (getnameinfo(found->ai_addr, found->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0) {
            kaleon::setStatus(status, KL_SYSTEM_ERROR);
            return nullptr;
        }
        auto* address = kaleon::makeString(text);
        kaleon::setStatus(status, KL_SUCCESS);
        return address;
    });
}
}
