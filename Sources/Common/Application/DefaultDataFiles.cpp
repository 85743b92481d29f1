/*
 * Copies data files compiled into the program as Qt resources to disk and keeps what is already
 * there. The two public functions choose names and folders and pass each file to writeDefault(),
 * which fills a temporary file and renames it into place. The returned lists hold the files
 * created by that call; existing files are left out silently, failed ones with a log entry. One
 * failed file does not stop the loop.
 */
#include "DefaultDataFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    struct stat status { };
    // An error other than ENOENT, such as EACCES, also counts as an entry, so nothing is written
    // when the answer is unclear.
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
    if (entryExists(targetPath))
        return false;

    // Created in the target folder because a rename cannot cross file systems. The early returns
    // below leave its removal to the destructor.
    QTemporaryFile temporary(QDir(folder).filePath(QStringLiteral(".%1-XXXXXX").arg(name)));
    auto fail = [&](const QString& why) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("The default %1 could not be written: %2").arg(target, why));
        return false;
    };
    if (!temporary.open())
        return fail(temporary.errorString());
    // A short write counts as a failure. flush() hands Qt's buffer to the kernel; without it
    // fsync() would miss those bytes.
    if (temporary.write(bytes) != bytes.size() || !temporary.flush())
        return fail(temporary.errorString());
    // QTemporaryFile creates its file for the owner alone; fchmod() sets 0644 whatever the umask.
    if (::fchmod(temporary.handle(), 0644) != 0 || ::fsync(temporary.handle()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // Into place only while the name is free: a file that appeared meanwhile stays the user's.
    const QByteArray temporaryPath = QFile::encodeName(temporary.fileName());
    if (::renameat2(AT_FDCWD, temporaryPath.constData(), AT_FDCWD, targetPath.constData(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST)
            return false;
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    temporary.setAutoRemove(false);
    mainLog()->info(QStringLiteral("Wrote the default %1.").arg(target));
    return true;
}

} // namespace

QStringList writeDefaultDataFiles(const QString& folder)
{
    ensureVelquorData();
    const QString into = folder.isEmpty() ? PathUtilities::applicationSupportFolder() : folder;
    if (!PathUtilities::makePath(into)) {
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
        // Splits at the first slash: "TestCharts/x.txt" gives the kind "TestCharts" and the name
        // "x.txt", while the resource path and the returned list keep the full entry.
        const QString kind = file.section(QLatin1Char('/'), 0, 0);
        const QString name = file.section(QLatin1Char('/'), 1);
        // Stays empty for an entry of another kind, which is then skipped without a log entry.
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
