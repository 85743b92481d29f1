/*
 * Starts the program and its probes as child processes in a temporary home and checks what they
 * leave there: exit codes, log text, a window picture, report lines and file permissions.
 * freshEnvironment builds the child's surroundings, and both runFresh and startupReport start from
 * it; the tests then find the log with findFile or read report lines with value. A few checks call
 * the program's functions directly in the test process. State passes between starts through the
 * home folder, so two runs given the same QTemporaryDir see each other's settings, logs and
 * runtime folder, while a new one gives a first start.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include <sys/stat.h>

#include "PrivateFolders.h"
#include "ProgramMain.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The defaults describe a run that never ended. Look at finished before exitCode, because the code
// means nothing for a program that did not start or ran out of time.
struct ProcessRun {
    int exitCode = -1;
    bool finished = false;
    QString home;
};

// A new user's environment: its own HOME and runtime folder, no display.
QProcessEnvironment freshEnvironment(QTemporaryDir& home, const QString& screenshot = {})
{
    // A copy of the test's own environment, so the locale and the search paths carry over to the
    // child while the changes below leave the test process untouched.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    // An inherited XDG_CONFIG_HOME or the like would lead the child past HOME into the tester's
    // real folders. This has to come before XDG_RUNTIME_DIR is set below, or the loop would remove
    // that too. keys() returns a list of its own, so removing entries while looping is fine.
    for (const QString& name : env.keys())
        if (name.startsWith(QLatin1String("XDG_")))
            env.remove(name);
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    // The XDG rules want the runtime folder open to its owner alone, and Qt checks this. A second
    // call for the same home finds the folder already there and keeps using it, so both starts
    // share it.
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!screenshot.isEmpty())
        env.insert(QStringLiteral("VELQUOR_SCREENSHOT"), screenshot);
    return env;
}

// Runs a program as a new user would.
ProcessRun runFresh(
    QTemporaryDir& home, const QString& program, const QStringList& arguments = {}, const QString& screenshot = {})
{
    QProcess process;
    process.setProcessEnvironment(freshEnvironment(home, screenshot));
    // The child's error output goes straight to the test's own, where a failing start can be read;
    // its standard output stays with QProcess.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    ProcessRun run;
    // False after two minutes, or at once when the program could not be started. A child still
    // running then is killed as process goes out of scope.
    run.finished = process.waitForFinished(120000);
    run.exitCode = process.exitCode();
    return run;
}

// Names, sizes and times of every file under a folder.
QStringList folderState(const QString& root)
{
    QStringList state;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // One line per file, so a new, removed, grown or rewritten file makes two states differ.
        state << it.filePath() + QLatin1Char(' ') + QString::number(it.fileInfo().size()) + QLatin1Char(' ')
                + QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch());
    }
    // The iterator promises no order, and callers compare whole lists with ==.
    state.sort();
    return state;
}

// Searches all subfolders, hidden files included, and returns the first match, or an empty string
// when there is none. The name acts as a wildcard pattern.
QString findFile(const QString& root, const QString& name)
{
    QDirIterator it(root, { name }, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

} // namespace

TEST(ProgramStart, ShowsTheMainWindowAndKeepsItsPicture)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The picture goes outside the temporary home, which is deleted at the end of the test.
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    const QString picture = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/main-window.png");
    // A picture left by an earlier run would otherwise pass the checks below even if this start
    // wrote none.
    QFile::remove(picture);

    const ProcessRun run = runFresh(home, QStringLiteral(VELQUOR_SCREENSHOT_PROBE), {}, picture);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);

    QImage image(picture);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 1024);
    // Compares every seventh pixel in both directions with the top left one and stops at the first
    // that differs. In a row 1024 wide that is 147 samples, x = 0, 7 and so on to 1022.
    bool varied = false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height() && !varied; y += 7)
        for (int x = 0; x < image.width() && !varied; x += 7)
            varied = image.pixel(x, y) != first;
    EXPECT_TRUE(varied) << "the window's picture is one flat colour";

    // The start made its main log, and wrote the missing translations there when its locale asks for any.
    const QString log = findFile(home.path(), QStringLiteral("TonemillLogger.txt"));
    ASSERT_FALSE(log.isEmpty());
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Both sides are bools, so the message must be there for a locale such as de_DE and must be
    // missing for en_US. The child inherits the test's locale, which is why the test's own
    // QLocale::system() gives the right expectation.
    EXPECT_EQ(file.readAll().contains("Could not load localization file '"),
        languageNeedsTranslation(QLocale::system().name()));
}

TEST(ProgramStart, ExitCodesOfTheGuard)
{
    struct Case {
        const char* program;
        QStringList arguments;
        int exitCode;
        bool boomLine;
    };
    // The two runs of the throwing probe end with the same code 2; the log tells them apart, as
    // the run with the argument "other" must not write the boom line.
    const Case cases[] = {
        { VELQUOR_NOSTYLE_PROBE, {}, 255, false },
        { VELQUOR_THROW_PROBE, {}, 2, true },
        { VELQUOR_THROW_PROBE, { QStringLiteral("other") }, 2, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.arguments.join(' ').toStdString());
        // A new home for each case, so a boom line from the case before cannot be found again.
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const ProcessRun run = runFresh(home, QString::fromLatin1(c.program), c.arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Stays empty when no log was made, which then counts as having no boom line.
        QByteArray text;
        const QString log = findFile(home.path(), QStringLiteral("TonemillLogger.txt"));
        QFile file(log);
        if (!log.isEmpty() && file.open(QIODevice::ReadOnly))
            text = file.readAll();
        // The source line number is matched as any digits, so edits to main.cpp do not break the
        // test.
        const QRegularExpression boom(QStringLiteral("ERROR  main\\.cpp:\\d+ : boom"));
        EXPECT_EQ(boom.match(QString::fromUtf8(text)).hasMatch(), c.boomLine) << text.toStdString();
    }
}

TEST(ProgramStart, ASecondStartHandsOverAndTouchesNoLog)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The probe's run leaves the settings without the start-up update check for the program's runs.
    ASSERT_EQ(runFresh(home, QStringLiteral(VELQUOR_SCREENSHOT_PROBE)).exitCode, 0);
    const QString log = findFile(home.path(), QStringLiteral("TonemillLogger.txt"));
    ASSERT_FALSE(log.isEmpty());
    const QString logFolder = QFileInfo(log).absolutePath();

    QProcess first;
    // The same home as the probe's run above and the second start below: sharing HOME and the
    // runtime folder is what lets the second start meet the first.
    first.setProcessEnvironment(freshEnvironment(home));
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(QStringLiteral(VELQUOR_PROGRAM), QStringList());
    ASSERT_TRUE(first.waitForStarted());
    // Wait for the first program's window: its main log grows by the start-up lines.
    const qint64 before = QFileInfo(log).size();
    // One clock for both waits: together they get 60 seconds, after which the test goes on with
    // the state it has.
    QElapsedTimer waited;
    waited.start();
    while (QFileInfo(log).size() == before && waited.elapsed() < 60000)
        QThread::msleep(50);
    // Then until its start-up has written everything: the log folder stays the same for three
    // seconds (its steps lie that far apart under the sanitizers).
    QStringList logsBefore = folderState(logFolder);
    // Thirty equal looks in a row, 100 ms apart, make the three seconds. A change after 29 equal
    // ones sets the count back to 0. logsBefore ends up as the last state seen, which the second
    // start must leave as it is.
    for (int still = 0; still < 30 && waited.elapsed() < 60000;) {
        QThread::msleep(100);
        const QStringList now = folderState(logFolder);
        still = now == logsBefore ? still + 1 : 0;
        logsBefore = now;
    }

    // How long the hand-over takes is measured in bench/StartupBench.cpp.
    const ProcessRun run = runFresh(home, QStringLiteral(VELQUOR_PROGRAM));
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(folderState(logFolder), logsBefore);

    // The first program must have survived the hand-over; otherwise the second one's exit code 0
    // would say little.
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    // kill() returns before the process is gone, so wait for its end before the home folder is
    // removed.
    first.waitForFinished();
}

namespace {

// The startup probe's report of one start as a new user, with the given feed mode.
QStringList startupReport(
    QTemporaryDir& home, const QString& feed, const std::function<void()>& prepare = {}, const QString& locale = {})
{
    // Runs before the child starts, so a test can put files into the home that the start will then
    // meet.
    if (prepare)
        prepare();
    const QString reportFile = home.filePath(QStringLiteral("report.txt"));
    QProcessEnvironment env = freshEnvironment(home);
    if (!locale.isEmpty()) {
        // LANGUAGE can override even LC_ALL for the choice of message language, so a value
        // inherited from the tester would defeat the given locale.
        env.remove(QStringLiteral("LANGUAGE"));
        env.remove(QStringLiteral("LC_MESSAGES"));
        env.insert(QStringLiteral("LC_ALL"), locale);
        env.insert(QStringLiteral("LANG"), locale);
    }
    env.insert(QStringLiteral("VELQUOR_PROBE_REPORT"), reportFile);
    if (!feed.isEmpty())
        env.insert(QStringLiteral("VELQUOR_PROBE_FEED"), feed);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(VELQUOR_STARTUP_PROBE), QStringList());
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        // ASSERT macros need a function returning void, so the failure is recorded by hand and an
        // empty report returned. Callers that go on to use the report check it for emptiness.
        ADD_FAILURE() << "the probe did not end cleanly: " << process.exitCode();
        return {};
    }
    QFile file(reportFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // One key=value entry per line, in the order the probe wrote them; some keys, such as splash
    // and deleted, come more than once.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Returns the first entry for the key. The '=' belongs to the match, so mainFrameInstance does not
// pick up mainFrameInstanceAfter. For title=Tonemill the key has 5 characters and the value starts
// at index 6. A missing key and an empty value both give an empty string.
QString value(const QStringList& report, const QString& key)
{
    for (const QString& line : report)
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    return QString();
}

} // namespace

TEST(ProgramStart, SplashTextsFollowTheUpdateCheckSetting)
{
    struct Case {
        const char* feed;
        QStringList splash;
        int requests;
    };
    // With the check on, its text must appear between the other two and the feed must be asked
    // once; with it off, neither may happen.
    const Case cases[] = {
        { "on",
            { "Starting application...|196|#000000", "Check for updates...|196|#000000",
                "Loading user interface...|196|#000000" },
            1 },
        { "off", { "Starting application...|196|#000000", "Loading user interface...|196|#000000" }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feed);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QStringList report = startupReport(home, QString::fromLatin1(c.feed));
        // When the probe reports that it could not use the feed, the whole test is skipped,
        // including the cases still to come.
        if (!value(report, QStringLiteral("feedSkipped")).isEmpty())
            GTEST_SKIP() << value(report, QStringLiteral("feedSkipped")).toStdString();
        QStringList splash;
        // Gathers the repeated entries in report order, so the comparison covers order and number
        // as well as text. The prefix "splash=" is 7 characters long.
        for (const QString& line : report)
            if (line.startsWith(QLatin1String("splash=")))
                splash << line.mid(7);
        EXPECT_EQ(splash, c.splash);
        EXPECT_EQ(value(report, QStringLiteral("feedRequests")).toInt(), c.requests);
    }
}

TEST(ProgramStart, TheImageFolderThroughItsLinkAndThePluginFolderOrTheProgramsOwn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString app = folder.filePath(QStringLiteral("app"));
    const QString pictures = folder.filePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(app));
    ASSERT_TRUE(QDir().mkpath(pictures));
    // Neither folder exists yet: the image folder is still named by its usual path, while the
    // plug-in folder falls back to the program's own. These checks must come before the link and
    // the plugins folder are made below.
    EXPECT_EQ(programImagesFolder(app), app + QStringLiteral("/Images"));
    EXPECT_EQ(programPluginFolder(app), app);
    ASSERT_TRUE(QFile::link(pictures, app + QStringLiteral("/Images")));
    EXPECT_EQ(programImagesFolder(app), pictures);
    ASSERT_TRUE(QDir().mkpath(app + QStringLiteral("/plugins")));
    EXPECT_EQ(programPluginFolder(app), app + QStringLiteral("/plugins"));
}

TEST(ProgramStart, PathsTranslationsAndPlugins)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QStringList report = startupReport(home, QString(), {}, QStringLiteral("C.UTF-8"));
    ASSERT_FALSE(report.isEmpty());
    const QString appDir = value(report, QStringLiteral("appdir"));
    EXPECT_EQ(value(report, QStringLiteral("title")), QStringLiteral("Tonemill"));
    // The project's version, with the shell's build number after it.
    EXPECT_EQ(value(report, QStringLiteral("version")).section(QLatin1Char('.'), 0, 2), QStringLiteral("0.1.0"));
    EXPECT_EQ(value(report, QStringLiteral("images")), appDir + QStringLiteral("/Images"));
    const QString spot = value(report, QStringLiteral("spotColors"));
    EXPECT_TRUE(spot.contains(QLatin1String("SpotColors"))) << spot.toStdString();
    EXPECT_TRUE(QFileInfo(spot).isDir()) << spot.toStdString();
    // Qt looks only in the program's plug-in folder, where the build links Qt's own: TIFF loads.
    EXPECT_EQ(value(report, QStringLiteral("libraryPaths")), appDir + QStringLiteral("/plugins"));
    EXPECT_EQ(value(report, QStringLiteral("tiff")), QStringLiteral("1"));
    // No warning was reported; the test with the blocked log folder expects the opposite.
    EXPECT_TRUE(value(report, QStringLiteral("box")).isEmpty());

    // The program's texts are English: a C locale (as here) asks for no translation file.
    EXPECT_EQ(value(report, QStringLiteral("language")), QStringLiteral("C"));
    const QString log = findFile(home.path(), QStringLiteral("TonemillLogger.txt"));
    QFile file(log);
    // The log has to exist and open, or the count of 0 below would prove nothing.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).count(QStringLiteral("localization file")), 0);

    // The window is reachable while it lives; the shutdown deletes the three singletons after it.
    EXPECT_EQ(value(report, QStringLiteral("mainFrameInstance")), QStringLiteral("1"));
    EXPECT_EQ(value(report, QStringLiteral("mainFrameInstanceAfter")), QStringLiteral("0"));
    EXPECT_EQ(value(report, QStringLiteral("remade")), QStringLiteral("1"));
    // The whole list is compared, so a changed order, a missing deletion or an extra one fails.
    EXPECT_EQ(report.filter(QRegularExpression(QStringLiteral("^deleted="))),
        QStringList(
            { "deleted=MainFrame", "deleted=WorkflowSettings", "deleted=StringsFactory", "deleted=KaleonSDKWrapper" }));
}

TEST(ProgramStart, OnlyALanguageOtherThanEnglishLooksForTranslationFiles)
{
    struct Case {
        const char* name;
        bool needs;
    };
    // "eng" needs translations although it begins with "en", so a plain prefix test would be
    // wrong. An empty name counts as English, like C and POSIX.
    const Case cases[] = { { "C", false }, { "POSIX", false }, { "", false }, { "en", false }, { "en_US", false },
        { "en_GB", false }, { "de_DE", true }, { "fr_FR", true }, { "zh_CN", true }, { "eng", true } };
    for (const Case& c : cases)
        EXPECT_EQ(languageNeedsTranslation(QString::fromLatin1(c.name)), c.needs) << c.name;

    // Without translation files a German start logs the program's, Qt's and Qt Base's line, each
    // once, in this order.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QStringList report = startupReport(home, QString(), {}, QStringLiteral("de_DE.UTF-8"));
    ASSERT_FALSE(report.isEmpty());
    const QString log = findFile(home.path(), QStringLiteral("TonemillLogger.txt"));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const QString folder = value(report, QStringLiteral("appdir")) + QStringLiteral("/Translations/");
    // The file names expected below contain de_DE, so stop here if the probe ran with another
    // language.
    ASSERT_EQ(value(report, QStringLiteral("language")), QStringLiteral("de_DE"));
    const QString lines[] = {
        QStringLiteral("Could not load localization file '%1Ordvane_de_DE'.").arg(folder),
        QStringLiteral("Could not load Qt localization file '%1qt_de_DE'.").arg(folder),
        QStringLiteral("Could not load Qt Base localization file '%1qtbase_de_DE'.").arg(folder),
    };
    // Starts below index 0, so a line at the very start of the log still counts. A line not found
    // gives -1, which is never greater than previous and fails too.
    int previous = -1;
    for (const QString& line : lines) {
        EXPECT_EQ(text.count(line), 1) << line.toStdString() << "\n" << text.toStdString();
        const int at = text.indexOf(line);
        EXPECT_GT(at, previous) << line.toStdString();
        previous = at;
    }
    // The phrase is in all three messages, so a total of 3 rules out a message about a fourth
    // file.
    EXPECT_EQ(text.count(QStringLiteral("localization file")), 3);
}

TEST(ProgramStart, ALogFolderThatCannotBeMadeWarnsAndTheStartGoesOn)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QStringList report = startupReport(home, QString(), [&home] {
        // A plain file where the log folder belongs.
        QDir(home.path()).mkpath(QStringLiteral(".local/state"));
        QFile blocker(home.filePath(QStringLiteral(".local/state/Tonemill")));
        // A failed assertion here leaves just the lambda: the failure is recorded, but the start
        // still takes place.
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("not a folder");
    });
    ASSERT_FALSE(report.isEmpty());
    EXPECT_FALSE(value(report, QStringLiteral("box")).isEmpty());
    // The title is there as well as the warning, so the start went on past the blocked folder.
    EXPECT_EQ(value(report, QStringLiteral("title")), QStringLiteral("Tonemill"));
}

TEST(ProgramStart, TheProgramsFoldersAndFilesAreItsUsersAlone)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const ProcessRun run = runFresh(home, QStringLiteral(VELQUOR_SCREENSHOT_PROBE));
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0);

    // Every folder of the program's own 0700, every file in them 0600.
    int files = 0;
    // Returns the entries that break the rule, so a failure names them, and counts the files it
    // looked at.
    const QStringList open = ProgramRun::openEntries(home.path(),
        { QStringLiteral(".config/Ordvane"), QStringLiteral(".config/Tonemill"), QStringLiteral(".local/share/Ordvane"),
            QStringLiteral(".local/state/Tonemill") },
        &files);
    EXPECT_EQ(open, QStringList());
    // At least six files must have been checked; without this, folders that were never made would
    // give an empty list and pass.
    EXPECT_GT(files, 5) << "the start wrote its logs, settings and data files";
    EXPECT_FALSE(findFile(home.filePath(QStringLiteral(".local/state/Tonemill")), QStringLiteral("TonemillLogger.txt"))
                     .isEmpty());
}
