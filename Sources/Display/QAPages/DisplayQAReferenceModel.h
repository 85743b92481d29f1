// The display QA reference step's model: the chosen display and whether its active profile is fit
// for QA, the reference patches, and the reference saved as a measurement file.
#ifndef VELQUOR_DISPLAYQAREFERENCEMODEL_H
#define VELQUOR_DISPLAYQAREFERENCEMODEL_H

#include <QObject>
#include <QString>

#include <functional>

#include "PatchList.h"
#include "WorkflowTypes.h"

class DisplayProfileOptionsInfo;
class DisplayQAReferenceInfo;
class TestChartInfo;

class DisplayQAReferenceModel : public QObject {
    Q_OBJECT
public:
    // Writes the chart's measurements as a CxF3 measurement file of format 1.1 at the path, which it
    // replaces whole or not at all. The writer lives above the pages; the program installs it at
    // start-up.
    using ReferenceWriter = std::function<bool(const QString& path, TestChartInfo& chart)>;
    static void setReferenceWriter(const ReferenceWriter& writer);

    // The records are shared and not owned.
    DisplayQAReferenceModel(
        DisplayQAReferenceInfo* info, DisplayProfileOptionsInfo* options, QObject* parent = nullptr);

    DisplayQAReferenceInfo* info() const { return m_info; }
    DisplayProfileOptionsInfo* options() const { return m_options; }

    // A new QA run clears the instrument's calibration and tells its page the workflow type.
    void startWorkflow();
    // Whether the display, its profile or its hardware id changed; a change checks the profile.
    bool setDisplay(const QString& displayName, int displayIndex);
    // The active profile carries 'lumi' and 'chad' and was made by this program; message says why not.
    bool checkActiveProfile(QString& message);
    void setPatchSetType(int type) { patchSetType = type; }
    void setReferencePatches(const QString& name, PatchList_t& patches);
    PatchList_t& referencePatches();
    QString profilePath() const;
    QString profileFileName() const;
    // The reference patches and their measurements as a measurement file; an existing file is
    // replaced only by a completely written one.
    bool saveReference(const QString& path);

    QString referenceName;
    int patchSetType = 0;
    QString standardName;

signals:
    void sgUpdateView(bool canQA);
    void sgWorkflowChanged(eWorkflowType workflow);
    void sgReferencePatchesUpdated();

private:
    DisplayQAReferenceInfo* m_info = nullptr;
    DisplayProfileOptionsInfo* m_options = nullptr;
};

#endif
