// The library log, its file observer, the measure observer's hand-over and the colour values.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <clocale>
#include <string>

#include "FileObserver.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLColorSpace.h"
#include "Kaleon/KLTesting.h"
#include "Logger.h"
#include "MacOSVersion.h"
#include "ObserverThread.h"
#include "Pacing.h"
#include "QtTestApplication.h"
#include "ScopedEnv.h"
#include "SimulatedMonitor.h"

using namespace ColorCalibration;
using namespace calibtest;

namespace {

// The tests that log share the one Logger, while their observers are locals. Each observer is
// therefore detached before it goes out of scope, or the Logger would be left with a pointer to a
// dead object.
const auto* const app = addQtApplication<QCoreApplication>("OrdvaneColorCalibration_tests");

// A file that cannot be opened reads as "<missing>" and an empty one as "", so a test can tell a
// file that was never made from one without lines.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

const QStringList kFiles = { "Compression.log", "Connection.log", "KaleonData.log", "PreLUT.log", "PostLUT.log",
    "Uniformity.log", "Default.log" };

TEST(LibraryLog, FileObserverWritesEachPhaseToItsFile)
{
    QTemporaryDir folder;
    FileObserver files;
    files.setLogDirectory(folder.path() + "/");
    EXPECT_EQ(files.logDirectory(), folder.path());
    Logger* log = Logger::getInstance();
    log->attach(&files);
    log->message(FileObserver::LOG_PRELUT, QStringLiteral("first"));
    // A phase's file is made by its first line.
    for (const QString& name : kFiles)
        EXPECT_EQ(readAll(folder.filePath(name)), name == "PreLUT.log" ? "first\n" : "<missing>") << name.toStdString();
    // In Qt's permission bits 0x0077 covers the group's and the others' read, write and execute.
    // The owner's and current user's bits lie above it and do not count here.
    EXPECT_EQ(int(QFile::permissions(folder.filePath("PreLUT.log")) & 0x0077), 0) << "its user's alone";

    // The codes are plain numbers so that the pairing of number and name is pinned: 2, 16 and 17
    // have names, and 18 must still give a line, with the number and UNKNOWN.
    log->statusMessage(2);
    log->statusMessage(16);
    log->statusMessage(17);
    log->statusMessage(18);
    // An empty byte vector still writes its header, after a blank line, with no bytes below it.
    log->message(QStringLiteral("header"), ByteVector_t {});
    // Three columns of 3, 3 and 2 values cannot be printed side by side. The line with the sizes
    // takes the place of both the header "head" and the values.
    log->message(FileObserver::LOG_ENGINE_DATA, QStringLiteral("head"), DoubleVector_t { 1, 2, 3 },
        DoubleVector_t { 1, 2, 3 }, DoubleVector_t { 1, 2 });
    log->matrixMessage(FileObserver::LOG_ENGINE_DATA, DoubleVector_t { 1, 0, 0, 0, 1, 0, 0, 0, 0.5 });
    log->detach(&files);
    EXPECT_EQ(readAll(folder.filePath("Default.log")),
        "Status code IMessageObserver::CAL_SET_LUMINANCE.\nStatus code IMessageObserver::CAL_FACTORY_PIPELINE.\n"
        "Status code IMessageObserver::CAL_FINISHING.\nStatus code 18 UNKNOWN.\n\nheader\n");
    EXPECT_EQ(readAll(folder.filePath("KaleonData.log")),
        "Size mismatch in DoubleVector: r=3, g=3, b=2\n\n3x3 color matrix ---------------------------------\n"
        "\t1.0000 \t 0.0000 \t 0.0000 \n\t0.0000 \t 1.0000 \t 0.0000 \n\t0.0000 \t 0.0000 \t 0.5000 \n");
    // Hex is padded to two digits but not cut to them: 10 gives 0x0a, 300 gives 0x12c.
    EXPECT_EQ(Logger::hex2arg(10), "0x0a");
    EXPECT_EQ(Logger::hex2arg(300), "0x12c");
    // Four decimals, filled with spaces on the right up to seven characters: 0.5000 has six and
    // gains one space, while -12.2500 has eight and stays whole.
    EXPECT_EQ(Logger::float7arg(0.5), "0.5000 ");
    EXPECT_EQ(Logger::float7arg(-12.25), "-12.2500");
}

// A controller attaches its observers again at each run: attached twice, an observer still hears
// each status once, and once detached it hears none.
TEST(LibraryLog, AnObserverAttachedAgainHearsEachStatusOnce)
{
    RecordingMessageObserver heard;
    Logger* log = Logger::getInstance();
    log->attach(&heard);
    log->attach(&heard);
    log->statusMessage(IMessageObserver::CAL_LUT_DATA_BLOCK);
    // One detach has to undo both attaches. A registration left over would add the second status
    // to the list.
    log->detach(&heard);
    log->statusMessage(IMessageObserver::CAL_LUT_DATA_BLOCK);
    EXPECT_EQ(heard.codes, QList<int>({ IMessageObserver::CAL_LUT_DATA_BLOCK }));
}

TEST(LibraryLog, ANewRunKeepsTheFilesOfTheRunBeforeAndMovesAFullOneAside)
{
    QTemporaryDir folder;
    {
        // The inner scope destroys the first observer, so the second starts as a new run does,
        // with nothing but the files on disk.
        FileObserver earlier;
        earlier.setLogDirectory(folder.path());
        earlier.update(FileObserver::LOG_DEFAULT, QStringLiteral("run one"));
        earlier.update(FileObserver::LOG_CONNECTION, QStringLiteral("run one connected"));
    }
    FileObserver files;
    files.setLogDirectory(folder.path());
    files.update(FileObserver::LOG_DEFAULT, QStringLiteral("run two"));
    EXPECT_EQ(readAll(folder.filePath("Default.log")), "run one\nrun two\n");
    EXPECT_EQ(readAll(folder.filePath("Connection.log")), "run one connected\n");

    // 16 bytes held: the next line of 9 would pass a cap of 20, so the file moves aside first.
    {
        // The observer already exists and has written when the cap is set, so the variable has to
        // be read at the write and not once at the start.
        const ScopedEnv cap("ZV_LOG_MAX_BYTES", "20");
        files.update(FileObserver::LOG_DEFAULT, QStringLiteral("run two."));
    }
    EXPECT_EQ(readAll(folder.filePath("Default.log.1")), "run one\nrun two\n");
    EXPECT_EQ(readAll(folder.filePath("Default.log")), "run two.\n");
    // The file made after the move is a new one, so its permissions are checked again.
    EXPECT_EQ(int(QFile::permissions(folder.filePath("Default.log")) & 0x0077), 0) << "its user's alone";
}

TEST(LibraryLog, EnhancedLoggingWritesIntoAMinuteFolder)
{
    QTemporaryDir folder;
    FileObserver files;
    files.setLogDirectory(folder.path());
    files.setEnhancedLogging(true);
    files.update(FileObserver::LOG_DEFAULT, QStringLiteral("line"));
    const QStringList subfolders = QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // An ASSERT, because the lines below index the first entry. The folder's name depends on the
    // clock, so only its shape is checked: five groups of two digits.
    ASSERT_EQ(subfolders.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d$").match(subfolders[0]).hasMatch());
    EXPECT_EQ(readAll(folder.filePath(subfolders[0] + "/Default.log")), "line\n");
    EXPECT_EQ(int(QFile::permissions(folder.filePath(subfolders[0])) & 0x0077), 0)
        << "a folder only its user may enter";
    EXPECT_EQ(int(QFile::permissions(folder.filePath(subfolders[0] + "/Default.log")) & 0x0077), 0);
    // Without enhanced logging the default folder is the program's log folder.
    EXPECT_TRUE(FileObserver::defaultLogFolder().startsWith(QString::fromLocal8Bit(qgetenv("XDG_STATE_HOME"))));
}

// A worker whose lines travel to the Logger's thread.
class LoggingThread : public ObserverThread {
protected:
    // Runs on the worker's own thread, so the observers must not be called from here directly. The
    // line waits until the Logger's thread handles its events.
    void run() override { Logger::getInstance()->message(QStringLiteral("from the worker")); }
};

TEST(LibraryLog, ALineOfTheWorkerArrivesOnceOnTheLoggersThread)
{
    QTemporaryDir folder;
    FileObserver files;
    files.setLogDirectory(folder.path());
    RecordingMessageObserver first;
    RecordingMessageObserver second;
    Logger* log = Logger::getInstance();
    LoggingThread worker;
    ASSERT_TRUE(log->attach(&worker));
    log->attach(&files);
    log->attach(&first);
    log->attach(&second);
    worker.start();
    ASSERT_TRUE(worker.wait(10000));
    // wait() blocks this thread without running its event loop. The worker has finished by now,
    // yet its line is still undelivered.
    EXPECT_EQ(first.count("from the worker"), 0); // not before the owner's loop runs
    // qWaitFor runs the event loop, which delivers the line. It waits for the observer attached
    // last, then the first one must hold exactly one copy too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.count("from the worker") == 1; }, 5000));
    EXPECT_EQ(first.count("from the worker"), 1);
    EXPECT_EQ(readAll(folder.filePath("Default.log")), "from the worker\n");
    log->detach(&first);
    log->detach(&second);
    log->detach(&files);
    EXPECT_TRUE(log->detach(&worker));
}

// The waits' factor reads the same in a locale of decimal commas, where the program runs for a
// German user (and the tests' second pass): "0.01" stays 0.01, not the full waits.
TEST(Pacing, TheFactorIsReadInTheCLocaleWhateverTheUsersLocale)
{
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied before the locale changes.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // Null means that the locale is not installed. The current one then stays in force and the
    // cases still run in it.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const struct {
        const char* text;
        // Text that is no number in the C locale, such as "0,01" or "fast", and numbers out of
        // range, such as -1 and 101, give the full factor 1.0. Zero is a valid factor.
        double factor;
    } cases[] = { { "0.01", 0.01 }, { "0", 0.0 }, { "2.5", 2.5 }, { "0,01", 1.0 }, { "fast", 1.0 }, { "-1", 1.0 },
        { "101", 1.0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScopedEnv pacing("VELQUOR_PACING", c.text);
        EXPECT_DOUBLE_EQ(pacingFactor(), c.factor);
    }
    // The locale belongs to the whole process, so it is put back before the skip below can leave
    // the test.
    std::setlocale(LC_NUMERIC, before.c_str());
    if (!comma)
        GTEST_SKIP() << "no de_DE.UTF-8 locale here: read in the C locale only";
}

TEST(ColorValues, ConversionsAndEngineHandles)
{
    RecordingMessageObserver log;
    Logger::getInstance()->attach(&log);
    // The sum is 95.047 + 100 + 108.883 = 303.93, so x = 95.047 / 303.93 = 0.312727 and y = 100 /
    // 303.93 = 0.329023.
    CVAL::XYZColorValue d65(std::vector<double> { 95.047, 100, 108.883 });
    CVAL::YxyColorValue yxy;
    ASSERT_TRUE(d65.convertTo(yxy));
    EXPECT_NEAR(yxy.Y(), 100, 1e-9);
    EXPECT_NEAR(yxy.x(), 0.312727, 1e-6);
    EXPECT_NEAR(yxy.y(), 0.329023, 1e-6);
    CVAL::XYZColorValue zero;
    // The target starts with values of its own to show that a failed conversion leaves them
    // untouched.
    CVAL::YxyColorValue kept(std::vector<double> { 1, 2, 3 });
    EXPECT_FALSE(zero.convertTo(kept));
    EXPECT_TRUE(log.contains("Cannot convert XYZ to Yxy when X+Y+Z == 0."));
    EXPECT_EQ(kept.coordinates(), std::vector<double>({ 1, 2, 3 }));
    CVAL::YxyColorValue flat(std::vector<double> { 100, 0.3, 0.0 });
    CVAL::XYZColorValue out;
    EXPECT_FALSE(flat.convertTo(out));
    EXPECT_TRUE(log.contains("Cannot convert Yxy to XYZ when y == 0."));
    // The way back divides by y: X = 0.3127 * 100 / 0.329 = 95.0456 and Z = (1 - 0.3127 - 0.329) *
    // 100 / 0.329 = 108.906.
    CVAL::YxyColorValue white(std::vector<double> { 100, 0.3127, 0.329 });
    ASSERT_TRUE(white.convertTo(out));
    EXPECT_NEAR(out.X(), 95.0456, 1e-4);
    EXPECT_NEAR(out.Z(), 108.906, 1e-3);

    CVAL::RgbColorValue empty;
    EXPECT_EQ(empty.R(), CVAL::ColorValue::NOT_A_COORDINATE);
    CVAL::xyColorValue one(std::vector<double> { 0.3 });
    // Setting y does not add a coordinate that the value lacks: made with one number, it still
    // answers NOT_A_COORDINATE.
    one.sety(0.3);
    EXPECT_EQ(one.y(), CVAL::ColorValue::NOT_A_COORDINATE);

    // Handles: one per value, released on the next conversion, never shared by a copy.
    const long handles = KLTestLiveHandleCount();
    {
        CVAL::YxyColorValue value(std::vector<double> { 10, 0.3, 0.3 });
        _ZVColor* a = value;
        ASSERT_NE(a, nullptr);
        // This conversion releases the handle in a, which must not be used from here on. The count
        // therefore stays one above the start.
        _ZVColor* b = value;
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(KLTestLiveHandleCount(), handles + 1);
        CVAL::YxyColorValue copy(value);
        EXPECT_EQ(KLTestLiveHandleCount(), handles + 1);
        double lab[3] = { 50, 0, 0 };
        KLStatus status = KL_SUCCESS;
        ZVColorRef labColor = ZVColorCreate(lab, 3, kZVColorSpaceLab, nullptr, &status);
        CVAL::xyColorValue xy;
        // A Lab colour does not fit an xy value: the assignment logs the mismatch and leaves 0, 0.
        // It does not take the handle over, so the test releases what it created.
        xy = labColor;
        ZVColorRelease(labColor);
        EXPECT_TRUE(log.contains("Attempt to assign color from colorspace 1 to colorspace 18."));
        EXPECT_EQ(xy.coordinates(), std::vector<double>({ 0, 0 }));
    }
    EXPECT_EQ(KLTestLiveHandleCount(), handles);

    CVAL::YxyColorValue daylight;
    // 6504 K with false gives the x of D65, 0.3127. Below, 2856 K with true gives that of
    // illuminant A, 0.4476.
    ASSERT_TRUE(daylight.fromTemperature(6504, false));
    EXPECT_NEAR(daylight.x(), 0.3127, 0.001);
    CVAL::YxyColorValue tungsten;
    ASSERT_TRUE(tungsten.fromTemperature(2856, true));
    EXPECT_NEAR(tungsten.x(), 0.4476, 0.002);
    EXPECT_FALSE(tungsten.fromTemperature(100, true));
    EXPECT_TRUE(log.contains("Could not create an illuminant from temperature"));
    // Neither the two successes nor the refused 100 K may leave a handle behind, though both
    // values are still alive.
    EXPECT_EQ(KLTestLiveHandleCount(), handles);

    QList<CVAL::CalibrationPatch> none;
    QVector<_ZVColor*> made;
    // No patches is a success with an empty result, not a failure.
    EXPECT_TRUE(CVAL::PatchVec(none).zvTargets(made));
    EXPECT_TRUE(made.isEmpty());

    unsigned major = 0;
    unsigned minor = 0;
    unsigned patch = 0;
    // The first three numbers count and the rest is ignored: 6 * 10000 + 1 * 100 + 0 = 60100. A
    // release of only two numbers is refused.
    EXPECT_TRUE(MacOSVersion::fromRelease("6.1.0-18-amd64", major, minor, patch));
    EXPECT_EQ(major * 10000 + minor * 100 + patch, 60100u);
    EXPECT_FALSE(MacOSVersion::fromRelease("6.1", major, minor, patch));
    Logger::getInstance()->detach(&log);
}

TEST(MeasureObserver, DoneChecksItsPreconditionsAndLogsTheReading)
{
    QTemporaryDir folder;
    FileObserver files;
    files.setLogDirectory(folder.path());
    RecordingMessageObserver log;
    Logger::getInstance()->attach(&log);
    Logger::getInstance()->attach(&files);
    VirtualMonitor monitor;
    ScriptedMeasureObserver observer(monitor);
    EXPECT_EQ(observer.targetNumber(), 1u);
    EXPECT_EQ(observer.targetCount(), 1u);
    CVAL::YxyColorValue reading(std::vector<double> { 120.5, 0.3127, 0.329 });
    // The checks come in a fixed order, thread first and then target, so each refusal logs the one
    // thing still lacking.
    EXPECT_FALSE(observer.done(reading));
    EXPECT_TRUE(log.contains("No thread connection."));

    CalibrateThread thread;
    EXPECT_FALSE(observer.setThread(nullptr));
    // The thread is never started: done needs it to be set, not to be running.
    EXPECT_TRUE(observer.setThread(&thread));
    EXPECT_FALSE(observer.done(reading));
    EXPECT_TRUE(log.contains("Target has not been set."));

    CVAL::RgbColorValue shown;
    shown.setValue(255, 255, 255);
    CVAL::YxyColorValue stored;
    observer.setTarget(&shown);
    EXPECT_FALSE(observer.setMeasurement(nullptr));
    // The observer is given the address of stored, and done writes the reading through it, so
    // stored has to outlive that call.
    EXPECT_TRUE(observer.setMeasurement(&stored));
    EXPECT_TRUE(observer.done(reading));
    EXPECT_EQ(stored.coordinates(), reading.coordinates());
    const QString text = "Target RGB, Measurement Yxy = 255\t255\t255\t\t120.5\t0.3127\t0.329";
    // The same text goes two ways: to the log with "done: " before it and a full stop after, and
    // bare to the engine data file.
    EXPECT_TRUE(log.contains("done: " + text + "."));
    EXPECT_EQ(readAll(QDir(folder.path()).filePath("KaleonData.log")), text + "\n");
    Logger::getInstance()->detach(&files);
    Logger::getInstance()->detach(&log);
}

} // namespace
