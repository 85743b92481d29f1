#include "ReferenceQASettingsModel.h"

#include <QStringList>
#include <QVector>

#include <cmath>

#include "ColorValue.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "WorkflowPages.h"

ReferenceQASettingsModel::ReferenceQASettingsModel(
    TestChartWrapper* wrapper, TestChartInfo* referenceChart, PrinterQAInfo* qaInfo, QObject* parent)
    : QObject(parent)
    , m_wrapper(wrapper)
    , m_referenceChart(referenceChart)
    , m_qaInfo(qaInfo)
{
}

ReferenceQASettingsModel::~ReferenceQASettingsModel() = default;

namespace {

// A wedge of fewer patches does not tell a print's quality.
constexpr int kMinimumWedgePatches = 46;
constexpr double kSameTargetTolerance = 1e-6;

bool cmykTarget(const ZVCT::Patch& patch, QVector<double>& cmyk)
{
    ZVCT::ColorValue* value = nullptr;
    if (!patch.targetColor(kZVColorSpaceCMYK, value) || !value)
        return false;
    cmyk = value->coordinates();
    return true;
}

bool sameTarget(const QVector<double>& a, const QVector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > kSameTargetTolerance)
            return false;
    return true;
}

} // namespace

bool ReferenceQASettingsModel::matchWedgeToReference(
    QList<ZVCT::Patch>& wedge, const QList<ZVCT::Patch>& reference, const QHash<int, int>& skipped)
{
    int considered = 0;
    for (int i = 0; i < wedge.size(); ++i)
        considered += skipped.contains(i) ? 0 : 1;
    if (considered < kMinimumWedgePatches) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Control wedge (%1 patches) is smaller than the minimum required (%2 patches).")
                .arg(considered)
                .arg(kMinimumWedgePatches));
        return false;
    }
    QVector<QVector<double>> referenceTargets;
    referenceTargets.reserve(reference.size());
    for (const ZVCT::Patch& patch : reference) {
        QVector<double> cmyk;
        cmykTarget(patch, cmyk);
        referenceTargets.append(cmyk);
    }
    bool matched = true;
    for (int i = 0; i < wedge.size(); ++i) {
        if (skipped.contains(i))
            continue;
        QVector<double> cmyk;
        if (!cmykTarget(wedge[i], cmyk)) {
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Target is not CMYK."));
            return false;
        }
        int partner = -1;
        for (int r = 0; r < referenceTargets.size() && partner < 0; ++r)
            if (sameTarget(cmyk, referenceTargets[r]))
                partner = r;
        if (partner < 0) {
            QStringList coordinates;
            for (double c : cmyk)
                coordinates << QString::number(c);
            mainLog()->info(QStringLiteral("%1: %2. Control wedge patch not found in reference. Target: %3.")
                                .arg(QStringLiteral("ReferenceQASettingsModel::matchWedgeToReference"))
                                .arg(i)
                                .arg(coordinates.join(QLatin1Char(' '))));
            matched = false;
            continue;
        }
        const ZVCT::Patch& source = reference[partner];
        for (int m = 0; m < source.measuredColors().size(); ++m) {
            ZVCT::MeasuredColorValue* measured = nullptr;
            if (source.measuredColorByIndex(static_cast<unsigned long>(m), measured) && measured)
                wedge[i].setMeasuredColor(new ZVCT::MeasuredColorValue(*measured));
        }
    }
    return matched;
}

void installReferenceQAChartSource()
{
    WorkflowPages::setReferenceChartSource(
        [](const ReferenceQASettingsModel* model) { return model->referenceChart(); });
}

void ReferenceQASettingsModel::onControlWedgeMeasurementDropped(ControlWedgeType, PatchList_t&) { }

int ReferenceQASettingsModel::identifyControlWedge(const QList<ZVCT::Patch>&, MeasurementDevice)
{
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("The control-wedge recognition is not part of this build."));
    return -1;
}
