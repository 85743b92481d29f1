#include "CreateOBCGreyChartThread.h"

#include "OBCInfo.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"

CreateOBCGreyChartThread::CreateOBCGreyChartThread(TestChartWrapper* generator, TestChartInfo* chart, OBCInfo* obcInfo)
    : m_generator(generator)
    , m_obc(std::make_unique<OBCInfo>())
{
    if (chart)
        m_chart = std::make_unique<TestChartInfo>(*chart);
    if (obcInfo)
        *m_obc = *obcInfo;
    m_obc->clearPatches();
}

CreateOBCGreyChartThread::~CreateOBCGreyChartThread()
{
    wait();
}

QList<ZVCT::Patch> CreateOBCGreyChartThread::grayPatches() const
{
    return m_obc->patchListCopy();
}

void CreateOBCGreyChartThread::run()
{
    const bool ok = m_generator && m_chart && m_generator->generateOBCGrayValues(*m_chart, *m_obc);
    if (!ok)
        m_obc->clearPatches();
    emit sgOBCGreyChartThreadFinished(ok);
}
