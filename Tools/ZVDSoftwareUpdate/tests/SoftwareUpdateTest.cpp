// The updater against a feed on a loopback https server: updates signed with a key of the test's own,
// an installer of the test's own in place of the package tool, which records what it was given.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "Duskwell/Duskwell.h"
#include "LoopbackHttpServer.h"
#include "ScopedEnv.h"
#include "SoftwareUpdate.h"

namespace {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "ZVDSoftwareUpdateCore_tests";
    static char* argv[] = { name, nullptr };
    new QCoreApplication(argc, argv); // kept for the rest of the run
}

bool run(const QString& program, const QStringList& args, const QString& folder = QString())
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, args);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the package tool reads first of a Debian package: an ar archive whose first member is
// "debian-binary".
QByteArray debianPackage(const QByteArray& payload)
{
    return QByteArrayLiteral("!<arch>\ndebian-binary   0           0     0     100644  4         `\n2.0\n") + payload;
}

const char* const kPackage = "zvd-manager_9026_all.deb";

// The application comes first: a server made before it would never hear of its connections.
class WithApplication : public ::testing::Test {
protected:
    WithApplication() { ensureApplication(); }
};

class SoftwareUpdateTest : public WithApplication {
protected:
    void SetUp() override
    {
        DuskwellResetForTests();
        QString why;
        if (!m_server.useTls(&why))
            GTEST_SKIP() << why.toStdString();
        const QString root = m_folder.path();
        ASSERT_TRUE(run(QStringLiteral("openssl"),
            { "genpkey", "-algorithm", "ed25519", "-out", root + "/key.pem" }));
        ASSERT_TRUE(run(QStringLiteral("openssl"),
            { "pkey", "-in", root + "/key.pem", "-pubout", "-out", root + "/ZVDSoftwareUpdate.pub" }));
        ASSERT_TRUE(run(QStringLiteral("openssl"), { "genpkey", "-algorithm", "ed25519", "-out", root + "/other.pem" }));
        // The installed device services: version 9025.
        ASSERT_TRUE(writeFile(root + "/share/ZevrinDevice/Info.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>CFBundleShortVersionString</key><string>3.0.11</string>"
            "<key>CFBundleVersion</key><string>9025</string></dict></plist>\n"));
        // The update: the device services' Debian package.
        ASSERT_TRUE(writeFile(root + "/make/" + kPackage, debianPackage("the device services 9026")));
        ASSERT_TRUE(run(QStringLiteral("tar"), { "-c", "-f", root + "/update.tar", kPackage }, root + "/make"));
        // The installer writes down its arguments and keeps a copy of the package it was given.
        ASSERT_TRUE(writeFile(root + "/bin/install-update",
            "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/installed\"\n"
            "cp \"$1\" \"$(dirname \"$0\")/received.deb\"\nexit ${ZVD_TEST_INSTALL_EXIT:-0}\n"));
        chmod(QFile::encodeName(root + "/bin/install-update").constData(), 0755);
        m_paths.frameworkInfo = root + "/share/ZevrinDevice/Info.plist";
        m_paths.publicKey = root + "/ZVDSoftwareUpdate.pub";
        m_paths.installer = root + "/bin/install-update";
    }
    void TearDown() override { DuskwellResetForTests(); }

    QByteArray signature(const QString& key, const QString& archive = QStringLiteral("update.tar"))
    {
        const QString out = m_folder.path() + "/update.sig";
        EXPECT_TRUE(run(QStringLiteral("openssl"),
            { "pkeyutl", "-sign", "-rawin", "-inkey", key, "-in", m_folder.path() + "/" + archive, "-out", out }));
        return readFile(out);
    }
    // The feed at /feed<tag>.xml names /update<tag>.tar (the test folder's archive) and its signature.
    void serveRelease(const QByteArray& version, const QByteArray& signatureBytes, bool withSignature = true,
        const QString& tag = {}, const QString& archive = QStringLiteral("update.tar"))
    {
        m_server.route(
            "/update" + tag + ".tar", HttpResponse::ok(readFile(m_folder.path() + "/" + archive), "application/x-tar"));
        if (withSignature)
            m_server.route("/update" + tag + ".sig", HttpResponse::ok(signatureBytes, "application/octet-stream"));
        m_server.route("/feed" + tag + ".xml",
            HttpResponse::ok("<feed><release version=\"" + version + "\" package=\""
                    + m_server.address("/update" + tag + ".tar").toUtf8() + "\" signature=\""
                    + m_server.address("/update" + tag + ".sig").toUtf8() + "\"/></feed>",
                "application/xml"));
    }
    // Runs the updater until it ends; its log lines.
    QStringList runUpdater(const QString& feed)
    {
        ScopedEnv address("ZVSoftwareUpdateFeedURL", feed.toUtf8().constData());
        QStringList log;
        ZVD_Software_UpdateAppDelegate delegate(m_paths, [&log](const QString& line) { log << line; });
        bool ended = false;
        QObject::connect(&delegate, &ZVD_Software_UpdateAppDelegate::sgTerminate, [&ended] { ended = true; });
        delegate.applicationDidFinishLaunching();
        EXPECT_TRUE(waitUntil([&ended] { return ended; }, 30000)) << log.join('\n').toStdString();
        return log;
    }
    // The installer's arguments, one a line after their count; empty when it never ran.
    QString installed() const { return QString::fromUtf8(readFile(m_folder.path() + "/bin/installed")); }

    // What the framework's downloads left in the user's cache.
    static QStringList downloadFolders()
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/Duskwell")
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_folder;
    LoopbackHttpServer m_server;
    SoftwareUpdatePaths m_paths;
};

} // namespace

TEST(HostDescriptionTest, TheVersionsAreTheDeviceServicesOwn)
{
    HostDescription host(QStringLiteral(ZVDD_INFO_PLIST));
    EXPECT_EQ(host.name(), "Zevrin Device Services");
    EXPECT_EQ(host.version(), "9025");
    EXPECT_EQ(host.displayVersion(), "3.0.11");
    EXPECT_EQ(host.objectForInfoKey("CFBundleName"), "zvdd");
    HostDescription missing(QStringLiteral("/nonexistent/Info.plist"));
    EXPECT_TRUE(missing.version().isEmpty());
    EXPECT_TRUE(missing.displayVersion().isEmpty());
}

TEST(UpdateInstallCommandTest, TheSystemsPackageToolWithFixedArgumentsOrTheGivenInstaller)
{
    const QString package = QStringLiteral("/home/u/.cache/Duskwell/x/--force all; rm -rf ~.deb");
    const QStringList aptGet
        = { "/usr/bin/apt-get", "install", "--yes", "--no-remove", package };
    EXPECT_EQ(updateInstallCommand(QString(), package, true), aptGet);
    EXPECT_EQ(updateInstallCommand(QString(), package, false), QStringList { "/usr/bin/pkexec" } + aptGet);
    EXPECT_EQ(updateInstallCommand(QStringLiteral("/opt/t/install"), package, false),
        (QStringList { "/opt/t/install", package }));
}

// What a user who is not root, or root, installs through is on the machine (scripts/setup brings it).
TEST(UpdateInstallCommandTest, TheProgramsTheInstallRunsAreInstalled)
{
    for (const bool asRoot : { false, true }) {
        const QStringList command = updateInstallCommand(QString(), QStringLiteral("/x/update.deb"), asRoot);
        ASSERT_FALSE(command.isEmpty());
        const QFileInfo program(command.first());
        EXPECT_TRUE(program.isFile() && program.isExecutable()) << command.first().toStdString();
    }
}

TEST_F(SoftwareUpdateTest, ASignedUpdatesPackageGoesToTheInstaller)
{
    serveRelease("9026", signature(m_folder.path() + "/key.pem"));
    QStringList log = runUpdater(m_server.address("/feed.xml"));
    EXPECT_TRUE(log.contains("using feedURL: " + m_server.address("/feed.xml"))) << log.join('\n').toStdString();
    const QStringList arguments = installed().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(arguments.size(), 2) << installed().toStdString() << log.join('\n').toStdString();
    EXPECT_EQ(arguments[0], "1");
    EXPECT_TRUE(arguments[1].endsWith(QStringLiteral("/") + kPackage)) << arguments[1].toStdString();
    // The package was still there while the installer ran; the download's folder is gone after it.
    EXPECT_EQ(readFile(m_folder.path() + "/bin/received.deb"), debianPackage("the device services 9026"));
    EXPECT_TRUE(log.contains(QStringLiteral("The update %1 is installed.").arg(kPackage))) << log.join('\n').toStdString();
    EXPECT_EQ(downloadFolders(), QStringList());

    // An installer that fails (the user refused, a dependency is missing) is reported.
    DuskwellResetForTests();
    QFile::remove(m_folder.path() + "/bin/installed");
    const ScopedEnv refuse("ZVD_TEST_INSTALL_EXIT", "126");
    serveRelease("9027", signature(m_folder.path() + "/key.pem"), true, QStringLiteral("next"));
    log = runUpdater(m_server.address("/feednext.xml"));
    EXPECT_FALSE(installed().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("The installer ended with 126; the update is not installed.")))
        << log.join('\n').toStdString();
    EXPECT_EQ(downloadFolders(), QStringList());
}

TEST_F(SoftwareUpdateTest, AnUpdateWithoutOneDebianPackageInstallsNothing)
{
    const QString root = m_folder.path();
    ASSERT_TRUE(writeFile(root + "/mac/ZVD Manager.pkg/Contents/Resources/postinstall", "#!/bin/sh\n"));
    ASSERT_TRUE(writeFile(root + "/fake/zvd-manager.deb", "#!/bin/sh\necho not a package\n"));
    ASSERT_TRUE(writeFile(root + "/two/a.deb", debianPackage("a")));
    ASSERT_TRUE(writeFile(root + "/two/b.deb", debianPackage("b")));
    ASSERT_TRUE(run(QStringLiteral("tar"), { "-c", "-f", root + "/mac.tar", "ZVD Manager.pkg" }, root + "/mac"));
    ASSERT_TRUE(run(QStringLiteral("tar"), { "-c", "-f", root + "/fake.tar", "zvd-manager.deb" }, root + "/fake"));
    ASSERT_TRUE(run(QStringLiteral("tar"), { "-c", "-f", root + "/two.tar", "a.deb", "b.deb" }, root + "/two"));
    const struct {
        const char* name;
        QString why;
    } cases[] = {
        { "mac", QStringLiteral("The update holds no Debian package (.deb). Nothing was installed.") },
        { "fake", QStringLiteral("zvd-manager.deb is not a Debian package. Nothing was installed.") },
        { "two", QStringLiteral("The update holds 2 Debian packages, not one. Nothing was installed.") },
    };
    for (const auto& c : cases) {
        const QString archive = QString::fromLatin1(c.name) + ".tar";
        serveRelease("9026", signature(root + "/key.pem", archive), true, c.name, archive);
        const QStringList log = runUpdater(m_server.address("/feed" + QString::fromLatin1(c.name) + ".xml"));
        EXPECT_TRUE(log.contains(c.why)) << c.name << "\n" << log.join('\n').toStdString();
        EXPECT_TRUE(installed().isEmpty()) << c.name;
        EXPECT_EQ(downloadFolders(), QStringList()) << c.name;
        DuskwellResetForTests();
    }
}

TEST_F(SoftwareUpdateTest, AFailedDownloadOrUnpackLeavesNothingInTheCache)
{
    // An archive cut short in its last member: tar has made a link and part of the tree when it fails.
    const QString root = m_folder.path();
    ASSERT_TRUE(writeFile(root + "/make/ZVD Manager.pkg/Contents/Resources/postinstall", "#!/bin/sh\n"));
    ASSERT_TRUE(writeFile(root + "/make/ZVD Manager.pkg/Contents/payload", QByteArray(64 * 1024, 'p')));
    ASSERT_TRUE(QFile::link(QStringLiteral("Resources"), root + "/make/ZVD Manager.pkg/Contents/current"));
    ASSERT_TRUE(run(QStringLiteral("tar"),
        { "-c", "-f", root + "/whole.tar", "ZVD Manager.pkg/Contents/Resources", "ZVD Manager.pkg/Contents/current",
            "ZVD Manager.pkg/Contents/payload" },
        root + "/make"));
    QFile cut(root + "/cut.tar");
    const QByteArray whole = readFile(root + "/whole.tar");
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly) && cut.write(whole.left(whole.size() - 40 * 1024)) > 0);
    cut.close();
    serveRelease("9026", signature(root + "/key.pem", QStringLiteral("cut.tar")), true, QStringLiteral("cut"),
        QStringLiteral("cut.tar"));
    serveRelease("9026", QByteArray(64, 'x'), true, QStringLiteral("unsigned"));

    // A package address that steps down to plain http.
    LoopbackHttpServer plain;
    plain.route("/update.tar", HttpResponse::ok(readFile(root + "/update.tar"), "application/x-tar"));
    m_server.route("/moved.tar", HttpResponse::redirect(plain.address("/update.tar")));
    m_server.route("/feedmoved.xml",
        HttpResponse::ok("<feed><release version=\"9026\" package=\"" + m_server.address("/moved.tar").toUtf8()
                + "\" signature=\"" + m_server.address("/updatecut.sig").toUtf8() + "\"/></feed>",
            "application/xml"));

    const struct {
        const char* name;
        QString feed;
        QString failure;
    } cases[] = {
        { "cut short", "/feedcut.xml", QStringLiteral("The update could not be unpacked.") },
        { "not signed", "/feedunsigned.xml", QString::fromUtf8(kDuskwellUnsignedUpdate) },
        { "redirected to http", "/feedmoved.xml",
            QStringLiteral("The update at %1 redirected to %2, which is not an https address.")
                .arg(m_server.address("/moved.tar"), plain.address("/update.tar")) },
    };
    for (const auto& c : cases) {
        const QStringList log = runUpdater(m_server.address(c.feed));
        EXPECT_TRUE(log.contains(QStringLiteral("Update check failed: ") + c.failure)) << c.name << "\n"
                                                                                       << log.join('\n').toStdString();
        EXPECT_EQ(downloadFolders(), QStringList()) << c.name;
        EXPECT_TRUE(installed().isEmpty()) << c.name;
        DuskwellResetForTests();
    }
    EXPECT_EQ(plain.connectionCount(), 0) << "the plain server is never asked";
}

TEST_F(SoftwareUpdateTest, AnUpdateWithABadOrMissingSignatureIsRefused)
{
    const struct {
        const char* name;
        QByteArray signatureBytes;
        bool served;
    } cases[] = {
        { "another key", signature(m_folder.path() + "/other.pem"), true },
        { "not a signature", QByteArray(64, 'x'), true },
        { "no signature file", QByteArray(), false },
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString tag = QString::number(++n);
        serveRelease("9026", c.signatureBytes, c.served, tag);
        const QStringList log = runUpdater(m_server.address("/feed" + tag + ".xml"));
        EXPECT_TRUE(log.contains(QStringLiteral("Update check failed: ") + kDuskwellUnsignedUpdate))
            << c.name << "\n"
            << log.join('\n').toStdString();
        EXPECT_TRUE(installed().isEmpty()) << c.name;
        DuskwellResetForTests();
    }

    // The signed archive with one byte of its package changed on the way.
    QByteArray tampered = readFile(m_folder.path() + "/update.tar");
    const int at = tampered.indexOf("the device services 9026");
    ASSERT_GT(at, 0);
    tampered[at] = 'T';
    ASSERT_TRUE(writeFile(m_folder.path() + "/tampered.tar", tampered));
    serveRelease("9026", signature(m_folder.path() + "/key.pem"), true, QStringLiteral("tampered"),
        QStringLiteral("tampered.tar"));
    const QStringList log = runUpdater(m_server.address("/feedtampered.xml"));
    EXPECT_TRUE(log.contains(QStringLiteral("Update check failed: ") + kDuskwellUnsignedUpdate))
        << log.join('\n').toStdString();
    EXPECT_TRUE(installed().isEmpty());
    EXPECT_EQ(downloadFolders(), QStringList());
}

TEST_F(SoftwareUpdateTest, NothingIsFetchedWhenTheInstalledVersionIsTheNewestOrTheFeedIsNotHttps)
{
    serveRelease("9025", signature(m_folder.path() + "/key.pem"));
    QStringList log = runUpdater(m_server.address("/feed.xml"));
    EXPECT_EQ(m_server.requestCount("/update.tar"), 0);
    EXPECT_TRUE(log.contains("The device services are up to date (newest 9025).")) << log.join('\n').toStdString();
    log = runUpdater(QStringLiteral("http://127.0.0.1:1/feed.xml"));
    EXPECT_TRUE(log.contains("The update feed http://127.0.0.1:1/feed.xml is not an https address; nothing was checked."))
        << log.join('\n').toStdString();
    EXPECT_TRUE(installed().isEmpty());
}
