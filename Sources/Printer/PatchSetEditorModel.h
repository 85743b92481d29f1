// The model of the patch-set editor (workflow type 26). The editor's patch sets come with its
// page; the model holds the colour-engine wrapper it will work with.
#ifndef VELQUOR_PATCHSETEDITORMODEL_H
#define VELQUOR_PATCHSETEDITORMODEL_H

#include <QObject>

class KaleonSDKWrapper;

class PatchSetEditorModel : public QObject {
    Q_OBJECT
public:
    // The wrapper is not owned and may be null.
    explicit PatchSetEditorModel(KaleonSDKWrapper* engine, QObject* parent = nullptr);

    KaleonSDKWrapper* engine() const { return m_engine; }

private:
    KaleonSDKWrapper* m_engine = nullptr;
};

#endif
