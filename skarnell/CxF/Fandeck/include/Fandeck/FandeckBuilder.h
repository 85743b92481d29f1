// The fandeck builder: a fandeck colour file (CxF3 with a fandeck document in its custom
// resources) turned into the instrument's binary fandeck.
#ifndef SKARNELL_FANDECK_FANDECKBUILDER_H
#define SKARNELL_FANDECK_FANDECKBUILDER_H

#include <cstdint>
#include <string>
#include <vector>

namespace fandeck {

// The upload buffer: the SDK's file writes fill it, its file close empties it after the build.
extern std::string cxfData;

// The binary fandeck built from cxfData with the SKU text; empty when the colour file or its
// fandeck document does not read, or a text does not fit the image (lastFandeckBuildError says
// why). Text that is not valid UTF-8 (the SKU) throws utf8_error.
std::vector<uint8_t> DororedOvurera(const char* sku);
// The same on an explicit colour file text.
std::vector<uint8_t> DororedOvurera(const std::string& cxfText, const char* sku);
// Why the last build on this thread gave an empty image; empty after a build that succeeded.
const std::string& lastFandeckBuildError();

// One sample of a page with its sort keys.
struct Patch {
    float pageNumber = 0;
    float rowNumber = 0;
    float columnNumber = 0;
    std::string pageName;
    std::string rowName;
    std::string columnName;
    int32_t pageIndex = 0;
    int32_t sampleIndex = 0;

    bool operator<(const Patch& other) const;
    void clear() { *this = Patch(); }
};

// The instrument's language number of a language code (0 for codes it does not know).
uint16_t getLangId(const std::string& code);
// The viewing number of a colour specification name.
int getViewingId(const std::string& specification);
// The identifiers of an exclusion text: cut at blanks, leading white space dropped, empty
// pieces left out.
std::vector<std::string> parse(const std::string& text);
bool toExclude(const std::string& colourId, const std::vector<std::string>& excluded);
// The number a page, row or column text starts with (0 when it starts with none).
float leadingNumber(const std::string& text);

} // namespace fandeck

#endif
