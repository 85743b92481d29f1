// The edition's calibration file: saved and loaded through the controller, its plain header, its
// body's dialect, and the bodies the reader refuses.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <random>

#include "CalibrationFile.h"
#include "DisplayColorSpace.h"
#include "EditionBridge.h"
#include "OrdvaneCalibrationFile.h"
#include "OrdvaneDisplayController.h"
#include "QtTestApplication.h"

using namespace ColorCalibration;

namespace {

// Initialised at namespace scope, so the application is registered during static initialisation,
// before the first test body runs.
const auto* const app = addQtApplication<QCoreApplication>("OrdvaneColorCalibration_tests");

// An unreadable path gives an empty array, just as an empty file does, so callers that need real
// content check for the header first or compare with bytes read earlier.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The exact bytes at the start of a saved file. Tests use its length to cut off the header and
// reach the scrambled body, so it must match the writer byte for byte. SN123 is part of it, which
// is why the files cut this way are written with that identifier.
const char* const kHeader = "<?xml version=\"1.0\"?>\n<?calibration_ordvane schema=\"1.0\"?>\n<?display_identifier id=\"SN123\"?>\n";

// googletest builds a new fixture for each test, so tests share neither folder, log nor controller
// state.
class OrdvaneCalibrationFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The logger is given the address of a fixture member. Attaching comes before the
        // controller is built so that messages from its construction are recorded too.
        Logger::getInstance()->attach(&log);
        controller = std::make_unique<OrdvaneDisplayController>(std::make_unique<calibtest::PacedConnection>());
        // Sends saved files to the temporary folder, which QTemporaryDir deletes when the fixture
        // is destroyed.
        controller->state().setCalibrationPath(folder.path());
    }
    void TearDown() override
    {
        // The controller goes first, while the recorder is still attached, and the recorder is
        // detached before the fixture's members are destroyed. In the other order, messages from
        // the controller's destructor would be missed.
        controller.reset();
        Logger::getInstance()->detach(&log);
    }
    // A calibration as a run leaves it: sRGB target at 120 cd/m2, a matrix, six full tables.
    void fillState(std::mt19937& random)
    {
        // The colour space must be chosen before the white point: selecting one later can discard
        // the point already set, as the CS_CUSTOM case further down relies on.
        ASSERT_TRUE(controller->stateSetColorSpace(ColorCalibrator::CS_SRGB));
        ASSERT_TRUE(controller->setWhitePoint(0.3127, 0.329));
        ASSERT_TRUE(controller->setGamma(2.2));
        ASSERT_TRUE(controller->setLuminance(120));
        ASSERT_TRUE(controller->stateSetBrightness(63));
        // The fraction is deliberate input: 45.7 is written and read back as 45, so it is cut off
        // and not rounded to 46.
        ASSERT_TRUE(controller->stateSetOptimumContrast(45.7));
        ASSERT_TRUE(controller->stateSetColorMatrix({ 0.91, -0.0512, 0.02, 0.0101, 1.1, -0.25, -1, 0, 1.5 }));
        // Both bounds are inclusive, so entries cover the whole unsigned short range and the casts
        // below lose nothing.
        std::uniform_int_distribution<int> entry(0, 65535);
        for (int c = 0; c < 3; ++c) {
            // These sizes reappear as the count attributes, 256 for input and 1024 for output,
            // that the view test compares literally.
            controller->state().preLut[c].resize(256);
            controller->state().postLut[c].resize(1024);
            for (auto& v : controller->state().preLut[c])
                v = (unsigned short)entry(random);
            for (auto& v : controller->state().postLut[c])
                v = (unsigned short)entry(random);
        }
        controller->state().uniformity = true;
    }
    // A file of the dialect whose body is the given plain text.
    QString writeBody(const QString& body)
    {
        // encrypt changes its argument in place, so it works on a copy of the caller's text.
        QString scrambled = body;
        encrypt(scrambled);
        // The name is fixed, and opening with WriteOnly truncates, so each call replaces the
        // previous body. A reader must be done with the path before the next call.
        const QString path = folder.filePath("hand.xml");
        QFile file(path);
        // EXPECT is used because the fatal ASSERT macros return without a value, which a function
        // returning QString cannot do.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(kHeader) + scrambled.toUtf8());
        return path;
    }

    QTemporaryDir folder;
    calibtest::PhaseRecorder log;
    std::unique_ptr<OrdvaneDisplayController> controller;
};

TEST_F(OrdvaneCalibrationFileTest, ASavedCalibrationLoadsBackExactly)
{
    std::mt19937 random(83);
    fillState(random);
    // A snapshot taken before saving, so the loaded values are compared with what went in, even if
    // saving were to alter the controller's state.
    CalibrationState saved;
    saved.matrix = controller->state().matrix;
    for (int c = 0; c < 3; ++c) {
        saved.preLut[c] = controller->state().preLut[c];
        saved.postLut[c] = controller->state().postLut[c];
    }
    ASSERT_TRUE(controller->stateSave("/x/y/Office.icc", "SN123"));
    // Only the profile's file name counts: its directory is dropped and .xml is added after any
    // existing extension, so Office.icc becomes Office.icc.xml and Office becomes Office.xml.
    const QString path = QDir(folder.path()).filePath("Office.icc.xml");
    ASSERT_EQ(controller->calibrationFile("/x/y/Office.icc"), path);
    EXPECT_EQ(controller->calibrationFile("/x/y/Office"), QDir(folder.path()).filePath("Office.xml"));
    const QByteArray bytes = contents(path);
    ASSERT_TRUE(bytes.startsWith(kHeader)) << bytes.left(160).toStdString();
    const QByteArray body = bytes.mid(int(strlen(kHeader)));
    // The body must not be readable as plain text, nor contain the sequence that closes a header
    // instruction.
    EXPECT_FALSE(body.contains("Calibration"));
    EXPECT_FALSE(body.contains("?>"));

    QString variant, schema, identifier;
    ASSERT_TRUE(DisplayController::readCalibrationHeader(path, variant, schema, identifier));
    EXPECT_EQ(variant, "calibration_ordvane");
    EXPECT_EQ(schema, "1.0");
    EXPECT_EQ(identifier, "SN123");

    // Another identifier gets no reader; the right one restores everything.
    OrdvaneDisplayController other(std::make_unique<calibtest::PacedConnection>());
    // The second controller shares just the folder with the first, so whatever it holds after
    // loading must have come from the file.
    other.state().setCalibrationPath(folder.path());
    EXPECT_FALSE(other.stateLoad("/x/y/Office.icc", "SN999"));
    // The message reports the values found in the file, here SN123, and not the SN999 that was
    // asked for.
    EXPECT_TRUE(log.has("No reader selected: variant='calibration_ordvane' schema='1.0', identifier='SN123'."));
    ASSERT_TRUE(other.stateLoad("/x/y/Office.icc", "SN123"));
    const CalibrationState& back = other.state();
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(back.preLut[c], saved.preLut[c]) << c;
        EXPECT_EQ(back.postLut[c], saved.postLut[c]) << c;
    }
    EXPECT_EQ(back.matrix, saved.matrix);
    EXPECT_TRUE(back.uniformity);
    EXPECT_EQ(back.profilePath, "/x/y/Office.icc");
    EXPECT_EQ(back.optimumContrast, 45);
    ASSERT_NE(back.colorSpace(), nullptr);
    EXPECT_EQ(back.colorSpace()->space(), ColorCalibrator::CS_SRGB);
    EXPECT_EQ(back.colorSpace()->gamma(), 2.2);
    EXPECT_EQ(back.colorSpace()->luminance(), 120);
    EXPECT_EQ(back.colorSpace()->brightness(), 63);
    EXPECT_EQ(back.colorSpace()->whitePointType(), 0);
    EXPECT_DOUBLE_EQ(back.colorSpace()->whitePoint().x(), 0.3127);

    // The unscrambled body: well-formed, the six tables in their order, one GammaData a line.
    QString text;
    ASSERT_TRUE(other.stateView(path, text));
    EXPECT_TRUE(text.contains("\n<GammaData item=\"5\">"));
    EXPECT_TRUE(text.contains("<ColorSpace name=\"sRGB\" gamma=\"2.2\" brightness=\"63\" luminance=\"120\" contrast=\"45\">"));
    QStringList order;
    // The space after Gamma keeps GammaData elements out of the search. Starting again at one past
    // the last match moves the loop on until indexOf returns -1.
    for (int at = text.indexOf("<Gamma "); at >= 0; at = text.indexOf("<Gamma ", at + 1))
        order << text.mid(at, text.indexOf('>', at) - at + 1);
    EXPECT_EQ(order,
        QStringList({ "<Gamma stage=\"input\" color=\"red\" count=\"256\">", "<Gamma stage=\"input\" color=\"green\" count=\"256\">",
            "<Gamma stage=\"input\" color=\"blue\" count=\"256\">", "<Gamma stage=\"output\" color=\"red\" count=\"1024\">",
            "<Gamma stage=\"output\" color=\"green\" count=\"1024\">",
            "<Gamma stage=\"output\" color=\"blue\" count=\"1024\">" }));
    // An optional check: on a machine without xmllint this block is skipped and the test still
    // passes.
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    if (!xmllint.isEmpty()) {
        const QString plain = folder.filePath("plain.xml");
        QFile out(plain);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
        // Closing flushes the buffered text, so that the separate process sees the whole file.
        out.close();
        QProcess lint;
        lint.start(xmllint, { "--noout", plain });
        ASSERT_TRUE(lint.waitForFinished(60000));
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    }
}

// Thirty random states and profile names are written, checked as raw bytes and loaded back. The
// seed is fixed, so a failing round number can be run again.
TEST_F(OrdvaneCalibrationFileTest, ScrambledBodiesNeverHoldTheHeadersEnd)
{
    std::mt19937 random(2512);
    std::uniform_int_distribution<int> length(0, 40);
    // Printable ASCII, which includes markup characters such as the ampersand, quotes and angle
    // brackets, so escaping is exercised as well.
    std::uniform_int_distribution<int> character(0x20, 0x7e);
    for (int round = 0; round < 30; ++round) {
        fillState(random);
        QString profile;
        for (int n = length(random); n > 0; --n)
            profile += QChar(character(random));
        // Text outside ASCII too: it is scrambled by its UTF-8 bytes.
        profile += QString::fromUtf8("\xc3\xa9\xe2\x82\xac?>");
        // The writer is used directly here and not through stateSave, so the profile path and
        // identifier are put into the state by hand.
        controller->state().profilePath = profile;
        controller->state().displayIdentifier = "SN123";
        // This is the name that loading /p/round.icc looks up. Every round overwrites the same
        // file.
        const QString path = QDir(folder.path()).filePath("round.icc.xml");
        std::unique_ptr<CalibrationWriter> writer(CalibrationWriter::factory(&controller->state(), "1.0"));
        ASSERT_TRUE(writer->write(path)) << round;
        const QByteArray body = contents(path).mid(int(strlen(kHeader)));
        ASSERT_FALSE(body.contains("?>")) << round;
        ASSERT_FALSE(body.contains('\0')) << round;
        OrdvaneDisplayController other(std::make_unique<calibtest::PacedConnection>());
        other.state().setCalibrationPath(folder.path());
        ASSERT_TRUE(other.stateLoad("/p/round.icc", "SN123")) << round;
        EXPECT_EQ(other.state().postLut[1], controller->state().postLut[1]) << round;
        // Surrounding blanks are lost on the way: a name starting with two spaces comes back
        // without them. The fixed ending is not blank, so only leading spaces can differ.
        EXPECT_EQ(other.state().profilePath, profile.trimmed()) << round;
    }
}

TEST_F(OrdvaneCalibrationFileTest, BadBodiesAreRefused)
{
    const QString space = "<ColorSpace name=\"sRGB\" gamma=\"2.2\" brightness=\"100\" luminance=\"120\" contrast=\"50\"/>";
    // The announced count and the number of items are separate arguments, so that a table can
    // contradict itself, for example count 256 with items 0 to 254.
    auto table = [](const char* stage, const char* color, int count, int items, const char* value = "7") {
        QString t = QStringLiteral("<Gamma stage=\"%1\" color=\"%2\" count=\"%3\">").arg(stage, color).arg(count);
        for (int i = 0; i < items; ++i)
            t += QStringLiteral("<GammaData item=\"%1\">%2</GammaData>").arg(i).arg(value);
        return t + "</Gamma>";
    };
    struct Case {
        const char* name;
        QString body;
        const char* failure;
    };
    // Each body has one defect tied to one message. Negative and huge counts come with no items,
    // yet the message names the count itself, so it is refused before items are compared with it.
    // Table names are stage and colour joined, and case matters: Red gives inputRed, which is
    // unknown.
    const Case cases[] = {
        { "one item short", "<Calibration>" + table("input", "red", 256, 255) + "</Calibration>",
            "Calibration parse error: Incorrect number of 'inputred' table items. Expected 256, found 255." },
        { "negative count", "<Calibration>" + table("input", "red", -1, 0) + "</Calibration>",
            "Calibration parse error: Bad 'count' value '-1'." },
        { "huge count", "<Calibration>" + table("input", "red", 10000000, 0) + "</Calibration>",
            "Calibration parse error: Bad 'count' value '10000000'." },
        { "capital colour", "<Calibration>" + table("input", "Red", 2, 2) + "</Calibration>",
            "Calibration parse error: Unknown gamma table 'inputRed'." },
        { "unknown colour space", "<Calibration><ColorSpace name=\"unknown\"/></Calibration>",
            "Calibration parse error: Unknown colorspace 'unknown'." },
        { "primary first", "<Calibration><Primary color=\"red\" x=\"0.64\" y=\"0.33\"/></Calibration>",
            "Calibration parse error: Colorspace has not been defined." },
        { "empty item", "<Calibration><Gamma stage=\"input\" color=\"red\" count=\"1\"><GammaData item=\"0\"></GammaData></Gamma></Calibration>",
            "Undefined GammaData content" },
        { "item out of range", "<Calibration><Gamma stage=\"input\" color=\"red\" count=\"1\"><GammaData item=\"1\">3</GammaData></Gamma></Calibration>",
            "Calibration parse error: Gamma index 1 out-of-range." },
        { "unknown element", "<Calibration><Extra/></Calibration>", "Calibration parse error: Unknown start element 'Extra'." },
        { "cut body", "<Calibration>" + space, "Calibration parse error: 4." },
        { "bad boolean", "<Calibration><Uniformity enabled=\"yes\"/></Calibration>",
            "Calibration parse error: Attribute 'enabled', expected boolean value, found 'yes'." },
        { "bad gamma", "<Calibration><ColorSpace name=\"sRGB\" gamma=\"steep\" brightness=\"1\" luminance=\"1\" contrast=\"1\"/></Calibration>",
            "Calibration parse error: Unrecognized gamma value 'steep'." },
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a message left by an earlier body cannot satisfy the
        // check below.
        log.lines.clear();
        CalibrationState state;
        OrdvaneCalibrationReader reader(writeBody(c.body));
        EXPECT_FALSE(reader.read(&state)) << c.name;
        EXPECT_TRUE(log.has(c.failure)) << c.name << ": " << log.phase(FileObserver::LOG_DEFAULT).join('\n').toStdString();
    }

    // Entries keep their low 16 bits; an upper-case kind name reads; illuminant wins over coordinates.
    CalibrationState state;
    // A body with no matrix and a single table is accepted. The reader does not insist on a
    // complete calibration, whereas the writer refuses a state without a matrix.
    OrdvaneCalibrationReader reader(writeBody("<Calibration><ColorSpace name=\"ADOBE RGB\" gamma=\"sRGB\" brightness=\"90\" "
                                              "luminance=\"Native\" contrast=\"30\"><WhitePoint illuminant=\"D50\" "
                                              "coordinates=\"Native\"/></ColorSpace>"
                                              "<Gamma stage=\"output\" color=\"blue\" count=\"2\"><GammaData item=\"0\">70000"
                                          "</GammaData><GammaData item=\"1\">-1</GammaData></Gamma></Calibration>\n"));
    ASSERT_TRUE(reader.read(&state)) << log.phase(FileObserver::LOG_DEFAULT).join('\n').toStdString();
    // 70000 - 65536 = 4464, and -1 wraps round to 65535.
    EXPECT_EQ(state.postLut[2], (std::vector<unsigned short> { 4464, 65535 }));
    ASSERT_NE(state.colorSpace(), nullptr);
    EXPECT_EQ(state.colorSpace()->space(), ColorCalibrator::CS_ADOBE_RGB);
    EXPECT_TRUE(state.colorSpace()->isSrgbGamma());
    EXPECT_TRUE(state.colorSpace()->isNativeLuminance());
    EXPECT_EQ(state.colorSpace()->whitePointType(), 2);
}

TEST_F(OrdvaneCalibrationFileTest, StatesThatCannotBeWrittenLeaveTheOldFile)
{
    std::mt19937 random(1);
    fillState(random);
    ASSERT_TRUE(controller->stateSave("/x/Keep.icc", "SN123"));
    const QString path = QDir(folder.path()).filePath("Keep.icc.xml");
    const QByteArray before = contents(path);
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* failure;
    };
    // The state is not refilled between cases, so the damage adds up: the second case runs with
    // the matrix still empty, and must report the white point all the same. Keep this in mind when
    // adding or reordering cases.
    const Case cases[] = {
        { "no matrix", [&] { controller->state().matrix.clear(); }, "Failed to get color matrix data." },
        { "white point never set",
            [&] { controller->stateSetColorSpace(ColorCalibrator::CS_CUSTOM); }, "Unknown white point type -1." },
        { "no colour space", [&] { controller->state().setColorSpace(ColorCalibrator::CS_UNKNOWN); },
            "Colorspace has not been set." },
    };
    for (const Case& c : cases) {
        log.lines.clear();
        c.spoil();
        EXPECT_FALSE(controller->stateSave("/x/Keep.icc", "SN123")) << c.name;
        EXPECT_TRUE(log.has(c.failure)) << c.name;
        // Comparing bytes shows that a refused save leaves the existing file alone, so the target
        // must not be truncated before the state is known to be writable.
        EXPECT_EQ(contents(path), before) << c.name;
    }
    for (const char* identifier : { "SN\"1", "A=B", "MyCalibration", "x?>y", "tab\there" }) {
        EXPECT_FALSE(controller->stateSave("/x/Keep.icc", identifier)) << identifier;
        EXPECT_EQ(contents(path), before) << identifier;
    }
}

// The factory reads the file once: its reader takes the body from the text the header came from,
// and a file replaced or removed after the header was read changes nothing.
TEST_F(OrdvaneCalibrationFileTest, TheFactorysReaderReadsTheBodyTheHeaderWasReadFrom)
{
    const QString seed = QStringLiteral(VELQUOR_CALIBRATION_CORPUS "/ordvane-full.xml");
    const QString path = folder.filePath("once.xml");
    // Works on a copy, because the test deletes the file and the corpus seed must survive.
    ASSERT_TRUE(QFile::copy(seed, path));
    std::unique_ptr<CalibrationReader> reader(CalibrationReader::factory(path, QString()));
    // Removed between the factory call and read, so read can succeed only from text the reader
    // already holds.
    ASSERT_TRUE(QFile::remove(path));
    CalibrationState state;
    ASSERT_TRUE(reader->read(&state)) << log.phase(FileObserver::LOG_DEFAULT).join('\n').toStdString();
    EXPECT_EQ(state.profilePath, "/x/y/Office.icc");
    EXPECT_TRUE(state.uniformity);

    // The text is handed out once: a second use reads the file as it is now.
    QString text;
    EXPECT_FALSE(reader->readText(text));
    EXPECT_TRUE(log.has(QStringLiteral("Could not open calibration file '%1'.").arg(path)));
    // QFile::copy does not overwrite an existing file, so this depends on the removal above.
    ASSERT_TRUE(QFile::copy(seed, path));
    ASSERT_TRUE(reader->readText(text));
    EXPECT_TRUE(text.contains("<Profile"));
}

TEST_F(OrdvaneCalibrationFileTest, TheFuzzCorpusSeedIsAWholeCalibration)
{
    CalibrationState state;
    OrdvaneCalibrationReader reader(QStringLiteral(VELQUOR_CALIBRATION_CORPUS "/ordvane-full.xml"));
    ASSERT_TRUE(reader.read(&state)) << log.phase(FileObserver::LOG_DEFAULT).join('\n').toStdString();
    for (int c = 0; c < 3; ++c) {
        // Four evenly spaced entries, 65535 / 3 = 21845 apart. Tables need not have the 256 or
        // 1024 entries used elsewhere. The factory test loads this seed too, so changing its
        // profile path or uniformity affects both tests.
        EXPECT_EQ(state.preLut[c], (std::vector<unsigned short> { 0, 21845, 43690, 65535 }));
        EXPECT_EQ(state.postLut[c], (std::vector<unsigned short> { 0, 21845, 43690, 65535 }));
    }
    EXPECT_TRUE(state.uniformity);
    EXPECT_EQ(state.profilePath, "/x/y/Office.icc");
}

} // namespace
