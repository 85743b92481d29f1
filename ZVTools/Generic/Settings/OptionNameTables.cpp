/*
 * Supplies the texts for option lists and converts between list indexes and engine values. Most
 * getters go through builtOnce(), which fills a slot in one shared Tables object on first use and
 * returns the slot's content from then on. The conversions keep no state and answer values they do
 * not know with a fixed fallback. Only the reset for tests empties the slots.
 */
#include "OptionNameTables.h"

#include <QObject>

#include <optional>

#include "Kaleon/KLTypes.h"

namespace {
// One slot for each table that is built on demand. An empty optional means not built yet, which
// differs from a table that was built with no rows.
struct Tables {
    std::optional<QMap<int, QString>> perceptualTypes;
    std::optional<QMap<int, QString>> gammaTypes;
    std::optional<QMap<int, QString>> iccVersions;
    std::optional<QMap<int, QString>> illuminantSources;
    std::optional<QMap<int, QString>> standardIlluminants;
    std::optional<QMap<int, QString>> engineIlluminants;
    std::optional<QMap<int, QString>> densityStatuses;
};

// A static inside the function is constructed on the first call, so the slots exist even if a
// getter is called while other static objects are still being initialised.
Tables& tables()
{
    static Tables built;
    return built;
}

// Runs the build function only when the slot is empty. Returning by value is cheap because QMap
// shares its data until one side changes it, and a caller that edits its copy leaves the slot as
// it was.
template <typename Build> QMap<int, QString> builtOnce(std::optional<QMap<int, QString>>& table, Build build)
{
    if (!table)
        table = build();
    return *table;
}

// One row serves both directions of the conversion. Statuses and colour spaces each occur once, so
// the two lookups undo each other.
struct DensityStatus {
    int status;
    ZVColorSpace space;
};

// Status 7 (ISO visual) has a colour space but no text.
constexpr DensityStatus kDensityStatuses[] = {
    { 0, kZVColorSpaceDensityStatusT },
    { 1, kZVColorSpaceDensityStatusE },
    { 2, kZVColorSpaceDensityStatusI },
    { 3, kZVColorSpaceDensityStatusA },
    { 4, kZVColorSpaceDensityStatusM },
    { 5, kZVColorSpaceDensityType1 },
    { 6, kZVColorSpaceDensityType2 },
    { 7, kZVColorSpaceDensityVisual },
};
} // namespace

// Can be a plain constant because nothing in it is translated. Texts that go through tr() have to
// wait until a translator is installed, which is why they are built on request.
const QMap<int, QString> deltaENames {
    { 0, QStringLiteral("\u2206E All") },
    { 1, QStringLiteral("\u2206E 1976") },
    { 2, QStringLiteral("\u2206E CMC(1:1)") },
    { 3, QStringLiteral("\u2206E 1994(1:1:1)") },
    { 4, QStringLiteral("\u2206E 2000(1:1:1)") },
};

QMap<int, QString> perceptualTypeNames()
{
    return builtOnce(tables().perceptualTypes, [] {
        return QMap<int, QString> {
            { 0, QObject::tr("Custom") },
            { 1, QObject::tr("Colorful") },
            { 2, QObject::tr("Saturation") },
        };
    });
}

QMap<int, QString> standardCustomSrgbNames()
{
    return builtOnce(tables().gammaTypes, [] {
        return QMap<int, QString> {
            { 0, QObject::tr("Standard (default)") },
            { 1, QObject::tr("Custom") },
            { 2, QObject::tr("sRGB") },
        };
    });
}

QMap<int, QString> iccVersionNames()
{
    return builtOnce(tables().iccVersions, [] {
        return QMap<int, QString> {
            { 0, QObject::tr("Version 2") },
            { 1, QObject::tr("Version 4 (default)") },
        };
    });
}

QMap<int, QString> illuminantSourceNames()
{
    return builtOnce(tables().illuminantSources, [] {
        QMap<int, QString> names;
        // The order of these inserts has no effect on the result: QMap sorts by key, so iteration
        // gives 0, 1, 2, 3, 4.
        names.insert(0, QObject::tr("Standard Illuminants"));
        names.insert(2, QObject::tr("Saved Measurements..."));
        names.insert(1, QObject::tr("Daylight Temperature..."));
        names.insert(3, QObject::tr("Measure..."));
        names.insert(4, QObject::tr("From Measurement"));
        return names;
    });
}

// Keyed by the engine's illuminant constants, so a key can be handed to the engine as it is, but
// it must not be taken for a row number.
QMap<int, QString> standardIlluminantNames()
{
    return builtOnce(tables().standardIlluminants, [] {
        return QMap<int, QString> {
            { kZVIlluminantD50, QObject::tr("CIE Illuminant D50") },
            { kZVIlluminantD55, QObject::tr("CIE Illuminant D55") },
            { kZVIlluminantD65, QObject::tr("CIE Illuminant D65") },
            { kZVIlluminantD75, QObject::tr("CIE Illuminant D75") },
            { kZVIlluminantA, QObject::tr("CIE Illuminant A") },
            { kZVIlluminantE, QObject::tr("CIE Illuminant E") },
            { kZVIlluminantF1, QObject::tr("CIE Illuminant F1") },
            { kZVIlluminantF2, QObject::tr("CIE Illuminant F2") },
            { kZVIlluminantF3, QObject::tr("CIE Illuminant F3") },
            { kZVIlluminantF7, QObject::tr("CIE Illuminant F7") },
            { kZVIlluminantF8, QObject::tr("CIE Illuminant F8") },
            { kZVIlluminantF9, QObject::tr("CIE Illuminant F9") },
            { kZVIlluminantF10, QObject::tr("CIE Illuminant F10") },
            { kZVIlluminantF11, QObject::tr("CIE Illuminant F11") },
            { kZVIlluminantF12, QObject::tr("CIE Illuminant F12") },
        };
    });
}

// Not the same set as standardIlluminantNames(): Tungsten has a row only here, while D55 and D75
// have one only there. A key taken from one table may therefore be absent from the other.
QMap<int, QString> illuminantEngineNames()
{
    return builtOnce(tables().engineIlluminants, [] {
        return QMap<int, QString> {
            { kZVIlluminantD50, QStringLiteral("D50") },
            { kZVIlluminantD65, QStringLiteral("D65") },
            { kZVIlluminantTungsten, QStringLiteral("Tungsten") },
            { kZVIlluminantA, QStringLiteral("A") },
            { kZVIlluminantE, QStringLiteral("E") },
            { kZVIlluminantF1, QStringLiteral("F1") },
            { kZVIlluminantF2, QStringLiteral("F2") },
            { kZVIlluminantF3, QStringLiteral("F3") },
            { kZVIlluminantF7, QStringLiteral("F7") },
            { kZVIlluminantF8, QStringLiteral("F8") },
            { kZVIlluminantF9, QStringLiteral("F9") },
            { kZVIlluminantF10, QStringLiteral("F10") },
            { kZVIlluminantF11, QStringLiteral("F11") },
            { kZVIlluminantF12, QStringLiteral("F12") },
        };
    });
}

// The keys are the statuses of kDensityStatuses, so a key can go straight into
// densityStatusToColorSpace(). Looking up status 7 here with value() gives an empty string.
QMap<int, QString> densityStatusNames()
{
    return builtOnce(tables().densityStatuses, [] {
        return QMap<int, QString> {
            { 0, QStringLiteral("Status T") },
            { 1, QStringLiteral("Status E") },
            { 2, QStringLiteral("Status I") },
            { 3, QStringLiteral("Status A") },
            { 4, QStringLiteral("Status M") },
            { 5, QObject::tr("Type 1") },
            { 6, QObject::tr("Type 2") },
        };
    });
}

// A range check more than a conversion: 2 stays 2, while 3 and any negative value become -1.
int toEngineGammaType(int type)
{
    return type >= 0 && type <= 2 ? type : -1;
}

// The mirror of toEngineGammaType(); a -1 from there stays -1 here.
int fromEngineGammaType(int type)
{
    return type >= 0 && type <= 2 ? type : -1;
}

// There is no error value: index 0, an empty selection of -1 and an index such as 5 all give
// version 2.
int iccVersionFromIndex(int index)
{
    return index == 1 ? 4 : 2;
}

// Stricter than its counterpart. Version 3 gives -1, and passing that -1 to iccVersionFromIndex()
// gives 2, so an unknown version does not survive the round trip.
int indexFromIccVersion(int version)
{
    switch (version) {
    case 2:
        return 0;
    case 4:
        return 1;
    default:
        return -1;
    }
}

// Status 5, for example, finds the sixth row and gives kZVColorSpaceDensityType1; status 8 matches
// no row and falls through to the unset value.
int densityStatusToColorSpace(int status)
{
    for (const DensityStatus& row : kDensityStatuses) {
        if (row.status == status)
            return row.space;
    }
    return kZVColorSpaceUnset;
}

// The unset colour space has no row, so it gives -1, and densityStatusToColorSpace(-1) leads back
// to unset.
int colorSpaceToDensityStatus(int space)
{
    for (const DensityStatus& row : kDensityStatuses) {
        if (row.space == space)
            return row.status;
    }
    return -1;
}

void resetOptionNameTablesForTests()
{
    // Assigning a fresh object empties all slots at once, including any slot added to the struct
    // later. Maps already handed out are copies and stay valid.
    tables() = Tables();
}
