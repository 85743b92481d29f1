// The colour-mode job: the template resources, the table texts, the golden job of a fixture link,
// and the links and names it refuses.
#include "VCDUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVector>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <vector>

#include "PathUtilities.h"

namespace {

cmsColorSpaceSignature spaceOf(int channels)
{
    return channels == 3 ? cmsSigRgbData : cmsSigCmykData;
}

// A fixture link: node values from a fixed formula, identity curves.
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
        table[i] = cmsUInt16Number((i * 40503u) % 65536u);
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

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class VCDUtilTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QByteArray ferrantLogAdded() const
    {
        QFile f(QDir(PathUtilities::logFolder()).filePath(QStringLiteral("FerrantLog.txt")));
        if (!f.open(QIODevice::ReadOnly) || !f.seek(qMin(f.size(), logStart)))
            return QByteArray();
        return f.readAll();
    }
    void markLog()
    {
        logStart = QFileInfo(QDir(PathUtilities::logFolder()).filePath(QStringLiteral("FerrantLog.txt"))).size();
    }
    QTemporaryDir dir;
    qint64 logStart = 0;
};

TEST_F(VCDUtilTest, TemplateResourcesHaveTheirSizes)
{
    VCDUtil::instance();
    struct Case {
        const char* path;
        qint64 size;
        bool crlf;
    };
    for (const Case c : { Case { ":/text/Profile2VCD.ps", 1223, true }, Case { ":/text/Profile2RGBVCD.ps", 1218, true },
             Case { ":/text/Profile2VCDTailWin.ps", 159, true }, Case { ":/text/RemoveTable.ps", 167, false } }) {
        SCOPED_TRACE(c.path);
        const QByteArray bytes = contents(QString::fromLatin1(c.path));
        EXPECT_EQ(bytes.size(), c.size);
        EXPECT_EQ(bytes.contains("\r\n"), c.crlf);
    }
}

TEST_F(VCDUtilTest, TableTexts)
{
    EXPECT_EQ(VCDUtil::renderTableText({ 1.0, 0.0, 0.5, 0.75 }, 4), QStringLiteral(" ff0080bf"));
    const QString four = VCDUtil::renderTableText(QVector<double>(16, 0.0).toList(), 4);
    EXPECT_EQ(four.count(QLatin1Char(' ')), 4);
    EXPECT_FALSE(four.contains(QLatin1Char('>')));
    const QString many = VCDUtil::renderTableText(QVector<double>(384, 1.0).toList(), 4);
    EXPECT_EQ(many.count(QStringLiteral(">\n")), 4);
    EXPECT_TRUE(many.endsWith(QStringLiteral(">\n")));
    EXPECT_EQ(many.split(QStringLiteral(">\n<")).first().count(QStringLiteral(" ffffffff")), 24);
    EXPECT_TRUE(VCDUtil::renderTableText({ 0.5 }, 0).isEmpty());

    QList<double> curve;
    for (int i = 0; i < 50; ++i)
        curve << (i % 2 ? 0.0000001 : 0.5);
    const QStringList arrays = VCDUtil::encodeTableText(curve, 4).split(QStringLiteral("]\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(arrays.size(), 4);
    const int counts[4] = { 13, 13, 12, 12 };
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(arrays[k].count(QLatin1Char(' ')), counts[k]) << k;
    EXPECT_TRUE(arrays[0].startsWith(QStringLiteral("[0.5 ")));
    EXPECT_TRUE(arrays[1].startsWith(QStringLiteral("[1e-07 ")));
    EXPECT_TRUE(VCDUtil::encodeTableText(curve, 0).isEmpty());
}

TEST_F(VCDUtilTest, TheJobOfAFixtureLinkIsTheGoldenFile)
{
    const QString link = writeLink(path("fixture.icc"), 4, 4, 3);
    const QString job = path("My.Mode.ps");
    ASSERT_TRUE(VCDUtil::instance()->createColorModeJob(link, job));
    const QByteArray made = contents(job);
    const QByteArray golden = contents(QStringLiteral(VELQUOR_LINK_TEST_DATA "/ColorModeJob.golden.ps"));
    EXPECT_EQ(made, golden);
    EXPECT_FALSE(made.contains('\r'));
    EXPECT_EQ(made.count("My.Mode"), 4);
    EXPECT_TRUE(made.contains("[ 3 3 3 3 ]"));
    // 81 nodes: three full hex strings and one of nine.
    EXPECT_EQ(made.count(">\n<"), 3);
}

TEST_F(VCDUtilTest, RefusedNamesLinksAndPasswords)
{
    const QString cmyk = writeLink(path("cmyk.icc"), 4, 4, 3);
    struct Case {
        QString file;
        bool written;
    };
    const Case cases[] = {
        { QStringLiteral("a)(x.ps"), false },
        { QStringLiteral("a\\b.ps"), false },
        { QString(61, QLatin1Char('n')) + QStringLiteral(".ps"), false },
        { QStringLiteral(".hidden.ps"), false },
        { QStringLiteral("line\n.ps"), false },
        { QString(60, QLatin1Char('n')) + QStringLiteral(".ps"), true },
        { QStringLiteral("Press, proof + 2.ps"), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        markLog();
        EXPECT_EQ(VCDUtil::instance()->createColorModeJob(cmyk, path(c.file)), c.written);
        EXPECT_EQ(QFileInfo::exists(path(c.file)), c.written);
        if (!c.written) {
            EXPECT_TRUE(ferrantLogAdded().contains("colour-mode name"));
        }
    }
    // An RGB output is no colour mode; an RGB input splits its encode table in three.
    EXPECT_FALSE(VCDUtil::instance()->createColorModeJob(writeLink(path("rgb-out.icc"), 4, 3, 3), path("o.ps")));
    ASSERT_TRUE(VCDUtil::instance()->createColorModeJob(writeLink(path("rgb-in.icc"), 3, 4, 3), path("rgb.ps")));
    const QByteArray rgb = contents(path("rgb.ps"));
    EXPECT_TRUE(rgb.contains("/TransformInputSpace /dccCMY\n"));
    EXPECT_EQ(rgb.count("]\n"), 3 + 1 + 2) << "three encode arrays, the grid array and the two closings";
    // The job password: digits only, in both start-job lines.
    ASSERT_TRUE(VCDUtil::instance()->createColorModeJob(cmyk, path("pw.ps"), QStringLiteral("1234")));
    EXPECT_EQ(contents(path("pw.ps")).count(" 1234 startjob"), 2);
    EXPECT_FALSE(VCDUtil::instance()->createColorModeJob(cmyk, path("pw2.ps"), QStringLiteral("1 pop")));
}

} // namespace
