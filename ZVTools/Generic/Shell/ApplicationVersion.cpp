/*
 * Keeps one process-wide version of four numbers and formats it as text. Setting it also hands the
 * four-part text to Qt, so both hold the same version.
 */
#include "ApplicationVersion.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

struct Version {
    int major = 1;
    int minor = 0;
    int patch = 0;
    int build = 0;
};

Version s_version;

int section(const QStringList& sections, int index)
{
    // toInt gives 0 for text that is no number.
    return index < sections.size() ? sections.at(index).toInt() : 0;
}

} // namespace

void setApplicationVersion(const QString& text)
{
    const QStringList sections = text.split(QLatin1Char('.'));
    // "2.5" gives 2, 5, 0, 0. In "3.1b.4" the section "1b" is no number, which gives 3, 0, 4, 0. A
    // fifth section is ignored.
    s_version = Version { section(sections, 0), section(sections, 1), section(sections, 2), section(sections, 3) };
    QCoreApplication::setApplicationVersion(applicationFullVersionString());
}

QString applicationVersionString()
{
    return QStringLiteral("%1.%2.%3").arg(s_version.major).arg(s_version.minor).arg(s_version.patch);
}

QString applicationFullVersionString()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(s_version.major)
        .arg(s_version.minor)
        .arg(s_version.patch)
        .arg(s_version.build);
}

QString applicationVersionText()
{
    return s_version.build ? applicationFullVersionString() : applicationVersionString();
}

QString buildVersionText()
{
    return QStringLiteral(VELQUOR_VERSION);
}

void readApplicationVersion()
{
    setApplicationVersion(buildVersionText());
}

void resetApplicationVersionForTests()
{
    s_version = Version();
    QCoreApplication::setApplicationVersion(QString());
}
