// The worker that builds a page's profile, as the profile pages see it. The worker itself (with
// the builds it runs) lives in a library above the pages, which installs its factory at start-up.
#ifndef VELQUOR_PROFILEBUILDTHREAD_H
#define VELQUOR_PROFILEBUILDTHREAD_H

#include <QString>
#include <QThread>

#include <functional>

#include "Kaleon/KLDisplayProfile.h"

class LightingInfo;
class OBCInfo;
class ProfileSettingsInfo;
class TestChartInfo;

class ProfileBuildThread : public QThread {
    Q_OBJECT
public:
    using QThread::QThread;
    ~ProfileBuildThread() override = default;

    // Each stores its inputs (owned by the caller, unchanged until the finish signal) and starts
    // the thread at the starting thread's priority.
    virtual void startPrinterProfileCreation(
        TestChartInfo* chart, ProfileSettingsInfo* settings, LightingInfo* lighting, const QString& outputPath)
        = 0;
    virtual void startOBCProfileCreation(TestChartInfo* chart, ProfileSettingsInfo* settings, LightingInfo* lighting,
        OBCInfo* obc, const QString& outputPath)
        = 0;
    virtual void startProfileCreation(
        ZVDisplayProfileObjectRef builder, const QString& cxfText, const QString& outputPath, bool alreadyBuilt)
        = 0;
    virtual void startScannerProfileCreation(const QString& outputPath) = 0;
    virtual void startLinkProfileCreation(const QString& outputPath) = 0;

    // A new worker for a workflow kind, or null while none is installed.
    using Factory = std::function<ProfileBuildThread*(int kind)>;
    static void setFactory(Factory factory);
    static ProfileBuildThread* create(int kind);

    // What the last build reported about its failure; empty unless it reported something. Set on
    // the worker's thread before the finish signal, read after it.
    QString lastError() const { return m_lastError; }

signals:
    // The build's result and the engine status (0 where the build reports none).
    void sgProfilingThreadFinished(bool result, int status);

protected:
    void setLastError(const QString& text) { m_lastError = text; }

private:
    QString m_lastError;
};

#endif
