// The patches of a measurement file as a patch set: each keeps its chart identity and gets, as its
// target, the device value that reproduces its measured colour through the target profile.
#ifndef VELQUOR_CUSTOMPATCHSETMODEL_H
#define VELQUOR_CUSTOMPATCHSETMODEL_H

#include "BasePatchSetModel.h"

class CxfWrapper;

class CustomPatchSetModel : public BasePatchSetModel {
    Q_OBJECT
public:
    // The wrapper stays its owner's and may be null.
    explicit CustomPatchSetModel(CxfWrapper* cxfWrapper);
    ~CustomPatchSetModel() override;

    CxfWrapper* cxfWrapper() const { return m_cxfWrapper; }

    // A CxF3 measurement file; false leaves the model unchanged when the file does not read, and
    // with the file's patches but no signal when a patch cannot be given its device target.
    bool loadPatchesFromMeasurementFile(const QString& filePath);
    // The same of the bytes read of filePath by the caller's one open of it.
    bool loadPatchesFromMeasurement(const QString& filePath, const QByteArray& bytes);

private:
    CxfWrapper* m_cxfWrapper = nullptr;
};

#endif
