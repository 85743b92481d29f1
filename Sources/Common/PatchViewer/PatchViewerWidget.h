// The patch viewer of the left page stack: everything known about one patch of the current chart.
#ifndef VELQUOR_PATCHVIEWERWIDGET_H
#define VELQUOR_PATCHVIEWERWIDGET_H

#include <QWidget>

#include "Patch.h"

class LightingParametersModel;

class PatchViewerWidget : public QWidget {
    Q_OBJECT
public:
    // The creating window is not used: the panel becomes a child of the page whose layout takes
    // it. The lighting model is not owned and may be null.
    PatchViewerWidget(QWidget* mainWindow, LightingParametersModel* lightingModel, int plotKind);

    LightingParametersModel* lightingModel() const { return _lightingModel; }
    int plotKind() const { return _plotKind; }

    // The patch's values and curves come with the patch viewer's own work: false and a line.
    bool setPatch(const ZVCT::Patch& patch);

private:
    LightingParametersModel* _lightingModel = nullptr;
    int _plotKind = 0;
};

#endif
