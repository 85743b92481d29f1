// The worker that runs one profile build off the GUI thread: it dispatches on the workflow kind it
// was made for to the printer builds and optimisation of the engine wrapper, the display-profile
// builder, or the scanner and device-link workflows, and reports the result and status.
#ifndef VELQUOR_CREATEPROFILETHREAD_H
#define VELQUOR_CREATEPROFILETHREAD_H

#include <QList>
#include <QString>

#include <memory>

#include "Patch.h"
#include "ProfileBuildThread.h"

class LinkProfileWorkflow;
class ScannerProfileWorkflow;

class CreateProfileThread : public ProfileBuildThread {
    Q_OBJECT
public:
    explicit CreateProfileThread(int kind, QObject* parent = nullptr);
    ~CreateProfileThread() override;

    // Kinds 5, 6 and 7: takes a copy of the chart's patches and its profile to optimise.
    void startPrinterProfileCreation(TestChartInfo* chart, ProfileSettingsInfo* settings, LightingInfo* lighting,
        const QString& outputPath) override;
    // Kind 8.
    void startOBCProfileCreation(TestChartInfo* chart, ProfileSettingsInfo* settings, LightingInfo* lighting,
        OBCInfo* obc, const QString& outputPath) override;
    // Kinds 1 to 4: the builder is built first unless it is already.
    void startProfileCreation(ZVDisplayProfileObjectRef builder, const QString& cxfText, const QString& outputPath,
        bool alreadyBuilt) override;
    // Kinds 16 and 17.
    void startScannerProfileCreation(const QString& outputPath) override;
    // Kind 20.
    void startLinkProfileCreation(const QString& outputPath) override;

    int kind() const { return m_kind; }

protected:
    void run() override;

private:
    QList<ZVCT::Patch> m_patches;
    TestChartInfo* m_chart = nullptr;
    LightingInfo* m_lighting = nullptr;
    ProfileSettingsInfo* m_settings = nullptr;
    OBCInfo* m_obc = nullptr;
    QString m_outputPath;
    // The device-link build's own copy of its workflow's inputs.
    std::unique_ptr<LinkProfileWorkflow> m_linkInputs;
    // The workflow whose progress control the build reports through; it waits for the build.
    LinkProfileWorkflow* m_link = nullptr;
    ScannerProfileWorkflow* m_scanner = nullptr;
    QString m_optimizeProfilePath;
    const int m_kind;
    bool m_buildFirst = true;
    ZVDisplayProfileObjectRef m_displayBuilder = nullptr;
    QString m_cxfText;
    QString m_optimizationText;
};

// Installs the worker's factory for the profile pages and the CxF3 profile files for the
// engine wrapper's printer builds. Start-up calls it once.
void installProfileBuild();

#endif
