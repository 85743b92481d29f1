// What the main window's tests share: one QApplication, the edition's hooks, a fresh registry
// and the process-wide switches of the window between cases.
#ifndef VELQUOR_MAINFRAMEFIXTURE_H
#define VELQUOR_MAINFRAMEFIXTURE_H

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <QMessageBox>

#include "DisplayEntry.h"
#include "DisplaySelector.h"
#include "MainFrame.h"
#include "ModelFactory.h"
#include "ScriptedDialogs.h"
#include "SlidingStackedWidget.h"
#include "TestChartWrapper.h"
#include "TestDisplayModels.h"
#include "WorkflowFactory.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkflowSettings.h"

inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "MainFrame_tests";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv); // kept for the rest of the run
}

struct ApplicationFirst {
    ApplicationFirst() { ensureApplication(); }
};

class MainFrameTest : public ::testing::Test {
protected:
    // The edition makes the workflows through the hooks start-up installs.
    void SetUp() override
    {
        installEditionHooks();
        MainFrame::helpPanelShown = false;
        MainFrame::patchViewerShown = false;
        // Professional mode unless a case says otherwise (a new user's default is easy mode).
        WorkflowSettings::instance()->setUseEasyMode(false);
        // One connected display of another maker: only "IgnoreDisplayCheck" lets it through.
        DisplayEntry other;
        other.name = QStringLiteral("Acme 27");
        other.displayId = 1;
        DisplaySelector::getInstance()->setDisplays({ other });
    }
    void TearDown() override
    {
        WorkflowPages::resetForTests();
        WorkflowModel::resetForTests();
        WorkflowSettings::instance()->setUseEasyMode(false);
        WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("false"));
        DisplaySelector::resetForTests();
    }
    // A box nobody expected is answered at once instead of waiting for a click.
    ScriptedDialogs unexpectedBoxes { [](QDialog&) { return int(QMessageBox::Ok); } };
    ApplicationFirst application;
    TestChartWrapper wrapper;
};

// Every key of the step table, each given a plain page named after it.
inline const QStringList& stepPageKeys()
{
    static const QStringList keys = { "LandingsView", "HoleyCheckerView", "EasyModePrinterSelectView", "PatchWedgeView",
        "PatchSetView", "ControlWedgeView", "TestChartView", "MeasurementWidgetForm", "ReferenceQASettingsView",
        "LinearizationView", "OBCParametersView", "LightingParametersView", "PrinterProfileSettingsView",
        "PrinterIccProfileView", "QAReportView", "DisplayProfileOptionsView", "DisplayProfileSettingsView",
        "DisplayPatchSetView", "DisplayMeasurementView", "DisplayIccProfileView", "DisplayQAReferenceView",
        "DisplayQAMeasurementView", "DisplayQATrendsView", "DisplayUniformitySelectView",
        "DisplayUniformityMeasurementView", "DisplayUniformityResultsView", "LoadCalibrationView", "AdvancedEditorView",
        "DataSetViewA", "DataSetViewB", "DataCompareView", "LinkProfileView", "LinkProfileSettingsView",
        "DestinationProfilesView", "SourceProfilesView", "ScannerLoadTargetView", "ScannerReferenceView",
        "ScannerTargetView", "ScannerIccProfileView", "DefinePatchChartView", "PatchSetEditorView" };
    return keys;
}

inline void giveEveryStepPage(MainFrame& window)
{
    for (const QString& key : stepPageKeys()) {
        auto* page = new QWidget;
        page->setObjectName(key);
        window.setStepPage(key, page);
    }
}

// Lets a slide of the left panel run to its end.
inline void settle(SlidingStackedWidget* stack)
{
    EXPECT_TRUE(QTest::qWaitFor([stack] { return !stack->isSliding(); }, 5000));
}

#endif
