// The workflow object of scanner profiling: the state of one scanner run.
#ifndef VELQUOR_SCANNERPROFILEWORKFLOW_H
#define VELQUOR_SCANNERPROFILEWORKFLOW_H

#include <QList>
#include <QString>
#include <QTransform>

#include "Patch.h"
#include "ScannerIccProfileModel.h"
#include "WorkFlow.h"

class TargetImage;

class ScannerProfileWorkflow : public WorkFlow {
    Q_OBJECT
public:
    explicit ScannerProfileWorkflow(eWorkflowType type);
    ~ScannerProfileWorkflow() override;

    IccProfileModel* getIccProfileModel() override { return &scannerProfileModel; }

    // Builds the scanner profile into outputPath. The scanner profile build is not part of this
    // program yet: false with a log line, status untouched.
    bool createProfile(const QString& outputPath, int& status);
    // Clears the scanned target colours of every patch.
    void clearTargets();
    // The remembered reference file of the kind, paired into the patches. Reference files are not
    // read by this build yet: false with a log line.
    bool loadReferenceForTargetType(int targetType);

    // The loaded scan, owned; null until a scan is loaded.
    TargetImage* targetImage = nullptr;
    // One patch per target field in the kind's order, each with its scanned RGB target.
    QList<ZVCT::Patch> patches;
    QString profileName;
    int iccVersion4 = 1;
    QTransform viewTransform;
    ScannerIccProfileModel scannerProfileModel;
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
};

#endif
