/*
 * Checks which colour difference formula the criteria selector and the analysis page start with,
 * what the selector reports when its boxes change, and how the pass/fail badge and a fresh page
 * look. The stored settings drive the presets, so a scope object writes them before a widget is
 * built and removes them afterwards. Signal spies then separate what a widget reports by itself
 * from what a change in a box causes. The widgets are built without data, and the page gets a
 * model whose infos are all null.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "AnalysisTestData.h"
#include "CriteriaWidgets.h"
#include "DataAnalysisModel.h"
#include "DataAnalysisView.h"
#include "VelquorSettings.h"
#include "ui_CriteriaPassFailForm.h"
#include "ui_CriteriaSelectorForm.h"
#include "ui_DataAnalysisForm.h"

using namespace AnalysisTest;

namespace {

// Holds the two settings that decide the preset for the length of a block. An invalid QVariant
// leaves its key absent, which is a case of its own and not the same as false or an empty text.
// Both keys are removed first, so nothing from an earlier case or run leaks in, and they are
// absent again after the block.
struct SettingsScope {
    SettingsScope(const QVariant& certification, const QVariant& type)
    {
        QSettings* settings = VelquorSettings::instance();
        settings->remove(QStringLiteral("Japan Color Certification"));
        settings->remove(QStringLiteral("DeltaE Type"));
        if (certification.isValid())
            settings->setValue(QStringLiteral("Japan Color Certification"), certification);
        if (type.isValid())
            settings->setValue(QStringLiteral("DeltaE Type"), type);
    }
    ~SettingsScope()
    {
        VelquorSettings::instance()->remove(QStringLiteral("Japan Color Certification"));
        VelquorSettings::instance()->remove(QStringLiteral("DeltaE Type"));
    }
};

} // namespace

// Runs the selector and the page on the same settings, because they do not always agree on the
// preset.
TEST(CriteriaWidgets, TheSelectorPresetsItsFormulaFromTheSettings)
{
    ensureApplication();
    // Without certification the stored type is ignored: the selector starts at 4 and the page at
    // 1. With it, a known type sets both, and a missing type gives 4 on both. The last row shows
    // that names are compared with case: cmc is not CMC, so the selector falls back to 4 and the
    // page to 1.
    const struct {
        QVariant certification;
        QVariant type;
        int selector;
        int page;
    } cases[] = {
        { QVariant(), QVariant(), 4, 1 },
        { false, QStringLiteral("76"), 4, 1 },
        { true, QVariant(), 4, 4 },
        { true, QStringLiteral("DeltaE 76"), 1, 1 },
        { true, QStringLiteral("CMC"), 2, 2 },
        { true, QStringLiteral("94"), 3, 3 },
        { true, QStringLiteral("94 and 2000"), 4, 4 },
        { true, QStringLiteral("cmc"), 4, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.toString().toStdString() + (c.certification.toBool() ? " certified" : ""));
        // Must come before the widgets, as the preset is already checked right after construction.
        SettingsScope scope(c.certification, c.type);
        CriteriaSelectorWidget selector;
        EXPECT_EQ(selector.deltaEType, c.selector);
        EXPECT_EQ(selector.form()->_deltaECbx->currentData().toInt(), c.selector);
        QSignalSpy formulas(&selector, &CriteriaSelectorWidget::sgSetDeltaEType);
        selector.show();
        // The spy was attached after construction, so the one signal counted comes from show().
        ASSERT_EQ(formulas.count(), 1);
        EXPECT_EQ(formulas.first().at(0).value<eDeltaEType>(), c.selector);

        // The page's own box: its preset takes effect, the box's first insert does not override it.
        DataAnalysisModel model(nullptr, nullptr, nullptr, nullptr);
        DataAnalysisView page(&model);
        EXPECT_EQ(int(page._deltaEType), c.page);
        EXPECT_EQ(page.form()->_cbxQADeltaE->count(), 2);
    }
}

TEST(CriteriaWidgets, TheSelectorReportsEachChoice)
{
    ensureApplication();
    // With both keys absent the selector starts at formula 4, the last entry of its box. Choosing
    // index 2 below is therefore a real change, and a combo box reports nothing when it is set to
    // the index it already has.
    SettingsScope scope { QVariant(), QVariant() };
    CriteriaSelectorWidget selector;
    Ui::CriteriaSelectorForm* form = selector.form();
    QStringList names;
    for (int i = 0; i < form->_deltaECbx->count(); ++i)
        names << form->_deltaECbx->itemText(i);
    EXPECT_EQ(names,
        QStringList({ QStringLiteral("\u2206E 1976"), QStringLiteral("\u2206E CMC(1:1)"),
            QStringLiteral("\u2206E 1994(1:1:1)"), QStringLiteral("\u2206E 2000(1:1:1)") }));
    QSignalSpy formulas(&selector, &CriteriaSelectorWidget::sgSetDeltaEType);
    QSignalSpy observers(&selector, &CriteriaSelectorWidget::sgSetObserverAngle);
    QSignalSpy illuminants(&selector, &CriteriaSelectorWidget::sgSetIlluminant);
    form->_deltaECbx->setCurrentIndex(2);
    // The box goes to index 1 and back to 0 for the same reason: starting with 0 would not be a
    // change. The reported values are the angles 10 and 2, not the indexes.
    form->_observerComboBox->setCurrentIndex(1);
    form->_observerComboBox->setCurrentIndex(0);
    form->_illuminantComboBox->setCurrentIndex(1);
    form->_illuminantComboBox->setCurrentIndex(0);
    ASSERT_EQ(formulas.count(), 1);
    EXPECT_EQ(formulas.last().at(0).value<eDeltaEType>(), DeltaE1994);
    ASSERT_EQ(observers.count(), 2);
    EXPECT_EQ(observers.at(0).at(0).toInt(), 10);
    EXPECT_EQ(observers.at(1).at(0).toInt(), 2);
    ASSERT_EQ(illuminants.count(), 2);
    // Here too the value differs from the index: entry 1 reports 2 and entry 0 reports 0.
    EXPECT_EQ(illuminants.at(0).at(0).toInt(), 2);
    EXPECT_EQ(illuminants.at(1).at(0).toInt(), 0);
    // Every show reports the formula again.
    selector.show();
    selector.hide();
    selector.show();
    // One report from the choice above and one from each of the two shows make three.
    EXPECT_EQ(formulas.count(), 3);
    EXPECT_EQ(formulas.last().at(0).value<eDeltaEType>(), DeltaE1994);
    // The button toggles the criteria: the first click folds them away and the second brings them
    // back.
    form->_dataAnalysisButton->click();
    EXPECT_TRUE(form->_criteriaWidget->isHidden());
    form->_dataAnalysisButton->click();
    EXPECT_FALSE(form->_criteriaWidget->isHidden());
}

TEST(CriteriaWidgets, ThePassFailBadgeShowsTheResult)
{
    ensureApplication();
    CriteriaPassFailWidget badge;
    // The rows run in order on one badge, so each starts from the state the row before left. The
    // first does nothing and shows the initial state; the last clears a FAIL, and must remove the
    // mark along with the text.
    const struct {
        std::function<void()> run;
        const char* text;
        bool mark;
    } cases[] = {
        { [] {}, "N/A", false },
        { [&] { badge.onSetCriteriaResult(true); }, "PASS", true },
        { [&] { badge.onSetCriteriaResult(false); }, "FAIL", true },
        { [&] { badge.onClearCriteriaResult(); }, "N/A", false },
    };
    for (const auto& c : cases) {
        c.run();
        EXPECT_EQ(badge.resultText(), QString::fromLatin1(c.text));
        EXPECT_EQ(badge.hasMark(), c.mark) << c.text;
    }
}

// Pins what a page shows before any data: no results, and no way yet to analyze, save a report or
// add to trending.
TEST(CriteriaWidgets, ThePageFormStartsWithItsTexts)
{
    ensureApplication();
    DataAnalysisModel model(nullptr, nullptr, nullptr, nullptr);
    DataAnalysisView page(&model);
    Ui::DataAnalysisForm* ui = page.form();
    for (QLabel* value : { ui->_deltaEValLbl, ui->_avgDeltaEMaxValLbl, ui->_avgDeltaHGraysValLbl })
        EXPECT_EQ(value->text(), QStringLiteral("N/A"));
    EXPECT_EQ(ui->_aveargeDeltaEThresholdLabel->text(), QStringLiteral("Average  \u2206E Threshold:"));
    EXPECT_EQ(ui->btnIDEAlliance->text(), QStringLiteral("ICMXL..."));
    EXPECT_EQ(ui->label_12->whatsThis(), QStringLiteral("deltaEtype"));
    EXPECT_EQ(ui->_dataViewStackedWidget->currentIndex(), 1);
    for (QPushButton* button : { ui->_AnalyzeButton, ui->btnSaveReport, ui->btnAddToTrending })
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
}
