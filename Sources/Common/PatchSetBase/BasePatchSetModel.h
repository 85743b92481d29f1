// The model of a simple patch-set page: one patch list, its name, and the profile in whose colour
// space the patches' device values are meant.
#ifndef VELQUOR_BASEPATCHSETMODEL_H
#define VELQUOR_BASEPATCHSETMODEL_H

#include <QObject>
#include <QString>

#include "PatchList.h"

class BasePatchSetModel : public QObject {
    Q_OBJECT
public:
    BasePatchSetModel();
    ~BasePatchSetModel() override;

    // Also drops the cached display colours of every measured colour, so that they are computed
    // again for the new profile, then updatePatchesForProfile. Even for the path already held.
    virtual void setTargetColorProfilePath(const QString& path);
    virtual QString targetColorProfilePath() const { return m_targetColorProfilePath; }
    virtual PatchList_t& patches() { return m_patches; }
    // Always announces, also for the list already held.
    virtual void setPatches(const PatchList_t& patches, const QString& patchSetName);
    virtual void clearPatches(bool notify);

    QString patchSetName() const { return m_patchSetName; }

signals:
    void sgPatchesChanged();
    // For the views of iterative patch sets.
    void sgPatchesLoaded();

protected:
    // After the target profile changed; subclasses re-derive their patches here.
    virtual void updatePatchesForProfile() { }
    // For the loads that announce the change themselves, or not at all.
    void setPatchSetName(const QString& name) { m_patchSetName = name; }

private:
    QString m_targetColorProfilePath;
    PatchList_t m_patches;
    QString m_patchSetName;
};

#endif
