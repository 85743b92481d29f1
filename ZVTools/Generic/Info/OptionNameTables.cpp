/*
 * Serves two lookup tables from the engine's illuminant constants to names, one short and
 * untranslated, one translated for display. Each public function passes its slot in the shared
 * Tables object and a builder lambda to builtOnce, which runs the builder just when the slot is
 * empty. Because the translated names are fixed at that moment, the translators must be installed
 * before the first request.
 */
#include "OptionNameTables.h"

#include <QObject>

#include <optional>

#include "Kaleon/KLTypes.h"

namespace {
// An optional separates "not built yet" from a built map, so even an empty map would count as
// built.
struct Tables {
    std::optional<QMap<int, QString>> standardIlluminants;
    std::optional<QMap<int, QString>> cieIlluminants;
};

// The one instance that both lookups and the reset work on.
Tables& tables()
{
    static Tables built;
    return built;
}

template <typename Build> QMap<int, QString> builtOnce(std::optional<QMap<int, QString>>& table, Build build)
{
    if (!table)
        table = build();
    // The copy is cheap because QMap shares its data implicitly; a caller that changes its copy
    // detaches from the stored table.
    return *table;
}
} // namespace

QMap<int, QString> standardIlluminantNames()
{
    return builtOnce(tables().standardIlluminants, [] {
        // QMap iterates by ascending key, so the order written here does not set the order a
        // caller sees.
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

QMap<int, QString> cieIlluminantNames()
{
    return builtOnce(tables().cieIlluminants, [] {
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

void resetOptionNameTablesForTests()
{
    // Assigning a fresh Tables empties both slots; maps handed out earlier are copies and stay as
    // they were.
    tables() = Tables();
}
