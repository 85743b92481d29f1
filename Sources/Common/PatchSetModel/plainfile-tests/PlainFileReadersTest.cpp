// Every reader of a file the user names, or of one the program keeps, on what is no plain file, on
// a file that grows while it is read and on a path another program turns between a plain file and
// a FIFO: each reads in a child process, killed on its timeout, so a reader that waits fails here
// instead of hanging the run.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "CGATSFile.h"
#include "CreateProfileWorkflowModel.h"
#include "CustomPatchSetModel.h"
#include "CustomPatchSetView.h"
#include "Customization.h"
#include "Cxf3DisplayMeasurementFile.h"
#include "Cxf3MeasurementFile.h"
#include "Cxf3PatchSetFile.h"
#include "CxfFile.h"
#include "CxfIO.h"
#include "CxfWrapper.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayPatchSetModel.h"
#include "DisplayProfileOptionsInfo.h"
#include "Exception.h"
#include "ImagePatchSetModel.h"
#include "LightingInfo.h"
#include "MeasurementFileReaders.h"
#include "MeasurePrintChartWorkflow.h"
#include "MeasureReferenceChartWorkflow.h"
#include "MeasurementModel.h"
#include "OBCInfo.h"
#include "OBCParametersModel.h"
#include "OutsidePicture.h"
#include "PrinterQAInfo.h"
#include "ReferenceQASettingsModel.h"
#include "ProfileSettingsInfo.h"
#include "SpotColorPatchSetModel.h"
#include "WorkFlow.h"
#include "WorkflowFactory.h"
#include "WorkflowPages.h"
#include "lmx/lmx.h"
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

// ---- A path turned between a plain file and a FIFO while the reader is handed it ----

// The workflow some readers ask for, made in the child that reads.
class PlainEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override { return new WorkFlow(type); }
};

void prepareWorkflow(eWorkflowType type)
{
    static RecordedPrompts prompts;
    Customization::setInstanceForTests(new PlainEdition);
    WorkFlow::createInstance(type);
    WorkflowModel::setCurrentWorkflowType(type, 1);
}

QByteArray corpusFile(const char* name)
{
    QFile file(QStringLiteral(VELQUOR_FUZZ_CORPORA "/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray pictureBytes(const char* format)
{
    QImage picture(96, 64, QImage::Format_RGB888);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, format))
        return QByteArray();
    return bytes;
}

// What a reader of kReaders is handed as the plain file: a picture or a profile for those, a small
// CGATS file for the text readers.
QByteArray plainContentFor(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix == QLatin1String("png"))
        return pictureBytes("PNG");
    if (suffix == QLatin1String("jpg"))
        return pictureBytes("JPEG");
    if (suffix == QLatin1String("tif"))
        return pictureBytes("TIFF");
    if (suffix == QLatin1String("icc")) {
        QFile profile(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc"));
        return profile.open(QIODevice::ReadOnly) ? profile.readAll() : QByteArray();
    }
    return QByteArrayLiteral("CGATS.17\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B\n"
                             "END_DATA_FORMAT\nNUMBER_OF_SETS 2\nBEGIN_DATA\n1 0 0 0\n2 255 255 255\nEND_DATA\n");
}

// The printer pages' shared models, as the main window makes them.
struct PrinterModels {
    PrinterModels()
        : measurement(nullptr, &chart)
        , obcModel(nullptr, nullptr, &chart, &obc)
        , workflow(&chart, &obc, &settings, &lighting, &measurement, nullptr)
    {
        WorkflowPages::instance().measurementModel = &measurement;
        WorkflowPages::instance().measurementChart = &chart;
        WorkflowPages::instance().obcParametersModel = &obcModel;
        Cxf3PatchSetFile1_1::setWorkflowModelReceiver([](const QMap<QString, QString>&) { return true; });
        installPrinterWorkflowFiles();
    }
    TestChartInfo chart;
    OBCInfo obc;
    ProfileSettingsInfo settings;
    LightingInfo lighting;
    MeasurementModel measurement;
    OBCParametersModel obcModel;
    CreateProfileWorkflowModel workflow;
};

int readPrinterWorkflow(const QString& path)
{
    prepareWorkflow(eWorkflowPrinterProfilePro);
    PrinterModels models;
    PrinterQAInfo qa;
    QMap<QString, QString> attributes;
    try {
        return models.workflow.loadWorkflow(path, &qa, attributes) ? models.chart.patchCount() : -1;
    } catch (const Exception&) {
        return -1;
    }
}

int readMeasurementFile(const QString& path)
{
    prepareWorkflow(eWorkflowPrinterProfileEasy);
    try {
        int version = 0;
        std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::open(path, version));
        TestChartInfo chart;
        return file && file->load(chart, eWorkflowPrinterProfileEasy) ? chart.patchCount() : -1;
    } catch (const Exception&) {
        return -1;
    }
}

int readDisplayMeasurementFile(const QString& path)
{
    try {
        DisplayMeasurementInfo info;
        DisplayProfileOptionsInfo options;
        QMap<QString, QString> attributes;
        Cxf3DisplayMeasurementFile file(nullptr);
        const bool loaded = file.loadDisplayMeasurements(path, options, info, attributes, 19);
        qDeleteAll(info.flareMeasurements());
        info.setFlareMeasurements({});
        return loaded ? 0 : -1;
    } catch (const Exception&) {
        return -1;
    }
}

int readSpotColours(const QString& path)
{
    prepareWorkflow(eWorkflowDisplayQA);
    SpotColorPatchSetModel spots(nullptr);
    spots.setTargetColorProfilePath(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc"));
    return spots.loadSpotColorsFromFile(path) ? 0 : -1;
}

int readImagePatchSet(const QString& path)
{
    prepareWorkflow(eWorkflowDisplayQA);
    ImagePatchSetModel image;
    image.setTargetColorProfilePath(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc"));
    image.loadPatchesFromImage(path, 4);
    return image.patchSetName().isEmpty() ? -1 : image.patches().size();
}

// The CxF colour file as the colour-file road opens and parses it, and as the wrapper reads it.
int readCxfColourFile(const QString& path)
{
    CxfFile file;
    if (!file.open(path) || !file.parse())
        return -1;
    QStringList groups;
    file.getObjectTypes(groups);
    return groups.size();
}

int readCxfText(const QString& path)
{
    QByteArray text;
    return CxfWrapper::getInstance()->readCxfFile(path, text) ? QString::fromUtf8(text).size() : -1;
}

// The XML binding's reader of a file, through every element to its end.
int readLmxDocument(const QString& path)
{
    lmx::c_xml_reader_file reader(QFile::encodeName(path).toStdString());
    int elements = 0;
    for (;;) {
        if (reader.get_element_event() != lmx::ELMX_OK)
            return -1;
        if (reader.get_current_event() == lmx::c_xml_reader::EXE_EOF)
            return elements;
        if (reader.get_current_event() == lmx::c_xml_reader::EXE_START)
            ++elements;
    }
}

int readOutsidePicture(const QString& path)
{
    QString why;
    const QImage image = OutsidePicture::read(path, &why);
    return image.isNull() ? -1 : image.width();
}

int readOutsidePictureAtHeight(const QString& path)
{
    QString why;
    const QImage image = OutsidePicture::readAtHeight(path, 32, &why);
    return image.isNull() ? -1 : image.width();
}

// A page's road: the door opens the path once and the page's reader reads that open file.
template <typename Read> int onDoorOpen(const QString& path, Read read)
{
    QFile file;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    return filesave::openPlainFile(file, path, QIODevice::ReadOnly, status) ? read(file) : -1;
}

// The custom patch set page's load of a measurement file.
int readCustomPatchSet(const QString& path)
{
    prepareWorkflow(eWorkflowDisplayQA);
    CustomPatchSetModel model(nullptr);
    model.setTargetColorProfilePath(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc"));
    CustomPatchSetView view(&model, nullptr);
    return view.loadMeasurementFile(path) ? model.patches().size() : -1;
}

// The display patch set page's load, as its drop makes it.
int readDisplayPatchSet(const QString& path)
{
    installDisplayMeasurementFiles();
    DisplayProfileOptionsInfo options;
    DisplayMeasurementInfo record;
    DisplayPatchSetModel model(&options, &record);
    const bool loaded = onDoorOpen(path, [&](QFile& file) { return model.loadPatchSet(file, path) ? 0 : -1; }) == 0;
    return loaded ? record.measurements(0).size() : -1;
}

// The printer QA reference page's load of a reference measurement.
int readQAReference(const QString& path)
{
    prepareWorkflow(eWorkflowDisplayQA);
    installReferenceMeasurementReader();
    TestChartInfo shared;
    PrinterQAInfo qa;
    ReferenceQASettingsModel model(nullptr, &shared, &qa);
    const bool loaded = model.loadReferenceMeasurement(path);
    ReferenceQASettingsModel::setReferenceReader({});
    return loaded ? 0 : -1;
}

// The linearization page's and the measurement import's read of a measurement file.
int readOpenedMeasurementFile(const QString& path)
{
    prepareWorkflow(eWorkflowDisplayQA);
    installMeasurementFileReaders();
    return onDoorOpen(path, [&path](QFile& file) {
        std::unique_ptr<Cxf3MeasurementFile> opened(MeasurementModel::services().openOpenedMeasurementFile(file, path));
        TestChartInfo chart;
        return opened && opened->load(chart, eWorkflowDisplayQA) ? chart.patchCount() : -1;
    });
}

// The reference chart's tab-delimited measurements, read from the page's open.
int readOpenedTabDelimited(const QString& path)
{
    return onDoorOpen(path, [&path](QFile& file) {
        TestChartInfo chart;
        chart.setColorSpace(0);
        TestChartInfo reference;
        reference.setColorSpace(0);
        TabDelimitedFileReader reader(&chart, TabDelimitedInfo());
        return reader.loadFile(file, path, reference, nullptr) == TabDelimitedFileReader::kLoaded
            ? chart.patches().size()
            : -1;
    });
}

// The Measurement page's CGATS import, read from the page's open.
int importCgatsMeasurement(const QString& path)
{
    prepareWorkflow(eWorkflowPrinterProfileEasy);
    installMeasurementFileReaders();
    TestChartInfo chart;
    MeasurementModel model(nullptr, &chart);
    return onDoorOpen(path, [&](QFile& file) { return model.loadCGATSFile(file, path) == 0 ? chart.patchCount() : -1; });
}

// File > Open of a chart-measuring workflow file: the workflow reads the bytes of the door's open.
template <typename Chart> int readChartWorkflow(const QString& path, eWorkflowType type)
{
    prepareWorkflow(type);
    installMeasureChartFiles();
    return onDoorOpen(path, [&path, type](QFile& file) {
        QByteArray bytes;
        CxfIO::readBoundedFile(file, path, bytes);
        Chart workflow(type);
        workflow.initialize();
        QMap<QString, QString> attributes;
        try {
            return workflow.loadWorkflow(path, bytes, attributes) ? workflow.chart().patchCount() : -1;
        } catch (const Exception&) {
            return -1;
        }
    });
}

// The Measurement page's read of a dropped measurement-only file.
int readMeasurementOnlyFile(const QString& path)
{
    prepareWorkflow(eWorkflowMeasureChart);
    installMeasurementFileReaders();
    return onDoorOpen(path, [&path](QFile& file) {
        std::unique_ptr<Cxf3MeasurementFile> opened(MeasurementModel::services().openMeasurementOnlyFile(file, path));
        QMap<QString, QString> attributes;
        try {
            return opened && opened->readFile() && opened->loadCustomAttributes(attributes) ? attributes.size() : -1;
        } catch (const Exception&) {
            return -1;
        }
    });
}

// The Measurement page's average of dropped files, here one, from the page's open.
int averageMeasurementFile(const QString& path)
{
    prepareWorkflow(eWorkflowDisplayQA);
    installMeasurementFileReaders();
    TestChartInfo chart;
    MeasurementModel model(nullptr, &chart);
    return onDoorOpen(path, [&](QFile& file) {
        QString error;
        return model.averageMeasurementFiles({ path }, { &file }, error) ? chart.patchCount() : -1;
    });
}

// The engine's embedding of a profile into a copy of the picture beside it.
int embedProfile(const QString& path)
{
    const QString output = path + QStringLiteral(".tagged.tif");
    ZVUniStringRef source = ZVUniStringCreate(path.toUtf8().constData());
    ZVUniStringRef profile = ZVUniStringCreate(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc");
    ZVUniStringRef target = ZVUniStringCreate(output.toUtf8().constData());
    KLStatus status = KL_FAILURE;
    ZVImageEmbedProfile(source, profile, target, &status);
    ZVUniStringRelease(source);
    ZVUniStringRelease(profile);
    ZVUniStringRelease(target);
    QFile::remove(output);
    return status == KL_SUCCESS ? 0 : -1;
}

struct TurnedReader {
    std::string name;
    QString fileName; // empty: the display QA trend file of kTrendDisplay
    QByteArray content;
    std::function<int(const QString& path)> read;
};

void PrintTo(const TurnedReader& reader, std::ostream* out)
{
    *out << reader.name;
}

std::vector<TurnedReader> turnedReaders()
{
    std::vector<TurnedReader> readers = {
        { "image patch set's picture", QStringLiteral("picture.png"), pictureBytes("PNG"), readImagePatchSet },
        { "image patch set's JPEG", QStringLiteral("picture.jpg"), pictureBytes("JPEG"), readImagePatchSet },
        { "image patch set's TIFF", QStringLiteral("picture.tif"), pictureBytes("TIFF"), readImagePatchSet },
        { "picture read whole by Qt", QStringLiteral("whole.png"), pictureBytes("PNG"), readOutsidePicture },
        { "picture read whole by Qt, TIFF", QStringLiteral("whole.tif"), pictureBytes("TIFF"), readOutsidePicture },
        { "picture at a height", QStringLiteral("high.jpg"), pictureBytes("JPEG"), readOutsidePictureAtHeight },
        { "printer workflow file", QStringLiteral("workflow.pwxf"), corpusFile("printer_workflow_file/workflow-1_1.pwxf"),
            readPrinterWorkflow },
        { "spot colours", QStringLiteral("library.cxf"), corpusFile("spot_colors/brand-library.cxf"), readSpotColours },
        { "measurement file", QStringLiteral("measurements.cxf"), corpusFile("measurement_file/own-1_1.cxf"),
            readMeasurementFile },
        { "display measurement file", QStringLiteral("display.dmxf"),
            corpusFile("display_measurement_file/measured.dmxf"), readDisplayMeasurementFile },
        { "CxF colour file", QStringLiteral("colors.cxf"), corpusFile("cxf_file/chart_m2.cxf"), readCxfColourFile },
        { "CxF text", QStringLiteral("text.cxf"), corpusFile("cxf_file/chart_m2.cxf"), readCxfText },
        { "XML binding's file", QStringLiteral("document.cxf"), corpusFile("cxf_file/chart_m2.cxf"), readLmxDocument },
        { "measurement import, CGATS", QStringLiteral("imported.txt"), plainContentFor(QStringLiteral("imported.txt")),
            importCgatsMeasurement },
        { "engine's profile embedding", QStringLiteral("embedded.tif"), pictureBytes("TIFF"), embedProfile },
        { "custom patch set page", QStringLiteral("custom.mxf"), corpusFile("measurement_file/own-1_1.cxf"),
            readCustomPatchSet },
        { "display patch set page", QStringLiteral("set.dptf"), corpusFile("display_measurement_file/measured.dmxf"),
            readDisplayPatchSet },
        { "printer QA reference", QStringLiteral("reference.mxf"), corpusFile("measurement_file/own-1_1.cxf"),
            readQAReference },
        { "linearization results", QStringLiteral("results.rxf"), corpusFile("measurement_file/own-1_1.cxf"),
            readOpenedMeasurementFile },
        { "measure-chart workflow file", QStringLiteral("chart.cwxf"),
            corpusFile("measure_chart_workflow/chart-own-1_1.bin").mid(1),
            [](const QString& path) { return readChartWorkflow<MeasurePrintChartWorkflow>(path, eWorkflowMeasureChart); } },
        { "reference-chart workflow file", QStringLiteral("reference.rwxf"),
            corpusFile("measure_chart_workflow/reference-workflow-1_0.bin").mid(1),
            [](const QString& path) {
                return readChartWorkflow<MeasureReferenceChartWorkflow>(path, eWorkflowMeasureReferenceChart);
            } },
        { "measurement-only file", QStringLiteral("chart.cmxf"),
            corpusFile("measure_chart_workflow/chart-own-1_1.bin").mid(1), readMeasurementOnlyFile },
        { "measurements averaged", QStringLiteral("averaged.mxf"), corpusFile("measurement_file/own-1_1.cxf"),
            averageMeasurementFile },
        { "reference chart's tab-delimited measurements", QStringLiteral("reference-rows.txt"),
            QByteArrayLiteral("0\t0\t0\n128\t64\t32\n255\t255\t255\n"), readOpenedTabDelimited },
    };
    for (const Reader& reader : kReaders) {
        const QString fileName = reader.fileName ? QString::fromLatin1(reader.fileName) : QString();
        readers.push_back({ reader.name, fileName, plainContentFor(fileName), reader.read });
    }
    return readers;
}

class PathTurnedToAFifoTest : public PlainFileReadersTest, public ::testing::WithParamInterface<TurnedReader> {
protected:
    QString turnedPath() const
    {
        const TurnedReader& reader = GetParam();
        return reader.fileName.isEmpty() ? DisplayQATrendingFile::trendFilePath(kTrendDisplay)
                                         : folder.filePath(reader.fileName);
    }
};

// The watchdog: a run that takes longer waits on the FIFO. A read of these small files takes
// milliseconds.
constexpr unsigned kWatchdogSeconds = 10;
constexpr int kRuns = 30;
constexpr int kNotTurned = -1000;

TEST_P(PathTurnedToAFifoTest, EveryReadEndsReadOrRefused)
{
    const TurnedReader& reader = GetParam();
    ASSERT_FALSE(reader.content.isEmpty());
    const QString path = turnedPath();
    const std::string name = QFile::encodeName(path).toStdString();
    const std::string content = reader.content.toStdString();
    const auto& read = reader.read;

    // What the reader makes of the file left alone: a run reads that or refuses (-1).
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(reader.content) == reader.content.size());
    }
    const ChildPeakMemory alone = runInChild([&read, &path] { return read(path); }, kWatchdogSeconds);
    ASSERT_TRUE(alone.finished);
    QFile::remove(path);

    int hung = 0;
    int other = 0;
    for (int run = 0; run < kRuns; ++run) {
        // A killed child leaves its files: each run makes them anew.
        for (const char* extra : { "", ".plain", ".fifo", ".next" })
            ::unlink((name + extra).c_str());
        const ChildPeakMemory turned = runInChild(
            [&read, &path, &name, &content] {
                VelquorTest::TurningPath turning(name, content);
                if (!turning.ready())
                    return kNotTurned;
                const int result = read(path);
                turning.stop();
                return result;
            },
            kWatchdogSeconds);
        if (!turned.finished) {
            ++hung;
            continue;
        }
        ASSERT_NE(turned.result, kNotTurned) << "the path could not be turned";
        if (turned.result != -1 && turned.result != alone.result)
            ++other;
    }
    for (const char* extra : { "", ".plain", ".fifo", ".next" })
        ::unlink((name + extra).c_str());
    EXPECT_EQ(hung, 0) << "of " << kRuns << " runs waited on the FIFO";
    EXPECT_EQ(other, 0) << "of " << kRuns << " runs took something else than the file (alone: " << alone.result << ")";
}

std::string testNameOf(const ::testing::TestParamInfo<TurnedReader>& info)
{
    std::string name;
    bool upper = true;
    for (const char c : info.param.name) {
        if (c == '\'')
            continue;
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += upper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Readers, PathTurnedToAFifoTest, ::testing::ValuesIn(turnedReaders()), testNameOf);

} // namespace
