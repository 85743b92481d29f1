// The CxF3 stream base: files written through a temporary file, read whole and refused when they
// are not plain files of a sane size; colours, object types and the logged failures.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "ColorToolsLogger.h"
#include "CxfIO.h"
#include "EngineWrapperTestSupport.h"
#include "ILogMessageObserver.h"
#include "Kaleon/KLColor.h"
#include "LogLines.h"
#include "LogStream.h"

namespace {

// Gives the test the stream handle to fill.
class TestIO : public CxfIO {
public:
    using CxfIO::CxfIO;
    ZVStreamHandle handle() const { return stream; }
};

// Attaches a line collector to the logger's shared stream 0 for the length of a test, so that a
// test can check both what was logged and that nothing was. The temporary folder and path() come
// from the base fixture.
class CxfIOTest : public EngineWrapperTest {
protected:
    void SetUp() override
    {
        EngineWrapperTest::SetUp();
        ZVCT::ColorToolsLogger::getInstance();
        log = ZVCT::ColorToolsLogger::getStream(0);
        log->attach(&lines);
    }
    void TearDown() override
    {
        // The stream is shared and outlives the fixture, while the collector is a member of it.
        // Left attached, the stream would go on writing to a destroyed object in the next test.
        log->detach(&lines);
        EngineWrapperTest::TearDown();
    }
    // The one error line logged since the last call, without its position.
    QString lastError()
    {
        // If several lines were logged since the last take, the last one is returned and the
        // others are dropped with it.
        const QStringList got = lines.take();
        if (got.isEmpty())
            return QStringLiteral("<none>");
        const QString& line = got.last();
        const int split = line.indexOf(QLatin1String(" : "));
        // The 3 is the length of " : ", so "somewhere : CxF3 failed" gives "CxF3 failed". The
        // first separator decides, and a line without one comes back whole.
        return split < 0 ? line : line.mid(split + 3);
    }
    // A document with n CMYK targets and attributes.
    void fill(TestIO& io, int n)
    {
        std::vector<ZVColorRef> colors;
        for (int i = 0; i < n; ++i) {
            // The first channel is the loop index, so the targets differ: n = 3 gives 0, 1 and 2
            // there, with the other three channels constant.
            const double v[4] = { double(i), 10, 20, 30.5 };
            colors.push_back(ZVColorCreate(v, 4, kZVColorSpaceCMYK, nullptr, nullptr));
        }
        EXPECT_TRUE(io.addColors(colors.data(), unsigned(n), QStringLiteral("Target"), nullptr));
        // The test's references go as soon as the call returns. The targets are still found and
        // written later, so the document does not lean on the caller's references.
        for (ZVColorRef c : colors)
            ZVColorRelease(c);
        ZVNameValueMapRef map = ZVNameValueMapCreate(nullptr);
        ZVUniStringRef k = ZVUniStringCreate("Chart"), v = ZVUniStringCreate("Grün");
        ZVNameValueMapAddValue(map, k, v, nullptr);
        ZVUniStringRelease(k);
        ZVUniStringRelease(v);
        EXPECT_TRUE(io.addCustomAttributes(map));
        ZVNameValueMapRelease(map);
    }
    static QByteArray bytes(const QString& file)
    {
        QFile f(file);
        // A file that cannot be opened gives the same empty array as an empty file, so a
        // comparison with expected contents fails in both cases.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    LogStream* log = nullptr;
    LogLines lines;
};

TEST_F(CxfIOTest, WritesThroughATemporaryFileAndReadsBack)
{
    const QString file = path(QStringLiteral("chart.cxf"));
    {
        TestIO io(log);
        fill(io, 3);
        // POSIX offers no plain query for the mask: umask() sets a new one and returns the old, so
        // the second call puts it straight back. With a mask of 022 the new file must show 0666 &
        // ~022 = 0644.
        const mode_t mask = umask(022);
        umask(mask);
        ASSERT_TRUE(io.write(file));
        const QByteArray written = bytes(file);
        EXPECT_TRUE(written.startsWith("<?xml")) << "no byte-order mark";
        struct stat info { };
        ASSERT_EQ(stat(file.toLocal8Bit().constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
        // 0640 cannot come from 0666 and a usual mask of 022, so finding it after the second write
        // shows that the replaced file's mode was carried over to the new one.
        ASSERT_EQ(chmod(file.toLocal8Bit().constData(), 0640), 0);
        ASSERT_TRUE(io.write(file));
        ASSERT_EQ(stat(file.toLocal8Bit().constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0640u);
        // After two writes the listing holds the target alone, so no temporary file is left beside
        // it under a visible name.
        EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList { QStringLiteral("chart.cxf") });
    }
    TestIO reader(log);
    reader.filePath = file;
    // Both sources are set before readFile() is called without an argument. This text is not XML,
    // so parsing it instead of the file would make the read fail.
    reader.cxfText = QStringLiteral("not read: the path wins");
    ASSERT_TRUE(reader.readFile());
    ZVColorRef* colors = nullptr;
    unsigned count = 0;
    EXPECT_TRUE(reader.getColors(QStringLiteral("Target"), kZVColorSpaceCMYK, colors, count, false));
    EXPECT_EQ(count, 3u);
    EXPECT_TRUE(reader.readText().startsWith("<?xml"));
    QStringList types;
    EXPECT_TRUE(reader.objectTypes(types));
    // The three targets share one object type, which is listed once.
    EXPECT_EQ(types, QStringList { QStringLiteral("Target") });
    QString creator, application, version, text;
    ASSERT_TRUE(CxfIO::getVersionInfo(file, creator, application, version, text));
    EXPECT_EQ(creator, QStringLiteral("Zevrin - Kaleon"));
    EXPECT_TRUE(application.isEmpty());
    EXPECT_TRUE(lines.take().isEmpty());
}

TEST_F(CxfIOTest, FailedWritesLeaveTheOldFile)
{
    const QString file = path(QStringLiteral("kept.cxf"));
    {
        // The scope closes the file and so flushes it, which puts the old contents on disk before
        // the write under test starts.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    TestIO io(log);
    fill(io, 1);
    // The injected failure hits one call and is then used up. That is why writeString() below
    // succeeds on the same document, and why it has to be armed again for the second check.
    KLTestFailNextCall("ZVCxf3WriteStream", KL_MEM_ALLOC_ERROR);
    EXPECT_FALSE(io.write(file));
    EXPECT_EQ(lastError(), QStringLiteral("Could not get cxf stream"));
    EXPECT_EQ(bytes(file), QByteArray("old contents"));
    EXPECT_TRUE(io.writeString().isEmpty() == false);

    KLTestFailNextCall("ZVCxf3WriteStream", KL_MEM_ALLOC_ERROR);
    EXPECT_TRUE(io.writeString().isEmpty());
    // The same engine failure is reported differently here: writeString() logs the engine's code
    // and message, while write() above logs a fixed text.
    EXPECT_EQ(lastError(), QStringLiteral("CxF3 write failed. error code: 26\n error message: Injected failure"));

    const QString missingFolder = path(QStringLiteral("no/such/folder.cxf"));
    EXPECT_FALSE(io.write(missingFolder));
    EXPECT_EQ(lastError(), QStringLiteral("CxF3 file open failed.\nfile: ") + missingFolder);
    // The static failure text holds the system's reason for the last write, and the next
    // successful write empties it.
    EXPECT_EQ(CxfIO::lastWriteFailure(), QStringLiteral("No such file or directory"));
    EXPECT_TRUE(io.write(file));
    EXPECT_TRUE(CxfIO::lastWriteFailure().isEmpty());
    // Root is not bound by the folder's permission bits, so the refusal expected here would not
    // happen for it.
    if (geteuid() != 0) {
        const QString locked = path(QStringLiteral("locked"));
        ASSERT_TRUE(QDir().mkdir(locked));
        const QString inside = locked + QStringLiteral("/file.cxf");
        QFile f(inside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
        f.close();
        // The folder loses its write permission while the file inside stays writable. No temporary
        // file can be made there, and the write must then fail instead of overwriting the file in
        // place.
        ASSERT_EQ(chmod(locked.toLocal8Bit().constData(), 0555), 0);
        EXPECT_FALSE(io.write(inside));
        EXPECT_EQ(bytes(inside), QByteArray("kept"));
        // Without write permission the folder's contents could not be deleted when the temporary
        // folder is cleaned up.
        chmod(locked.toLocal8Bit().constData(), 0755);
    }
}

TEST_F(CxfIOTest, ReadingKeepsTheTextAndReportsTheParse)
{
    TestIO io(log);
    // With neither a path nor a text set, the read fails quietly and logs nothing.
    EXPECT_FALSE(io.readFile());
    EXPECT_TRUE(lines.take().isEmpty());

    const QString file = path(QStringLiteral("broken.cxf"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The explicit length is needed because the array would otherwise end at the NUL: 13
        // characters, the NUL and "after" make 19 bytes. The reads below must stop at the NUL and
        // return the first 13.
        f.write(QByteArray("<CxF>unclosed\0after", 19));
    }
    EXPECT_FALSE(io.readFile(file));
    EXPECT_EQ(io.readText(), QByteArray("<CxF>unclosed"));
    EXPECT_EQ(lastError(), QStringLiteral("CxF3 parse failed.\nfile: %1\nerror: %2").arg(file).arg(KL_BAD_VALUE));
    QString text;
    // This reads the text without parsing it, so the file that failed above succeeds here.
    EXPECT_TRUE(CxfIO::readTextFile(file, text));
    EXPECT_EQ(text, QStringLiteral("<CxF>unclosed"));

    EXPECT_FALSE(io.readString(QStringLiteral("<nope/>")));
    EXPECT_EQ(lastError(), QStringLiteral("CxF3 parse failed. Error: %1").arg(KL_BAD_VALUE));
    // Parsing a string leaves the text kept from the last file read as it was.
    EXPECT_EQ(io.readText(), QByteArray("<CxF>unclosed"));

    EXPECT_FALSE(io.readFile(path(QStringLiteral("missing.cxf"))));
    EXPECT_EQ(lastError(), QStringLiteral("CxF3 file open failed.\nfile: ") + path(QStringLiteral("missing.cxf")));
}

TEST_F(CxfIOTest, FifosAndHugeFilesAreRefusedUnread)
{
    // A plain blocking open of a pipe that has no writer waits forever, so a reader that did not
    // refuse it would hang the test.
    const QString fifo = path(QStringLiteral("pipe.cxf"));
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString sparse = path(QStringLiteral("sparse.cxf"));
    {
        const int fd = ::open(sparse.toLocal8Bit().constData(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        // ftruncate sets the length to 2 GiB, 32 times the 64 MB bound, without writing data. The
        // cast comes before the shift because 2 << 30 does not fit a 32-bit int.
        ASSERT_EQ(ftruncate(fd, off_t(2) << 30), 0);
        ::close(fd);
    }
    for (const QString& file : { fifo, sparse }) {
        TestIO io(log);
        EXPECT_FALSE(io.readFile(file));
        // A file past the size bound is refused as such; a pipe is no file to read at all.
        EXPECT_EQ(lastError(),
            file == sparse ? QStringLiteral("The file sparse.cxf is not read: it is larger than 64 MB, far beyond any "
                                            "chart's measurements.")
                           : QStringLiteral("CxF3 file open failed.\nfile: ") + file);
        QString text = QStringLiteral("untouched");
        EXPECT_FALSE(CxfIO::readTextFile(file, text));
        EXPECT_EQ(text, QStringLiteral("untouched"));
    }
}

TEST_F(CxfIOTest, ColoursAndObjectTypes)
{
    TestIO io(log);
    fill(io, 2);
    ZVColorRef* colors = nullptr;
    unsigned count = 0;
    // The last argument decides whether a missing object type is acceptable: with true the call
    // succeeds with no colours and no log line, with false it fails and logs KL_NOT_PRESENT.
    EXPECT_TRUE(io.getColors(QStringLiteral("Missing"), kZVColorSpaceCMYK, colors, count, true));
    EXPECT_EQ(colors, nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(lines.take().isEmpty());
    EXPECT_FALSE(io.getColors(QStringLiteral("Missing"), kZVColorSpaceCMYK, colors, count, false));
    EXPECT_EQ(lastError(),
        QStringLiteral("Error reading colors.\n    ObjectType: Missing\n         Error: %1").arg(KL_NOT_PRESENT));
    // The flag excuses a missing type, not a wrong colour space: "Target" exists but holds CMYK,
    // so asking for RGB fails even with true.
    EXPECT_FALSE(io.getColors(QStringLiteral("Target"), kZVColorSpaceRGB, colors, count, true));
    EXPECT_EQ(lastError(), QStringLiteral("Error getting color space '5'.\n    ObjectType: Target\n         Error: 0"));

    QList<ZVColorSpace> wanted { kZVColorSpaceRGB, kZVColorSpaceLab };
    QStringList names;
    EXPECT_FALSE(io.objectTypes(wanted, names));
    EXPECT_EQ(lastError(), QStringLiteral("CxF3: No colors found.\n"));
    // The result tells whether the list has entries afterwards, not whether this call found some.
    // Nothing matches RGB or Lab here either, yet the name already in the list makes it succeed.
    names << QStringLiteral("Given");
    EXPECT_TRUE(io.objectTypes(wanted, names));
    wanted << kZVColorSpaceCMYK;
    names.clear();
    EXPECT_TRUE(io.objectTypes(wanted, names));
    EXPECT_EQ(names, QStringList { QStringLiteral("Target") });

    ZVProfileDisplayParamsRef params = ZVProfileDisplayParamsCreate(nullptr);
    EXPECT_FALSE(io.getDisplayProfileParams(params));
    EXPECT_EQ(lastError(), QStringLiteral("Error reading parameters.\n    Error: %1").arg(KL_NOT_PRESENT));
    ZVProfileDisplayParamsRelease(params);

    EXPECT_EQ(CxfIO::channelCount(kZVColorSpaceLab), -1);
    EXPECT_EQ(CxfIO::channelCount(kZVColorSpaceSpectral), -1);
    EXPECT_EQ(CxfIO::channelCount(kZVColorSpace8Color), 8);
    const double values[] = { 1, 2, 3 };
    EXPECT_EQ(CxfIO::toList(values, 2), (QList<double> { 1, 2 }));
}

TEST_F(CxfIOTest, RefusedColoursAreLoggedWithTheEngineMessage)
{
    TestIO io(log);
    KLTestFailNextCall("ZVCxf3AddColors", KL_BAD_PARAMETER);
    EXPECT_FALSE(io.addColors(nullptr, 0, QStringLiteral("Target"), nullptr));
    EXPECT_EQ(lastError(),
        QStringLiteral("CxfIO::addColors: ZVCxf3AddColors() failed. Error Code: 27\n    Error Msg: Injected failure"));
    // Armed before the object is made, since its stream is opened on construction. The calls below
    // go on failing after the injection is used up, so the object does not try to open again.
    KLTestFailNextCall("ZVCxf3OpenStream", KL_MEM_ALLOC_ERROR);
    TestIO without(log);
    EXPECT_FALSE(without.write(path(QStringLiteral("x.cxf"))));
    EXPECT_EQ(lastError(),
        QStringLiteral("CxF3 file must be opened first.\nfile: %1\nerror: 0").arg(path(QStringLiteral("x.cxf"))));
    EXPECT_FALSE(without.readString(QStringLiteral("<x/>")));
    EXPECT_EQ(lastError(), QStringLiteral("CxF3 file must be opened first."));
    EXPECT_FALSE(without.addCustomAttributes(nullptr));
    EXPECT_EQ(lastError(), QStringLiteral("CxF3 file must be opened first. Error: 0"));
    // x.cxf was not written, yet the message is about the stream: that check comes before the file
    // is opened.
    EXPECT_FALSE(without.readFile(path(QStringLiteral("x.cxf"))));
    EXPECT_EQ(lastError(), QStringLiteral("CxF3 file must be opened first.\nfile: ") + path(QStringLiteral("x.cxf")));
}

} // namespace
