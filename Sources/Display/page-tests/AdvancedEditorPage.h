// Drives the advanced editor page as a user does: the monitor chosen, a preset activated, the
// sliders read.
#ifndef VELQUOR_ADVANCEDEDITORPAGE_H
#define VELQUOR_ADVANCEDEDITORPAGE_H

#include <gtest/gtest.h>

#include <QStackedWidget>
#include <QTest>

#include <memory>
#include <vector>

#include "AdvancedEditorView.h"
#include "BrenloStyleSliderWidget.h"
#include "Customization.h"
#include "DisplayEntry.h"
#include "MonitorConnectionPanel.h"
#include "MultipleDisplaySelectorWidget.h"
#include "WorkFlow.h"

// The page of a new advanced editor workflow, with the monitor as the one connected display.
inline std::unique_ptr<AdvancedEditorView> openEditorPage(const DisplayEntry& monitor)
{
    Customization::hooks().connectedDisplays = [monitor] { return QList<DisplayEntry>({ monitor }); };
    WorkFlow::createInstance(eWorkflowAdvancedEditor);
    auto page = std::make_unique<AdvancedEditorView>();
    page->resize(1000, 760);
    return page;
}

// Shown and connected, with the firmware check done.
inline void connectEditor(AdvancedEditorView& page, const DisplayEntry& monitor)
{
    page.show();
    // The picker's choice reaches the page by name.
    emit page.connectionPanel()->displaySelector()->displaySelected(monitor);
    ASSERT_TRUE(QTest::qWaitFor([&page] { return page.currentStackedPage() == 1; }, 10000));
    page.checkFeatureSupport();
}

// The page loads the preset's values after a short delay, then shows the test picture.
inline void activatePreset(AdvancedEditorView& page, int index)
{
    page.connectionPanel()->stackedWidget()->setCurrentIndex(1);
    page.presetList()->setCurrentIndex(index);
    page.on_cbxCalPreset_activated(index);
    ASSERT_TRUE(QTest::qWaitFor([&page] { return page.currentStackedPage() == 2; }, 10000));
}

// The six hues, then the six saturations.
inline std::vector<int> sliderValues(const AdvancedEditorView& page)
{
    std::vector<int> values;
    for (int axis = 0; axis < 6; ++axis)
        values.push_back(int(page.hueSlider(axis)->data()));
    for (int axis = 0; axis < 6; ++axis)
        values.push_back(int(page.saturationSlider(axis)->data()));
    return values;
}

#endif
