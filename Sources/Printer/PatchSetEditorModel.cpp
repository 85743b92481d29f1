#include "PatchSetEditorModel.h"

PatchSetEditorModel::PatchSetEditorModel(KaleonSDKWrapper* engine, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
{
}
