// The workflow starts of the landing page and of the advanced selector, and which edition offers
// each, for the tests that run the real program and open every workflow.
#ifndef VELQUOR_EDITIONSTARTS_H
#define VELQUOR_EDITIONSTARTS_H

#include <gtest/gtest.h>

#include <QAbstractButton>

#include "MainFrame.h"
#include "ProgramEdition.h"
#include "ProgramRun.h"
#include "SlidingStackedWidget.h"
#include "ui_MainFrameForm.h"

namespace EditionStarts {

// A workflow start: its control, the workflow type it opens and whether each edition offers it.
struct Start {
    const char* control;
    int type;
    bool suite;
    bool monitorMaker;
};

// The big buttons of the basic landing page.
inline const Start kLandingStarts[] = {
    { "_displayProfilingButton", 3, true, true },
    { "_projectorProfilingButton", 4, true, true },
    { "_printerProfilingButton", 5, true, false },
    { "_scannerProfilingButton", 16, true, false },
};

// The advanced selector's rows. "Load Calibration" and the editor are the monitor maker's (the editor
// once the firmware check has found its monitor); Lighting is no row of either edition.
inline const Start kSelectorStarts[] = {
    { "btnDisplayProfiling", 1, true, true },
    { "btnAdvancedEditor", 28, false, true },
    { "btnLoadCalibration", 27, false, true },
    { "btnDisplayQA", 10, true, true },
    { "btnDisplayUniformity", 11, true, true },
    { "btnProjectorProfiling", 2, true, true },
    { "btnProjectorQA", 12, true, true },
    { "btnPrinterLinearization", 9, true, false },
    { "btnPrinterProfiling", 6, true, false },
    { "btnPrinterOBCProfiling", 8, true, false },
    { "btnPrinterProfileOptimization", 7, true, false },
    { "btnPrinterQA", 13, true, false },
    { "btnPrinterMeasureChart", 18, true, false },
    { "btnPrinterMeasureReference", 19, true, false },
    { "btnLinkProfiling", 20, true, false },
    { "btnScannerProfiling", 16, true, false },
    { "btnMosaixProof", 14, true, false },
    { "btnLighting", 25, false, false },
    { "btnDataAnalysis", 15, true, false },
    { "btnPatchSetEditor", 26, true, false },
};

// The selector's sections: the toggle "<name>WidgetButton" opens the body in "<name>SectionWidget".
inline const struct {
    const char* name;
    const char* body;
} kSections[] = {
    { "display", "displayWidget" },
    { "projector", "projectorWidget" },
    { "printer", "printerWorkflows" },
    { "scanner", "btnScannerProfiling" },
    { "tools", "toolsWidget" },
};

inline bool offered(const Start& start, ProgramEdition edition)
{
    return edition == ProgramEdition::Suite ? start.suite : start.monitorMaker;
}

inline void settle(MainFrame& window)
{
    SlidingStackedWidget* panel = window.ui.leftAssetStackWidget;
    EXPECT_TRUE(ProgramRun::waitFor([panel] { return !panel->isSliding(); }));
}

// Each offered section of the selector open, so that its rows show.
inline void openTheSections(MainFrame& window)
{
    for (const auto& section : kSections) {
        const QString name = QLatin1String(section.name);
        auto* box = window.findChild<QWidget*>(name + QStringLiteral("SectionWidget"));
        auto* toggle = window.findChild<QAbstractButton*>(name + QStringLiteral("WidgetButton"));
        auto* body = window.findChild<QWidget*>(QLatin1String(section.body));
        ASSERT_TRUE(box && toggle && body) << section.name;
        if (box->isHidden())
            continue;
        ASSERT_TRUE(ProgramRun::waitFor([toggle] { return toggle->isVisible(); })) << section.name;
        if (body->isHidden())
            ProgramRun::click(toggle);
        EXPECT_TRUE(ProgramRun::waitFor([body] { return body->isVisible(); })) << section.name;
    }
}

} // namespace EditionStarts

#endif
