// The workflow object of scanner profiling: the state of one scanner run, the build of the
// input profile and the figures that judge the scan.
#ifndef VELQUOR_SCANNERPROFILEWORKFLOW_H
#define VELQUOR_SCANNERPROFILEWORKFLOW_H

#include <QList>
#include <QString>
#include <QTransform>

#include "Kaleon/KLScannerProfile.h"
#include "Patch.h"
#include "ScannerIccProfileModel.h"
#include "ScannerReferenceModel.h"
#include "WorkFlow.h"

class TargetImage;

class ScannerProfileWorkflow : public WorkFlow {
    Q_OBJECT
public:
    explicit ScannerProfileWorkflow(eWorkflowType type);
    ~ScannerProfileWorkflow() override;

    IccProfileModel* getIccProfileModel() override { return &scannerProfileModel; }
    void initialize() override;

    bool hasReferenceValues() const;
    bool isReadyToBuildProfile() const;
    // Takes, on the GUI thread, what the next build reads: a copy of the patches, the engine's
    // target type and the ICC version. The build then never reads the live lists the pages change.
    void prepareInputProfile();
    // Builds the input profile into path (on the profile-creation thread); true with status 0 or
    // 79. Without prepareInputProfile it takes the inputs itself.
    bool createInputProfile(const QString& path, int& status);
    // True while a build of this workflow runs.
    bool isBuildRunning() const;
    // Waits until a running build has ended and its result has been handled.
    void waitForBuild();
    // The build cannot be stopped: the program waits for it and saves its profile, as Home does.
    void finishRunningWork() override { waitForBuild(); }

    bool averageDeltaEAll(double& value);
    bool averageDeltaECMC(double& value);
    bool averageDeltaEInGamut(double& value);
    bool averageDeltaECMCInGamut(double& value);
    bool percentInGamut(double& value);
    // The first scan check that holds, with the application name; the over-exposure box when
    // none holds and the last build reported over-exposure.
    bool scanQualityWarning(QString& message);

    // Clears the scanned target colours of every patch.
    void clearTargets();
    // The remembered reference file of the kind, paired into the patches; failures are logged.
    void loadReferenceForTargetType(int targetType);
    // The reference's values paired into the patches, or a box and the patches as they were.
    bool pairReferenceValues(const QList<ZVCT::Patch>& reference);
    // The same into the given patches (the workflow's untouched), or false and the reason.
    bool pairReferenceInto(QList<ZVCT::Patch>& scanned, const QList<ZVCT::Patch>& reference, QString& error) const;

    // The loaded scan, owned; null until a scan is loaded.
    TargetImage* targetImage = nullptr;
    // One patch per target field in the kind's order, each with its scanned RGB target.
    QList<ZVCT::Patch> patches;
    QString profileName;
    int iccVersion4 = 1;
    QTransform viewTransform;
    ScannerReferenceModel referenceModel;
    ScannerIccProfileModel scannerProfileModel;
    ZVInputProfileRef inputProfile = nullptr;
    // The engine's figures of the last build; -1 until a build has run.
    double highlightClipPercent = -1.0;
    double shadowClipPercent = -1.0;
    double neutralRampBumps = -1.0;
    double initialDeltaE = -1.0;
    double maximumInitialDeltaE = -1.0;
    double averageGamma = -1.0;
    bool overexposed = false;

protected:
    ScannerProfileWorkflow* asScannerProfileWorkflow() override { return this; }

private:
    bool figure(bool (*get)(ZVInputProfileRef, double*, KLStatus*), const char* name, double& value);

    struct BuildInputs {
        bool prepared = false;
        QList<ZVCT::Patch> patches;
        int engineTargetType = -1;
        int version = 4;
        // The name the user gave the profile, without its suffix: the profile's 'desc'.
        QString description;
    };
    BuildInputs m_buildInputs;
};

#endif
