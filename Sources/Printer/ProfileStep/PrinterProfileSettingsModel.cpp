/*
 * Keeps the printer profile settings, the black curve drawn from them and their stored form in
 * step. Setters write to the shared settings object first and then call updateBlackCurve, which
 * reads it back, stores the curve points for the build and sends samples for drawing. Loading from
 * a profile or a file ends in updateFromCxf, which fills the settings and announces them to the
 * page. The user's custom points live in m_curvePoints, apart from the settings, so they outlast a
 * switch to a preset curve. The settings, chart and OBC data are borrowed and may be null.
 */
#include "PrinterProfileSettingsModel.h"

#include <QFileInfo>
#include "FileSave/SaveFile.h"
#include <QTextCodec>
#include <QTextStream>

#include <vector>

#include "CxfWrapper.h"
#include "FileSave/PlainFileQt.h"
#include "KaleonSDKWrapper.h"
#include "KaleonUtilities.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "OBCInfo.h"
#include "PathUtilities.h"
#include "ProfileSettingsInfo.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"

namespace {

const eWorkflowStep kProfileSettingsStep = eWorkflowStep(13);
const int kCurveSamples = 200;
// With this type the curve comes from m_curvePoints; other types take the engine's preset.
const int kCustomCurveType = 8;
// The preset that a custom curve is first made from.
const int kLightCurveType = 1;

// The fixed curves of the extra inks' generation types 0 to 4.
QList<BlackCoordinate> extraInkCurve(int type)
{
    // Pairs are (tone, amount), the order of the engine's presets. Type 3, for example, has no ink
    // at tone 50 and holds both 56 and 100 at tone 100.
    switch (type) {
    case 0:
        return { { 0, 0 }, { 0, 24 }, { 100, 64 }, { 100, 100 } };
    case 1:
        return { { 0, 0 }, { 0, 11 }, { 100, 56 }, { 100, 100 } };
    case 2:
        return { { 0, 0 }, { 100, 56 }, { 100, 100 } };
    case 3:
        return { { 50, 0 }, { 100, 56 }, { 100, 100 } };
    case 4:
        return { { 100, 0 }, { 100, 100 } };
    default:
        // An unknown type gives no points, which updateBlackCurve turns into a flat curve.
        return {};
    }
}

// A measurement in one of the print colour spaces, spectral or Lab.
bool hasPrintMeasurement(const ZVCT::Patch& patch, eIlluminationMode mode)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    // The pointer is tested as well as the answer, so a lookup that succeeds without a value
    // counts as not measured.
    if (!patch.measuredColor(mode, measured) || !measured)
        return false;
    // A value in one of these spaces is enough.
    for (ZVColorSpace space : ZVCT::ColorValue::printMeasurementColorSpaces()) {
        ZVCT::ColorValue* value = nullptr;
        if (measured->colorValue(space, value) && value)
            return true;
    }
    return false;
}

} // namespace

// Nothing passed in is owned. A null serializer is allowed: loading and saving then use the shared
// CxfWrapper.
PrinterProfileSettingsModel::PrinterProfileSettingsModel(CxfWrapper* serializer, ProfileSettingsInfo* settings,
    TestChartInfo* chart, OBCInfo* obcInfo, PlusNColorInfo* plusNColors)
    : QObject(nullptr)
    , m_serializer(serializer)
    , m_settings(settings)
    , m_chart(chart)
    , m_obcInfo(obcInfo)
    , m_plusNColors(plusNColors)
{
}

PrinterProfileSettingsModel::~PrinterProfileSettingsModel()
{
    // The transforms are held by the shared engine, not by this object, so they would outlive it
    // if not released here.
    KaleonSDKWrapper::instance()->releasePreviewTransforms();
}

void PrinterProfileSettingsModel::setWorkflowType(eWorkflowType type, TestChartColorSpace colorSpace)
{
    m_type = type;
    m_colorSpace = colorSpace;
    // Type and colour space are remembered even when the space lies outside 0 to 5; the settings
    // and the listeners hear of it only within that range.
    if (int(colorSpace) < 0 || int(colorSpace) > 5)
        return;
    if (m_settings)
        m_settings->setColorSpace(int(colorSpace));
    emit sgColorSpaceChanged();
}

void PrinterProfileSettingsModel::updateBlackCurve(int inkIndex)
{
    if (!m_settings)
        return;
    KaleonSDKWrapper* engine = KaleonSDKWrapper::instance();
    QList<BlackCoordinate> points;
    // The custom points are (black, tone); the engine's curves are black over grey (tone).
    bool blackOverTone = true;
    // Ink 0 is black, whose curve is also stored for the build. Other indexes are extra inks,
    // whose fixed curves are just drawn.
    if (inkIndex == 0) {
        const int maximumBlack = int(m_settings->maxBlack());
        const double start = double(m_settings->blackStart());
        // Three points or fewer do not count as a custom curve, so one is made from the light
        // preset. removeCurvePoint stops at four, so deleting points cannot trigger this and lose
        // the user's edits.
        if (m_curvePoints.size() <= 3) {
            m_curvePoints = KaleonUtilities::blackCurveFromEngine(
                engine->presetBlackCurve(maximumBlack, start, kLightCurveType), kCustomCurveType);
            // The preset's anchor at grey 0 lies below the black start, which the first point is.
            if (m_curvePoints.size() > 1 && m_curvePoints.at(0).x() == 0 && m_curvePoints.at(1).x() == 0)
                m_curvePoints.removeFirst();
        }
        if (m_settings->blackCurveType() == kCustomCurveType && !m_curvePoints.isEmpty()) {
            // The ends follow the settings, whatever was edited: black start 20 and maximum 90
            // give (0, 20) first and (90, 100) last, as black and tone.
            m_curvePoints.first().set(0, start);
            m_curvePoints.last().set(maximumBlack, 100);
            points = m_curvePoints;
            blackOverTone = false;
        } else {
            points = engine->presetBlackCurve(maximumBlack, start, m_settings->blackCurveType());
        }
        // The build receives exactly the points the curve is drawn through.
        m_settings->setBlackCoordinates(points);
        // Comes after setBlackCoordinates, so the point at black start 0 is missing from the
        // drawing but stays in the settings.
        if (m_settings->blackStart() == 0 && !points.isEmpty())
            points.removeFirst();
    } else {
        points = extraInkCurve(m_settings->plusNInkGenerationType(inkIndex));
    }

    std::vector<double> tone, amount;
    // Both point orders are brought to tone and amount here: a custom (0, 20) and a preset (20, 0)
    // each give tone 20 with amount 0. Without the swap one kind would be drawn mirrored.
    for (const BlackCoordinate& p : qAsConst(points)) {
        tone.push_back(blackOverTone ? p.x() : p.y());
        amount.push_back(blackOverTone ? p.y() : p.x());
    }
    double query[kCurveSamples];
    double result[kCurveSamples] = {};
    // The division is between whole numbers, so each tone from 0 to 99 is asked for twice: samples
    // 0 and 1 give 0, samples 198 and 199 give 99.
    for (int k = 0; k < kCurveSamples; ++k)
        query[k] = double(k / 2);
    QList<BlackCoordinate> curve;
    // The empty list is ruled out first, so the engine is not called without points.
    if (!points.isEmpty()
        && engine->blackCurveInterpolation(tone.data(), amount.data(), int(tone.size()), query, result, kCurveSamples)
            == KL_SUCCESS) {
        // The samples go out as (amount, tone), the order of the custom points, whichever source
        // the curve had.
        for (int k = 0; k < kCurveSamples; ++k)
            curve.append(BlackCoordinate(result[k], query[k]));
    } else {
        // No curve the engine can draw: a flat one, never undefined values.
        for (int k = 0; k < kCurveSamples; ++k)
            curve.append(BlackCoordinate(0, query[k]));
    }
    emit sgUpdateCurve(curve);
}

void PrinterProfileSettingsModel::setBlackCurveType(int type)
{
    if (m_settings)
        m_settings->setBlackCurveType(type);
    // Must follow the setter, because the curve is computed from the stored settings; without
    // settings it returns at once.
    updateBlackCurve(0);
    emit sgRefreshPreviewImage();
}

void PrinterProfileSettingsModel::setBlackStart(int start)
{
    if (m_settings)
        m_settings->setBlackStart(start);
    // Moves the first custom point too, as updateBlackCurve sets its tone to the new start.
    updateBlackCurve(0);
    emit sgRefreshPreviewImage();
}

void PrinterProfileSettingsModel::setMaxBlack(double maximum)
{
    if (m_settings)
        m_settings->setMaxBlack(maximum);
    // updateBlackCurve cuts the maximum to a whole number, so 90.6 draws a curve ending at 90.
    updateBlackCurve(0);
    emit sgRefreshPreviewImage();
}

int PrinterProfileSettingsModel::blackCurveType() const
{
    return m_settings ? m_settings->blackCurveType() : 0;
}

int PrinterProfileSettingsModel::blackStart() const
{
    return m_settings ? m_settings->blackStart() : 0;
}

PlusNColor PrinterProfileSettingsModel::plusNColor(int n) const
{
    return m_settings ? m_settings->plusNColor(n) : PlusNColor();
}

void PrinterProfileSettingsModel::addCurvePoint(int x, int y)
{
    int position = 0;
    for (const BlackCoordinate& p : qAsConst(m_curvePoints)) {
        // A point sharing its black or its tone with an existing one is refused, compared as whole
        // numbers: an existing 30.6 blocks 30.
        if (int(p.x()) == x || int(p.y()) == y)
            return;
        // Counting the points at or below the new tone gives its place, provided the list is in
        // rising tone order.
        if (p.y() <= y)
            ++position;
    }
    // The first two points keep their places. With tones 20, 40, 70 and 100, a new tone 50 counts
    // two and goes in before 70, while 30 counts one and is refused.
    if (position < 2)
        return;
    m_curvePoints.insert(position, BlackCoordinate(x, y));
    emit sgSelectKLPoint(position);
    // The settings themselves do not hold the new point yet; they receive it at the next
    // updateBlackCurve with the custom type.
    if (m_settings)
        emit sgProfileSettingsUpdated(*m_settings);
}

void PrinterProfileSettingsModel::changeCurvePoint(int index, int x, int y)
{
    if (index < 0 || index >= m_curvePoints.size())
        return;
    // A moved end point does not stay put: under the custom type the next updateBlackCurve sets
    // both ends from black start and maximum again.
    m_curvePoints[index].set(x, y);
    if (m_settings)
        emit sgProfileSettingsUpdated(*m_settings);
}

void PrinterProfileSettingsModel::removeCurvePoint(int index)
{
    // At least four points must remain, since with three updateBlackCurve would replace the curve
    // by the preset.
    if (m_curvePoints.size() <= 4 || index >= m_curvePoints.size())
        return;
    if (index >= 0)
        m_curvePoints.removeAt(index);
    if (m_settings)
        emit sgProfileSettingsUpdated(*m_settings);
}

void PrinterProfileSettingsModel::refreshPreviewImage(QImage& image, int channel)
{
    KaleonSDKWrapper::instance()->updateProfileSettingsPreview(m_settings, &image, channel);
}

bool PrinterProfileSettingsModel::loadPreviewImage(const QString& imagePath)
{
    // A missing file is answered here, before the engine is asked to load it.
    if (!QFileInfo::exists(imagePath))
        return false;
    return KaleonSDKWrapper::instance()->loadPreviewImage(imagePath);
}

bool PrinterProfileSettingsModel::updateFromProfile(const QString& profilePath)
{
    CxfWrapper* cxf = m_serializer ? m_serializer : CxfWrapper::getInstance();
    const QString text = cxf->profileCxfData(profilePath);
    // A profile without settings text is answered quietly with false; text that cannot be read is
    // logged below.
    if (text.isEmpty())
        return false;
    // Settings taken from a profile always ask for the white point to be reset, whereas for a file
    // the caller decides.
    if (!updateFromCxf(text.toUtf8(), true)) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to deSerialize and update from profile: %1").arg(profilePath));
        return false;
    }
    return true;
}

void PrinterProfileSettingsModel::announceSettings()
{
    // The settings must not be null here; both callers check. Colour space 0 hides the black
    // generation controls.
    emit sgShowBlackgenerationControls(m_settings->colorSpace() != 0);
    emit sgColorSpaceChanged();
    emit sgProfileSettingsUpdated(*m_settings);
    // Last, so the curve arrives after listeners have been told of the new settings.
    updateBlackCurve(0);
}

bool PrinterProfileSettingsModel::updateFromCxf(const QByteArray& cxfText, bool resetWhitePoint)
{
    if (!m_settings)
        return false;
    CxfWrapper* cxf = m_serializer ? m_serializer : CxfWrapper::getInstance();
    if (!cxf->deSerializeProfileSettingsFromProfile(cxfText, *m_settings, resetWhitePoint))
        return false;
    // Sent only once the settings have been read, so a failed load announces nothing.
    emit sgAnimateUpdate(kProfileSettingsStep);
    announceSettings();
    return true;
}

bool PrinterProfileSettingsModel::loadProfileSettingsFile(const QString& path, bool resetWhitePoint)
{
    if (!QFileInfo::exists(path)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Profile Configuration file not found - %1").arg(path));
        return false;
    }
    QFile file;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    if (!filesave::openPlainFile(file, path, QIODevice::ReadOnly, status)) {
        const QString refusal = filesave::plainFileRefusal(status, path);
        // The refusal's own text is preferred; if it is empty the general message is logged.
        mainLog()->error(VELQUOR_LOCATION,
            refusal.isEmpty() ? QStringLiteral("Failed to read profile configuration file - %1").arg(path) : refusal);
        return false;
    }
    // The opened file is passed on, so what is read is the file that openPlainFile accepted.
    return loadProfileSettingsFile(file, path, resetWhitePoint);
}

bool PrinterProfileSettingsModel::loadProfileSettingsFile(QFile& file, const QString& path, bool resetWhitePoint)
{
    CxfWrapper* cxf = m_serializer ? m_serializer : CxfWrapper::getInstance();
    QByteArray text;
    if (!cxf->readCxfFile(file, path, text)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to read profile configuration file - %1").arg(path));
        return false;
    }
    if (!updateFromCxf(text, resetWhitePoint)) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to de-serialize profile configuration from - %1").arg(path));
        return false;
    }
    return true;
}

bool PrinterProfileSettingsModel::saveProfileSettingsFile(const QString& path)
{
    if (path.isEmpty()) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Empty save file name"));
        return false;
    }
    CxfWrapper* cxf = m_serializer ? m_serializer : CxfWrapper::getInstance();
    // Null settings give an empty text and end in the failure below, before the target file is
    // opened.
    const QString text = m_settings ? cxf->serializeProfileSettingsToCxf(*m_settings) : QString();
    if (text.isEmpty()) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Could not save file, work space data is empty. filename: %1").arg(path));
        return false;
    }
    filesave::SaveFile file(path);
    // keepPrivate has to succeed before any text is written; otherwise the save stops without a
    // commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || !PathUtilities::keepPrivate(file)) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Could not save file, error opening file. filename: %1").arg(path));
        return false;
    }
    QTextStream out(&file);
    // QTextStream would otherwise write in the locale's encoding.
    out.setCodec("UTF-8");
    out << text;
    // Empties the stream's buffer into the file, so that the status checked next covers the whole
    // text and the commit does not miss any.
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Could not save file, error writing file. filename: %1").arg(path));
        return false;
    }
    // Remembered after the commit, so a failed save leaves the earlier path in place.
    WorkflowSettings::instance()->setLastUsedProfileConfiguration(path);
    return true;
}

bool PrinterProfileSettingsModel::loadWhitePointFromCurrentMeasurement(
    const QList<ZVCT::Patch>& chartPatches, QList<ZVCT::Patch>& correctedPatches)
{
    // Cleared first, so the early refusals below do not leave patches from a previous call.
    correctedPatches.clear();
    if (!m_chart || m_chart->patches().isEmpty() || chartPatches.isEmpty())
        return false;
    const ZVCT::Patch& first = chartPatches.first();
    // The correction needs M0 and M2 values together; the first patch stands for the whole chart
    // in this test.
    if (!hasPrintMeasurement(first, eIlluminationM0) || !hasPrintMeasurement(first, eIlluminationM2))
        return false;
    if (!m_obcInfo || m_obcInfo->patches().isEmpty())
        return false;
    const QVector<int> greys = m_obcInfo->hasGrayPatchIndexes() ? m_obcInfo->grayPatchIndexes() : QVector<int>();
    // Without grey patch indexes the engine is not called, and the same error is logged.
    if (greys.isEmpty()
        || !KaleonSDKWrapper::instance()->getOBCCorrectedMeasurements(
            chartPatches, m_obcInfo->patches(), greys.constData(), greys.size(), correctedPatches)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("PrinterProfileSettingsView::loadWhitePointFromCurrentMeasurement() "
                           "getOBCCorrectedMeasurements() failed."));
        return false;
    }
    return true;
}

void PrinterProfileSettingsModel::measurementConditions(QList<eIlluminationMode>& modes) const
{
    if (!m_chart)
        return;
    ZVCT::IlluminationModeList measured;
    m_chart->measurementConditions(measured);
    // Added to what the caller's list already holds. Workflow type 8 then replaces the whole list:
    // M0 and M2 become M2 alone, while an empty list stays empty.
    modes.append(measured);
    // The corrected patches carry their values under M2.
    if (WorkflowModel::getCurrentWorkflowType() == 8 && !modes.isEmpty())
        modes = { eIlluminationM2 };
}

void PrinterProfileSettingsModel::onColorSpaceChanged(TestChartColorSpace colorSpace)
{
    // Stores the value without sending a signal; m_colorSpace keeps what setWorkflowType gave it.
    if (m_settings)
        m_settings->setColorSpace(int(colorSpace));
}

void PrinterProfileSettingsModel::onUpdateProfileSettings()
{
    if (m_settings)
        emit sgProfileSettingsUpdated(*m_settings);
}

void PrinterProfileSettingsModel::onTestChartInfoUpdated()
{
    // announceSettings uses the settings without a check of its own, so the test belongs here.
    if (m_settings)
        announceSettings();
}
