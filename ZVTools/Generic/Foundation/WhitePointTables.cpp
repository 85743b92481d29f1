/*
 * Holds small fixed tables and turns numbers into list entries, names or other numbers, answering
 * out-of-range input with -1, an empty list or a fallback name. The choice lists are put together
 * afresh on each call, from a common base that grows with the workflow type and two flags. The
 * index conversions share one range check, while the kind conversions use two arrays that mirror
 * each other and must be changed together. One map is kept between calls and filled on first use.
 */
#include "WhitePointTables.h"

#include <QObject>

#include <iterator>
#include <optional>

namespace {
constexpr int kDisplayProfilingWorkflow = 1;
constexpr int kProjectorProfilingWorkflow = 2;
constexpr int kEasyDisplayProfilingWorkflow = 3;
constexpr int kEasyProjectorProfilingWorkflow = 4;

// Built when the program is loaded, before any translator is installed.
const QMap<int, QString> cieDaylightNames {
    { 0, QStringLiteral("CIE Illuminant D50") },
    { 1, QStringLiteral("CIE Illuminant D55") },
    { 2, QStringLiteral("CIE Illuminant D65") },
    { 3, QStringLiteral("CIE Illuminant D75") },
};

// Empty until whitePointIlluminantToEngineIlluminant() fills it on its first call. It is returned
// by reference so that the filling lasts for later calls.
std::optional<QMap<int, int>>& engineIlluminants()
{
    static std::optional<QMap<int, int>> table;
    return table;
}

QPair<int, QString> separator()
{
    return { -1, QStringLiteral("-") };
}

// The texts are translated at each call, so they follow the translator installed at that time. A
// list of pairs keeps the display order and lets the separator key -1 occur more than once, which
// a map could not.
QList<QPair<int, QString>> baseWhitePointChoices()
{
    return {
        { 0, QObject::tr("CIE Illuminant D50") },
        { 1, QObject::tr("CIE Illuminant D55") },
        { 2, QObject::tr("CIE Illuminant D65") },
        { 3, QObject::tr("CIE Illuminant D75") },
        separator(),
        { 4, QObject::tr("Native") },
        separator(),
        { 5, QObject::tr("Daylight Temperature...") },
        { 6, QObject::tr("xy...") },
        { 7, QObject::tr("u'v'...") },
    };
}

// With both flags set the keys run 0 to 3, -1, 4, -1, 5 to 9, -1, 10. The last separator is added
// together with entry 10, so the list does not end in a separator.
QList<QPair<int, QString>> extendedWhitePointChoices(bool withSaved, bool withMeasurement)
{
    QList<QPair<int, QString>> choices = baseWhitePointChoices();
    if (withSaved)
        choices.append({ 8, QObject::tr("Saved...") });
    choices.append({ 9, QObject::tr("Measure...") });
    if (withMeasurement) {
        choices.append(separator());
        choices.append({ 10, QObject::tr("From Measurement") });
    }
    return choices;
}

// The cast turns a negative index into a huge number, so one comparison covers both ends: 3 gives
// 3, while 4 and -1 both give -1.
int cieWhitePointIndex(int index)
{
    return unsigned(index) < 4 ? index : -1;
}
} // namespace

QList<QPair<int, QString>> whitePointChoices(int workflowType, bool withSaved, bool withMeasurement)
{
    switch (workflowType) {
    case kDisplayProfilingWorkflow:
        return extendedWhitePointChoices(withSaved, withMeasurement);
    case kEasyDisplayProfilingWorkflow:
        // The easy workflow ignores withSaved, so entry 8 does not appear here whatever the caller
        // passes.
        return extendedWhitePointChoices(false, withMeasurement);
    case kProjectorProfilingWorkflow:
    case kEasyProjectorProfilingWorkflow:
        return baseWhitePointChoices();
    default:
        return {};
    }
}

QMap<int, QString> whitePointIlluminantNames()
{
    return cieDaylightNames;
}

QMap<int, int> whitePointIlluminantToEngineIlluminant()
{
    std::optional<QMap<int, int>>& table = engineIlluminants();
    if (!table)
        table = QMap<int, int> { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 4 } };
    return *table;
}

int cieWhitePointToEngine(int index)
{
    return cieWhitePointIndex(index);
}

int cieWhitePointFromEngine(int index)
{
    return cieWhitePointIndex(index);
}

int cieIlluminantToChoiceIndex(int index)
{
    return cieWhitePointIndex(index);
}

int choiceIndexToCieIlluminant(int index)
{
    return cieWhitePointIndex(index);
}

int whitePointKindToEngine(int kind)
{
    // The position is the kind and the value the engine's number. It is the inverse of the table
    // in whitePointKindFromEngine(): kind 0 gives 5, and 5 there gives 0 again.
    static const int engineKinds[] = { 5, 3, 4, 0, 1, 6, 7 };
    return unsigned(kind) < std::size(engineKinds) ? engineKinds[kind] : -1;
}

int whitePointKindFromEngine(int kind)
{
    // The engine's type 2 has no kind of its own.
    static const int kinds[] = { 3, 4, -1, 1, 2, 0, 5, 6 };
    return unsigned(kind) < std::size(kinds) ? kinds[kind] : -1;
}

const char* rgbPrimariesName(unsigned index)
{
    // The spelling of 8 is what earlier logs carry.
    static const char* const names[] = { "AdobeRGB", "sRGB", "Rec601", "Rec709", "DCIP3", "SMPTEC", "Native",
        "Custom_xy", "Cusyom_uv", "NTSC", "PAL-SECAM" };
    return index < std::size(names) ? names[index] : "Unknown";
}
