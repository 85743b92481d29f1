/*
 * Reads a chart's reference file, checks that it serves the loaded kind of scan and pairs its
 * values with the scanned patches. A packed file is first unpacked into a temporary folder.
 * Reading, checking and laying out then work on copies, and the workflow's patches and the fields
 * here change only once nothing can fail any more. Patches and crop points are reached through the
 * current workflow, so a scan has to be loaded before a reference can be.
 */
#include "ScannerReferenceModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include "CGATSFile.h"
#include "CGATSOptionsInfo.h"
#include "GzipText.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "OverrideCursor.h"
#include "ScannerLog.h"
#include "ScannerProfileWorkflow.h"
#include "TargetImage.h"
#include "Utilities.h"
#include "WorkFlow.h"

namespace {

// Decides which kinds may use the short layout. Kinds 4 to 6 are not among them, so for those a
// reference of 264 against a scan of 288 is refused for its size.
bool isIT8Kind(int kind)
{
    switch (kind) {
    case 2:
    case 3:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
        return true;
    default:
        return false;
    }
}

bool isHCTKind(int kind)
{
    // The same range decides in pairReferenceInto whether gaps are allowed, so the two have to
    // change together.
    return kind >= 13 && kind <= 15;
}

bool cropPoint(int index, QPoint& point)
{
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    // Exactly four points are required, which makes the indexes 2 and 3 used below valid. On
    // false, point is left as it was.
    if (!workflow || !workflow->targetImage || workflow->targetImage->cropPoints.size() != 4)
        return false;
    point = workflow->targetImage->cropPoints.at(index);
    return true;
}

} // namespace

ScannerReferenceModel::ScannerReferenceModel() = default;

ScannerReferenceModel::~ScannerReferenceModel() = default;

void ScannerReferenceModel::clear()
{
    targetType = -1;
    filePath.clear();
    productionDate.clear();
    isLoaded = false;
    // Gives up the folder an unpacked reference was read from, which is why filePath is cleared
    // along with it. The values already paired into the workflow's patches are not touched.
    m_unpackFolder.reset();
}

int ScannerReferenceModel::targetTypeFromReferenceCode(int code)
{
    // Codes 2 to 17 map to kinds 0 to 15: code 5 gives 3, while 1 and 18 give -1.
    return code >= 2 && code <= 17 ? code - 2 : -1;
}

bool ScannerReferenceModel::referenceServesScan(int referenceType, int scanType)
{
    // The two exceptions work one way only: a reference of kind 12 serves a scan of kind 11, but
    // one of kind 11 is refused for a scan of kind 12.
    return referenceType == scanType || (referenceType == 12 && scanType == 11) || (referenceType == 9 && scanType == 8);
}

bool ScannerReferenceModel::thirdCropPoint(QPoint& point) const
{
    return cropPoint(2, point);
}

bool ScannerReferenceModel::fourthCropPoint(QPoint& point) const
{
    return cropPoint(3, point);
}

bool ScannerReferenceModel::loadReferenceFile(const QString& path, QString& error)
{
    scannerLog()->info(QStringLiteral("loading reference file for scanner %1").arg(path));
    QString readPath = path;
    if (QFileInfo(path).suffix() == QLatin1String("mrf")) {
        if (!decompressReferenceFile(path, readPath)) {
            m_pendingFolder.reset();
            error = tr("Failed to decompress the reference file: %1").arg(path);
            return false;
        }
    }
    const bool read = readReferenceFile(readPath, error);
    // After a successful read the folder has already moved to m_unpackFolder, so this drops only
    // the folder of a refused file.
    m_pendingFolder.reset();
    return read;
}

bool ScannerReferenceModel::decompressReferenceFile(const QString& path, QString& temporaryPath)
{
    QString text;
    if (!readGzipText(path, text) || text.isEmpty())
        return false;
    // A folder of our own: the unpacked text never lands on a fixed name in the shared folder.
    m_pendingFolder = Utilities::newRunSubfolder(QStringLiteral("velquor-reference-"));
    if (!m_pendingFolder->isValid())
        return false;
    const QString target = m_pendingFolder->filePath(QFileInfo(path).baseName() + QStringLiteral(".tmp"));
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    // Without this the stream would use the locale's codec, which may not be able to hold every
    // character of the text.
    stream.setCodec("UTF-8");
    stream << text;
    stream.flush();
    file.close();
    // Tested after close(), because buffered bytes may reach the disk, and fail to, only then.
    if (file.error() != QFileDevice::NoError)
        return false;
    temporaryPath = target;
    return true;
}

bool ScannerReferenceModel::readReferenceFile(const QString& path, QString& error)
{
    OverrideCursor waitCursor(Qt::WaitCursor);
    if (!QFileInfo(path).isFile()) {
        error = tr("Error finding reference file: \n\n%1").arg(path);
        return false;
    }
    CGATSOptionsInfo options;
    std::unique_ptr<CGATSFile> reader(CGATSFile::createFromFile(path, options));
    if (!reader) {
        error = tr("Error opening reference file: \n\n%1.").arg(path);
        return false;
    }
    QList<ZVCT::Patch> reference;
    int result = reader->readReference(path, reference);
    if (result != CGATSFile::ReadOk) {
        QString readPath = path;
        if (result == CGATSFile::ReadSingleLine) {
            readPath = CGATSFile::makeTempCopy(path);
            if (readPath.isEmpty() || !QFileInfo::exists(readPath))
                return false;
        }
        // The failed first pass may have left patches behind, which would otherwise be counted
        // twice.
        reference.clear();
        result = reader->readReference(readPath, reference);
        // The reader's cleaned copy lies alone in a folder of its own.
        const QString copyFolder = QFileInfo(readPath).absolutePath();
        // The folder is removed with all it contains, so both tests matter: they keep the folder
        // of the user's own file from being deleted.
        if (readPath != path && QFileInfo(copyFolder).fileName().startsWith(QLatin1String("cgats-copy-")))
            QDir(copyFolder).removeRecursively();
        if (result != CGATSFile::ReadOk) {
            error = tr("Error reading from reference file: \n\n%1").arg(path);
            return false;
        }
    }

    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    // Without a scan there is no kind to check the reference against.
    if (!workflow || !workflow->targetImage) {
        error = tr("Error reading from reference file: \n\n%1").arg(path);
        return false;
    }
    const int m = targetTypeFromReferenceCode(reader->targetKind());
    const int t = workflow->targetImage ? workflow->targetImage->targetType() : -1;
    // The kind is checked before the patch list is touched: a refused file changes nothing.
    if (!referenceServesScan(m, t)) {
        error = tr("Target type of the reference must agree with the target type that is loaded.\n\nReference "
                   "target type: %1\n   Loaded target type: %2")
                    .arg(m)
                    .arg(t);
        return false;
    }
    // Laid out and paired in a copy: a reference the scan cannot take leaves the file, the values and
    // the remembered reference of the one loaded before.
    QList<ZVCT::Patch> patches = workflow->patches;
    // The scan's 288 patches are a grid of 264 and a row of 24, while such a reference lists 264
    // in all.
    if (isIT8Kind(m) && reference.size() == 264 && patches.size() == 288)
        patches = shortIT8Layout(patches);
    // On a match both lists come from matched, so they agree in size and order. The measurements
    // are cleared from the patches only, and the pairing below sets them again from the reference.
    // Without a match both lists stay as they are, and the size check decides.
    if (isHCTKind(m)) {
        QList<ZVCT::Patch> matched;
        if (matchPatchesByPosition(patches, reference, matched)) {
            reference = matched;
            patches = matched;
            for (ZVCT::Patch& patch : patches)
                patch.clearMeasurements();
        }
    }
    if (!workflow->pairReferenceInto(patches, reference, error))
        return false;
    // Nothing below can fail, so the patches and the fields describing their reference change
    // together.
    workflow->patches = patches;

    targetType = m;
    filePath = path;
    productionDate = reader->targetDate();
    isLoaded = true;
    // Keeps the folder that filePath now points into. Loading a path inside the folder already
    // held leaves it in place; any other path lets it go.
    if (m_pendingFolder)
        m_unpackFolder = std::move(m_pendingFolder);
    else if (!m_unpackFolder || !path.startsWith(m_unpackFolder->path()))
        m_unpackFolder.reset();
    return true;
}

QList<ZVCT::Patch> ScannerReferenceModel::shortIT8Layout(const QList<ZVCT::Patch>& patches)
{
    QList<ZVCT::Patch> grid = patches.mid(0, 264);
    // For the result to match a reference of 264, this has to take 24 patches out of the grid: 264
    // - 24 + 24 = 264.
    TargetImage::removeMissingPatches(grid, 1);
    grid.append(patches.mid(264, 24));
    return grid;
}

// matched follows the reference's order and can be shorter than it, since entries without a usable
// position or value are skipped. After false it may be partly filled and must not be used.
bool ScannerReferenceModel::matchPatchesByPosition(
    const QList<ZVCT::Patch>& scanned, const QList<ZVCT::Patch>& reference, QList<ZVCT::Patch>& matched)
{
    if (reference.size() > scanned.size())
        return false;
    QList<ZVCT::Patch> work = scanned;
    for (const ZVCT::Patch& ref : reference) {
        const int row = ref.location().row;
        const int column = ref.location().column;
        if (row < 1 || column < 1)
            continue;
        // The scan is laid out in rows of 29, and locations count from 1: row 3, column 5 gives 2
        // * 29 + 4 = 62.
        const int index = (row - 1) * 29 + (column - 1);
        if (index >= work.size())
            continue;
        ZVCT::MeasuredColorValue* measured = nullptr;
        if (!ref.measuredColorByIndex(0, measured) || !measured)
            continue;
        ZVCT::Patch& target = work[index];
        if (!target.setMeasuredColor(new ZVCT::MeasuredColorValue(*measured)))
            return false;
        // The patch takes over the reference's position, which createInputProfile later turns into
        // the places it hands to the generic builder.
        target.location().row = row;
        target.location().column = column;
        matched.append(target);
    }
    return true;
}
