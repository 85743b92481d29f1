// The grid of a custom patch set, and the road of a measurement file dropped on the hosting page.
#ifndef VELQUOR_CUSTOMPATCHSETVIEW_H
#define VELQUOR_CUSTOMPATCHSETVIEW_H

#include <QFile>

#include "GenericPatchSetView.h"

class CustomPatchSetModel;

class CustomPatchSetView : public GenericPatchSetView {
    Q_OBJECT
public:
    // The model stays its owner's.
    CustomPatchSetView(CustomPatchSetModel* model, QWidget* parent);

    // Checks the file and has the model load it; tells the user why when it does not. True when
    // the model took the file.
    bool loadMeasurementFile(const QString& filePath);
    // The same of file, opened on path through the plain-file door: the path is not opened again.
    // A file left closed is a refused open, told with refusal (the door's sentence) when given.
    bool loadMeasurementFile(QFile& file, const QString& path, const QString& refusal = QString());

private:
    CustomPatchSetModel* m_customModel = nullptr;
};

#endif
