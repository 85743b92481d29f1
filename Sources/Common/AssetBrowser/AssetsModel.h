// The data side of the workspace asset browser: the profile cache through which a listed profile's
// folder is found again, and the signals through which the program asks the asset panels to
// rebuild. The listings and the tree builder come with the asset browser's own work.
#ifndef VELQUOR_ASSETSMODEL_H
#define VELQUOR_ASSETSMODEL_H

#include <QFileInfo>
#include <QMap>
#include <QObject>
#include <QString>

#include "WorkflowTypes.h"

class CxfWrapper;

class AssetsModel : public QObject {
    Q_OBJECT
public:
    // The wrapper is not owned.
    explicit AssetsModel(CxfWrapper* cxfWrapper);
    ~AssetsModel() override;

    CxfWrapper* cxfWrapper() const { return m_cxfWrapper; }

    // The folder (ending in a separator) of the listed profile with exactly this file name, or an
    // empty string. Only the tree builder lists profiles; without it nothing is found.
    QString getProfileFolder(const QString& fileName) const;

    // Key: the lower-case complete base name; value: the file made from its canonical path.
    QMap<QString, QFileInfo> profileCache;

signals:
    void sgRefreshAssetView(eWorkflowType, eWorkflowStep);
    void sgRebuildAssetView(eWorkflowType);
    void sgRebuildWorkflowSelector(bool);

private:
    CxfWrapper* m_cxfWrapper = nullptr;
};

#endif
