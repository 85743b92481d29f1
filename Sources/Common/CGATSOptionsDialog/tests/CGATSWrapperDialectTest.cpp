/*
 * Runs CGATSWrapper against the real dialect classes. The fixture gives each test a folder of its
 * own, the installed export options dialog and a reset WorkflowModel. One test checks the class
 * made for each version number, one exports a small CMYK chart and loads it back, and one goes
 * through the custom dialog and looks at the field list in the file. Both export tests start from
 * the chart that fillChart builds.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>

#include "CGATSDialogTestSupport.h"
#include "CGATSExportOptionsOpener.h"
#include "CGATSFormavex5CIELabFile.h"
#include "CGATSFormavex5SpectralFile.h"
#include "CGATSOptionsInfo.h"
#include "CGATSVelquorFile.h"
#include "CGATSWrapper.h"
#include "CmykColorValue.h"
#include "ModalAnswer.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"

#include <memory>

namespace {

// The facade with the program's real dialects behind it.
class CGATSWrapperDialectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ExchangeTest::ensureApplication();
        installCGATSExportOptionsDialog();
        WorkflowModel::resetForTests();
        // A failed ASSERT in SetUp keeps the test body from running, so no export is tried without
        // a folder.
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override { WorkflowModel::resetForTests(); }

    QTemporaryDir folder;
    CGATSWrapper wrapper;
};

template <typename T> bool madeAs(CGATSWrapper& wrapper, int version)
{
    CGATSOptionsInfo options;
    options.SelectedCGATSVersion = version;
    std::unique_ptr<CGATSFile> made(wrapper.createFile(options));
    // A null from createFile also ends as false here, since dynamic_cast of a null pointer gives
    // null.
    return dynamic_cast<T*>(made.get()) != nullptr;
}

TEST_F(CGATSWrapperDialectTest, EachWritableVersionGetsItsDialect)
{
    EXPECT_TRUE(madeAs<CGATSVelquorSpectralFile>(wrapper, 0));
    EXPECT_TRUE(madeAs<CGATSVelquorCIELabFile>(wrapper, 1));
    EXPECT_TRUE(madeAs<CGATSVelquorCustomFile>(wrapper, 2));
    EXPECT_TRUE(madeAs<CGATSFormavex5SpectralFile>(wrapper, 3));
    EXPECT_TRUE(madeAs<CGATSFormavex5CIELabFile>(wrapper, 4));
}

// Four CMYK patches down one column, measured in M0.
void fillChart(TestChartInfo& chart)
{
    chart.setColorSpace(1);
    for (int i = 0; i < 4; ++i) {
        ZVCT::Patch patch = DialogTest::patch(DialogTest::Spectrum, { 0 }, 0.2 + 0.2 * i);
        // Emptied first, so that the CMYK value added next is the patch's only target. C runs 0,
        // 25, 50, 75 over the four patches.
        patch.clearTargets();
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { 25.0 * i, 0, 0, 0 }));
        patch.location().page = 1;
        patch.location().row = i + 1;
        patch.location().column = 1;
        patch.location().sampleId = i + 1;
        chart.patches() << patch;
    }
    chart.setNumberPatchRows(4);
    chart.setNumberPatchColumns(1);
    chart.setNumberPatchPages(1);
}

TEST_F(CGATSWrapperDialectTest, ExportedChartLoadsBack)
{
    TestChartInfo chart;
    fillChart(chart);
    const QString path = folder.filePath(QStringLiteral("chart.txt"));
    ASSERT_TRUE(wrapper.exportFile(path, &chart, QStringLiteral("Velquor CGATS(*.txt)")));

    // The folder is listed instead of opening path, so the test does not depend on the exact name
    // the export gives its file.
    const QStringList written = QDir(folder.path()).entryList(QDir::Files);
    ASSERT_FALSE(written.isEmpty());
    TestChartInfo loaded;
    // Accepts a dialog if the load shows one; whether one came is left unchecked.
    ExchangeTest::ModalAnswer anyQuestion([](QDialog* shown) { shown->accept(); });
    EXPECT_EQ(wrapper.loadFile(folder.filePath(written.first()), &loaded), 0)
        << written.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(loaded.patchCount(), 4);
    ZVCT::ColorValue* target = nullptr;
    ASSERT_TRUE(loaded.patches().at(2).targetColor(kZVColorSpaceCMYK, target));
    // Index 2 is the third patch, whose C was set to 25 * 2 = 50.
    EXPECT_NEAR(target->coordinates().at(0), 50.0, 1e-6);
}

TEST_F(CGATSWrapperDialectTest, CustomExportWritesTheChosenIdentificationFields)
{
    TestChartInfo chart;
    fillChart(chart);
    ExchangeTest::ModalAnswer accept([](QDialog* shown) {
        // Found by its object name, so the dialog must keep that name.
        shown->findChild<QCheckBox*>(QStringLiteral("_idCheckBox"))->setChecked(false);
        shown->accept();
    });
    const QString path = folder.filePath(QStringLiteral("custom.txt"));
    ASSERT_TRUE(wrapper.exportFile(path, &chart, QStringLiteral("Custom CGATS(*.txt)")));
    ASSERT_TRUE(accept.answered());

    const QStringList written = QDir(folder.path()).entryList(QDir::Files);
    ASSERT_FALSE(written.isEmpty());
    QFile file(folder.filePath(written.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const int format = text.indexOf(QLatin1String("BEGIN_DATA_FORMAT"));
    ASSERT_GE(format, 0) << text.toStdString();
    // Only the part between the two format keywords is searched, so a field name elsewhere in the
    // file has no effect on the checks.
    const QString fields = text.mid(format, text.indexOf(QLatin1String("END_DATA_FORMAT")) - format);
    EXPECT_FALSE(fields.contains(QLatin1String("SAMPLE_ID"))) << fields.toStdString();
    EXPECT_TRUE(fields.contains(QLatin1String("SAMPLE_NAME"))) << fields.toStdString();
    EXPECT_TRUE(fields.contains(QLatin1String("CMYK_C"))) << fields.toStdString();
}

} // namespace
