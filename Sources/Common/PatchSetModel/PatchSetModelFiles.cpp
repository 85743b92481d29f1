// Saving the printer patch set and loading one from a file or from a profile.
#include "PatchSetModel.h"

#include "FileSave/PlainFileQt.h"
#include "FileSave/SaveFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTextStream>

#include <memory>
#include <optional>

#include "CGATSFile.h"
#include "CGATSHeaderInfo.h"
#include "CGATSOptionsInfo.h"
#include "CGATSWrapper.h"
#include "CxfFile.h"
#include "CxfIO.h"
#include "CxfWrapper.h"
#include "KaleonString.h"
#include "LargestChart.h"
#include "MainLog.h"
#include "OverrideCursor.h"
#include "PathUtilities.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "Utilities.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"

namespace {

const eWorkflowStep kPatchSetStep = eWorkflowStep(6);
constexpr int kPatchSetKind = 1;
constexpr int kProfileOptimization = 7;
constexpr int kOpticalBrightener = 8;

QString nativeBaseName(const QString& path)
{
    return QFileInfo(QDir::toNativeSeparators(path)).completeBaseName();
}

ZVColorSpace engineColorSpaceOf(int index)
{
    static const int spaces[] = { 5, 9, 13, 14, 15, 16 };
    return ZVColorSpace(index >= 0 && index <= 5 ? spaces[index] : 29);
}

} // namespace

bool PatchSetModel::savePatchSet(const QString& path, const QString& selectedFilter)
{
    m_saveRefusal.clear();
    if (path.isEmpty()) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Empty patch set path"));
        return false;
    }
    if (!m_chart)
        return false;
    // Asked before any format is written: a set past the largest chart would not open again.
    if (!LargestChart::holds(m_chart->patches().size())) {
        m_saveRefusal = LargestChart::saveRefusal(path, m_chart->patches().size());
        mainLog()->error(VELQUOR_LOCATION, m_saveRefusal);
        return false;
    }
    m_chart->setTitleString(nativeBaseName(path));
    if (selectedFilter.contains(QLatin1String("*.pxf"), Qt::CaseInsensitive)
        || selectedFilter.contains(QLatin1String("*.cxf"), Qt::CaseInsensitive)) {
        m_chart->setNumberPatchRows(0);
        m_chart->setNumberPatchColumns(0);
        const QString text = serializer()->serializeTestChartInfoToCxf(*m_chart, kPatchSetKind);
        if (text.isEmpty()) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Could not save file, error serializing to cxf. filename: %1").arg(path));
            return false;
        }
        // Written beside the old file and renamed over it, so a failed write keeps the old one.
        filesave::SaveFile file(path);
        bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)
            && PathUtilities::keepPrivate(file);
        if (written) {
            QTextStream stream(&file);
            stream.setCodec("UTF-8");
            stream << text;
            stream.flush();
            written = stream.status() == QTextStream::Ok && file.commit();
        }
        if (!written) {
            mainLog()->error(
                VELQUOR_LOCATION, QStringLiteral("Could not save file, error opening file. filename: %1").arg(path));
            return false;
        }
    } else if (selectedFilter.contains(QLatin1String("CGATS"), Qt::CaseInsensitive)) {
        if (m_generator) {
            m_chart->setNumberPatchRows(m_generator->getNumberOfRows());
            m_chart->setNumberPatchColumns(m_generator->getNumberOfColumns());
        }
        CGATSWrapper exporter;
        // The writer reports its own failures; a cancelled options dialog is no failure.
        exporter.exportFile(path, m_chart, selectedFilter);
    }
    mainLog()->info(QStringLiteral("Saved Patch Set: ") + path);
    return true;
}

bool PatchSetModel::loadPatchSetFile(const QString& path)
{
    return loadPatchSetFile(path, false);
}

bool PatchSetModel::loadPatchSetFile(QFile& opened, const QString& path)
{
    return loadOpenedPatchSet(opened, path, false);
}

bool PatchSetModel::loadPatchSetFile(const QString& path, bool fromTemporaryCopy)
{
    // Asked without waiting: a FIFO that nobody writes would hold the window.
    QFile file;
    filesave::PlainRead opened = filesave::PlainRead::Unopened;
    if (!m_chart || !filesave::openPlainFile(file, path, QIODevice::ReadOnly | QIODevice::Text, opened)) {
        const QString refusal = m_chart ? filesave::plainFileRefusal(opened, path) : QString();
        mainLog()->error(
            VELQUOR_LOCATION, refusal.isEmpty() ? QStringLiteral("Unable to load file: %1").arg(path) : refusal);
        m_loadRefusal = refusal;
        if (!refusal.isEmpty())
            WorkFlow::showCriticalMessage(refusal);
        return false;
    }
    return loadOpenedPatchSet(file, path, fromTemporaryCopy);
}

bool PatchSetModel::loadOpenedPatchSet(QFile& file, const QString& path, bool fromTemporaryCopy)
{
    if (!m_chart || !file.isOpen()) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unable to load file: %1").arg(path));
        return false;
    }
    m_loadRefusal.clear();
    emit sgAnimateUpdate(kPatchSetStep);

    const int type = WorkflowModel::getCurrentWorkflowType();
    const QString suffix = QFileInfo(path).suffix().toLower();
    bool loaded = false;
    bool writeProtected = false;
    // The one box of a refusal: loadRefusal says the same, so the page adds no second one.
    const auto refuse = [this](const QString& sentence) {
        m_loadRefusal = sentence;
        WorkFlow::showCriticalMessage(sentence);
    };
    if (suffix == QLatin1String("txt")) {
        // Read once, from the open above, as it is now: the version check, the read and a single
        // line's copy below read a private copy, which cannot grow while they do.
        std::unique_ptr<QTemporaryDir> copyFolder;
        QString readPath = path;
        if (!fromTemporaryCopy && type != kOpticalBrightener) {
            QByteArray bytes;
            const bool read = CGATSFile::readOpened(file, path, bytes);
            file.close();
            if (!read) {
                // The reader's sentence for a file past its bound or no plain file.
                const QString refusal = filesave::refusalNoted(file);
                refuse(refusal.isEmpty() ? tr("Error opening CGATS file: \n\n%1.").arg(path) : refusal);
                return false;
            }
            copyFolder = Utilities::newRunSubfolder(QStringLiteral("cgats-copy-"));
            readPath
                = copyFolder && copyFolder->isValid() ? copyFolder->filePath(QFileInfo(path).fileName()) : QString();
            filesave::SaveFile copy(readPath);
            if (readPath.isEmpty() || !copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size()
                || !copy.commit()) {
                mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unable to write to file: %1").arg(readPath));
                refuse(tr("Error opening CGATS file: \n\n%1.").arg(path));
                return false;
            }
        }
        if (type == kOpticalBrightener) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("CGATs patch file %1 not compatible with OBC workflow.")
                    .arg(QFileInfo(path).fileName()));
        } else {
            CGATSOptionsInfo options;
            std::unique_ptr<CGATSFile> reader(CGATSFile::createFromFile(readPath, options));
            if (!reader) {
                refuse(tr("Error opening CGATS file: \n\n%1.").arg(path));
            } else {
                // Read beside the chart: a file refused half way changes nothing of it.
                TestChartInfo read(*m_chart);
                CGATSHeaderInfo header;
                int result = 0;
                {
                    OverrideCursor wait(Qt::WaitCursor);
                    result = reader->read(readPath, read, &header);
                }
                if (result == CGATSFile::ReadSingleLine) {
                    // Once only: a copy that answers the same again is not copied again.
                    if (fromTemporaryCopy)
                        return false;
                    const QString copy = CGATSFile::makeTempCopy(readPath);
                    if (copy.isEmpty() || !QFileInfo::exists(copy))
                        return false;
                    return loadPatchSetFile(copy, true);
                } else if (result == CGATSFile::ReadOk) {
                    *m_chart = read;
                    m_chart->setTitleString(nativeBaseName(path));
                    m_requestedPatchCount = m_chart->corePatchCount();
                    if (type != kProfileOptimization) {
                        m_chart->setWriteProtected(true);
                        m_chart->setLockWriteProtection(true);
                    }
                    m_chart->clearMeasurements();
                    emit sgUpdateView();
                    loaded = true;
                    writeProtected = true;
                } else if (result != CGATSFile::ReadCalibrationUnsettled) {
                    const QString refusal = reader->refusal(path);
                    refuse(refusal.isEmpty() ? tr("Error reading CGATS file: \n\n%1.").arg(path) : refusal);
                }
            }
        }
    } else if (suffix == QLatin1String("cxf")) {
        loaded = writeProtected = importCxfPatches(file, path);
    } else {
        // Bounded before the engine sees it, read from the open above. The engine parses the bytes
        // the file keeps for the asset copy: a file at the bound costs no copy of its own.
        QByteArray bytes;
        const bool read = CxfIO::readFileAsRead(file, path, bytes, &m_loadRefusal);
        file.close();
        if (!read && !m_loadRefusal.isEmpty())
            WorkFlow::showCriticalMessage(m_loadRefusal);
        if (!read && m_loadRefusal.isEmpty())
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unable to load file: %1").arg(path));
        if (read) {
            if (loadPatchSetFromCxfBytes(bytes, QFileInfo(QDir::toNativeSeparators(path)).completeBaseName(), path)) {
                writeProtected = m_chart->writeProtected();
                emit sgUpdateColorGroupsView(m_chart->spotPatchCount() > 0, m_chart->imagePatchCount() > 0);
                loaded = true;
            } else if (!m_loadRefusal.isEmpty()) {
                WorkFlow::showCriticalMessage(m_loadRefusal);
            }
        }
    }
    if (loaded) {
        m_requestedPatchCount = m_chart->corePatchCount();
        emit sgGenerateTestChartPixmap();
    }
    emit sgUpdateWriteProtection(m_chart->lockWriteProtection(), writeProtected);
    m_chart->setWriteProtected(writeProtected);
    return loaded;
}

bool PatchSetModel::loadProfilePatchSet(const QString& profilePath)
{
    m_loadRefusal.clear();
    emit sgAnimateUpdate(kPatchSetStep);
    const QString text = serializer()->profileCxfData(profilePath);
    if (text.isEmpty())
        return false;
    return loadPatchSetFromCxf(
        KaleonString(text), QFileInfo(QDir::toNativeSeparators(profilePath)).fileName(), profilePath);
}

bool PatchSetModel::loadPatchSetFromCxf(const KaleonString& text, const QString& title, const QString& path)
{
    return loadPatchSetFromCxfBytes(text.text.toUtf8(), title, path);
}

bool PatchSetModel::loadPatchSetFromCxfBytes(const QByteArray& utf8, const QString& title, const QString& path)
{
    m_loadRefusal.clear();
    if (!m_chart)
        return false;
    const int type = WorkflowModel::getCurrentWorkflowType();
    // The reader refuses a set past the largest chart before the chart is touched.
    bool pastLargestChart = false;
    if (!serializer()->deSerializePatchSetFromCxfBytes(utf8, *m_chart, type, kPatchSetStep, &pastLargestChart)) {
        if (pastLargestChart) {
            m_loadRefusal = LargestChart::refusal(path.isEmpty() ? title : path);
            mainLog()->error(VELQUOR_LOCATION, m_loadRefusal);
        }
        return false;
    }
    updateDisplayColors(false);
    m_chart->setTitleString(title);
    if (type == kProfileOptimization) {
        emit sgUpdateColorGroupsView(m_chart->spotPatchCount() > 0, m_chart->imagePatchCount() > 0);
        const QString source = m_chart->optimizeProfile();
        if (!source.isEmpty() && QFileInfo::exists(source))
            loadPatchesFromProfile(source, false);
    }
    emit sgUpdateView();
    return true;
}

bool PatchSetModel::importCxfPatches(const QString& path)
{
    QFile unopened;
    return importCxfPatches(unopened, path);
}

bool PatchSetModel::importCxfPatches(QFile& opened, const QString& path)
{
    mainLog()->info(QStringLiteral("CxF3: import patches from file '%1'").arg(path));
    m_loadRefusal.clear();
    if (!m_chart)
        return false;
    std::optional<OverrideCursor> wait;
    wait.emplace(Qt::WaitCursor);
    delete m_cxfReader;
    m_cxfReader = new CxfFile;
    // The reader's sentence in the one box, and in loadRefusal, so that the page adds no other.
    const auto refused = [this, &wait](const QString& sentence) {
        wait.reset();
        if (sentence.isEmpty())
            return false;
        m_loadRefusal = sentence;
        WorkFlow::showCriticalMessage(sentence);
        return false;
    };
    // An unopened file: the reader opens the path itself. An opened one is read whole here, through
    // the plain-file door, and those bytes are parsed: they are what the assets' copy is made of.
    if (!m_cxfReader->open(opened, path))
        return refused(m_cxfReader->refusal());
    emit sgAnimateUpdate(kPatchSetStep);
    if (!m_cxfReader->parse())
        return refused(m_cxfReader->refusal());
    wait.reset();

    const ZVColorSpace space = engineColorSpaceOf(WorkflowModel::getCurrentColorSpace());
    QStringList groups;
    if (!m_cxfReader->getColorGroups(QVector<ZVColorSpace> { space }, groups) || groups.isEmpty())
        return false;
    QString group;
    if (groups.size() == 1)
        group = groups.first();
    else if (!serializer()->askMeasurementType(groups, group) || group.isEmpty())
        return false;
    QList<ZVCT::Patch> patches;
    if (!m_cxfReader->getTargetColors(group, space, patches))
        return false;
    // As every patch-set reader: a chart past the largest one could not be saved and opened again.
    if (!LargestChart::holds(patches.size())) {
        mainLog()->error(VELQUOR_LOCATION, LargestChart::refusal(path));
        return refused(LargestChart::refusal(path));
    }
    // A core set of its own: no group or spot colour of the chart before stays behind.
    m_chart->clearPatches();
    m_chart->setPatches(patches, ZVCT::groupAll);
    emit sgUpdateView();
    return true;
}
