// The worker that computes the OBC grey values. It works on copies of the measured chart and of
// the OBC chart's settings taken when it is made, so the GUI side may go on using the shared
// ones; the model takes the grey patches by value once the thread has ended.
#ifndef VELQUOR_CREATEOBCGREYCHARTTHREAD_H
#define VELQUOR_CREATEOBCGREYCHARTTHREAD_H

#include <QList>
#include <QThread>

#include <memory>

#include "Patch.h"

class OBCInfo;
class TestChartInfo;
class TestChartWrapper;

class CreateOBCGreyChartThread : public QThread {
    Q_OBJECT
public:
    // Made on the GUI thread; none of the three is owned or kept.
    CreateOBCGreyChartThread(TestChartWrapper* generator, TestChartInfo* chart, OBCInfo* obcInfo);
    ~CreateOBCGreyChartThread() override;

    // Only once the thread has ended.
    QList<ZVCT::Patch> grayPatches() const;

signals:
    void sgOBCGreyChartThreadFinished(bool result);

protected:
    void run() override;

private:
    TestChartWrapper* m_generator = nullptr;
    std::unique_ptr<TestChartInfo> m_chart;
    std::unique_ptr<OBCInfo> m_obc;
};

#endif
