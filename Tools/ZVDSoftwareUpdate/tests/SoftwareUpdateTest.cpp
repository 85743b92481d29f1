// The updater against a feed on a loopback https server: updates signed with a key of the test's own,
// an installer of the test's own in place of the package tool, which records what it was given.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "ChildPeakMemory.h"
#include "CostlyStartTags.h"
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

// Makes, in the folder given, one archive per case: the update's package beside one member of
// another kind. Members tar itself would never write (a device node, a member outside) come from
// Python's tarfile, which writes what it is told, without root.
const char* const kMakeArchives = R"(
import io, sys, tarfile
folder, package = sys.argv[1], sys.argv[2]
data = open(folder + '/make/' + package, 'rb').read()

def member(name, kind=tarfile.REGTYPE, mode=0o644, body=b'', **fields):
    info = tarfile.TarInfo(name)
    info.type, info.mode, info.size = kind, mode, len(body)
    for key, value in fields.items():
        setattr(info, key, value)
    return info, io.BytesIO(body) if body else None

def archive(name, members, form=tarfile.GNU_FORMAT):
    with tarfile.open(folder + '/' + name + '.tar', 'w', format=form) as out:
        out.addfile(*member(package, body=data))
        for info, body in members:
            out.addfile(info, body)

archive('symlink', [member('passwd', tarfile.SYMTYPE, linkname='/etc/passwd')])
archive('hardlink', [member('again.deb', tarfile.LNKTYPE, linkname=package)])
archive('chardevice', [member('null', tarfile.CHRTYPE, devmajor=1, devminor=3)])
archive('blockdevice', [member('disk', tarfile.BLKTYPE, devmajor=8, devminor=0)])
archive('fifo', [member('pipe', tarfile.FIFOTYPE)])
archive('setuid', [member('helper', mode=0o4755, body=b'#!/bin/sh')])
archive('setgid', [member('helper', mode=0o2755, body=b'#!/bin/sh')])
archive('absolute', [member(folder + '/escaped', body=b'x')])
archive('dotdot', [member('../escaped', body=b'x')])
archive('longdotdot', [member('d' * 120 + '/../../escaped', body=b'x')])
pax = member('plain', body=b'x')
pax[0].pax_headers = {'path': '../escaped'}
archive('paxdotdot', [pax], tarfile.PAX_FORMAT)
sparse = member('plain', body=b'x')
sparse[0].pax_headers = {'GNU.sparse.name': '../escaped'}
archive('paxsparse', [sparse], tarfile.PAX_FORMAT)
# What a real update may hold: folders, long names both ways, a read-only folder.
archive('longnames', [member('docs', tarfile.DIRTYPE, mode=0o555),
                      member('docs/' + 'n' * 150 + '.txt', body=b'notes')])
archive('paxnames', [member('docs', tarfile.DIRTYPE),
                     member('docs/' + 'p' * 150 + '.txt', body=b'notes')], tarfile.PAX_FORMAT)
)";

// A loopback https server in a process of its own (openssl s_server), serving the files of its
// folder with no length given: what it sends costs this process nothing, so what the download
// costs can be seen.
class OwnProcessHttpsServer {
public:
    explicit OwnProcessHttpsServer(const QString& folder)
    {
        const QString certificate = folder + "/server.crt";
        const QString key = folder + "/server.key";
        QProcess make;
        make.start(QStringLiteral("openssl"),
            { "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key,
                "-out", certificate, "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                "subjectAltName=IP:127.0.0.1" });
        if (!make.waitForFinished(30000) || make.exitCode() != 0)
            return;
        const QList<QSslCertificate> made = QSslCertificate::fromPath(certificate);
        if (made.isEmpty())
            return;
        QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
        trusted.addCaCertificate(made.first());
        QSslConfiguration::setDefaultConfiguration(trusted);
        m_server.setWorkingDirectory(folder);
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start(QStringLiteral("openssl"),
            { "s_server", "-WWW", "-accept", "127.0.0.1:0", "-cert", certificate, "-key", key, "-naccept", "1" });
        waitUntil(
            [this] {
                m_output += m_server.readAll();
                return (m_output.contains("ACCEPT") && m_output.contains('\n'))
                    || m_server.state() == QProcess::NotRunning;
            },
            30000);
        const QRegularExpressionMatch port
            = QRegularExpression(QStringLiteral("ACCEPT 127\\.0\\.0\\.1:(\\d+)")).match(QString::fromLatin1(m_output));
        if (port.hasMatch())
            m_port = port.captured(1);
    }
    // The server ends with this object, also when an assertion ends the test.
    ~OwnProcessHttpsServer()
    {
        m_server.kill();
        m_server.waitForFinished();
    }
    bool isListening() const { return !m_port.isEmpty(); }
    QString address(const QString& path) const { return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port, path); }

private:
    QProcess m_server;
    QByteArray m_output;
    QString m_port;
};

// The process's resident memory in KiB ("VmRSS:", "VmHWM:"); -1 when unknown.
long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Makes the peak resident memory start again from what is resident now; false when the kernel
// does not let it.
bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

bool setModified(const QString& path, time_t seconds)
{
    const timespec times[2] = { { seconds, 0 }, { seconds, 0 } };
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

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
        ASSERT_TRUE(m_server.useTls(&why)) << why.toStdString();
        const QString root = m_folder.path();
        ASSERT_TRUE(run(QStringLiteral("openssl"), { "genpkey", "-algorithm", "ed25519", "-out", root + "/key.pem" }));
        ASSERT_TRUE(run(QStringLiteral("openssl"),
            { "pkey", "-in", root + "/key.pem", "-pubout", "-out", root + "/ZVDSoftwareUpdate.pub" }));
        ASSERT_TRUE(
            run(QStringLiteral("openssl"), { "genpkey", "-algorithm", "ed25519", "-out", root + "/other.pem" }));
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
            "cp \"$1\" \"$(dirname \"$0\")/received.deb\"\n"
            "for fd in /proc/$$/fd/*; do readlink \"$fd\"; done > \"$(dirname \"$0\")/descriptors\"\n"
            "exit ${ZVD_TEST_INSTALL_EXIT:-0}\n"));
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

// The updater's property list is refused from its bytes, within and past the length it reads;
// the plain one reads.
TEST(HostDescriptionTest, CostlySubsetsAndStartTagsAreRefusedBeforeAnyParse)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string plain = "<?xml version=\"1.0\"?>\n<plist><dict><key>"
                              "CFBundleVersion</key><string>9025</string></dict></plist>\n";
    std::vector<VelquorTest::CostlyTag> lists { { "the plain list", plain, "" } };
    for (auto& costly : VelquorTest::costlyMarkup(plain, "plist"))
        lists.push_back(std::move(costly));
    for (const auto& costly : lists) {
        SCOPED_TRACE(costly.what);
        const QString path = folder.filePath(QStringLiteral("Info.plist"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(costly.document));
        file.close();
        EXPECT_EQ(HostDescription(path).version().isEmpty(), !costly.reason.empty());
    }
}

TEST(UpdateInstallCommandTest, TheSystemsPackageToolWithFixedArgumentsOrTheGivenInstaller)
{
    const QString package = QStringLiteral("/home/u/.cache/Duskwell/x/--force all; rm -rf ~.deb");
    const QStringList aptGet = { "/usr/bin/apt-get", "install", "--yes", "--no-remove", package };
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
    // The installer holds the folder's lock, so that a later run leaves the folder to it.
    const QStringList descriptors
        = QString::fromUtf8(readFile(m_folder.path() + "/bin/descriptors")).split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(descriptors.contains(QFileInfo(arguments[1]).absolutePath())) << descriptors.join(' ').toStdString();
    // The package was still there while the installer ran; the download's folder is gone after it.
    EXPECT_EQ(readFile(m_folder.path() + "/bin/received.deb"), debianPackage("the device services 9026"));
    EXPECT_TRUE(log.contains(QStringLiteral("The update %1 is installed.").arg(kPackage)))
        << log.join('\n').toStdString();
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
    // An archive cut short in its last member: refused before tar makes anything.
    const QString root = m_folder.path();
    ASSERT_TRUE(writeFile(root + "/make/ZVD Manager.pkg/Contents/Resources/postinstall", "#!/bin/sh\n"));
    ASSERT_TRUE(writeFile(root + "/make/ZVD Manager.pkg/Contents/payload", QByteArray(64 * 1024, 'p')));
    ASSERT_TRUE(run(QStringLiteral("tar"),
        { "-c", "-f", root + "/whole.tar", "ZVD Manager.pkg/Contents/Resources", "ZVD Manager.pkg/Contents/payload" },
        root + "/make"));
    QFile cut(root + "/cut.tar");
    const QByteArray whole = readFile(root + "/whole.tar");
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly) && cut.write(whole.left(whole.size() - 40 * 1024)) > 0);
    cut.close();
    serveRelease("9026", signature(root + "/key.pem", QStringLiteral("cut.tar")), true, QStringLiteral("cut"),
        QStringLiteral("cut.tar"));
    // A file, then a member inside it as if it were a folder: tar has made part of the tree when it fails.
    ASSERT_TRUE(writeFile(root + "/half/Contents", "a file"));
    ASSERT_TRUE(run(QStringLiteral("tar"), { "-c", "-f", root + "/half.tar", "Contents" }, root + "/half"));
    ASSERT_TRUE(QFile::remove(root + "/half/Contents"));
    ASSERT_TRUE(writeFile(root + "/half/Contents/payload", QByteArray(64 * 1024, 'p')));
    ASSERT_TRUE(run(QStringLiteral("tar"), { "-r", "-f", root + "/half.tar", "Contents/payload" }, root + "/half"));
    serveRelease("9026", signature(root + "/key.pem", QStringLiteral("half.tar")), true, QStringLiteral("half"),
        QStringLiteral("half.tar"));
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
        { "cut short", "/feedcut.xml",
            QStringLiteral("The update could not be unpacked: The update's archive is cut short.") },
        { "tar fails halfway", "/feedhalf.xml", QStringLiteral("The update could not be unpacked.") },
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
    EXPECT_TRUE(
        log.contains("The update feed http://127.0.0.1:1/feed.xml is not an https address; nothing was checked."))
        << log.join('\n').toStdString();
    EXPECT_TRUE(installed().isEmpty());
}

// What a run killed while its installer ran left behind goes at the next start; what belongs to a
// run still going, to another user, or is no folder of the updater's, stays.
TEST_F(SoftwareUpdateTest, UpdateFoldersEarlierRunsLeftAreRemovedAtStart)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/Duskwell";
    const QString root = m_folder.path();
    const time_t yesterday = time(nullptr) - 24 * 3600;
    struct Entry {
        const char* name;
        bool kept;
    };
    std::vector<Entry> entries = { { "update-stale1", false }, { "update-stale2", false }, { "update-fresh", true },
        { "update-held", true }, { "update-link", true }, { "update-file", true }, { "keep-me", true } };
    // Everything made here goes with the test, whatever it finds.
    struct Cleanup {
        QString cache;
        ~Cleanup()
        {
            run(QStringLiteral("chmod"), { "-R", "u+rwx", cache });
            QDir(cache).removeRecursively();
        }
    } cleanup { cache };

    // A stale folder as a killed run leaves it: the archive, the package and a read-only folder.
    for (const char* stale : { "update-stale1", "update-stale2" }) {
        const QString folder = cache + "/" + stale;
        ASSERT_TRUE(writeFile(folder + "/update.tar", "archive"));
        ASSERT_TRUE(writeFile(folder + "/" + kPackage, debianPackage("left")));
        ASSERT_TRUE(writeFile(folder + "/docs/readme", "r"));
        chmod(QFile::encodeName(folder + "/docs").constData(), 0500);
        ASSERT_TRUE(setModified(folder, yesterday));
    }
    // A folder made after this run began (by a run that started since), and one of a run that began
    // earlier and still holds its lock.
    ASSERT_TRUE(writeFile(cache + "/update-fresh/update.tar", "archive"));
    ASSERT_TRUE(writeFile(cache + "/update-held/update.tar", "archive"));
    ASSERT_TRUE(setModified(cache + "/update-held", yesterday));
    const int held = open(QFile::encodeName(cache + "/update-held").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closeHeld { held };
    // A link to an old folder elsewhere, a file, and a folder of another name.
    ASSERT_TRUE(writeFile(root + "/elsewhere/precious", "p"));
    ASSERT_TRUE(setModified(root + "/elsewhere", yesterday));
    ASSERT_TRUE(QFile::link(root + "/elsewhere", cache + "/update-link"));
    ASSERT_TRUE(setModified(cache + "/update-link", yesterday));
    ASSERT_TRUE(writeFile(cache + "/update-file", "f"));
    ASSERT_TRUE(setModified(cache + "/update-file", yesterday));
    ASSERT_TRUE(QDir().mkpath(cache + "/keep-me"));
    ASSERT_TRUE(setModified(cache + "/keep-me", yesterday));
    // Another user's folder (only root can make one).
    if (geteuid() == 0) {
        ASSERT_TRUE(QDir().mkpath(cache + "/update-nobody"));
        ASSERT_EQ(chown(QFile::encodeName(cache + "/update-nobody").constData(), 65534, 65534), 0);
        ASSERT_TRUE(setModified(cache + "/update-nobody", yesterday));
        entries.push_back({ "update-nobody", true });
    }

    serveRelease("9025", signature(root + "/key.pem"));
    const QStringList log = runUpdater(m_server.address("/feed.xml"));
    EXPECT_TRUE(log.contains("Removed 2 update folder(s) an earlier run left.")) << log.join('\n').toStdString();
    for (const Entry& entry : entries) {
        const QFileInfo info(cache + "/" + entry.name);
        EXPECT_EQ(info.exists() || info.isSymLink(), entry.kept) << entry.name;
    }
    EXPECT_TRUE(QFileInfo::exists(root + "/elsewhere/precious"));
    EXPECT_EQ(readFile(cache + "/update-held/update.tar"), "archive");

    // Nothing stale left: a second start removes nothing and says nothing of it.
    const QStringList again = runUpdater(m_server.address("/feed.xml"));
    EXPECT_FALSE(again.join('\n').contains("Removed")) << again.join('\n').toStdString();
}

// A run killed while its installer ran: the installer runs on, with the folder's lock it inherited
// or (a consent prompt that closed it) the package's path on its command line; a later start leaves
// the folder to it, and removes it once the installer has ended.
TEST_F(SoftwareUpdateTest, TheFolderOfAKilledRunStaysWhileItsInstallerRuns)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/Duskwell";
    struct Cleanup {
        QString cache;
        ~Cleanup() { QDir(cache).removeRecursively(); }
    } cleanup { cache };
    const time_t yesterday = time(nullptr) - 24 * 3600;
    const QString stop = m_folder.path() + "/stop";
    const QString waitForStop = QStringLiteral("while [ ! -e \"$0\" ]; do sleep 0.05; done");
    std::vector<std::unique_ptr<QProcess>> installers;

    // Holding the lock: the descriptor the run's installer inherited, the run itself gone.
    const QString locked = cache + "/update-locked";
    ASSERT_TRUE(writeFile(locked + "/" + kPackage, debianPackage("installing")));
    const int lock = open(QFile::encodeName(locked).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    installers.push_back(std::make_unique<QProcess>());
    installers.back()->start(QStringLiteral("sh"), { QStringLiteral("-c"), waitForStop, stop });
    ASSERT_TRUE(installers.back()->waitForStarted());
    close(lock);
    // Naming the package: pkexec asking the user, with no descriptor of the run's.
    const QString named = cache + "/update-named";
    ASSERT_TRUE(writeFile(named + "/" + kPackage, debianPackage("asking")));
    installers.push_back(std::make_unique<QProcess>());
    installers.back()->start(QStringLiteral("sh"), { QStringLiteral("-c"), waitForStop, stop, named + "/" + kPackage });
    ASSERT_TRUE(installers.back()->waitForStarted());
    for (const QString& folder : { locked, named })
        ASSERT_TRUE(setModified(folder, yesterday));

    EXPECT_EQ(DuskwellRemoveStaleUpdates(), 0);
    for (const QString& folder : { locked, named })
        EXPECT_EQ(readFile(folder + "/" + kPackage).isEmpty(), false) << folder.toStdString();

    ASSERT_TRUE(writeFile(stop, "stop"));
    for (auto& installer : installers)
        EXPECT_TRUE(installer->waitForFinished(10000));
    EXPECT_EQ(DuskwellRemoveStaleUpdates(), 2);
    for (const QString& folder : { locked, named })
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
}

// A signed archive is unpacked only when it holds nothing but files and folders inside its own
// folder; the refusal names the member.
TEST_F(SoftwareUpdateTest, AnArchiveWithMoreThanFilesAndFoldersIsRefusedBeforeAnythingIsUnpacked)
{
    const QString root = m_folder.path();
    ASSERT_TRUE(run(QStringLiteral("python3"), { "-c", kMakeArchives, root, kPackage }));
    const QString refused = QStringLiteral("Update check failed: The update could not be unpacked: ");
    const QString outside = QStringLiteral("The member \"%1\" reaches out of its folder (\"..\").");
    const struct {
        const char* name;
        QString failure;
    } cases[] = {
        { "symlink", refused + "The member \"passwd\" is a symbolic link, not a file or a folder." },
        { "hardlink", refused + "The member \"again.deb\" is a hard link, not a file or a folder." },
        { "chardevice", refused + "The member \"null\" is a character device, not a file or a folder." },
        { "blockdevice", refused + "The member \"disk\" is a block device, not a file or a folder." },
        { "fifo", refused + "The member \"pipe\" is a named pipe, not a file or a folder." },
        { "setuid", refused + "The member \"helper\" is set-user-ID or set-group-ID." },
        { "setgid", refused + "The member \"helper\" is set-user-ID or set-group-ID." },
        { "absolute", refused + QStringLiteral("The member \"%1/escaped\" has an absolute path.").arg(root) },
        { "dotdot", refused + outside.arg("../escaped") },
        { "longdotdot", refused + outside.arg(QString(120, 'd') + "/../../escaped") },
        { "paxdotdot", refused + outside.arg("../escaped") },
        { "paxsparse", refused + "The update's archive has an extended header tar may read otherwise." },
    };
    for (const auto& c : cases) {
        const QString archive = QString::fromLatin1(c.name) + ".tar";
        serveRelease("9026", signature(root + "/key.pem", archive), true, c.name, archive);
        const QStringList log = runUpdater(m_server.address("/feed" + QString::fromLatin1(c.name) + ".xml"));
        EXPECT_TRUE(log.contains(c.failure)) << c.name << "\n" << log.join('\n').toStdString();
        EXPECT_TRUE(installed().isEmpty()) << c.name;
        EXPECT_EQ(downloadFolders(), QStringList()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(root + "/escaped")) << c.name;
        DuskwellResetForTests();
    }

    // Folders, a read-only one among them, and names too long for a plain header, written as GNU
    // tar and as pax write them, are unpacked and the package installed.
    for (const char* name : { "longnames", "paxnames" }) {
        QFile::remove(root + "/bin/installed");
        const QString archive = QString::fromLatin1(name) + ".tar";
        serveRelease("9026", signature(root + "/key.pem", archive), true, name, archive);
        const QStringList log = runUpdater(m_server.address("/feed" + QString::fromLatin1(name) + ".xml"));
        EXPECT_TRUE(log.contains(QStringLiteral("The update %1 is installed.").arg(kPackage)))
            << name << "\n"
            << log.join('\n').toStdString();
        EXPECT_EQ(readFile(root + "/bin/received.deb"), debianPackage("the device services 9026")) << name;
        EXPECT_EQ(downloadFolders(), QStringList()) << name;
        DuskwellResetForTests();
    }
}

// A package longer than its limit is refused: at once when the server says its length, and after
// limit + 1 bytes, none of them held in memory, when it does not.
TEST_F(SoftwareUpdateTest, AnUpdateLongerThanItsLimitIsRefusedInLittleMemory)
{
    const QString root = m_folder.path();
    // Said by its length: the test's https server gives one.
    const QByteArray large(200 * 1024, 'u');
    ASSERT_TRUE(writeFile(root + "/large.tar", large));
    serveRelease("9026", signature(root + "/key.pem", QStringLiteral("large.tar")), true, QStringLiteral("large"),
        QStringLiteral("large.tar"));
    DuskwellSetLongestUpdate(64 * 1024);
    QStringList log = runUpdater(m_server.address("/feedlarge.xml"));
    EXPECT_TRUE(log.contains("Update check failed: The update is longer than 65536 bytes."))
        << log.join('\n').toStdString();
    EXPECT_EQ(m_server.requestCount("/updatelarge.sig"), 0);
    EXPECT_TRUE(installed().isEmpty());
    EXPECT_EQ(downloadFolders(), QStringList());
    DuskwellResetForTests();

    // Not said: 24 MiB (a file with nothing written, taking no disk) against a limit of 16 MiB.
    const qint64 limit = 16 * 1024 * 1024;
    QDir().mkpath(root + "/served");
    QFile huge(root + "/served/huge.tar");
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(24 * 1024 * 1024));
    huge.close();
    OwnProcessHttpsServer server(root + "/served");
    ASSERT_TRUE(server.isListening()) << "openssl s_server could not be started";
    m_server.route("/feedhuge.xml",
        HttpResponse::ok("<feed><release version=\"9026\" package=\"" + server.address("/huge.tar").toUtf8()
                + "\" signature=\"" + m_server.address("/updatehuge.sig").toUtf8() + "\"/></feed>",
            "application/xml"));
    DuskwellSetLongestUpdate(limit);
    const bool measured = resetPeakMemory();
    const long before = statusKiB("VmRSS:");
    log = runUpdater(m_server.address("/feedhuge.xml"));
    const long peak = statusKiB("VmHWM:");
    EXPECT_TRUE(log.contains(QStringLiteral("Update check failed: The update is longer than %1 bytes.").arg(limit)))
        << log.join('\n').toStdString();
    EXPECT_EQ(m_server.requestCount("/updatehuge.sig"), 0);
    EXPECT_TRUE(installed().isEmpty());
    EXPECT_EQ(downloadFolders(), QStringList());
    if (measured && before > 0 && peak > 0 && kPeakMemoryMeaningful) {
        EXPECT_LT(peak - before, 8 * 1024) << "KiB above what was resident before the download";
    }
}
