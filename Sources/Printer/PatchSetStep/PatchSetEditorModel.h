// The model of the patch-set editor (workflow type 26): one chart of device patches edited by
// hand, imported from every file kind the editor takes and saved as CxF3, CGATS or tab-delimited
// text. The readers and writers do the parsing; the model routes their results into its chart.
#ifndef VELQUOR_PATCHSETEDITORMODEL_H
#define VELQUOR_PATCHSETEDITORMODEL_H

#include <QFile>
#include <QList>
#include <QObject>
#include <QString>

#include "PlusNColor.h"
#include "TestChartInfo.h"
#include "WorkflowTypes.h"

class CxfWrapper;
class KaleonString;
namespace ZVCT {
class Patch;
}

class PatchSetEditorModel : public QObject {
    Q_OBJECT
public:
    // The wrapper is not owned; null takes the program's one.
    explicit PatchSetEditorModel(CxfWrapper* cxfWrapper, QObject* parent = nullptr);

    TestChartInfo& testChartInfo() { return m_chart; }
    QList<ZVCT::Patch>& patches() { return m_chart.patches(); }

    // The filter is the one chosen in the open dialog, empty for a dropped file.
    bool loadPatchSetFile(const QString& path, const QString& selectedFilter);
    // Why the last loadPatchSetFile or loadProfilePatchSet refused the file, when its reader told
    // the user; else empty.
    const QString& loadRefusal() const { return m_loadRefusal; }
    // The path names the file in a refusal; the title does when it is empty.
    bool loadPatchSetFromCxf(const KaleonString& text, const QString& title, const QString& path = QString());
    // The same of a document's UTF-8 bytes, parsed where they are.
    bool loadPatchSetFromCxfBytes(const QByteArray& utf8, const QString& title, const QString& path);
    bool importCxfPatches(const QString& path);
    bool importPortavelXml(const QString& path);
    // The same of file, opened on path through the plain-file door: the path is not opened again.
    bool importCxfPatches(QFile& file, const QString& path);
    bool importPortavelXml(QFile& file, const QString& path);
    bool loadProfilePatchSet(const QString& profilePath);
    bool savePatchSet(const QString& path, const QString& selectedFilter);
    // Why the last savePatchSet wrote nothing, when the user is told a reason; else empty.
    const QString& saveRefusal() const { return m_saveRefusal; }

    // For CMYK+N only: the preview profile again and every display colour recomputed.
    void updateDisplayColors();
    // The engine's error text; empty when the preview profile was written.
    QString createPlusNPreviewProfile();
    // The Lab patches of the preview profile: paper, C, M, Y, K, then the first extraInks inks.
    QList<ZVCT::Patch> plusNPreviewPatches(int extraInks) const;
    static void clearDisplayTransforms();
    static bool isCmykPlusN();

    QString title() const { return m_chart.titleString(); }
    PlusNColor plusNColor(int n) const;
    ZVCT::Patch plusNColorPatch(int n) const;
    void setPlusNColor(int n, const PlusNColor& ink);
    void removePlusNColor(int n);
    bool isDefaultPlusNColor(int n) const;

signals:
    void sgAnimateUpdate(eWorkflowStep step);
    void sgColorSpaceChanged(int colorSpace);
    void sgUpdateView();

private:
    // The bytes read of path by the one open of it.
    bool loadCgats(const QByteArray& bytes, const QString& path, bool fromTemporaryCopy);
    template <typename Read> bool importCxf(const QString& path, Read open);
    template <typename Read> bool importXml(const QString& path, Read load);
    // Announces another colour space first, then takes the chart whole.
    void replaceChart(const TestChartInfo& chart);
    CxfWrapper* cxf() const;

    TestChartInfo m_chart;
    CxfWrapper* m_cxfWrapper = nullptr;
    QString m_loadRefusal;
    QString m_saveRefusal;
};

#endif
