// Every door a CxF3 file comes in by takes a file of up to the engine's document bound and refuses a
// larger one unread, with the sentence the user sees; a file at the bound is read whole.
#include <QFile>

#include <algorithm>
#include <cstring>
#include <functional>

#include "CxfFile.h"
#include "CxfIO.h"
#include "CxfWrapper.h"
#include "WrappersTestSupport.h"

namespace {

const char* kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<CxF xmlns="http://colorexchangeformat.com/CxF3-core">
  <FileInformation><Creator>Handmade Chart Tool 2.0</Creator></FileInformation>
  <Resources>
    <ObjectCollection>
      <Object ObjectType="Target" Name="P1" Id="t1">
        <DeviceColorValues><ColorCMYK><Cyan>100</Cyan><Magenta>0</Magenta><Yellow>0</Yellow><Black>0</Black></ColorCMYK></DeviceColorValues>
      </Object>
    </ObjectCollection>
  </Resources>
</CxF>
)";

// One door: true when it read the file; the sentence it gave, where it gives one.
struct Road {
    const char* name;
    std::function<bool(const QString&, QString&)> read;
    bool givesRefusal = false;
};

class CxfSizeBoundTest : public WrappersTest {
protected:
    // The document padded with blanks after its root to size bytes, the blanks a sparse file's.
    QString padded(const QString& name, qint64 size) const
    {
        const QString file = path(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        const qint64 head = qint64(std::strlen(kDocument));
        EXPECT_EQ(out.write(kDocument, head), head);
        const QByteArray blanks(1 << 20, ' ');
        for (qint64 left = size - head; left > 0; left -= blanks.size())
            out.write(blanks.constData(), std::min<qint64>(left, blanks.size()));
        return file;
    }
    QStringList errors() const
    {
        QStringList found;
        for (const QString& line : logLines())
            if (line.contains(QLatin1String("  ERROR  ")))
                found << line.mid(line.indexOf(QLatin1String(" : ")) + 3);
        return found;
    }
};

TEST_F(CxfSizeBoundTest, EveryDoorReadsAFileAtTheBoundAndRefusesOnePast)
{
    CxfWrapper* cxf = CxfWrapper::getInstance();
    const Road roads[] = {
        { "workflow, measurement, OBC, uniformity and patch-set files",
            [](const QString& file, QString&) {
                CxfIO io(nullptr);
                return io.readFile(file);
            } },
        { "version probes and the QA custom patch set",
            [](const QString& file, QString&) {
                QString text;
                return CxfIO::readTextFile(file, text) && text.startsWith(QLatin1String("<?xml"));
            } },
        { "the importing pages' colour file",
            [](const QString& file, QString& refusal) {
                CxfFile colours;
                const bool read = colours.open(file) && colours.parse();
                refusal = colours.refusal();
                return read;
            },
            true },
        { "settings and lighting files",
            [cxf](const QString& file, QString&) {
                QByteArray text;
                if (!cxf->readCxfFile(file, text))
                    return false;
                ZVStreamHandle stream = cxf->openCxfTextStream(QString::fromUtf8(text));
                CxfWrapper::closeCxfStream(stream);
                return stream != nullptr;
            } },
        { "colour libraries and reference charts",
            [cxf](const QString& file, QString&) {
                ZVStreamHandle stream = cxf->openCxfStream(file);
                CxfWrapper::closeCxfStream(stream);
                return stream != nullptr;
            } },
    };
    const QString atBound = padded(QStringLiteral("at-bound.cxf"), CxfIO::kMaxFileBytes);
    const QString past = path(QStringLiteral("past.cxf"));
    ASSERT_TRUE(QFile::copy(atBound, past));
    ASSERT_TRUE(QFile::resize(past, CxfIO::kMaxFileBytes + 1));
    const QString sentence = QStringLiteral(
        "The file past.cxf is not read: it is larger than 64 MB, far beyond any chart's measurements.");
    EXPECT_EQ(CxfIO::sizeRefusal(past), sentence);
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const int before = errors().count(sentence);
        QString refusal;
        EXPECT_TRUE(road.read(atBound, refusal));
        EXPECT_TRUE(refusal.isEmpty());
        EXPECT_EQ(errors().count(sentence), before);
        EXPECT_FALSE(road.read(past, refusal));
        EXPECT_EQ(errors().count(sentence), before + 1) << errors().join('\n').toStdString();
        if (road.givesRefusal) {
            EXPECT_EQ(refusal, sentence);
        }
    }
}

// A file that grows past the bound after its size was taken is refused all the same.
TEST_F(CxfSizeBoundTest, AFileThatGrewAfterItWasOpenedIsRefused)
{
    const QString file = padded(QStringLiteral("growing.cxf"), 4096);
    CxfFile colours;
    ASSERT_TRUE(colours.open(file));
    ASSERT_TRUE(QFile::resize(file, CxfIO::kMaxFileBytes + 1));
    EXPECT_FALSE(colours.parse());
    EXPECT_EQ(colours.refusal(), CxfIO::sizeRefusal(file));
}

} // namespace
