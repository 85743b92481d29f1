// Patch-set files: the reader of CxF3 asset files of format 1.0 (targets and custom attributes
// into a test chart), the version probe every asset-file factory runs, and the 1.1 writing side.
#ifndef VELQUOR_CXF3PATCHSETFILE_H
#define VELQUOR_CXF3PATCHSETFILE_H

#include <QFile>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

#include "CxfIO.h"
#include "Patch.h"

class KaleonString;
class TestChartInfo;

class Cxf3PatchSetFile : public CxfIO {
public:
    // Object types of the patch-set layer.
    static const QString kTarget;
    static const QString kTargetNotYetDefined;
    static const QString kCorePatch;
    static const QString kBaseSpotPatch;
    static const QString kSpotPatch;
    static const QString kImagePatch;
    // The stamp of format 1.1 and the creator of the program's own documents.
    static const QString kApplicationName;
    static const QString kApplicationVersion;
    static const QString kCreator;

    explicit Cxf3PatchSetFile(LogStream* logStream);
    ~Cxf3PatchSetFile() override;

    // A new object of the file's version (3: 1.1, 2: 1.0) with its path set, or null; the file is
    // read by load. Shows and throws Exception when the file or its version cannot be read.
    static Cxf3PatchSetFile* open(const QString& path, int& version);
    // bytes, when given, keep what was read, for the file object's first read (keepOpened).
    static int fileVersion(const QString& path, QByteArray* bytes = nullptr);
    // The same of the bytes already read of path (by the page that opened it): path only names it.
    static int bytesVersion(const QString& path, const QByteArray& bytes);
    // The same of file, opened through the plain-file door: bytes get what was read of it.
    static int fileVersion(QFile& file, const QString& path, QByteArray& bytes);
    static int textVersion(const QString& text);
    static int versionFromInfo(const QString& creator, const QString& application, const QString& version);

    virtual bool load(TestChartInfo& chart);
    // Appends the document's targets; a document holding the placeholder gives none. False, with
    // refusal() saying why, when they would be more patches than the largest chart.
    virtual bool getTargetColors(QList<ZVCT::Patch>& patches);
    virtual bool loadTargets(TestChartInfo& chart);
    virtual bool loadAttributes(TestChartInfo& chart);
    virtual bool loadCustomAttributes(QMap<QString, QString>& attributes);
    virtual bool customAttributes(QMap<QString, QString>& attributes);
    virtual bool getCustomAttributes(ZVNameValueMapRef& map);
    // Format 1.0 is only read.
    virtual bool save();
    virtual bool addCustomAttributes(const QMap<QString, QString>& attributes);
    virtual bool customAttribute(const QString& key, QString& value);

    // Stamps "Velquor" "1.1.0"; throws Exception when the engine refuses.
    void addCurrentVersionInfo();
    bool getPatchGroup(const QString& objectType, ZVColorSpace colorSpace, QList<ZVCT::Patch>& patches);
    bool addPatchGroupColors(ZVUniStringRef group, QList<ZVCT::Patch>& patches, ZVProfilePrinterParamsRef params);
    // The older writer and reader of a chart as four patch groups.
    bool saveTestChartInfo(TestChartInfo& chart);
    bool loadTestChartInfo(TestChartInfo& chart, int fileKind);

    const QList<ZVCT::Patch>& patches() const { return patchList; }
    // Why the last load refused the document, in a sentence for the user's box; empty when a load
    // failed for no reason the user can act on, or did not fail.
    const QString& refusal() const { return m_refusal; }
    // False, with refusal() set and logged, when a document of this many patches is more than
    // the largest chart the program keeps.
    bool readsLargestChart(qint64 patches);
    // The file the user gave, as its sentences name it: filePath, or the profile a document was
    // read out of (openedFrom).
    QString namedPath() const { return m_openedFrom.isEmpty() ? filePath : m_openedFrom; }
    // The document is the one embedded in the file at path, which is not read again.
    void setOpenedFrom(const QString& path) { m_openedFrom = path; }

protected:
    using CxfIO::addCustomAttributes;

    ZVUniStringRef corePatchName = nullptr;
    ZVUniStringRef baseSpotPatchName = nullptr;
    ZVUniStringRef spotPatchName = nullptr;
    ZVUniStringRef imagePatchName = nullptr;
    QList<ZVCT::Patch> patchList;
    QMap<QString, QString> attributeMap;
    // Set by subclasses: while true a document without measurements is acceptable.
    bool lenientRead = false;
    QString m_refusal;
    QString m_openedFrom;
};

class Cxf3PatchSetFile1_1 : public Cxf3PatchSetFile {
public:
    // Receives the attributes a document restores into the main window's workflow model.
    using WorkflowModelReceiver = std::function<bool(const QMap<QString, QString>&)>;
    static void setWorkflowModelReceiver(WorkflowModelReceiver receiver);
    static void resetForTests();
    static bool receivesWorkflowModel();

    explicit Cxf3PatchSetFile1_1(LogStream* logStream);

    virtual bool hasTargetColors();
    // Stamps the version (its Exception passes through), then adds the targets in the space.
    virtual bool addTargetColors(KaleonString& objectType, ZVColorSpace colorSpace, QList<ZVCT::Patch>& patches);
    virtual bool addTargetNotYetDefined();
    virtual bool restoreWorkflowModel();
};

#endif
