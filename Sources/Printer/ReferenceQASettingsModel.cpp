#include "ReferenceQASettingsModel.h"

#include "MainLog.h"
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

bool ReferenceQASettingsModel::matchWedgeToReference(
    QList<ZVCT::Patch>&, const QList<ZVCT::Patch>&, const QHash<int, int>&)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("ReferenceQASettingsModel::matchWedgeToReference: matching a wedge to its reference is not "
                       "available yet."));
    return false;
}

void installReferenceQAChartSource()
{
    WorkflowPages::setReferenceChartSource(
        [](const ReferenceQASettingsModel* model) { return model->referenceChart(); });
}

void ReferenceQASettingsModel::onControlWedgeMeasurementDropped(ControlWedgeType, PatchList_t&) { }
