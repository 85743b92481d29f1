#include "PatchSetEditorModel.h"

#include "FileSave/PlainFileQt.h"
#include "FileSave/SaveFile.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <memory>
#include <optional>

#include "CGATSFile.h"
#include "CGATSHeaderInfo.h"
#include "CGATSOptionsInfo.h"
#include "CGATSWrapper.h"
#include "ColorValue.h"
#include "CxfFile.h"
#include "CxfWrapper.h"
#include "KaleonSDKWrapper.h"
#include "KaleonString.h"
#include "LabColorValue.h"
#include "LargestChart.h"
#include "MainLog.h"
#include "OverrideCursor.h"
#include "Patch.h"
#include "PatchSetModel.h"
#include "PatchVec.h"
#include "PathUtilities.h"
#include "PlusNColorInfo.h"
#include "PromptService.h"
#include "TabDelimitedFileDialog.h"
#include "TabDelimitedInfo.h"
#include "WorkflowModel.h"
#include "XMLPortavelFile.h"

namespace {

const eWorkflowStep kEditorStep = eWorkflowStep(58);
const int kPatchSetStep = 6;
constexpr int kPatchSetKind = 1;

ZVColorSpace engineColorSpace(int index)
{
    static const int spaces[] = { 5, 9, 13, 14, 15, 16 };
    return ZVColorSpace(index >= 0 && index <= 5 ? spaces[index] : 29);
}

QString baseName(const QString& path)
{
    return QFileInfo(QDir::toNativeSeparators(path)).completeBaseName();
}

} // namespace

PatchSetEditorModel::PatchSetEditorModel(CxfWrapper* cxfWrapper, QObject* parent)
    : QObject(parent)
    , m_cxfWrapper(cxfWrapper)
{
}

CxfWrapper* PatchSetEditorModel::cxf() const
{
    return m_cxfWrapper ? m_cxfWrapper : CxfWrapper::getInstance();
}

void PatchSetEditorModel::replaceChart(const TestChartInfo& chart)
{
    if (chart.colorSpace() != m_chart.colorSpace())
        emit sgColorSpaceChanged(chart.colorSpace());
    m_chart = chart;
}

bool PatchSetEditorModel::loadPatchSetFile(const QString& path, const QString& selectedFilter)
{
    m_loadRefusal.clear();
    QFile file;
    filesave::PlainRead opened = filesave::PlainRead::Unopened;
    if (!filesave::openPlainFile(file, path, QIODevice::ReadOnly, opened)) {
        m_loadRefusal = filesave::plainFileRefusal(opened, path);
        mainLog()->error(VELQUOR_LOCATION,
            m_loadRefusal.isEmpty() ? QStringLiteral("Unable to load file: %1").arg(path) : m_loadRefusal);
        return false;
    }
    emit sgAnimateUpdate(kEditorStep);
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("txt")) {
        if (selectedFilter.contains(QLatin1String("(TDT)"))) {
            TestChartInfo copy(m_chart);
            TabDelimitedFileDialog reader(&copy, TabDelimitedInfo(), QApplication::activeWindow());
            if (reader.loadFile(file, path, copy, false) != TabDelimitedFileDialog::kLoaded) {
                m_loadRefusal = reader.refusal();
                return false;
            }
            replaceChart(copy);
            emit sgUpdateView();
            return true;
        }
        QByteArray bytes;
        if (!CGATSFile::readOpened(file, path, bytes)) {
            m_loadRefusal = filesave::refusalNoted(file);
            return false;
        }
        return loadCgats(bytes, path, false);
    }
    if (suffix == QLatin1String("cxf"))
        return importCxfPatches(file, path);
    if (suffix == QLatin1String("xml")) {
        if (!importPortavelXml(file, path))
            return false;
        updateDisplayColors();
        emit sgUpdateView();
        return true;
    }
    // Bounded and checked by the wrapper before the engine sees it, read from the open above.
    QByteArray bytes;
    if (!cxf()->readCxfFile(file, path, bytes, &m_loadRefusal))
        return false;
    return loadPatchSetFromCxfBytes(bytes, baseName(path), path);
}

bool PatchSetEditorModel::loadCgats(const QByteArray& bytes, const QString& path, bool fromTemporaryCopy)
{
    CGATSOptionsInfo options;
    std::unique_ptr<CGATSFile> reader(CGATSFile::createFromBytes(bytes, options));
    if (!reader)
        return false;
    CGATSHeaderInfo header;
    int result = CGATSFile::ReadFailed;
    {
        OverrideCursor wait(Qt::WaitCursor);
        result = reader->read(bytes, path, m_chart, &header);
    }
    if (result == CGATSFile::ReadOk) {
        m_chart.setTitleString(baseName(path));
        ZVCT::PatchVec(m_chart.patches()).clearMeasurements();
        emit sgUpdateView();
        return true;
    }
    if (result == CGATSFile::ReadSingleLine && !fromTemporaryCopy) {
        // The copy is the program's own, made of the bytes read.
        const QString copy = CGATSFile::makeTempCopy(path, bytes);
        QByteArray copied;
        if (!copy.isEmpty() && QFileInfo::exists(copy)
            && filesave::readPlainFile(copy, CGATSFile::kMaxFileSize, copied) == filesave::PlainRead::Read)
            return loadCgats(copied, copy, true);
    }
    m_loadRefusal = reader->refusal(path);
    return false;
}

bool PatchSetEditorModel::loadPatchSetFromCxf(const KaleonString& text, const QString& title, const QString& path)
{
    return loadPatchSetFromCxfBytes(text.text.toUtf8(), title, path);
}

bool PatchSetEditorModel::loadPatchSetFromCxfBytes(const QByteArray& utf8, const QString& title, const QString& path)
{
    TestChartInfo fresh;
    bool pastLargestChart = false;
    if (!cxf()->deSerializePatchSetFromCxfBytes(
            utf8, fresh, WorkflowModel::getCurrentWorkflowType(), kPatchSetStep, &pastLargestChart)) {
        if (pastLargestChart) {
            m_loadRefusal = LargestChart::refusal(path.isEmpty() ? title : path);
            mainLog()->error(VELQUOR_LOCATION, m_loadRefusal);
        }
        return false;
    }
    replaceChart(fresh);
    updateDisplayColors();
    m_chart.setTitleString(title);
    emit sgUpdateView();
    return true;
}

bool PatchSetEditorModel::importCxfPatches(const QString& path)
{
    return importCxf(path, [&path](CxfFile& document) { return document.open(path); });
}

bool PatchSetEditorModel::importCxfPatches(QFile& opened, const QString& path)
{
    return importCxf(path, [&opened, &path](CxfFile& document) { return document.open(opened, path); });
}

template <typename Read> bool PatchSetEditorModel::importCxf(const QString& path, Read open)
{
    mainLog()->info(QStringLiteral("CxF3: import patches from file '%1'").arg(path));
    std::optional<OverrideCursor> wait;
    wait.emplace(Qt::WaitCursor);
    CxfFile document;
    if (!open(document)) {
        m_loadRefusal = document.refusal();
        return false;
    }
    emit sgAnimateUpdate(kEditorStep);
    if (!document.parse()) {
        m_loadRefusal = document.refusal();
        return false;
    }
    wait.reset();

    const ZVColorSpace space = engineColorSpace(WorkflowModel::getCurrentColorSpace());
    QStringList groups;
    if (!document.getColorGroups(QVector<ZVColorSpace> { space }, groups) || groups.isEmpty())
        return false;
    QString group;
    if (groups.size() == 1)
        group = groups.first();
    else if (!cxf()->askMeasurementType(groups, group) || group.isEmpty())
        return false;
    // Into a list of its own: a failed read leaves the patches as they were.
    QList<ZVCT::Patch> patches;
    if (!document.getTargetColors(group, space, patches))
        return false;
    // As every patch-set reader: a chart past the largest one could not be saved and opened again.
    if (!LargestChart::holds(patches.size())) {
        m_loadRefusal = LargestChart::refusal(path);
        mainLog()->error(VELQUOR_LOCATION, m_loadRefusal);
        return false;
    }
    // A core set of its own: no group or spot colour of the chart before stays behind.
    m_chart.clearPatches();
    m_chart.setPatches(patches, ZVCT::groupAll);
    emit sgUpdateView();
    return true;
}

bool PatchSetEditorModel::importPortavelXml(const QString& path)
{
    return importXml(path, [&path](XMLPortavelFile& file) { return file.loadFile(path); });
}

bool PatchSetEditorModel::importPortavelXml(QFile& opened, const QString& path)
{
    return importXml(path, [&opened, &path](XMLPortavelFile& file) { return file.loadFile(opened, path); });
}

template <typename Read> bool PatchSetEditorModel::importXml(const QString&, Read load)
{
    XMLPortavelFile file { TestChartInfo(), mainLog() };
    if (!load(file)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error reading Portavel XML file"));
        m_loadRefusal = file.refusal();
        return false;
    }
    replaceChart(file.testChartInfo());
    return true;
}

bool PatchSetEditorModel::loadProfilePatchSet(const QString& profilePath)
{
    m_loadRefusal.clear();
    emit sgAnimateUpdate(kEditorStep);
    const QString text = cxf()->profileCxfData(profilePath);
    if (text.isEmpty())
        return false;
    return loadPatchSetFromCxf(
        KaleonString(text), QFileInfo(QDir::toNativeSeparators(profilePath)).fileName(), profilePath);
}

bool PatchSetEditorModel::savePatchSet(const QString& path, const QString& selectedFilter)
{
    m_saveRefusal.clear();
    if (path.isEmpty()) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Empty patch set path"));
        return false;
    }
    // Asked before any format is written: a set past the largest chart would not open again.
    if (!LargestChart::holds(m_chart.patches().size())) {
        m_saveRefusal = LargestChart::saveRefusal(path, m_chart.patches().size());
        mainLog()->error(VELQUOR_LOCATION, m_saveRefusal);
        return false;
    }
    m_chart.setTitleString(baseName(path));
    const bool textFile = selectedFilter.contains(QLatin1String("*.txt"), Qt::CaseInsensitive);
    bool written = true;
    if (selectedFilter.contains(QLatin1String("*.pxf"), Qt::CaseInsensitive)
        || selectedFilter.contains(QLatin1String("*.cxf"), Qt::CaseInsensitive)) {
        m_chart.setNumberPatchRows(0);
        m_chart.setNumberPatchColumns(0);
        const QString text = cxf()->serializeTestChartInfoToCxf(m_chart, kPatchSetKind);
        if (text.isEmpty()) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Could not save file, error serializing to cxf. filename: %1").arg(path));
            return false;
        }
        // Written beside the old file and renamed over it, so a failed write keeps the old one.
        filesave::SaveFile out(path);
        bool saved
            = out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) && PathUtilities::keepPrivate(out);
        if (saved) {
            QTextStream stream(&out);
            stream.setCodec("UTF-8");
            stream << text;
            stream.flush();
            saved = stream.status() == QTextStream::Ok && out.commit();
        }
        if (!saved) {
            mainLog()->error(
                VELQUOR_LOCATION, QStringLiteral("Could not save file, error opening file. filename: %1").arg(path));
            return false;
        }
    } else if (textFile && selectedFilter.contains(QLatin1String("CGATS"), Qt::CaseInsensitive)) {
        CGATSWrapper writer;
        written = writer.exportFile(path, &m_chart, selectedFilter);
    } else if (textFile && selectedFilter.contains(QLatin1String("(TDT)"), Qt::CaseInsensitive)) {
        // Without the chart's colour space the writer leaves out the device values.
        TabDelimitedInfo info;
        info.inkColorSpace = m_chart.colorSpace();
        TabDelimitedFileDialog writer(&m_chart, info, QApplication::activeWindow());
        written = writer.saveFile(path);
    }
    if (!written) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Could not save Patch Set: %1").arg(path));
        return false;
    }
    mainLog()->info(QStringLiteral("Saved Patch Set: ") + path);
    return true;
}

// ---- display colours ----

QList<ZVCT::Patch> PatchSetEditorModel::plusNPreviewPatches(int extraInks) const
{
    return PatchSetModel::plusNPreviewPatches(&m_chart, extraInks);
}

QString PatchSetEditorModel::createPlusNPreviewProfile()
{
    QList<ZVCT::Patch> patches = plusNPreviewPatches(WorkflowModel::getCurrentColorSpace() - 1);
    QString error;
    if (!KaleonSDKWrapper::instance()->createCmykPlusNProfile(patches, &error) && error.isEmpty())
        error = tr("The extra-ink preview profile could not be made.");
    return error;
}

void PatchSetEditorModel::updateDisplayColors()
{
    if (!isCmykPlusN())
        return;
    const QString error = createPlusNPreviewProfile();
    if (!error.isEmpty()) {
        PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical,
            QStringLiteral("Velquor"), error, QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    clearDisplayTransforms();
    ZVCT::PatchVec(m_chart.patches()).updateTargetRgbDisplay();
}

void PatchSetEditorModel::clearDisplayTransforms()
{
    ZVCT::ColorValue::clearTransforms(
        QVector<ZVColorSpace> { engineColorSpace(WorkflowModel::getCurrentColorSpace()) });
}

bool PatchSetEditorModel::isCmykPlusN()
{
    const int space = WorkflowModel::getCurrentColorSpace();
    return space >= 2 && space <= 5;
}

// ---- extra inks ----

PlusNColor PatchSetEditorModel::plusNColor(int n) const
{
    if (n < 1 || n > 4)
        return PlusNColor();
    return m_chart.plusNColor(n);
}

ZVCT::Patch PatchSetEditorModel::plusNColorPatch(int n) const
{
    ZVCT::Patch patch;
    patch.addTargetColor(plusNColor(n).lab);
    return patch;
}

void PatchSetEditorModel::setPlusNColor(int n, const PlusNColor& ink)
{
    m_chart.setPlusNColor(n, ink);
}

void PatchSetEditorModel::removePlusNColor(int n)
{
    m_chart.removePlusNColor(n);
}

bool PatchSetEditorModel::isDefaultPlusNColor(int n) const
{
    if (!m_chart.plusNColorInfo() || n < 1 || n > 4)
        return false;
    return m_chart.plusNColorInfo()->isSlotDefault(n, m_chart.plusNColor(n));
}
