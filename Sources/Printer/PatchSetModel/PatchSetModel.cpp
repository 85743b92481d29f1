#include "PatchSetModel.h"

#include "Patch.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"

PatchSetModel::PatchSetModel(TestChartInfo* chart, QObject* parent)
    : QObject(parent)
    , m_chart(chart)
{
}

PatchSetModel::PatchSetModel(TestChartWrapper* generator, CxfWrapper* serializer, TestChartInfo* chart)
    : QObject(nullptr)
    , m_generator(generator)
    , m_serializer(serializer)
    , m_chart(chart)
{
}

PatchSetModel::~PatchSetModel()
{
    delete m_noPatches;
}

QList<ZVCT::Patch>& PatchSetModel::patchGroup(const QString& name)
{
    if (m_chart)
        return m_chart->patchGroup(name);
    if (!m_noPatches)
        m_noPatches = new QList<ZVCT::Patch>;
    m_noPatches->clear();
    return *m_noPatches;
}

void PatchSetModel::setWriteProtected(bool writeProtected)
{
    m_writeProtected = writeProtected;
    emit sgUpdateWriteProtection(lockWriteProtection, writeProtected);
}

void PatchSetModel::selectLinearizationFile(const QString& name)
{
    if (!name.endsWith(QLatin1String(".rxf"), Qt::CaseInsensitive))
        return;
    m_linearizationFile = name;
    emit sgLinearizationFileSelected(name);
}

void PatchSetModel::resetForWorkflowType(bool initialize)
{
    m_lastResetInitialized = initialize;
    if (m_chart)
        m_chart->setColorSpace(WorkflowModel::getCurrentColorSpace());
    emit sgWorkFlowTypeChanged();
}

void PatchSetModel::onInitializePatches(bool initialize)
{
    m_initializePatches = initialize;
}
