// The CxF3 document model the stream calls, the reader and the writer share.
#ifndef KALEON_CXF3INTERNAL_H
#define KALEON_CXF3INTERNAL_H

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Internal.h"
#include "Kaleon/KLCxf3.h"

// Common head of printer and display parameters, so a call taking either can tell them apart.
struct _ZVProfileParams : kaleon::Counted {
    enum Kind { Printer = 1, Display = 2 };
    explicit _ZVProfileParams(Kind k)
        : paramsKind(k)
    {
    }
    int paramsKind;
};

namespace kaleon {

// Limits of the reader, checked against the text before anything is allocated for it.
constexpr size_t kCxfMaxDocumentBytes = size_t(kZVCxf3MaximumDocumentBytes);
constexpr int kCxfMaxDepth = 64;
constexpr size_t kCxfMaxSamplesPerSpectrum = 1024;
constexpr size_t kCxfMaxColors = size_t(kZVCxf3MaximumColors);
constexpr size_t kCxfMaxColorElements = size_t(kZVCxf3MaximumColorElements);
constexpr size_t kCxfMaxNodes = size_t(kZVCxf3MaximumNodes);
constexpr size_t kCxfMaxAttributes = size_t(kZVCxf3MaximumAttributes);
// The largest chart's targets and its three conditions' measurements, with room to spare.
static_assert(kZVCxf3LargestGeneratedChart <= kZVCxf3LargestChartPatches, "a generated chart is one the readers take");
static_assert(4 * kZVCxf3LargestChartPatches * 3 / 2 <= kZVCxf3MaximumColors, "the largest chart's colours fit");
// The text's nodes, colour elements and '=' counted against the bounds before a tree is built for
// it, by the reader and by the writer of the text it hands out; KL_SUCCESS, or KL_OUT_OF_RANGE and
// the reason.
KLStatus checkCxfText(const char* text, size_t length, std::string& message);

// The display parameters' later fields, plain values the parameters and their record share.
struct DisplayParamsExtras {
    int hitTarget = 1;
    std::string measuredLuminanceName;
    int measuredLuminanceSpace = -1; // -1 while none is set
    std::vector<double> measuredLuminanceCoords;
    double measuredLuminanceValue = 0;
    int illuminantIndex = -1;
    double daylightTemp = 0;
    double whiteYxy[3] = { 0, 0, 0 };
    double whiteUpVp[2] = { 0, 0 };
    std::string measuredWhiteName;
    int measuredWhiteSpace = -1;
    std::vector<double> measuredWhiteCoords;
    double customGamma[5] = { 2.2, 1, 0, 0, 0 };
    int useCiecam02 = 0;
    int hasInternalLuts = 0;
    int applyLinearVideoLuts = 0;
    int writeMmod = 0;
    unsigned int mmod[4] = { 0, 0, 0, 0 };
};

// Display parameters as plain values, so the CxF3 code reads and restores them whole.
struct DisplayParamsRecord {
    DisplayParamsExtras extras;
    double contrastRatio = 0;
    double blackLuminance = 0;
    int gridPoints = 4;
    int initialPatches = 11;
    int version = 4;
    int adaptation = 2;
    int profileType = -1;
    int displayType = 1;
    std::vector<std::pair<std::string, std::string>> dictionary;
    bool hasCustomAttributes = false;
    std::vector<std::pair<std::string, std::string>> customAttributes;
    int gammaType = 3;
    double gamma = 2.2;
    int whiteType = 1;
    double white[3] = { 0, 0, 0 };
    int luminanceType = 2;
    double luminance = 0;
    double ambient = -1;
};
void displayParamsToRecord(ZVProfileDisplayParamsRef params, DisplayParamsRecord& record);
void displayParamsFromRecord(ZVProfileDisplayParamsRef params, const DisplayParamsRecord& record);

using Pairs = std::vector<std::pair<std::string, std::string>>;
Pairs pairsOf(ZVNameValueMapRef map);
// A new map of the pairs.
ZVNameValueMapRef mapOf(const Pairs& pairs);

struct CxfReleaseColor {
    void operator()(ZVColorRef c) const { ZVColorRelease(c); }
};
using OwnedColor = std::unique_ptr<_ZVColor, CxfReleaseColor>;
struct CxfReleaseString {
    void operator()(ZVUniStringRef s) const { ZVUniStringRelease(s); }
};
using OwnedString = std::unique_ptr<_ZVUniString, CxfReleaseString>;
struct CxfReleasePrinter {
    void operator()(ZVProfilePrinterParamsRef p) const { ZVProfilePrinterParamsRelease(p); }
};
using OwnedPrinter = std::unique_ptr<_ZVProfilePrinterParams, CxfReleasePrinter>;
struct CxfReleaseDisplay {
    void operator()(ZVProfileDisplayParamsRef p) const { ZVProfileDisplayParamsRelease(p); }
};
using OwnedDisplay = std::unique_ptr<_ZVProfileDisplayParams, CxfReleaseDisplay>;

// The colours of one space in a group; refs mirrors owned for handing out without copying.
struct CxfSpaceColors {
    ZVColorSpace space = kZVColorSpaceUnset;
    std::vector<OwnedColor> owned;
    std::vector<ZVColorRef> refs;
    void add(ZVColorRef color)
    {
        owned.emplace_back(color);
        refs.push_back(color);
    }
};

struct CxfGroup {
    std::string name;
    OwnedString engineName;
    std::vector<CxfSpaceColors> spaces;
    std::vector<ZVColorSpace> codes;
    std::string specId; // colour specification of the measured colours, empty for none
    std::string pairedWith; // group whose device values are written beside these (not read back)
    int calibrationKind = -1; // -1 none recorded
    std::string calibrationName;

    CxfSpaceColors& space(ZVColorSpace code);
    const CxfSpaceColors* findSpace(ZVColorSpace code) const;
};

struct CxfCondition {
    std::string specId;
    int illumination = -1;
    int measurementType = -1;
    int measurementDevice = -1;
    int filter = -1;
    double startWL = 380;
    double increment = 10;
    bool hasRange = false;
    std::string calibrationText; // from a foreign document's specification
};

struct CxfDocument {
    std::string creator;
    std::string application;
    std::string version;
    std::string creationDate;
    std::vector<std::unique_ptr<CxfGroup>> groups;
    std::unordered_map<std::string, size_t> groupIndex;
    std::vector<CxfCondition> conditions;
    Pairs customAttributes;
    // Extra-colour names per group name, in the order they were added; a group need not exist.
    std::vector<std::pair<std::string, std::vector<std::string>>> spotNames;
    OwnedPrinter printer;
    OwnedDisplay display;

    CxfGroup* findGroup(const std::string& name) const;
    CxfGroup& group(const std::string& name);
    CxfCondition* findCondition(const std::string& specId);
    const std::vector<std::string>* findSpots(const std::string& group) const;
};

// Parses text (length bytes, no NUL inside) into doc; a status and a message on failure.
KLStatus parseCxf(const char* text, size_t length, CxfDocument& doc, std::string& message);
// Only the three version texts; false when the text has no creator.
KLStatus parseCxfVersion(
    const char* text, size_t length, std::string& creator, std::string& application, std::string& version, bool& found);
// The document as text with the creator "Zevrin - Kaleon".
std::string writeCxf(const CxfDocument& doc);
// As writeCxf, for text handed out: KL_OUT_OF_RANGE and the reason, and no text, for a document
// the reader would refuse, so that nothing written is refused when it is read again.
KLStatus writeBoundedCxf(const CxfDocument& doc, std::string& text, std::string& message);

// The document's creation time: now, in UTC, to the second.
std::string cxfTimestamp();

// Deep copy of printer parameters, through their public calls.
ZVProfilePrinterParamsRef copyPrinterParams(ZVProfilePrinterParamsRef source, KLStatus& status);

// Numbers: shortest round-trip text; false for text that is not one finite number.
std::string formatNumber(double value);
bool parseNumber(const char* begin, const char* end, double& value);
// The blanks XML separates list items with; a test of its own, as it runs on every character.
inline bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace kaleon

struct _ZVCxf3Stream : kaleon::Counted {
    using OwnedString = kaleon::OwnedString;
    kaleon::CxfDocument doc;
    std::string written;
    std::string sourceText; // the text of a profile's document, handed out again
    std::vector<ZVUniStringRef> nameRefs;
    std::vector<OwnedString> handedOut; // strings of name arrays handed out
    std::vector<ZVUniStringRef> spotRefs;
};

#endif
