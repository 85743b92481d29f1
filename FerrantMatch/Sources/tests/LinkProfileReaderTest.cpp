// The link reader on links LittleCMS writes and linkicc builds, and on what it refuses.
#include "LinkProfileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <vector>

#include "Logger.h"
#include "PathUtilities.h"

namespace {

// What the tests add to "LinkLog.txt".
class LinkLog {
public:
    LinkLog()
        : m_path(QDir(PathUtilities::logFolder()).filePath(QStringLiteral("LinkLog.txt")))
    {
        Logger::getLogger(QStringLiteral("LinkLog.txt"));
        m_start = QFileInfo(m_path).size();
    }
    QString added() const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(m_start))
            return QString();
        return QString::fromUtf8(file.readAll());
    }

private:
    QString m_path;
    qint64 m_start = 0;
};

cmsColorSpaceSignature spaceOf(int channels)
{
    return channels == 3 ? cmsSigRgbData : cmsSigCmykData;
}

// A link of a table with a ramp in every output between identity curves, written by LittleCMS.
QString writeLink(const QString& file, int in, int out, int grid)
{
    cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(h, 4.3);
    cmsSetDeviceClass(h, cmsSigLinkClass);
    cmsSetColorSpace(h, spaceOf(in));
    cmsSetPCS(h, spaceOf(out));
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, cmsUInt32Number(in), cmsUInt32Number(out));
    cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, cmsUInt32Number(in), nullptr));
    size_t nodes = 1;
    for (int t = 0; t < in; ++t)
        nodes *= size_t(grid);
    std::vector<cmsUInt16Number> table(nodes * size_t(out));
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = cmsUInt16Number((i * 65535) / (table.size() - 1));
    cmsPipelineInsertStage(lut, cmsAT_END,
        cmsStageAllocCLut16bit(
            nullptr, cmsUInt32Number(grid), cmsUInt32Number(in), cmsUInt32Number(out), table.data()));
    cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, cmsUInt32Number(out), nullptr));
    cmsWriteTag(h, cmsSigAToB0Tag, lut);
    cmsPipelineFree(lut);
    cmsSaveProfileToFile(h, QFile::encodeName(file).constData());
    cmsCloseProfile(h);
    return file;
}

class LinkProfileReaderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
};

TEST_F(LinkProfileReaderTest, SpacesCountsCurvesAndTableOfEachLink)
{
    struct Case {
        const char* name;
        int in, out, grid;
        int inputCount, outputCount;
    };
    const Case cases[] = {
        { "cmyk-cmyk.icc", 4, 4, 5, 4, 4 },
        { "rgb-cmyk.icc", 3, 4, 9, 3, 4 },
        { "cmyk-rgb.icc", 4, 3, 3, 4, -1 },
    };
    LinkProfileReader reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(reader.open(writeLink(path(c.name), c.in, c.out, c.grid)));
        EXPECT_EQ(reader.inputChannelCount(), c.inputCount);
        EXPECT_EQ(reader.outputChannelCount(), c.outputCount);
        QList<double> curve;
        ASSERT_TRUE(reader.inputCurve(curve));
        EXPECT_EQ(curve.size(), 256 * c.in);
        QList<double> table;
        int grid = 0;
        ASSERT_TRUE(reader.renderedData(table, grid));
        EXPECT_EQ(grid, c.grid);
        int nodes = 1;
        for (int t = 0; t < c.in; ++t)
            nodes *= c.grid;
        ASSERT_EQ(table.size(), nodes * c.out);
        // The ramp comes back in the table's own order.
        EXPECT_NEAR(table.first(), 0.0, 1e-6);
        EXPECT_NEAR(table.last(), 1.0, 1e-6);
        EXPECT_LT(table[1], table[2]);
    }
    EXPECT_TRUE(reader.close());
    EXPECT_EQ(reader.inputColorSpace(), 29);
    EXPECT_EQ(reader.inputChannelCount(), -1);
}

TEST_F(LinkProfileReaderTest, ALinkOfLinkicc)
{
    const QString linkicc = QStandardPaths::findExecutable(QStringLiteral("linkicc"));
    if (linkicc.isEmpty())
        GTEST_SKIP() << "linkicc is not installed";
    const QString cmyk = QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc");
    QProcess p;
    p.start(linkicc, { "-t", "1", "-o", path("linkicc.icc"), cmyk, cmyk });
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    LinkProfileReader reader;
    ASSERT_TRUE(reader.open(path("linkicc.icc")));
    EXPECT_EQ(reader.inputChannelCount(), 4);
    EXPECT_EQ(reader.outputChannelCount(), 4);
    QList<double> curve, table;
    int grid = 0;
    ASSERT_TRUE(reader.inputCurve(curve));
    EXPECT_EQ(curve.size(), 256 * 4);
    ASSERT_TRUE(reader.renderedData(table, grid));
    EXPECT_GE(grid, 2);
    EXPECT_EQ(table.size(), grid * grid * grid * grid * 4);
    for (double v : table)
        ASSERT_TRUE(v >= 0.0 && v <= 1.0);
}

TEST_F(LinkProfileReaderTest, RefusalsAndTheirLines)
{
    LinkLog log;
    LinkProfileReader reader;
    EXPECT_FALSE(reader.open(path("missing.icc")));
    EXPECT_TRUE(log.added().isEmpty()) << "a missing file is not logged";
    QList<double> values { 7.0 };
    int grid = -5;
    EXPECT_FALSE(reader.renderedData(values, grid));
    EXPECT_TRUE(log.added().contains("Link profile is not open."));
    EXPECT_EQ(values, QList<double> { 7.0 });

    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsSaveProfileToFile(srgb, QFile::encodeName(path("srgb.icc")).constData());
    cmsCloseProfile(srgb);
    EXPECT_FALSE(reader.open(path("srgb.icc")));
    EXPECT_TRUE(log.added().contains(
        QStringLiteral("Failed to open the link profile. Error code: %1").arg(KL_COLORSPACE_NOTSUPPORTED)));
    // A second open closes the first link.
    ASSERT_TRUE(reader.open(writeLink(path("a.icc"), 4, 4, 3)));
    ASSERT_TRUE(reader.open(writeLink(path("b.icc"), 3, 4, 3)));
    EXPECT_EQ(reader.inputChannelCount(), 3);
}

} // namespace
