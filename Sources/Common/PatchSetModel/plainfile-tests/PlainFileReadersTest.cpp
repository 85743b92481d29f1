// Every reader of a file the user names, or of one the program keeps, on what is no plain file and
// on a file that grows while it is read: each reads in a child process, killed on its timeout, so
// a reader that waits fails here instead of hanging the run.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <thread>

#include "CGATSFile.h"
#include "CGATSIT8CIELabFile.h"
#include "CGATSOptionsInfo.h"
#include "CGATSWrapper.h"
#include "ChartWrapperTestSupport.h"
#include "ChildPeakMemory.h"
#include "DDCBlockedDisplays.h"
#include "DisplayQATrendingFile.h"
#include "FileSave/PlainFileQt.h"
#include "GamutDescription.h"
#include "GzipText.h"
#include "Host/HostRaster.h"
#include "HostPrinting/TiffToPostScript.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLEditableProfile.h"
#include "Kaleon/KLImage.h"
#include "Kaleon/KLLinkReader.h"
#include "Kaleon/KLProfile.h"
#include "Kaleon/KLString.h"
#include "LineTokenizer.h"
#include "MatrixXMLParser.h"
#include "PatchSetEditorModel.h"
#include "PatchSetModel.h"
#include "PatchSubsetProxies.h"
#include "PictureFormat/ScaledPicture.h"
#include "TabDelimitedFileReader.h"
#include "TargetImage.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "UnwrittenFiles.h"
#include "WorkflowModel.h"

using namespace ChartWrapperTest;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);
const QString kTrendDisplay = QStringLiteral("DISPLAY-1");

// The tab-delimited reader on an RGB chart: the patch count, or -1 when the file is not taken.
int readTabDelimited(const QString& path, QString* refusal = nullptr)
{
    TestChartInfo chart;
    chart.setColorSpace(0);
    TestChartInfo reference;
    reference.setColorSpace(0);
    TabDelimitedFileReader reader(&chart, TabDelimitedInfo());
    const int result = reader.loadFile(path, reference, nullptr);
    if (refusal)
        *refusal = reader.refusal();
    return result == TabDelimitedFileReader::kLoaded ? chart.patches().size() : -1;
}

// The printer patch set step's load of a CGATS patch set.
int readPatchSet(const QString& path)
{
    WorkflowModel::setCurrentWorkflowType(6, 1);
    TestChartWrapper wrapper;
    TestChartInfo chart;
    chart.setColorSpace(1);
    PatchSetModel model { &wrapper, nullptr, &chart };
    RecordedPrompts prompts;
    const bool loaded = model.loadPatchSetFile(path);
    WorkflowModel::resetForTests();
    return loaded ? chart.patchCount() : -1;
}

int readIt8Reference(const QString& path)
{
    CGATSIT8CIELabFile reader;
    QList<ZVCT::Patch> patches;
    return reader.readReference(path, patches) == CGATSFile::ReadOk ? patches.size() : -1;
}

// The version check every CGATS road starts with (patch sets, measurements, references).
int readCgatsVersion(const QString& path)
{
    CGATSOptionsInfo options;
    std::unique_ptr<CGATSFile> reader(CGATSFile::createFromFile(path, options));
    return reader ? options.SelectedCGATSVersion : -1;
}

// The patch-set editor's load of a file under the name path has, as its page and its drop hand it
// over; filter picks the tab-delimited reader for a .txt.
int readInEditor(const QString& path, const QString& filter = QString())
{
    WorkflowModel::setCurrentWorkflowType(26, 1);
    PatchSetEditorModel editor(nullptr);
    editor.testChartInfo().setColorSpace(1);
    RecordedPrompts prompts;
    const bool loaded = editor.loadPatchSetFile(path, filter);
    WorkflowModel::resetForTests();
    return loaded ? 0 : -1;
}

// The engine's call on a path, as the program makes it: 0 when it gave something, else -1.
template <typename Call> int onEnginePath(const QString& path, Call call)
{
    ZVUniStringRef name = ZVUniStringCreate(path.toUtf8().constData());
    const bool taken = call(name);
    ZVUniStringRelease(name);
    return taken ? 0 : -1;
}

int readEngineImage(const QString& path, bool fitting)
{
    return onEnginePath(path, [fitting](ZVUniStringRef name) {
        KLStatus status = KL_SUCCESS;
        ZVKaleonImageRef image = fitting ? ZVKaleonImageCreateFromFileFittingIn(name, 64, 64, 0, &status)
                                         : ZVKaleonImageCreateFromFile(name, 0, &status);
        ZVKaleonImageRelease(image);
        return image != nullptr;
    });
}

int readEngineProfile(const QString& path)
{
    return onEnginePath(path, [](ZVUniStringRef name) {
        KLStatus status = KL_SUCCESS;
        ZVProfileRef profile = ZVProfileFromPathCreate(name, &status);
        ZVProfileRelease(profile);
        return profile != nullptr;
    });
}

int readBlockedDisplays(const QString& path)
{
    return DDCBlockedDisplays::isBlockedIn(path, QStringLiteral("Studio 27")) ? 0 : -1;
}

int readPicture(const QString& path)
{
    pictureformat::Picture picture;
    QString why;
    return pictureformat::readScaled(path, QSize(64, 64), picture, &why) ? 0 : -1;
}

struct Reader {
    const char* name;
    // The name the file takes, and the log that says why it is refused (none: the reader refuses
    // without a sentence of its own for what is no plain file).
    const char* fileName;
    const char* log;
    // Anything but -1: the file was taken.
    std::function<int(const QString& path)> read;
};

const Reader kReaders[] = {
    { "tab-delimited chart", "chart.txt", "Logger.txt", [](const QString& path) { return readTabDelimited(path); } },
    { "CGATS patch set", "patches.txt", "Logger.txt", readPatchSet },
    { "CGATS version check", "measured.txt", "Logger.txt", readCgatsVersion },
    { "CGATS export's first line", "export.txt", "Logger.txt",
        [](const QString& path) { return CGATSWrapper().detectVersion(path); } },
    { "CGATS measurement file", "measurement.txt", "Logger.txt",
        [](const QString& path) {
            CGATSOptionsInfo options;
            options.SelectedCGATSVersion = 0;
            std::unique_ptr<CGATSFile> reader(CGATSFile::createForVersion(options));
            TestChartInfo chart;
            return reader->read(path, chart, nullptr) == CGATSFile::ReadOk ? chart.patchCount() : -1;
        } },
    { "scanner IT8 reference", "reference.txt", "Logger.txt", readIt8Reference },
    { "CGATS copy with line feeds", "copied.txt", "Logger.txt",
        [](const QString& path) { return CGATSFile::makeTempCopy(path).isEmpty() ? -1 : 0; } },
    { "scanner reference, compressed", "reference.mrf", "Logger.txt",
        [](const QString& path) {
            QString text;
            return readGzipText(path, text) ? text.size() : -1;
        } },
    { "display QA trend", nullptr, "DisplayLogger.txt",
        [](const QString&) { return DisplayQATrendingFile::readTrendData(kTrendDisplay).isEmpty() ? -1 : 0; } },
    { "display technology list", "displayTechTypes.xml", "DisplayLogger.txt",
        [](const QString& path) {
            QString error;
            return MatrixXMLParser::instance()->parse(path, error) ? 0 : -1;
        } },
    { "gamut mesh", "gamut.txt", "Logger.txt",
        [](const QString& path) { return GamutDescription().loadFromFile(path) ? 0 : -1; } },
    { "patch-set editor, CGATS", "editor.txt", "Logger.txt", [](const QString& path) { return readInEditor(path); } },
    { "patch-set editor, tab-delimited", "editor-rows.txt", "Logger.txt",
        [](const QString& path) {
            return readInEditor(path, QStringLiteral("Tab Delimited Text files (TDT) (*.txt)"));
        } },
    { "patch-set editor, CxF3 colours", "editor.cxf", "Logger.txt",
        [](const QString& path) { return readInEditor(path); } },
    { "patch-set editor, XML", "editor.xml", "Logger.txt", [](const QString& path) { return readInEditor(path); } },
    { "patch-set editor, CxF3 patch set", "editor.pxf", "Logger.txt",
        [](const QString& path) { return readInEditor(path); } },
    { "a page's check before its load", "chosen.mxf", nullptr,
        [](const QString& path) { return filesave::plainFileOpens(path) ? 0 : -1; } },
    { "picture, JPEG", "photo.jpg", nullptr, readPicture },
    { "picture, PNG", "photo.png", nullptr, readPicture },
    { "picture, TIFF", "photo.tif", nullptr, readPicture },
    { "engine picture", "engine.tif", nullptr, [](const QString& path) { return readEngineImage(path, false); } },
    { "engine picture, fitting", "engine.jpg", nullptr,
        [](const QString& path) { return readEngineImage(path, true); } },
    { "ICC profile", "profile.icc", nullptr, readEngineProfile },
    { "editable ICC profile", "editable.icc", nullptr,
        [](const QString& path) {
            return onEnginePath(path, [](ZVUniStringRef name) {
                KLStatus status = KL_SUCCESS;
                ZVEditableICCProfileRef profile = ZVEditableICCProfileFromPathCreate(name, &status);
                ZVEditableICCProfileRelease(profile);
                return profile != nullptr;
            });
        } },
    { "printer profile's CxF3", "printer.icc", nullptr,
        [](const QString& path) {
            return onEnginePath(path, [](ZVUniStringRef name) {
                KLStatus status = KL_SUCCESS;
                ZVUniStringRef text = ZVProfileGetCxfDataBuffer(name, &status);
                ZVUniStringRelease(text);
                return text != nullptr;
            });
        } },
    { "device link", "link.icc", nullptr,
        [](const QString& path) {
            return onEnginePath(path, [](ZVUniStringRef name) {
                KLStatus status = KL_SUCCESS;
                ZVLinkRef link = ZVLinkOpen(name, &status);
                if (link)
                    ZVLinkClose(link, &status);
                return link != nullptr;
            });
        } },
    { "scanner's scan", "scan.tif", nullptr,
        [](const QString& path) {
            Host::Raster raster;
            return raster.load(QFile::encodeName(path).toStdString(), [](const std::string&) {}) ? 0 : -1;
        } },
    { "scanner's target", "target.tif", nullptr,
        [](const QString& path) {
            std::unique_ptr<TargetImage> target(TargetImage::create(path, 0));
            return target && target->refusal.isEmpty() ? 0 : -1;
        } },
    { "print's TIFF", "print.tif", nullptr,
        [](const QString& path) {
            return HostPrinting::tiffToPostScript(path + QStringLiteral(".ps"), path, 595, 842, false) == 0 ? 0 : -1;
        } },
    { "QA criteria list", "criteria.txt", nullptr,
        [](const QString& path) { return Iso12642ProxyModel().loadPatchSet(path) ? 0 : -1; } },
    { "DDC/CI blocked displays", "DDC-BlockedDisplays.txt", nullptr, readBlockedDisplays },
    { "a CGATS file's first line", "first.txt", nullptr,
        [](const QString& path) {
            return LineTokenizer().readFirstLine(QFile::encodeName(path).constData()) > 0 ? 0 : -1;
        } },
};

class PlainFileReadersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        DisplayQATrendingFile::setTrendFolderForTests(folder.path());
    }
    void TearDown() override
    {
        DisplayQATrendingFile::setTrendFolderForTests(QString());
        WorkflowModel::resetForTests();
    }
    QString pathFor(const Reader& reader) const
    {
        return reader.fileName ? folder.filePath(QString::fromLatin1(reader.fileName))
                               : DisplayQATrendingFile::trendFilePath(kTrendDisplay);
    }

    QTemporaryDir folder;
};

TEST_F(PlainFileReadersTest, AFifoNobodyWritesOrADeviceIsRefusedAtOnceAsNoPlainFile)
{
    enum Kind { Fifo, Device };
    for (const Kind kind : { Fifo, Device }) {
        for (const Reader& reader : kReaders) {
            SCOPED_TRACE(std::string(kind == Fifo ? "a FIFO for the " : "a device for the ") + reader.name);
            const QString path = pathFor(reader);
            std::unique_ptr<VelquorTest::UnwrittenFifo> fifo;
            if (kind == Fifo) {
                fifo = std::make_unique<VelquorTest::UnwrittenFifo>(QFile::encodeName(path).toStdString());
                ASSERT_TRUE(fifo->made());
            } else {
                ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), path));
            }
            const QString sentence = filesave::plainFileRefusal(filesave::PlainRead::NotPlain, path);
            const QString log = QString::fromLatin1(reader.log ? reader.log : "");
            const std::function<int()> read = [&reader, &path, &sentence, &log] {
                if (log.isEmpty())
                    return reader.read(path) == -1 ? 0 : 1;
                LogFileWatch watch(log);
                if (reader.read(path) != -1)
                    return 1;
                return watch.errors().contains(sentence) ? 0 : 2;
            };
            // Killed after 20 s: the old readers waited in open() for a writer that never came.
            const ChildPeakMemory run = runInChild(read, 20);
            EXPECT_TRUE(run.finished) << "the reader waited on the file";
            EXPECT_EQ(run.result, 0) << (run.result == 1 ? "taken" : "refused without saying why");
            QFile::remove(path);
        }
    }

    // The tab-delimited reader hands the same sentence to its page.
    const QString path = folder.filePath(QStringLiteral("rows.txt"));
    VelquorTest::UnwrittenFifo fifo(QFile::encodeName(path).toStdString());
    ASSERT_TRUE(fifo.made());
    QString refusal;
    ASSERT_TRUE(runInChild([&path] { return readTabDelimited(path); }, 20).finished);
    EXPECT_EQ(readTabDelimited(path, &refusal), -1);
    EXPECT_EQ(
        refusal, QStringLiteral("The file rows.txt is not read: it is no plain file, so its size cannot be checked."));
}

TEST_F(PlainFileReadersTest, BothPictureRoadsRefuseAFifoThatAWriterFills)
{
    // The old roads took the writer's bytes at their first open, to see the format, and waited for
    // ever at the next.
    const struct {
        const char* fileName;
        const char* format;
        std::function<int(const QString& path)> read;
    } cases[] = {
        { "filled.png", "PNG", readPicture },
        { "filled.jpg", "JPEG", readPicture },
        { "filled.tif", "TIFF", readPicture },
        { "engine.png", "PNG", [](const QString& path) { return readEngineImage(path, false); } },
        { "engine.jpg", "JPEG", [](const QString& path) { return readEngineImage(path, true); } },
        { "engine.tif", "TIFF", [](const QString& path) { return readEngineImage(path, false); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        QImage picture(16, 16, QImage::Format_RGB888);
        picture.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, c.format));
        const QString path = folder.filePath(QString::fromLatin1(c.fileName));
        VelquorTest::UnwrittenFifo fifo(QFile::encodeName(path).toStdString());
        ASSERT_TRUE(fifo.made());
        const auto& read = c.read;
        const ChildPeakMemory run = runInChild(
            [&path, &bytes, &read] {
                ::signal(SIGPIPE, SIG_IGN);
                // The writer fills the FIFO for every reader that opens it; it ends with the child.
                std::thread([name = QFile::encodeName(path), bytes] {
                    for (;;) {
                        const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
                        if (fd < 0)
                            return;
                        (void)!::write(fd, bytes.constData(), size_t(bytes.size()));
                        ::close(fd);
                    }
                }).detach();
                return read(path) == -1 ? 0 : 1;
            },
            20);
        EXPECT_TRUE(run.finished) << "the reader waited on the FIFO";
        EXPECT_EQ(run.result, 0) << "a FIFO was read as a picture";
    }
}

TEST_F(PlainFileReadersTest, AProfileOrABlockedDisplayListNamingDevZeroOrAProfileTooLargeIsRefusedAtOnce)
{
    // The old profile reader read /dev/zero to 2 GB before LittleCMS refused it, the blocked-display
    // list until the allocation failed.
    const struct {
        const char* name;
        std::function<int(const QString& path)> read;
    } cases[] = {
        { "ICC profile", readEngineProfile },
        { "DDC/CI blocked displays", readBlockedDisplays },
    };
    const QString path = folder.filePath(QStringLiteral("zero"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& read = c.read;
        const ChildPeakMemory run = runInChild([&path, &read] { return read(path) == -1 ? 0 : 1; }, 20);
        ASSERT_TRUE(run.finished) << "the reader kept reading /dev/zero";
        EXPECT_EQ(run.result, 0);
        if (kPeakMemoryMeaningful) {
            EXPECT_LT(run.peakGrowthKiB, 64 * 1024);
        }
    }
    QFile::remove(path);

    // A profile past the engine's 256 MB (a file with a hole, which takes no disk) is refused by its
    // size, unread.
    const QString large = folder.filePath(QStringLiteral("large.icc"));
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize((qint64(256) << 20) + 1));
    }
    const ChildPeakMemory run = runInChild(
        [&large] {
            const long long before = VelquorTest::bytesReadSoFar();
            if (readEngineProfile(large) != -1)
                return -1;
            return int(qMin<long long>((VelquorTest::bytesReadSoFar() - before) / 1024, 1 << 30));
        },
        20);
    ASSERT_TRUE(run.finished);
    ASSERT_GE(run.result, 0) << "taken";
    EXPECT_LT(run.result, 1024) << "KiB read of a profile refused by its size";
    QFile::remove(large);
}

TEST_F(PlainFileReadersTest, AFileThatGrowsWhileItIsReadIsReadNoFurtherThanItsFirstSize)
{
    // Each file holds 4 MB when it is checked: the old readers were still reading when the writer
    // began, and followed it to its end.
    const auto filled = [](const QByteArray& head, const QByteArray& piece) {
        QByteArray bytes = head;
        while (bytes.size() < (4 << 20))
            bytes += piece;
        return bytes;
    };
    QByteArray rows;
    for (int i = 0; i < 50; ++i)
        rows += "10\t20\t30\n";
    const struct {
        const char* name;
        const char* fileName;
        std::function<int(const QString& path)> read;
        // What was there at the check, and what the writer adds from the first read on.
        QByteArray start;
        const char* piece;
        // The result of the file as it was at the check, when that is taken; else -1.
        int firstResult;
        // How often the road reads what it took at the check, when the writer is too late for it:
        // the patch-set road reads the file once into a private copy, which its version check,
        // its read, a single line's converted copy and that copy's read go over again.
        int reads;
    } cases[] = {
        // Fifty rows, then one line that never ends.
        { "tab-delimited chart", "chart.txt", [](const QString& path) { return readTabDelimited(path); },
            filled(rows, "10\t20\t30\t"), "10\t20\t30\t", -1, 1 },
        { "CGATS patch set", "patches.txt", readPatchSet, filled("CGATS.17 ", "0123456789"), "0123456789", -1, 6 },
        { "scanner IT8 reference", "reference.txt", readIt8Reference, filled("IT8.7/2 ", "0123456789"), "0123456789",
            -1, 1 },
        // Header rows that never reach the data: read as the custom dialect.
        { "CGATS version check", "measured.txt", readCgatsVersion, filled("CGATS.17\n", "ORIGINATOR\t\"growing\"\n"),
            "ORIGINATOR\t\"growing\"\n", 2, 1 },
    };
    // Past the readers' bound of 64 MB, with room: the old readers read up to it.
    const size_t cap = size_t(128) << 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.fileName));
        const QByteArray start = c.start;
        const std::string piece = c.piece;
        const auto& read = c.read;
        const int firstResult = c.firstResult;
        const ChildPeakMemory run = runInChild(
            [&path, &start, &piece, &read, firstResult, cap] {
                VelquorTest::GrowingFile file(QFile::encodeName(path).toStdString(), start.toStdString(), piece, cap);
                if (!file.ready())
                    return -2;
                const long long before = VelquorTest::bytesReadSoFar();
                const int result = read(path);
                const long long taken = VelquorTest::bytesReadSoFar() - before;
                file.stop();
                if (!file.grew())
                    return -3;
                // Refused, or read as it was at the check: then what it took of the file, in KiB.
                return result == -1 || result == firstResult ? int(qMin<long long>(taken / 1024, 1 << 30)) : -1;
            },
            60);
        ASSERT_TRUE(run.finished) << "the reader followed the file";
        ASSERT_GE(run.result, 0) << (run.result == -1 ? "read past the first size" : "no growing file");
        EXPECT_LE(run.result, c.reads * (start.size() / 1024) + 1024)
            << "KiB read of a file of " << start.size() << " bytes";
        // Read as it was, the 4 MB line of the tab-delimited file costs some 100 MB to split; the
        // old readers took from 500 MB to 2.7 GB.
        if (kPeakMemoryMeaningful) {
            EXPECT_LT(run.peakGrowthKiB, 160 * 1024);
        }
        QFile::remove(path);
    }
}

} // namespace
