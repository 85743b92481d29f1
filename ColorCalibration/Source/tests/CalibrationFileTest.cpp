// The frame of calibration files, with a small dialect of the test's own for the body.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "CalException.h"
#include "CalibrationFile.h"
#include "ChildPeakMemory.h"
#include "CostlyStartTags.h"
#include "Logger.h"
#include "QtTestApplication.h"
#include "SimulatedMonitor.h"
#include "UnwrittenFiles.h"

using namespace ColorCalibration;
using namespace calibtest;

namespace {

// Initialised at namespace scope, so the addQtApplication call is made before any test body runs.
const auto* const app = addQtApplication<QCoreApplication>("OrdvaneColorCalibration_tests");

// The contrast, the matrix and the red pre-LUT, as attributes of the Calibration element.
class TestWriter : public CalibrationWriter {
public:
    using CalibrationWriter::CalibrationWriter;
    // Set by a test to make writeDocument throw after the header and the start tag were handed to
    // the XML writer, so the failure falls in the middle of a document.
    bool failBody = false;

protected:
    // The order is fixed: the header's instructions come ahead of the root element, and both
    // attributes follow the start tag directly, because QXmlStreamWriter takes attributes only
    // until the first content. TestReader::readDocument mirrors the names and the space-separated
    // lists, so a change here needs the same change there.
    void writeDocument(QXmlStreamWriter& writer) override
    {
        writeHeader(writer);
        writer.writeStartElement(CAL_ELEM_CALIBRATION);
        if (failBody)
            throw CalException(QStringLiteral("body failed"));
        writer.writeAttribute("contrast", QString::number(_state->optimumContrast));
        QStringList matrix;
        // Seventeen significant digits bring every finite double back exactly. The default of six
        // would break the exact matrix comparison in the round-trip test for values that need
        // more.
        for (double v : _state->matrix)
            matrix << QString::number(v, 'g', 17);
        writer.writeAttribute("matrix", matrix.join(' '));
        QStringList lut;
        for (unsigned short v : _state->preLut[0])
            lut << QString::number(v);
        writer.writeTextElement("PreRed", lut.join(' '));
        writer.writeEndElement();
        writer.writeEndDocument();
    }
};

class TestReader : public CalibrationReader {
public:
    using CalibrationReader::CalibrationReader;

protected:
    // Pulls tokens one by one and reacts to two start elements; the header's instructions pass
    // through the loop without effect. The state is filled as the tokens arrive, so a document
    // that breaks off halfway has already changed it when the exception is thrown.
    void readDocument(QXmlStreamReader& reader) override
    {
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == CAL_ELEM_CALIBRATION) {
                // A missing or malformed attribute gives 0 here, not an error.
                _state->optimumContrast = reader.attributes().value("contrast").toDouble();
                // The list is emptied first, so reading into a state already in use replaces its
                // matrix instead of adding nine more values.
                _state->matrix.clear();
                // Skipping empty parts makes an empty attribute yield no values; otherwise it
                // would yield one part that converts to 0.
                for (const QString& v : reader.attributes().value("matrix").toString().split(' ', Qt::SkipEmptyParts))
                    _state->matrix.push_back(v.toDouble());
            } else if (reader.isStartElement() && reader.name() == QLatin1String("PreRed")) {
                _state->preLut[0].clear();
                // readElementText moves the reader to the matching end tag, so the next readNext
                // carries on behind the element.
                for (const QString& v : reader.readElementText().split(' ', Qt::SkipEmptyParts))
                    _state->preLut[0].push_back((unsigned short)v.toUInt());
            }
        }
        // atEnd() is also true after a parse error, so a broken document leaves the loop just as a
        // complete one does. Only this check tells them apart.
        if (reader.hasError())
            throw CalException(QStringLiteral("Error parsing calibration file."));
    }
};

// A file that cannot be opened gives the same empty array as an empty file, so callers compare
// with contents that are not empty.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the path held, as WriteOnly truncates. The bytes are flushed when the QFile is
// destroyed, so the file is complete on return. A failed ASSERT leaves this helper only: the
// calling test runs on with the failure recorded.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Records the library's log for one test at a time. The logger is a shared instance that outlives
// the fixture, so the observer is detached in TearDown, before the member is destroyed. The folder
// is deleted with the fixture.
class CalibrationFileTest : public ::testing::Test {
protected:
    void SetUp() override { Logger::getInstance()->attach(&messages); }
    void TearDown() override { Logger::getInstance()->detach(&messages); }
    RecordingMessageObserver messages;
    QTemporaryDir folder;
};

// Checks the two halves of the file separately: the header must be readable as bytes, while the
// body must show neither its element name nor its numbers until the reader has decoded it.
TEST_F(CalibrationFileTest, AStateWrittenAndReadBackIsEqualAndItsHeaderIsPlain)
{
    CalibrationState state;
    state.displayIdentifier = "SN 4711-A";
    state.optimumContrast = 65;
    state.matrix = { 0.9, 0.05, 0.01, 0.02, 0.95, 0.0, 0.0, 0.01, 0.88 };
    // 65528 lies above the signed 16-bit range: a trip through a signed short would bring it back
    // as -8.
    state.preLut[0] = { 0, 1, 65528, 32767 };
    const QString path = folder.filePath("cal.xml");
    TestWriter writer(&state);
    ASSERT_TRUE(writer.write(path));
    const QByteArray bytes = contents(path);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\"?>\n<?calibration_ordvane schema=\"1.0\"?>\n"
                                 "<?display_identifier id=\"SN 4711-A\"?>\n"))
        << bytes.left(120).toStdString();
    // The search is case-sensitive, so the header's own "calibration_ordvane" does not match; only
    // an unscrambled element name in the body would.
    EXPECT_FALSE(bytes.contains("Calibration"));
    EXPECT_FALSE(bytes.contains("65528"));

    QString schema, variant, identifier;
    // The header is read without a reader object or a state, as is needed when the kind of reader
    // still has to be chosen from it.
    ASSERT_TRUE(CalibrationReader::readHeader(path, schema, variant, identifier));
    EXPECT_EQ(schema, "1.0");
    EXPECT_EQ(variant, "calibration_ordvane");
    EXPECT_EQ(identifier, "SN 4711-A");

    CalibrationState back;
    TestReader reader(path);
    ASSERT_TRUE(reader.read(&back)) << messages.lines.join('\n').toStdString();
    EXPECT_EQ(back.optimumContrast, 65);
    EXPECT_EQ(back.matrix, state.matrix);
    EXPECT_EQ(back.preLut[0], state.preLut[0]);
    QString text;
    // The same reader goes back to the file after read() and returns the decoded body, in which
    // the element name that was absent from the raw bytes appears again.
    ASSERT_TRUE(reader.readText(text));
    EXPECT_TRUE(text.contains("<Calibration contrast=\"65\""));
}

// Opening a FIFO for reading normally blocks until somebody opens it for writing, so a refusal has
// to come before the open. The same refusal must hold for a device reached through a link with an
// ordinary file name.
TEST_F(CalibrationFileTest, AFifoNobodyWritesOrADeviceIsRefusedAtOnceAsNoPlainFile)
{
    const QString fifoPath = folder.filePath("fifo.xml");
    VelquorTest::UnwrittenFifo fifo(QFile::encodeName(fifoPath).toStdString());
    ASSERT_TRUE(fifo.made());
    const QString devicePath = folder.filePath("device.xml");
    ASSERT_TRUE(QFile::link("/dev/null", devicePath));
    for (const QString& path : { fifoPath, devicePath }) {
        SCOPED_TRACE(path.toStdString());
        // The message names the path as it was given: for the link that is "device.xml", not the
        // "null" it points to.
        const QString sentence = QStringLiteral("The file %1 is not read: it is no plain file, so its size cannot be "
                                                "checked.")
                                     .arg(QFileInfo(path).fileName());
        // In a child, killed after 20 s: the old reader waited in open() for a writer.
        const ChildPeakMemory run = runInChild(
            [this, &path, &sentence] {
                // Emptied so that a message from an earlier step cannot satisfy the checks that
                // follow; the same is done again before the body is read.
                messages.lines.clear();
                QString schema, variant, identifier;
                // Each return value marks the step that went wrong: 1 the header was accepted, 2
                // it was refused without the expected sentence, 3 the body was read, 4 the body
                // was refused without the sentence. Only 0 means that both refusals came with
                // their reason.
                if (CalibrationReader::readHeader(path, schema, variant, identifier))
                    return 1;
                if (!messages.contains(sentence))
                    return 2;
                // The body's own read, as a reader made without the factory does it.
                messages.lines.clear();
                TestReader reader(path);
                QString text;
                if (reader.readText(text))
                    return 3;
                return messages.contains(sentence) ? 0 : 4;
            },
            20);
        // Checked apart from the result, so a reader that hangs is told from one that answers
        // wrongly.
        EXPECT_TRUE(run.finished) << "the reader waited on the file";
        EXPECT_EQ(run.result, 0);
    }
}

// Runs each header through readHeader, then asks the two factories for a schema they do not
// support. readHeader reports failure by returning false and logging, whereas the factories throw.
TEST_F(CalibrationFileTest, HeadersAreCheckedBeforeTheBody)
{
    struct Case {
        const char* name;
        const char* text;
        bool accepted;
        // Null for an accepted header, in which case the log is not checked.
        const char* logged;
    };
    // The two instructions may come in either order. A foreign one is an error only while they are
    // still being looked for: "other" in first place is refused, but after both have been found it
    // no longer matters. A document type with declarations is refused even though both
    // instructions follow it.
    const Case cases[] = {
        { "reverse order",
            "<?xml version=\"1.0\"?>\n<?display_identifier id=\"X1\"?>\n<?calibration_ordvane schema=\"1.0\"?>\n", true,
            nullptr },
        { "third instruction first",
            "<?xml version=\"1.0\"?>\n<?other a=\"b\"?>\n<?calibration_ordvane schema=\"1.0\"?>\n<?display_identifier "
            "id=\"X1\"?>\n",
            false, "Unknown processing instruction 'other'." },
        { "third instruction after both",
            "<?xml version=\"1.0\"?>\n<?calibration_ordvane schema=\"1.0\"?>\n<?display_identifier "
            "id=\"X1\"?>\n<?other a=\"b\"?>\n",
            true, nullptr },
        { "a document type",
            "<?xml version=\"1.0\"?>\n<!DOCTYPE Calibration [<!ENTITY a \"b\">]>\n<?calibration_ordvane "
            "schema=\"1.0\"?>\n<?display_identifier id=\"X1\"?>\n",
            false, "The XML document type declares entities, attributes or elements: such a file is not read." },
        { "an attribute list",
            "<?xml version=\"1.0\"?>\n<!DOCTYPE Calibration [<!ATTLIST Calibration v CDATA "
            "\"d\">]>\n<?calibration_ordvane schema=\"1.0\"?>\n<?display_identifier id=\"X1\"?>\n",
            false, "The XML document type declares entities, attributes or elements: such a file is not read." },
        { "no identifier", "<?xml version=\"1.0\"?>\n<?calibration_ordvane schema=\"1.0\"?>\n<Calibration/>\n", false,
            "Calibration file header not found." },
        { "no schema value",
            "<?xml version=\"1.0\"?>\n<?calibration_ordvane version=\"1.0\"?>\n<?display_identifier id=\"X1\"?>\n",
            false, "Calibration file does not contain 'schema' information." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.lines.clear();
        const QString path = folder.filePath("header.xml");
        writeFile(path, c.text);
        QString schema, variant, identifier;
        EXPECT_EQ(CalibrationReader::readHeader(path, schema, variant, identifier), c.accepted);
        // A refusal must log two lines: the particular reason and the general one that the header
        // could not be read.
        if (c.logged) {
            EXPECT_TRUE(messages.contains(c.logged)) << messages.lines.join('\n').toStdString();
            EXPECT_TRUE(messages.contains("Error reading calibration header."));
        }
    }

    // Schema 2.0, or another monitor's file, has no reader.
    const QString path = folder.filePath("schema.xml");
    writeFile(
        path, "<?xml version=\"1.0\"?>\n<?calibration_ordvane schema=\"2.0\"?>\n<?display_identifier id=\"X1\"?>\n");
    // The empty string and the file's own identifier must both end in the same refusal, so here
    // the schema alone decides. The message quotes the identifier found in the file, which is why
    // it says 'X1' even when the expected one is empty.
    for (const QString& expected : { QString(), QStringLiteral("X1") }) {
        try {
            // The factory is expected to throw, so the delete matters only if it wrongly returns a
            // reader; that object is then freed and the failure recorded.
            delete CalibrationReader::factory(path, expected);
            ADD_FAILURE() << "a reader for schema 2.0";
        } catch (const CalException& e) {
            EXPECT_EQ(e.message(), "No reader selected: variant='calibration_ordvane' schema='2.0', identifier='X1'.");
        }
    }
    try {
        delete CalibrationWriter::factory(nullptr, "2.0");
        ADD_FAILURE() << "a writer for schema 2.0";
    } catch (const CalException& e) {
        EXPECT_EQ(e.message(), "CalibrationWriter::factory() failed.");
    }
}

// The header and the body are each refused from the text, before a reader parses the subset or
// the start tag; the same header and body without them read.
TEST_F(CalibrationFileTest, CostlySubsetsAndStartTagsAreRefusedBeforeAnyParse)
{
    const std::string header
        = "<?xml version=\"1.0\"?>\n<?calibration_ordvane schema=\"1.0\"?>\n<?display_identifier id=\"X1\"?>\n";
    const std::string plainHeader = header + "<Calibration/>\n";
    const std::string plainBody = "<Calibration><Profile/></Calibration>\n";
    const QString path = folder.filePath("costly.xml");
    // An empty reason marks an entry that must be read. This first one is the control: without it,
    // a reader that refused everything would pass the rest.
    std::vector<VelquorTest::CostlyTag> headers { { "the plain file", plainHeader, "" } };
    // The loop variable is a non-const reference so that each entry, some with large documents,
    // can be moved into the list instead of copied.
    for (auto& costly : VelquorTest::costlyMarkup(plainHeader, "Calibration"))
        headers.push_back(std::move(costly));
    // Beyond the size bound, whatever it holds.
    const std::string tooLarge
        = "Calibration file '" + path.toStdString() + "' is larger than 4 MB: such a file is not read.";
    headers.push_back({ "8 MB of wide tags", VelquorTest::withWideTags(plainHeader), tooLarge });
    for (const auto& costly : headers) {
        SCOPED_TRACE(costly.what);
        messages.lines.clear();
        writeFile(path, QByteArray::fromStdString(costly.document));
        QString schema, variant, identifier;
        // The expected result follows from the entry itself: true exactly when no reason is given.
        EXPECT_EQ(CalibrationReader::readHeader(path, schema, variant, identifier), costly.reason.empty());
        if (!costly.reason.empty()) {
            EXPECT_TRUE(messages.contains(QString::fromStdString(costly.reason)))
                << messages.lines.join('\n').toStdString();
        }
    }
    // Behind a plain header, in the body the reader decodes.
    std::vector<VelquorTest::CostlyTag> bodies { { "the plain body", plainBody, "" } };
    for (auto& costly : VelquorTest::costlyMarkup(plainBody, "Calibration"))
        bodies.push_back(std::move(costly));
    bodies.push_back({ "8 MB of wide tags", VelquorTest::withWideTags(plainBody), tooLarge });
    for (const auto& costly : bodies) {
        SCOPED_TRACE(costly.what);
        messages.lines.clear();
        QString body = QString::fromStdString(costly.document);
        // Scrambled in place, and the body only: the header in front stays plain text, as
        // readHeader needs it.
        encrypt(body);
        // The size is taken from the UTF-8 bytes of the file, not from the characters of the body,
        // since the bound applies to the file.
        const QByteArray bytes = QByteArray::fromStdString(header) + body.toUtf8();
        writeFile(path, bytes);
        // The scrambled body takes up to twice the bytes: the largest subsets pass the bound then.
        const std::string reason = bytes.size() > CalibrationReader::kMaxFileSize ? tooLarge : costly.reason;
        CalibrationState state;
        // read() turns the refusal into a false result and a log line; an exception escaping here
        // would fail the test.
        EXPECT_EQ(TestReader(path).read(&state), reason.empty());
        if (!reason.empty()) {
            EXPECT_TRUE(messages.contains(QString::fromStdString(reason))) << messages.lines.join('\n').toStdString();
        }
    }
}

// A write can fail on the identifier or later in the body. In both cases write() must return false
// and the earlier file must keep its exact bytes, so a half-written document never takes its
// place.
TEST_F(CalibrationFileTest, AFailedWriteLeavesTheOldFile)
{
    const QString path = folder.filePath("old.xml");
    writeFile(path, "the old calibration");
    // Within the header the quote would end the id value early, and "?>" would end the whole
    // instruction; the equals sign and the tab are refused as well.
    for (const char* identifier : { "A\"B", "A=B", "A?>B", "tab\there" }) {
        CalibrationState state;
        state.displayIdentifier = identifier;
        TestWriter writer(&state);
        EXPECT_FALSE(writer.write(path)) << identifier;
        EXPECT_TRUE(messages.contains("Calibration not saved."));
        EXPECT_EQ(contents(path), "the old calibration") << identifier;
    }
    CalibrationState state;
    // An acceptable identifier, so that the failure below can come only from the body.
    state.displayIdentifier = "SN1";
    TestWriter writer(&state);
    writer.failBody = true;
    EXPECT_FALSE(writer.write(path));
    EXPECT_TRUE(messages.contains("body failed"));
    EXPECT_EQ(contents(path), "the old calibration");
}

TEST_F(CalibrationFileTest, TheScramblerGivesEveryTextBack)
{
    for (const QString& text : { QStringLiteral("<Calibration a=\"1\"?>\n</Calibration>\n"),
             QStringLiteral("Grüße, 色, \u00ff\u0101 ?> ?\?>>"), QString() }) {
        QString scrambled = text;
        encrypt(scrambled);
        // The scrambled text may hold neither "?>", which ends an XML processing instruction, nor
        // a null character.
        EXPECT_FALSE(scrambled.contains("?>"));
        EXPECT_FALSE(scrambled.contains(QChar(0)));
        // The detour through UTF-8 repeats what the body goes through in a file. A scrambled
        // character that UTF-8 cannot carry, such as a lone surrogate, would be replaced on the
        // way and the text would not come back.
        QString back = QString::fromUtf8(scrambled.toUtf8());
        decrypt(back);
        EXPECT_EQ(back, text);
    }
    CalibrationState state;
    // Surrounding blanks are dropped and a closing slash is added; the second call shows that a
    // path already ending in a slash gets no second one.
    state.setCalibrationPath("  /tmp/cal  ");
    EXPECT_EQ(state.calibrationPath(), "/tmp/cal/");
    state.setCalibrationPath("/tmp/cal/");
    EXPECT_EQ(state.calibrationPath(), "/tmp/cal/");
}

class StateSaveTest : public CalibrationFixture {
protected:
    QTemporaryDir folder;
};

TEST_F(StateSaveTest, TheControllerRefusesWhatCannotBeStored)
{
    EXPECT_FALSE(controller->stateSave("", "SN1"));
    EXPECT_TRUE(messages.contains("Profile filename is empty."));
    EXPECT_FALSE(controller->stateSave("profile.icc", "SN\"1"));
    EXPECT_TRUE(messages.contains("Display identifier 'SN\"1' cannot be stored."));
    EXPECT_FALSE(controller->stateLoad("", "SN1"));
    // Without a target colour space there is nothing the dialect can store.
    controller->state().setCalibrationPath(folder.path());
    controller->state().setColorSpace(ColorCalibrator::CS_UNKNOWN);
    EXPECT_FALSE(controller->stateSave("profile.icc", "SN1"));
    EXPECT_TRUE(messages.contains("Colorspace has not been set."));
    // The refusal must come before anything is created under the profile's name with ".xml"
    // appended.
    EXPECT_FALSE(QFile::exists(folder.filePath("profile.icc.xml")));
}

TEST_F(StateSaveTest, TheStateKeepsItsValuesWhenGivenOnesOutOfRange)
{
    struct Case {
        double contrast;
        bool accepted;
    };
    ASSERT_TRUE(controller->stateSetOptimumContrast(57.9));
    // Both limits are allowed values. The cases build on each other: 0 and then 100 are stored,
    // after which 100.5 and -0.1 are refused and the state stays at 100.
    for (const Case& c : { Case { 0, true }, Case { 100, true }, Case { 100.5, false }, Case { -0.1, false } }) {
        SCOPED_TRACE(c.contrast);
        messages.lines.clear();
        const double before = controller->state().optimumContrast;
        EXPECT_EQ(controller->stateSetOptimumContrast(c.contrast), c.accepted);
        EXPECT_EQ(controller->state().optimumContrast, c.accepted ? c.contrast : before);
        EXPECT_EQ(
            messages.contains(QStringLiteral("Contrast setting %1 is out-of-range.").arg(c.contrast)), !c.accepted);
    }
    controller->stateSetOptimumContrast(57.9);
    double contrast = 0;
    EXPECT_TRUE(controller->stateOptimumContrast(contrast));
    // The state itself holds the fraction, but this getter cuts it off: 57.9 is read as 57, not
    // rounded to 58.
    EXPECT_EQ(contrast, 57);

    // A new state holds no matrix: reading it reports the count it found.
    std::vector<double> out { 7 };
    EXPECT_FALSE(controller->stateColorMatrix(out));
    EXPECT_TRUE(messages.contains("Color matrix size error: expected 9, got 0."));
    EXPECT_EQ(out, std::vector<double> { 7 });
    const std::vector<double> identity { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    ASSERT_TRUE(controller->stateSetColorMatrix(identity));
    // Eight values are refused as a whole, and the read below still finds the identity.
    EXPECT_FALSE(controller->stateSetColorMatrix(std::vector<double>(8, 0.5)));
    EXPECT_TRUE(messages.contains("Color matrix size error: expected 9, got 8."));
    EXPECT_TRUE(controller->stateColorMatrix(out));
    EXPECT_EQ(out, identity);

    // A number without a named colour space does not leave the previous choice in place: the state
    // falls back to CS_UNKNOWN, with which stateSave refuses to store.
    controller->state().setColorSpace(ColorCalibrator::eDisplayColorSpace(12));
    EXPECT_TRUE(messages.contains("ERROR"));
    EXPECT_TRUE(messages.contains("Unsupported colorspace 12."));
    EXPECT_EQ(controller->stateColorSpace(), ColorCalibrator::CS_UNKNOWN);
}

} // namespace
