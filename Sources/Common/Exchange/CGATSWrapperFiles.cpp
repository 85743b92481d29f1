// Loading and exporting through CGATSWrapper: the save dialog's filter picks the writer, a custom
// export asks for its options first, and a load tells the older product's files by the first line.
#include "FileSave/PlainFileQt.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

#include "CGATSFile.h"
#include "CGATSOptionsInfo.h"
#include "CGATSWrapper.h"
#include "MainLog.h"

namespace {

CGATSWrapper::FileFactory& factoryForTests()
{
    static CGATSWrapper::FileFactory factory;
    return factory;
}

CGATSWrapper::ExportOptionsOpener& exportOptionsOpener()
{
    static CGATSWrapper::ExportOptionsOpener opener;
    return opener;
}

} // namespace

CGATSWrapper::CGATSWrapper() = default;

CGATSWrapper::~CGATSWrapper()
{
    delete file;
}

void CGATSWrapper::setFileFactoryForTests(FileFactory factory)
{
    factoryForTests() = std::move(factory);
}

void CGATSWrapper::setExportOptionsOpener(ExportOptionsOpener opener)
{
    exportOptionsOpener() = std::move(opener);
}

CGATSFile* CGATSWrapper::createFile(const CGATSOptionsInfo& options)
{
    const int version = options.SelectedCGATSVersion;
    // Only the program's own and the older product's dialects travel this road; the reference
    // readers and the custom alias -1 do not.
    if (version < 0 || version > 4) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Internal error: unknown CGATS version %1.").arg(version));
        return nullptr;
    }
    // The factory may change the record; the caller's stays as it was.
    CGATSOptionsInfo copy;
    copy = options;
    if (factoryForTests())
        return factoryForTests()(copy);
    return CGATSFile::createForVersion(copy);
}

bool CGATSWrapper::exportFile(const QString& path, TestChartInfo* chart, const QString& selectedFilter)
{
    delete file;
    file = nullptr;
    if (!chart) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No chart to export to %1.").arg(path));
        return false;
    }

    CGATSOptionsInfo options;
    if (selectedFilter.contains(QLatin1String("Formavex5 CGATS"), Qt::CaseInsensitive)) {
        options.SelectedCGATSVersion = 3;
    } else if (selectedFilter.contains(QLatin1String("Custom"), Qt::CaseInsensitive)) {
        options.SelectedCGATSVersion = 2;
        if (!exportOptionsOpener()) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("No custom export options dialog is installed; %1 is not written.").arg(path));
            return false;
        }
        if (!exportOptionsOpener()(*chart, options))
            return true;
    }

    file = createFile(options);
    if (!file)
        return false;
    return file->write(path, *chart);
}

int CGATSWrapper::loadFile(const QString& path, TestChartInfo* chart)
{
    CGATSOptionsInfo options;
    mainLog()->info(QStringLiteral("loading CGATS file: %1").arg(path));
    delete file;
    file = nullptr;
    if (!chart) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No chart to load %1 into.").arg(path));
        return CGATSFile::ReadFailed;
    }

    const int version = detectVersion(path);
    if (version == -1)
        return CGATSFile::ReadFailed;
    options.SelectedCGATSVersion = version;
    file = createFile(options);
    if (!file)
        return CGATSFile::ReadFailed;

    int status = file->read(path, *chart, nullptr);
    if (status == CGATSFile::ReadSingleLine) {
        const QString copy = CGATSFile::makeTempCopy(path);
        if (!copy.isEmpty() && QFileInfo(copy).isFile())
            status = file->read(copy, *chart, nullptr);
        else
            status = CGATSFile::ReadFailed;
        // The copy was made only to be read: its private folder goes, or each load leaves one behind.
        if (!copy.isEmpty())
            QDir(QFileInfo(copy).absolutePath()).removeRecursively();
    }
    return status;
}

int CGATSWrapper::detectVersion(const QString& path)
{
    QFile source;
    filesave::PlainRead opened = filesave::PlainRead::Unopened;
    if (!filesave::openPlainFile(source, path, QIODevice::ReadOnly | QIODevice::Text, opened)) {
        const QString refusal = filesave::plainFileRefusal(opened, path);
        mainLog()->error(
            VELQUOR_LOCATION, refusal.isEmpty() ? QStringLiteral("Unable to load file: %1").arg(path) : refusal);
        return -1;
    }
    // Only the first line decides; a file from outside is read no further than one bounded line.
    const QString firstLine = QString::fromUtf8(source.readLine(CGATSFile::kMaxLineLength));
    source.close();
    if (firstLine.contains(QLatin1String("LOGO"), Qt::CaseInsensitive)
        || firstLine.contains(QLatin1String("LGOROWLENGTH"), Qt::CaseInsensitive)
        || firstLine.contains(QLatin1String("LGOMCCHANNEL"), Qt::CaseInsensitive))
        return 3;
    return 0;
}
