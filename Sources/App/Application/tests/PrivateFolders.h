// What the program keeps of its own is its user's alone: every folder 0700, every file 0600.
#ifndef VELQUOR_PRIVATEFOLDERS_H
#define VELQUOR_PRIVATEFOLDERS_H

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

namespace ProgramRun {

// The entries below the roots (paths relative to home; a missing root is passed over) that others
// may open, each as "<octal mode> <path below home>"; files counts the regular files seen.
inline QStringList openEntries(const QString& home, const QStringList& roots, int* files = nullptr)
{
    QStringList open;
    for (const QString& root : roots) {
        const QString top = QDir(home).filePath(root);
        if (!QFileInfo::exists(top))
            continue;
        QStringList entries { top };
        QDirIterator it(
            top, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            entries << it.next();
        for (const QString& entry : qAsConst(entries)) {
            struct stat status { };
            if (::lstat(QFile::encodeName(entry).constData(), &status) != 0) {
                open << QStringLiteral("gone %1").arg(entry.mid(home.size() + 1));
                continue;
            }
            const mode_t mode = status.st_mode & 07777;
            if (S_ISREG(status.st_mode) && files)
                ++*files;
            if ((S_ISDIR(status.st_mode) && mode != 0700) || (S_ISREG(status.st_mode) && mode != 0600))
                open << QStringLiteral("%1 %2").arg(QString::number(mode, 8), entry.mid(home.size() + 1));
        }
    }
    return open;
}

} // namespace ProgramRun

#endif
