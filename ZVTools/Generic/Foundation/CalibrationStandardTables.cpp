/*
 * Maps each calibration standard to its names, to the conversions offered for it and to its
 * library code. The class keeps its maps in the one object that instance() makes, and hands out
 * pointers into it, so a change made through such a pointer is seen by later callers. The two name
 * maps are filled on first use and the conversion map on each call. The free functions below keep
 * static maps of their own.
 */
#include "CalibrationStandardTables.h"

namespace {

// Insertion order of the name tables.
const int kStandardOrder[] = { eCalibrationStandardZVGA, eCalibrationStandardZVDI, eCalibrationStandardKVDI,
    eCalibrationStandardNIST, eCalibrationStandardReference, eCalibrationStandardUnknown };

} // namespace

CalibrationStandardTables* CalibrationStandardTables::instance()
{
    // Initialised once by the language's rule for local statics. The object is never deleted, so
    // pointers into it stay valid until the program ends.
    static auto* tables = new CalibrationStandardTables;
    return tables;
}

QMap<int, QString>* CalibrationStandardTables::calibrationStandardNames(unsigned format)
{
    switch (format) {
    case UserInterfaceNames:
        // An empty map means not filled yet. The texts are translated at this moment and keep the
        // language then installed.
        if (m_displayNames.isEmpty()) {
            // Must keep the order and length of kStandardOrder, which is not the order of the
            // enum: names[1], ZVDI, goes under key 3 and names[2], KVDI, under key 2.
            const QString names[] = { tr("ZVGA - Zevrin"), tr("ZVDI - Zevrin Legacy"), tr("KVDI - Korvath"),
                tr("NIST - NIST"), tr("Reference - External standard"), tr("Unknown") };
            for (int i = 0; i < 6; ++i)
                m_displayNames.insert(kStandardOrder[i], names[i]);
        }
        return &m_displayNames;
    case CgatsNames:
    case CxfNames:
        if (m_shortNames.isEmpty()) {
            const QString names[] = { tr("ZVGA"), tr("ZVDI"), tr("KVDI"), tr("NIST"), tr("Reference"), tr("unknown") };
            for (int i = 0; i < 6; ++i)
                m_shortNames.insert(kStandardOrder[i], names[i]);
        }
        return &m_shortNames;
    default:
        return nullptr;
    }
}

bool CalibrationStandardTables::addDisplayName(int standard, QMap<int, QString>& target)
{
    const QMap<int, QString>* names = instance()->calibrationStandardNames(UserInterfaceNames);
    const auto found = names->constFind(standard);
    // Refuses values without a name, such as the -1 that stands for no known standard.
    if (found == names->constEnd())
        return false;
    target.insert(standard, found.value());
    return true;
}

QString CalibrationStandardTables::conversionSuffix(int candidate, int source, int recommended)
{
    // Tested first, so a source that is also the recommended standard reads "(no conversion)".
    if (candidate == source)
        return tr("(no conversion)");
    if (candidate == recommended)
        return tr("(recommended)");
    return QString();
}

QMap<int, QMap<int, QString>>* CalibrationStandardTables::conversionChoices(int source, int recommended)
{
    // The stems end in a space to join the suffix. With source ZVDI and ZVGA recommended, the
    // texts are "ZVGA (recommended)", "KVDI " and "ZVDI (no conversion)".
    const auto choice
        = [&](const QString& stem, int standard) { return stem + conversionSuffix(standard, source, recommended); };
    const QString unknown = choice(tr("Unknown "), eCalibrationStandardUnknown);
    const QString zvga = choice(tr("ZVGA "), eCalibrationStandardZVGA);
    const QString zvdi = choice(tr("ZVDI "), eCalibrationStandardZVDI);
    const QString kvdi = choice(tr("KVDI "), eCalibrationStandardKVDI);
    const QString nist = choice(tr("NIST "), eCalibrationStandardNIST);
    const QString reference = choice(tr("Reference "), eCalibrationStandardReference);

    // Data of the three instrument standards converts among them; the others stay as they are.
    const QMap<int, QString> instrumentTargets { { eCalibrationStandardZVGA, zvga }, { eCalibrationStandardKVDI, kvdi },
        { eCalibrationStandardZVDI, zvdi } };
    QMap<int, QMap<int, QString>>& choices = instance()->m_conversionChoices;
    // The same map object is refilled, so texts from an earlier call are lost; a caller that needs
    // them longer must copy the map.
    choices.clear();
    // Each of the six standards gets an entry, with at least itself as target. A source of -1 has
    // none, so look it up without assuming a hit.
    choices.insert(eCalibrationStandardUnknown, { { eCalibrationStandardUnknown, unknown } });
    choices.insert(eCalibrationStandardZVDI, instrumentTargets);
    choices.insert(eCalibrationStandardKVDI, instrumentTargets);
    choices.insert(eCalibrationStandardZVGA, instrumentTargets);
    choices.insert(eCalibrationStandardNIST, { { eCalibrationStandardNIST, nist } });
    choices.insert(eCalibrationStandardReference, { { eCalibrationStandardReference, reference } });
    return &choices;
}

// These codes differ from the enum's values, ZVGA being 1 in the enum and 2 here, so a standard
// must be translated through this map. Check for -1 before passing a code on.
const QMap<int, int>& calibrationTransformCodes()
{
    // The codes of the calibration-standard library: ZVGA 2, KVDI 1, ZVDI 0.
    static QMap<int, int> codes;
    if (codes.isEmpty()) {
        codes.insert(eCalibrationStandardZVGA, 2);
        codes.insert(eCalibrationStandardZVDI, 0);
        codes.insert(eCalibrationStandardKVDI, 1);
        codes.insert(eCalibrationStandardNIST, -1);
        codes.insert(eCalibrationStandardReference, -1);
        codes.insert(eCalibrationStandardUnknown, -1);
    }
    return codes;
}

QMap<int, QString> calibrationStandardGroupNames()
{
    static QMap<int, QString> groups;
    if (groups.isEmpty()) {
        // Outside the class, tr has to be qualified to use the class's translation context.
        // Standards with equal text form one group.
        groups.insert(eCalibrationStandardZVGA, CalibrationStandardTables::tr("ZVGA"));
        groups.insert(eCalibrationStandardKVDI, CalibrationStandardTables::tr("Non-ZVGA"));
        groups.insert(eCalibrationStandardZVDI, CalibrationStandardTables::tr("Non-ZVGA"));
        groups.insert(eCalibrationStandardNIST, CalibrationStandardTables::tr("Non-ZVGA"));
        groups.insert(eCalibrationStandardUnknown, CalibrationStandardTables::tr(""));
    }
    return groups;
}
