// The model behind the "Patch Set" step of the printer workflows. It keeps almost nothing of its
// own: the patch groups and every setting live in the workflow's shared chart, and after each
// change the colour engine's chart generator is made again from it.
#ifndef VELQUOR_PATCHSETMODEL_H
#define VELQUOR_PATCHSETMODEL_H

#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
#include <vector>

#include "PlusNColor.h"
#include "WorkflowTypes.h"

class CxfFile;
class CxfWrapper;
class KaleonString;
class QFile;
class TestChartInfo;
class TestChartWrapper;
struct _ZVColor;
namespace ZVCT {
class Patch;
}

// Writes the screen-preview profile of CMYK with extraInks extra inks from the Lab patches of
// paper, cyan, magenta, yellow, black and the extra inks, in that order.
using PlusNPreviewProfileWriter
    = std::function<bool(const QList<ZVCT::Patch>& labPatches, int extraInks, QString& error)>;

class PatchSetModel : public QObject {
    Q_OBJECT
public:
    // The chart is not owned and may be null.
    explicit PatchSetModel(TestChartInfo* chart, QObject* parent = nullptr);
    // As the page-model factory makes it: none of the three is owned; each may be null.
    PatchSetModel(TestChartWrapper* generator, CxfWrapper* serializer, TestChartInfo* chart);
    ~PatchSetModel() override;

    TestChartInfo* testChartInfo() const { return m_chart; }

    // From the start of easy printer profiling until its printer selection page shows: the
    // regenerating operations do not announce the colour-patch preview.
    bool easyModeStarting = false;

    virtual void updateColorSpace(bool reset);
    // The default patch set of the current workflow type and colour space.
    virtual void resetPatchSet();
    virtual void resetPatchSet(int count);
    // The lower end of the patch-count control.
    virtual int minimumNumberOfPatches();
    // The patches of the current workflow type made again; the chart's patch count.
    virtual int regeneratePatches();
    // Chart type, ink limit and correction count of the current colour space.
    virtual void applyColorSpaceDefaults();
    virtual void initializePatchSet(int count);

    // The chart's settings back to their defaults; its colour space and chart type stay.
    void resetChartSettings();
    // False, the chart and the count as they were and loadRefusal saying why, when the optimisation's
    // core set of count patches would take the chart with its spot colours past the largest chart.
    bool setNumberOfPatches(int count);
    void setDarkLightRatio(int ratio);
    void setScramblePatches(bool scramble);
    void setInkLimit(int inkLimit);
    int generatePatches(int darkLightRatio, int count);
    int generateLinearizationPatches(int steps);
    // A fixed-seed shuffle of the "Core" group: the same list always ends in the same order.
    void scrambleCorePatches();
    void updateChartTitle(int count);
    // Only ".rxf" paths, in any letter case; others are ignored.
    void loadLinearizationFile(const QString& path);
    // The base name of a result in the colour space's "LinearizationResults" folder, or "None".
    // An invalid one is refused with a message and changes nothing.
    bool setLinearizationFile(const QString& baseName);
    void selectLinearizationFile(const QString& baseName);
    bool isValidLinearizationFile(const QString& baseName);

    // Accessors of the chart.
    bool lockWriteProtection() const;
    bool writeProtected() const;
    // Announces first, then stores; the lock is the caller's to respect.
    void setWriteProtected(bool writeProtected);
    int darkLightRatio() const;
    int numberOfLinearizationSteps() const;
    void setNumberOfLinearizationSteps(int steps);
    int numberOfCorePatches();
    int numberOfSpotPatches() const;
    int numberOfImagePatches() const;
    int numberOfPatches() const;
    int numberOfPages() const;
    QString sourceProfile() const;
    bool hasSourceProfile() const;
    bool hasImage() const;
    QString imagePath() const;
    void setImagePath(const QString& path);
    // 20 while the "Image" group is empty.
    int numberOfImageColors() const;
    int colorCorrectionPatchCount() const;
    // The named group of the chart ("All" the whole list); empty without a chart.
    QList<ZVCT::Patch>& patchGroup(const QString& name);
    int testChartType() const;
    void setTestChartType(int type);
    bool scramblePatches() const;
    int inkLimit() const;
    QString linearizationFile() const;
    bool hasMeasurements() const;
    int requestedPatchCount() const { return m_requestedPatchCount; }

    // Extra inks 1 to 4.
    PlusNColor plusNColor(int n) const;
    void setPlusNColor(int n, const PlusNColor& ink);
    void removePlusNColor(int n);
    ZVCT::Patch plusNColorPatch(int n) const;
    bool isDefaultPlusNColor(int n) const;
    // The chart's inks with the profile's extra-ink colours; false, out unchanged, without them.
    bool plusNColorsFromProfile(const QString& profilePath, QList<PlusNColor>& out) const;
    // The Lab patches the extra-ink preview profile is made from: paper, C, M, Y, K, then the
    // chart's first extraInks inks.
    QList<ZVCT::Patch> plusNPreviewPatches(int extraInks) const;
    // The same for any chart (null: the default inks); the patch-set editor's preview uses it too.
    static QList<ZVCT::Patch> plusNPreviewPatches(const TestChartInfo* chart, int extraInks);
    // For CMYK+N only: the preview profile again and every display colour recomputed.
    void updateDisplayColors(bool notify);

    static void clearDisplayTransforms();
    static bool isPlusNColorSpace();
    static int chartTypeColorSpaceIndex(int engineChartType);
    // The engine's writer unless replaced; without one the preview profile stays as it was.
    static PlusNPreviewProfileWriter& plusNPreviewProfileWriter();

    // While false (a workflow file is being read) the loaded patch groups are left as they are.
    bool initializePatches() const { return m_initializePatches; }

    // The source profile, and the image and spot colours converted through it.
    // Makes the profile the chart's source profile; convertSpotColors also converts the source
    // spot colours through it.
    bool loadPatchesFromProfile(const QString& profilePath, bool convertSpotColors);
    // The source profile chosen by the user: the patches and image colours follow it.
    bool setSourceProfile(const QString& profilePath);
    // False, the chart and its image as they were and loadRefusal saying why, when the image's
    // colours would take the chart past the largest chart the program keeps.
    bool loadPatchesFromImage(const QString& imagePath, int numberOfColors, bool notify);
    // As loadPatchesFromImage of the chart's image; false when it was refused or could not be read.
    bool setNumberOfImageColors(int count);
    // An 80-pixel-high copy of the image in a private folder of its own under the temporary
    // folder; empty on failure. The caller removes it with removePrivateTempFile.
    static QString createThumbnail(const QString& imagePath);
    // imagePath names the picture in the refusal.
    bool extractImageColors(const QString& thumbnailPath, int count, const QString& imagePath = QString());
    // False, the chart as it was and loadRefusal saying why, when the spot colours with their
    // surrounding colours would take the chart past the largest chart the program keeps.
    bool setColorCorrectionPatchCount(int count);
    // The caller keeps the colours; the second form takes them as a colour drop hands them over.
    bool addSpotColors(const QVector<_ZVColor*>& colors);
    bool addSpotColors(const std::vector<_ZVColor*>& colors);
    bool setSpotColors(const QList<ZVCT::Patch>& patches);
    bool appendSpotColors(const QList<ZVCT::Patch>& patches);
    bool loadSpotColorsFromFile(const QString& path, bool notify);
    void clearCorePatches();
    void clearImagePatches();
    void clearSpotPatches();

    // Patch-set files. The filter is the save dialog's selected one: CxF3 for "*.pxf" and
    // "*.cxf", CGATS in the dialect the filter names.
    bool savePatchSet(const QString& path, const QString& selectedFilter);
    // Why the last savePatchSet wrote nothing, when the user is told a reason; else empty.
    const QString& saveRefusal() const { return m_saveRefusal; }
    bool loadPatchSetFile(const QString& path);
    // The same of file, opened through the plain-file door on path, which is closed once read: the
    // path is not opened again (a CGATS file whose single line is copied reads that copy).
    bool loadPatchSetFile(QFile& opened, const QString& path);
    // The patch set a profile was made from.
    bool loadProfilePatchSet(const QString& profilePath);
    // The path names the file in a refusal (the title does when it is empty).
    bool loadPatchSetFromCxf(const KaleonString& text, const QString& title, const QString& path = QString());
    // The same of a file's bytes as read, parsed where they are.
    bool loadPatchSetFromCxfBytes(const QByteArray& utf8, const QString& title, const QString& path);
    // Why the last CxF3 patch set, spot-colour library or surrounding-colours setting was refused,
    // when the user is to be told; else empty.
    const QString& loadRefusal() const { return m_loadRefusal; }
    // The targets of one colour group of a CxF3 colour file.
    bool importCxfPatches(const QString& path);
    // The same of file, opened through the plain-file door on path.
    bool importCxfPatches(QFile& opened, const QString& path);

    // Reads the CxF3 data a printer profile carries into a chart: kProfileChartRead, or
    // kProfileNotOpened, or kProfileChartNotRead. The asset-file library above installs it
    // (installMeasurementFileReaders); without it no source profile can be chosen.
    enum { kProfileChartRead = 0, kProfileNotOpened = 1, kProfileChartNotRead = 2 };
    using ProfileChartReader = std::function<int(const QString& profilePath, TestChartInfo& chart)>;
    static ProfileChartReader& profileChartReader();

public slots:
    void onTestChartInfoUpdated();
    void onWorkflowLoaded();
    void onInitializePatches(bool initialize);

signals:
    void sgUpdateView();
    void sgUpdateWriteProtection(bool lockWriteProtection, bool writeProtected);
    void sgUpdateColorPatchesView();
    void sgUpdateColorGroupsView(bool showSpotColors, bool showImageColors);
    void sgUpdateSpotColorView();
    void sgWorkFlowTypeChanged();
    void sgGenerateTestChartPixmap();
    void sgAnimateUpdate(eWorkflowStep step);

private:
    void announceColorPatches();
    CxfWrapper* serializer() const;
    bool loadPatchSetFile(const QString& path, bool fromTemporaryCopy);
    bool loadOpenedPatchSet(QFile& file, const QString& path, bool fromTemporaryCopy);
    QList<ZVCT::Patch>& noPatches() const;
    // Whether a core set of core patches keeps the chart, with its other groups, to the largest
    // chart; loadRefusal says why not.
    bool holdsCoreSet(qint64 core);

    TestChartWrapper* m_generator = nullptr;
    CxfWrapper* m_serializer = nullptr;
    TestChartInfo* m_chart = nullptr;
    bool m_initializePatches = true;
    int m_requestedPatchCount = 0;
    mutable QList<ZVCT::Patch>* m_noPatches = nullptr;
    // The last ".cxf" file imported.
    CxfFile* m_cxfReader = nullptr;
    QString m_loadRefusal;
    QString m_saveRefusal;
};

#endif
