// The display patch set step's model: the default and optimisation patches the engine proposes for
// the chosen size, the user's spot-colour and image patches, all four in the shared measurement
// record, and the patch-set files.
#ifndef VELQUOR_DISPLAYPATCHSETMODEL_H
#define VELQUOR_DISPLAYPATCHSETMODEL_H

#include <QFile>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

#include "Patch.h"
#include "WorkflowTypes.h"

class DisplayMeasurementInfo;
class DisplayProfileOptionsInfo;

// The patch-set files live above the pages: the program installs them at start-up. Each answers
// false when the file cannot be written or read.
struct DisplayPatchSetFileAccess {
    std::function<bool(const DisplayProfileOptionsInfo&, DisplayMeasurementInfo&, const QString& path)> save;
    // file is open on path, through the plain-file door: the path is not opened again.
    std::function<bool(QFile& file, const QString& path, DisplayProfileOptionsInfo&, DisplayMeasurementInfo&)> load;
    std::function<bool(const QString& path, DisplayProfileOptionsInfo&, DisplayMeasurementInfo&)> loadFromProfile;
};

class DisplayPatchSetModel : public QObject {
    Q_OBJECT
public:
    // The records are shared and not owned.
    DisplayPatchSetModel(
        DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement, QObject* parent = nullptr);

    static void setFileAccess(const DisplayPatchSetFileAccess& access);

    DisplayProfileOptionsInfo* options() const { return m_options; }
    DisplayMeasurementInfo* measurement() const { return m_measurement; }
    // What the last workflow start asked of the patch set: its defaults, or to keep it.
    bool defaultsRequested() const { return m_defaultsRequested; }
    QString pageTitle() const { return m_pageTitle; }
    void setPageTitle(const QString& title) { m_pageTitle = title; }

    // A new workflow clears the display's calibration before it measures.
    void resetForWorkflowType(bool initialize);
    void notifyWorkflowChanged(bool initialize) { resetForWorkflowType(initialize); }

    QList<ZVCT::Patch>& patchList(int type);
    // A user list: the options are named as a measurement of their own.
    void setPatchList(int type, const QList<ZVCT::Patch>& patches);
    int defaultPatchSetSize() const;
    // Each list the engine proposes replaces the stored one only when the engine delivers it.
    void setDefaultPatchSetSize(int size);
    void resetDefaultPatches();
    bool isDefaultSetMeasured() const;
    QString targetColorProfilePath() const;

    // The records change only when the whole file is read.
    // file is open on path through the plain-file door.
    bool loadPatchSet(QFile& file, const QString& path);
    bool loadPatchSetFromProfile(const QString& path);
    void setTitleFromFile(const QString& path, bool success);
    bool savePatchSet(const QString& path);

signals:
    void sgWorkflowChanged(eWorkflowType workflow, bool initData);
    void sgAnimateUpdate(eWorkflowStep step);
    void sgSetPageTitle(const QString& pageTitle);

private:
    bool loadInto(const std::function<bool(const QString&, DisplayProfileOptionsInfo&, DisplayMeasurementInfo&)>& load,
        const QString& path);

    DisplayProfileOptionsInfo* m_options = nullptr;
    DisplayMeasurementInfo* m_measurement = nullptr;
    bool m_defaultsRequested = false;
    QString m_pageTitle;
};

#endif
