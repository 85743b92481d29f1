/*
 * Starts the program and small probe programs as child processes on temporary homes and judges
 * them from outside, by exit code, running time, the picture of the window and the logs they
 * leave. Each child gets its environment from freshEnvironment(), mostly through runFresh(), which
 * waits for the end; the hand-over test starts its first instance directly because that one has to
 * keep running. State passes from run to run only through the home folder, so runs that share a
 * home see each other, and findFile() and folderState() look there afterwards.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

namespace {

struct ProcessRun {
    int exitCode = -1;
    bool finished = false;
    QString home;
};

// A new user's environment: its own HOME and runtime folder, no display.
QProcessEnvironment freshEnvironment(QTemporaryDir& home, const QString& screenshot = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    // With these gone, the program falls back to the default folders under HOME, which is where
    // findFile() searches for the log.
    for (const QString& name : env.keys())
        if (name.startsWith(QLatin1String("XDG_")))
            env.remove(name);
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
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
    // The child's error output appears in the test's own, which helps when a start fails.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    ProcessRun run;
    // After 120 seconds without an end, finished stays false, and the child is killed when the
    // QProcess goes out of scope.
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
        state << it.filePath() + QLatin1Char(' ') + QString::number(it.fileInfo().size()) + QLatin1Char(' ')
                + QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch());
    }
    // The iterator promises no order; sorted, two states are equal only if no file was added,
    // removed, resized or given a new time in between.
    state.sort();
    return state;
}

QString findFile(const QString& root, const QString& name)
{
    // The Hidden flag also lets the search enter folders whose names begin with a dot, such as
    // .local. The first match is returned, or an empty string when there is none.
    QDirIterator it(root, { name }, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

} // namespace

TEST(ProgramStart, ShowsTheMainWindowAndKeepsItsPicture)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    const QString picture = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/main-window.png");
    // A picture left by an earlier run must not be mistaken for this one's.
    QFile::remove(picture);

    const ProcessRun run = runFresh(home, QStringLiteral(VELQUOR_SCREENSHOT_PROBE), {}, picture);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);

    QImage image(picture);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 1024);
    bool varied = false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height() && !varied; y += 7)
        for (int x = 0; x < image.width() && !varied; x += 7)
            varied = image.pixel(x, y) != first;
    EXPECT_TRUE(varied) << "the window's picture is one flat colour";

    // The start made the spot-colour folder and wrote the missing translations to the main log.
    const QString log = findFile(home.path(), QStringLiteral("TonemillLogger.txt"));
    ASSERT_FALSE(log.isEmpty());
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Could not load localization file '"));
}

TEST(ProgramStart, ExitCodesOfTheGuard)
{
    struct Case {
        const char* program;
        QStringList arguments;
        int exitCode;
        bool boomLine;
    };
    const Case cases[] = {
        { VELQUOR_NOSTYLE_PROBE, {}, 255, false },
        { VELQUOR_THROW_PROBE, {}, 2, true },
        { VELQUOR_THROW_PROBE, { QStringLiteral("other") }, 2, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.arguments.join(' ').toStdString());
        // A new home for each case, so a line found in the log can only come from this case's run.
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const ProcessRun run = runFresh(home, QString::fromLatin1(c.program), c.arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Stays empty when there is no log, which is a valid outcome for the cases that expect no
        // such line.
        QByteArray text;
        const QString log = findFile(home.path(), QStringLiteral("TonemillLogger.txt"));
        QFile file(log);
        if (!log.isEmpty() && file.open(QIODevice::ReadOnly))
            text = file.readAll();
        // The line number is left open, so edits to main.cpp do not break the match.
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
    first.setProcessEnvironment(freshEnvironment(home));
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(QStringLiteral(VELQUOR_PROGRAM), QStringList());
    ASSERT_TRUE(first.waitForStarted());
    // Wait for the first program's window: its main log grows by the start-up lines.
    const qint64 before = QFileInfo(log).size();
    QElapsedTimer waited;
    waited.start();
    // A new QFileInfo is made on each pass because one object keeps the size it has read. The loop
    // ends at the first growth or after 60 seconds.
    while (QFileInfo(log).size() == before && waited.elapsed() < 60000)
        QThread::msleep(50);
    // Gives the first program time to finish its start-up lines; anything it wrote after the
    // snapshot below would be taken for the second one's.
    QThread::msleep(500);
    const QStringList logsBefore = folderState(logFolder);

    QElapsedTimer second;
    second.start();
    const ProcessRun run = runFresh(home, QStringLiteral(VELQUOR_PROGRAM));
    const qint64 took = second.elapsed();
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    // runFresh() itself would wait up to 120 seconds, so the short time has to be checked
    // separately.
    EXPECT_LT(took, 2000);
    EXPECT_EQ(folderState(logFolder), logsBefore);

    // The hand-over must leave the first program running; it does not end by itself here and is
    // therefore killed.
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}
