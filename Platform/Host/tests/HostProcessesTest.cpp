#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

#include "Host/HostProcesses.h"
#include "HostTestSupport.h"
#include "TestFolder.h"

namespace {

// A copy of sleep under a name of the test's own, deep in a private folder.
class NamedSleeper {
public:
    explicit NamedSleeper(const QString& name)
        : m_path(folder() + QStringLiteral("/deep/er/") + name)
    {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        m_copied = QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), m_path);
        QFile::setPermissions(
            m_path, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther);
    }

    ~NamedSleeper()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // As the user of the test, or through setpriv as another one.
    bool start(const QStringList& asUser = QStringList())
    {
        if (!m_copied)
            return false;
        if (asUser.isEmpty())
            m_process.start(m_path, { QStringLiteral("60") });
        else
            m_process.start(QStringLiteral("setpriv"), asUser + QStringList { m_path, QStringLiteral("60") });
        return m_process.waitForStarted(5000);
    }

    QString folder() const { return QString::fromStdString(m_folder.path()); }

private:
    // Another user runs the copy: the short place, which others may pass.
    VelquorTest::TestFolder m_folder { "host-processes", VelquorTest::TestFolder::Place::Short };
    QString m_path;
    bool m_copied = false;
    QProcess m_process;
};

const QString kName = QStringLiteral("HostProbeSleeper%1").arg(::getpid());

bool waitForCount(const QString& name, uid_t owner, int expected)
{
    for (int i = 0; i < 100; ++i) {
        if (Host::countProcessesNamed(name, owner) == expected)
            return true;
        ::usleep(50 * 1000);
    }
    return false;
}

TEST(HostProcessesTest, CountsOnlyTheExactProgramNameOfTheUser)
{
    ensureApplication();
    NamedSleeper sleeper(kName);
    ASSERT_TRUE(sleeper.start());
    // The program replaces the starter's command line right after the start.
    ASSERT_TRUE(waitForCount(kName, ::geteuid(), 1));

    struct Case {
        const char* label;
        QString name;
        uid_t owner;
        int expected;
    };
    const Case cases[] = {
        { "the program's name, folders aside", kName, ::geteuid(), 1 },
        { "a prefix of the name", kName.left(kName.size() - 1), ::geteuid(), 0 },
        { "a longer name", kName + QStringLiteral("x"), ::geteuid(), 0 },
        { "another letter case", kName.toLower(), ::geteuid(), 0 },
        { "a folder on the path", QStringLiteral("er"), ::geteuid(), 0 },
        { "the whole path", sleeper.folder() + QStringLiteral("/deep/er/") + kName, ::geteuid(), 0 },
        { "no name", QString(), ::geteuid(), 0 },
        { "another user's processes", kName, ::geteuid() + 1, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Host::countProcessesNamed(c.name, c.owner), c.expected) << c.label;
    EXPECT_EQ(Host::countProcessesNamed(kName), 1) << "the current user";
}

TEST(HostProcessesTest, AnotherUsersProgramIsNotCountedForTheCurrentUser)
{
    ensureApplication();
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "needs root and setpriv to run a program as another user";
    const uid_t nobody = 65534;
    NamedSleeper sleeper(kName);
    QFile::setPermissions(
        sleeper.folder(), QFile::permissions(sleeper.folder()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    for (const char* inner : { "/deep", "/deep/er" })
        QFile::setPermissions(sleeper.folder() + inner,
            QFile::permissions(sleeper.folder() + inner) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    ASSERT_TRUE(sleeper.start({ "--reuid=65534", "--regid=65534", "--clear-groups" }));
    ASSERT_TRUE(waitForCount(kName, nobody, 1));
    EXPECT_EQ(Host::countProcessesNamed(kName), 0);
}

} // namespace
