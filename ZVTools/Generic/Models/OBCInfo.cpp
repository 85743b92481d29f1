/*
 * Holds the state of one OBC chart and converts its settings to and from a string map. Each object
 * builds its two lists of reference greys from one shared set of curves, and the gloss level picks
 * the list that callers see. The two slots keep the object in step with the test chart: one clears
 * the chart data, the other stores the grey-chart type. The patches themselves are not part of the
 * map.
 */
#include "OBCInfo.h"

#include "GlossLevels.h"
#include "MeasuredColorValue.h"
#include "PatchVec.h"
#include "SpectralColorValue.h"

namespace {
// Made by the first chart model and shared for the rest of the run.
GlossLevels* sharedGlossLevels()
{
    // Created on the first call and not deleted here, so the curves stay valid for every later
    // chart model.
    static GlossLevels* levels = new GlossLevels(nullptr);
    return levels;
}

// A patch with no target whose M2 measurement is a copy of the curve.
ZVCT::Patch referencePatch(const ZVCT::SpectralColorValue* curve)
{
    ZVCT::Patch patch;
    // The curve is dereferenced, so it must not be null. The patch gets a new object rather than a
    // pointer to the shared curve.
    patch.addMeasuredColor(eIlluminationM2, new ZVCT::SpectralColorValue(*curve));
    return patch;
}

// Marks the attributes as an OBC chart's; reading does not need it, so older files still load.
const QString kOBCTestChartKey = QStringLiteral("OBCTestChart");
// These keys are used for both writing and reading. Changing a spelling would leave values in
// stored maps unread, because unknown keys are skipped.
const QString kTitleKey = QStringLiteral("TitleString");
const QString kGlossLevelKey = QStringLiteral("GlossLevel");
const QString kGrayChartTypeKey = QStringLiteral("GrayChartType");
const QString kN8IndexKey = QStringLiteral("N8Index");
const QString kN65IndexKey = QStringLiteral("N65Index");
const QString kN5IndexKey = QStringLiteral("N5Index");
const QString kN35IndexKey = QStringLiteral("N35Index");
} // namespace

OBCInfo::OBCInfo(QObject* parent)
    : QObject(parent)
{
    GlossLevels* levels = sharedGlossLevels();
    // The order N8, N6.5, N5, N3.5 matches grayPatchIndexes, so the same position in both lists
    // means the same grey.
    m_highGlossReferences << referencePatch(levels->highGlossN8()) << referencePatch(levels->highGlossN65())
                          << referencePatch(levels->highGlossN5()) << referencePatch(levels->highGlossN35());
    m_matteReferences << referencePatch(levels->matteN8()) << referencePatch(levels->matteN65())
                      << referencePatch(levels->matteN5()) << referencePatch(levels->matteN35());
}

// The reference lists need no copying, since each object fills its own from the same curves. The
// QObject parent and connections are not taken over either.
OBCInfo& OBCInfo::operator=(const OBCInfo& other)
{
    if (this == &other)
        return *this;
    m_title = other.m_title;
    m_patches = other.m_patches;
    m_glossLevel = other.m_glossLevel;
    m_grayChartType = other.m_grayChartType;
    m_n8Index = other.m_n8Index;
    m_n65Index = other.m_n65Index;
    m_n5Index = other.m_n5Index;
    m_n35Index = other.m_n35Index;
    return *this;
}

void OBCInfo::reset()
{
    m_title.clear();
    m_patches.clear();
    m_glossLevel = 0;
    m_n8Index = -1;
    m_n65Index = -1;
    m_n5Index = -1;
    m_n35Index = -1;
}

void OBCInfo::onTestChartUpdated()
{
    reset();
}

void OBCInfo::onGrayChartUpdated(OBCGrayChartType type)
{
    // reset leaves this value alone, so the type survives whichever of the two slots runs first.
    m_grayChartType = type;
}

void OBCInfo::copyPatchesFrom(const QList<ZVCT::Patch>& patches)
{
    ZVCT::PatchVec(m_patches).copyPatches(patches);
}

const QList<ZVCT::Patch>& OBCInfo::referencePatches() const
{
    // Handed out read-only: a caller must not grow the list every other level shares.
    static const QList<ZVCT::Patch> none;
    switch (m_glossLevel) {
    case 0:
        return m_highGlossReferences;
    case 1:
        return m_matteReferences;
    default:
        return none;
    }
}

QVector<int> OBCInfo::grayPatchIndexes() const
{
    return { m_n8Index, m_n65Index, m_n5Index, m_n35Index };
}

QMap<QString, QString> OBCInfo::toAttributeMap() const
{
    QMap<QString, QString> map;
    map.insert(kOBCTestChartKey, QStringLiteral("1"));
    map.insert(kTitleKey, m_title);
    // A level without an entry in glossLevelNames is written as an empty text.
    map.insert(kGlossLevelKey, glossLevelNames.value(m_glossLevel));
    map.insert(kGrayChartTypeKey, QString::number(m_grayChartType));
    // An unset index is written as "-1" and reads back as unset.
    map.insert(kN8IndexKey, QString::number(m_n8Index));
    map.insert(kN65IndexKey, QString::number(m_n65Index));
    map.insert(kN5IndexKey, QString::number(m_n5Index));
    map.insert(kN35IndexKey, QString::number(m_n35Index));
    return map;
}

// Applies the known keys one by one and ignores the rest. Numbers go through toInt, which yields 0
// for text that is not a number.
bool OBCInfo::fromAttributeMap(const QMap<QString, QString>& attributes)
{
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
        const QString& key = it.key();
        const QString& value = it.value();
        if (key == kTitleKey)
            m_title = value;
        else if (key == kGlossLevelKey)
            m_glossLevel = glossLevelNames.key(value, 0);
        else if (key == kGrayChartTypeKey)
            m_grayChartType = value.toInt();
        else if (key == kN8IndexKey)
            m_n8Index = value.toInt();
        else if (key == kN65IndexKey)
            m_n65Index = value.toInt();
        else if (key == kN5IndexKey)
            m_n5Index = value.toInt();
        else if (key == kN35IndexKey)
            m_n35Index = value.toInt();
    }
    return true;
}
