// What the pages ask of a measured chart: optical brighteners in the paper, the measuring order,
// and the test chart file of a scanned barcode.
#include "MeasurementModel.h"

#include <QColor>
#include <QDir>

#include <map>

#include "CmykColorValue.h"
#include "ColorEngineHandles.h"
#include "ColorValue.h"
#include "Customization.h"
#include "LabColorValue.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "MeasurementOrder.h"
#include "Patch.h"
#include "ProfilesDirectory.h"
#include "RgbColorValue.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"

namespace {

// The default suffix names the application's general log; the barcode search passes another
// suffix, so its steps go to a log of their own.
Logger* log(const char* suffix = "Logger.txt")
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QLatin1String(suffix));
}

} // namespace

// Takes the patch nearest to bare paper by its target values and compares its M0 and M2
// measurements as Lab. M2 leaves ultraviolet light out and M0 does not, so brighteners, which glow
// under ultraviolet, pull the two apart. False also stands for "could not tell": no chart, an
// unreadable target or a missing measurement.
bool MeasurementModel::isOpticalBrightenerPresent()
{
    const int cs = WorkflowModel::getCurrentColorSpace();
    if (!m_chart || m_chart->patches().isEmpty())
        return false;
    if (cs < 0 || cs > 5)
        return false;
    const ZVCT::Patch* paper = nullptr;
    // For colour space 0 the highest sum of target values wins, for the others the lowest. The
    // start values are limits too: in space 0 a patch summing 0 is not chosen, elsewhere one
    // summing 1020 or more is not. With no patch chosen the answer is false.
    double best = cs == 0 ? 0.0 : 1020.0;
    for (const ZVCT::Patch& patch : m_chart->patches()) {
        ZVCT::ColorValue* target = nullptr;
        // One patch without a target ends the whole check, since the skipped patch might have been
        // the paper.
        if (!patch.targetColor(target) || !target)
            return false;
        double sum = 0;
        for (double v : target->coordinates())
            sum += v;
        if (cs == 0 ? sum > best : sum < best) {
            paper = &patch;
            best = double(qint64(sum));
        }
    }
    if (!paper)
        return false;
    ZVCT::MeasuredColorValue* m0 = nullptr;
    ZVCT::MeasuredColorValue* m2 = nullptr;
    ZVCT::LabColorValue lab0;
    ZVCT::LabColorValue lab2;
    if (!paper->measuredColor(eIlluminationM0, m0) || !m0 || !paper->measuredColor(eIlluminationM2, m2) || !m2
        || !m0->convertToDefaultLab(lab0) || !m2->convertToDefaultLab(lab2)) {
        log()->error(VELQUOR_LOCATION,
            QStringLiteral("MeasurementModel::isOpticalBrightenerPresent(): Couldn't get Lab values."));
        return false;
    }
    // The limit is exclusive: a difference of 1.0 gives false, 1.2 gives true.
    return lab0.deltaE(eDeltaEType(1), &lab2) > 1.0;
}

// Builds two lists, the target and the measured colours of the same patches in the same sequence,
// both in sRGB so that they can be compared. A patch that cannot be read or converted ends the run
// with 4, because a gap in either list would shift the pairs after it.
int MeasurementModel::checkMeasurementOrder(eIlluminationMode mode)
{
    QList<QColor> targets;
    QList<QColor> measured;
    // Ink targets share a few profiles: one transform each for the whole chart, not one a patch.
    std::map<QString, ZVCT::EngineHandles::Transform> inkTransforms;
    const auto inkToSrgb = [&inkTransforms](ZVCT::CmykColorValue& ink, ZVCT::RgbColorValue& out) {
        const QString profile = ink.inputProfile();
        auto known = inkTransforms.find(profile);
        if (known == inkTransforms.end()) {
            KLStatus status = KL_SUCCESS;
            ZVCT::EngineHandles::Transform transform(ZVCT::ColorValue::createHandleFromTwoProfiles(
                profile, ProfilesDirectory::instance()->srgbProfilePath(), status));
            if (status != KL_SUCCESS)
                transform.reset();
            // A failed transform is stored as null too, so a profile that cannot be used is tried
            // once and its later patches go straight to convertToSrgb.
            known = inkTransforms.emplace(profile, std::move(transform)).first;
        }
        if (!known->second)
            return ink.convertToSrgb(out); // it says why
        // The ink's values alone: a conversion of the value itself first writes the patch's place
        // into the engine's colour, which costs more than the transform and changes nothing in it.
        KLStatus status = KL_SUCCESS;
        const QVector<double>& values = ink.coordinates();
        ZVCT::EngineHandles::Color colour(
            ZVColorCreate(values.constData(), static_cast<unsigned long>(values.size()), ink.colorSpace(), nullptr, &status));
        if (colour && status == KL_SUCCESS) {
            ZVCT::EngineHandles::Color result(ZVTransformDoTransform(known->second.get(), colour.get(), &status));
            if (result && status == KL_SUCCESS) {
                out = result.get();
                return true;
            }
        }
        // Reached when the engine gave no colour or no result; the value's own conversion, with
        // the same transform, then decides between success and failure.
        return ink.setDisplayRGB(known->second.get(), out);
    };
    for (const ZVCT::Patch& patch : measurementPatches()) {
        ZVCT::MeasuredColorValue* value = nullptr;
        if (!patch.measuredColor(mode, value) || !value) {
            log()->error(VELQUOR_LOCATION, QStringLiteral("Could not find the illumination mode for measure color"));
            return 4;
        }
        ZVCT::RgbColorValue measuredRgb;
        if (!value->convertToSrgb(measuredRgb)) {
            log()->error(VELQUOR_LOCATION, QStringLiteral("Could not convert measure color to sRGB"));
            return 4;
        }
        ZVCT::ColorValue* target = nullptr;
        ZVCT::RgbColorValue targetRgb;
        bool converted = patch.targetColor(target) && target;
        if (converted) {
            // Only CMYK targets go through the shared transforms; a target of another class
            // converts itself.
            auto* ink = dynamic_cast<ZVCT::CmykColorValue*>(target);
            converted = ink ? inkToSrgb(*ink, targetRgb) : target->convertToSrgb(targetRgb);
        }
        if (!converted) {
            log()->error(VELQUOR_LOCATION, QStringLiteral("Could not convert target color to sRGB"));
            return 4;
        }
        targets.append(QColor(targetRgb));
        measured.append(QColor(measuredRgb));
    }
    return compareMeasurementOrder(targets, measured);
}

int MeasurementModel::compareMeasurementOrder(QList<QColor>& targets, QList<QColor>& measured)
{
    const WorkflowSettings* settings = WorkflowSettings::instance();
    // Colour space 0 has a tolerance setting of its own; the others share one.
    const double tolerance = WorkflowModel::getCurrentColorSpace() != 0 ? settings->measurementTolerance()
                                                                        : settings->measurementRGBTolerance();
    return MeasurementOrder::detect(targets, measured, tolerance);
}

// The names on disk are reduced to a small character set before they are compared with the scanned
// name. An empty QFileInfo means no match; where two names come out alike, the first in the
// folder's name order is returned.
QFileInfo MeasurementModel::findTestChartForBarcode(const QString& name)
{
    const TestChartColorSpace cs = TestChartColorSpace(WorkflowModel::getCurrentColorSpace());
    QString folder;
    switch (WorkflowModel::getCurrentWorkflowType()) {
    case eWorkflowPrinterProfileOptimization:
        folder = WorkspaceUtilities::getOptimizationTestChartsFolder(cs);
        break;
    case 9:
        folder = WorkspaceUtilities::getLinearizationTestChartsFolder(cs);
        break;
    case eWorkflowPrinterQA:
        folder = WorkspaceUtilities::getWedgeLayoutsFolder(cs);
        break;
    default:
        folder = WorkspaceUtilities::getTestChartsFolder(cs);
        break;
    }
    Logger* measurementLog = log("MeasurementLogger.txt");
    // The ending is added unless the name already holds it in either case, so "A.TXF" does not
    // become "A.TXF.txf".
    const QString wanted
        = name.contains(QLatin1String(".txf"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".txf");
    measurementLog->info(QStringLiteral("Looking for test chart with name : %1").arg(wanted));
    // Only the folder's own listing is compared: the scanned text never becomes part of a path.
    const QDir dir(folder);
    const QFileInfoList entries
        = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        const QString fileName = entry.fileName();
        measurementLog->info(QStringLiteral("File name on disl : %1").arg(fileName));
        // Space, *, -, point, digits and capitals stay, small letters become capitals and the rest
        // becomes *. "My_Chart 1.txf" turns into "MY*CHART 1.TXF", which a scan of "MY*CHART 1"
        // matches once its ending is added.
        QString normalised;
        normalised.reserve(fileName.size());
        for (const QChar c : fileName) {
            const ushort u = c.unicode();
            if (u == ' ' || u == '*' || u == '-' || u == '.' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z'))
                normalised.append(c);
            else if (u >= 'a' && u <= 'z')
                normalised.append(QChar(u - 'a' + 'A'));
            else
                normalised.append(QLatin1Char('*'));
        }
        if (wanted.compare(normalised, Qt::CaseInsensitive) == 0) {
            measurementLog->info(QStringLiteral("FOUND test chart from barcode on disk: %1").arg(fileName));
            return entry;
        }
    }
    return QFileInfo();
}
