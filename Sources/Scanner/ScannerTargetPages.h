// The image pages of scanner profiling: load the target scan (step 53), select the reference
// (54) and crop the target (55). Their images, scene and crop marks come with the scanner
// profiling's own work; the pages are empty.
#ifndef VELQUOR_SCANNERTARGETPAGES_H
#define VELQUOR_SCANNERTARGETPAGES_H

#include <QWidget>

#include "WorkflowTypes.h"

// The base of the three image pages.
class TargetView : public QWidget {
    Q_OBJECT
public:
    explicit TargetView(QWidget* parent = nullptr);
};

class ScannerLoadTargetView : public TargetView {
    Q_OBJECT
public:
    explicit ScannerLoadTargetView(QWidget* parent = nullptr);

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);
};

class ScannerReferenceView : public TargetView {
    Q_OBJECT
public:
    explicit ScannerReferenceView(QWidget* parent = nullptr);

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);
};

class ScannerTargetView : public TargetView {
    Q_OBJECT
public:
    explicit ScannerTargetView(QWidget* parent = nullptr);

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);
};

#endif
