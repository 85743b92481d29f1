/*
 * Writes data files compiled into the program to disk where their names are still free. Both
 * public functions walk a list of names, settle the target folder and hand each file to one
 * helper, which reads the resource, checks the name and saves the bytes. The helper returns true
 * only for a file it wrote, so the returned lists leave out files already there as well as failed
 * ones.
 */
#include "DefaultDataFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileSave/FileSave.h"
#include "MainLog.h"
#include "PathUtilities.h"
#include "PrinterOptionTables.h"
#include "StandardData.h"
#include "VelquorData.h"
#include "WorkspaceUtilities.h"

namespace {

// Any entry of that name counts, a dangling link too: it is the user's.
bool entryExists(const QByteArray& path)
{
    // A failure other than ENOENT, such as a folder that may not be searched, counts as an
    // existing entry, so nothing is written in doubt.
    struct stat status { };
    return ::lstat(path.constData(), &status) == 0 || errno != ENOENT;
}

bool writeDefault(const QString& folder, const QString& name, const QString& resource)
{
    QFile source(resource);
    if (!source.open(QIODevice::ReadOnly)) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("The default %1 is not compiled into the program.").arg(name));
        return false;
    }
    const QByteArray bytes = source.readAll();
    const QString target = QDir(folder).filePath(name);
    const QByteArray targetPath = QFile::encodeName(target);
    // Spares the write when the name is taken; Existing::Keep below decides if it gets taken after
    // this check.
    if (entryExists(targetPath))
        return false;

    // Into place only while the name is free: a file that appeared meanwhile stays the user's.
    const mode_t mode = PathUtilities::isInProgramFolder(target) ? 0600 : 0644;
    if (!filesave::saveWhole(
            targetPath.toStdString(), bytes.constData(), size_t(bytes.size()), mode, filesave::Existing::Keep)) {
        // Saved at once, since later calls may change errno. EEXIST means that another file took
        // the name first, which is no error and gets no log line.
        const int error = errno;
        if (error == EEXIST)
            return false;
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("The default %1 could not be written: %2")
                .arg(target, QString::fromLocal8Bit(std::strerror(error))));
        return false;
    }
    mainLog()->info(QStringLiteral("Wrote the default %1.").arg(target));
    return true;
}

} // namespace

QStringList writeDefaultDataFiles(const QString& folder)
{
    ensureVelquorData();
    const QString into = folder.isEmpty() ? PathUtilities::applicationSupportFolder() : folder;
    if (!PathUtilities::makeProgramPath(into)) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("The default data files could not be written: no folder %1.").arg(into));
        return {};
    }
    QStringList written;
    for (const QString& name : velquorDefaultDataFiles()) {
        if (writeDefault(into, name, QStringLiteral(":/defaults/") + name))
            written << name;
    }
    return written;
}

QStringList writeStandardDataFiles()
{
    QStringList written;
    for (const QString& file : standardDataFiles()) {
        // The text before the first slash picks the workspace folder; the rest is the file name.
        const QString kind = file.section(QLatin1Char('/'), 0, 0);
        const QString name = file.section(QLatin1Char('/'), 1);
        // Stays empty for a kind not listed here, and the file is then skipped without a log line.
        QString folder;
        if (kind == QLatin1String("WedgeLayouts"))
            folder = WorkspaceUtilities::getWedgeLayoutsFolder(TestChartColorSpaceCMYK);
        else if (kind == QLatin1String("TestCharts"))
            folder = WorkspaceUtilities::getTestChartsFolder(TestChartColorSpaceCMYK);
        else if (kind == QLatin1String("ReferenceMeasurements"))
            folder = WorkspaceUtilities::getReferenceMeasurementsFolder(TestChartColorSpaceCMYK);
        if (!folder.isEmpty() && writeDefault(folder, name, QStringLiteral(":/standards/") + file))
            written << file;
    }
    return written;
}
