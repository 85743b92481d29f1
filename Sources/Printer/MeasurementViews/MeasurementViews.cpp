/*
 * Builds the map of measurement pages and picks the one for the active chart. The chart's kind is
 * the starting point, and the attached instrument's revision and UV LED can move kind 1 to 0 or
 * kind 3 to 2. Builder and selector reach the form as callbacks, and selection reads live
 * controller state, so the same chart can get another page once an instrument is attached.
 */
#include "MeasurementViews.h"

#include "DeviceConstants.h"
#include "MeasurementModel.h"
#include "RailvoDeviceController.h"
#include "RailvoMeasurementView.h"
#include "SheetraMeasurementView.h"
#include "SpectrelDeviceController.h"
#include "SpectrelMeasurementViews.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"

namespace {

bool isLegacyChart(MeasurementModel* model)
{
    return model && model->testChartInfo() && model->testChartInfo()->useLegacyTestChart();
}

} // namespace

MeasurementViewMap_t createMeasurementViews()
{
    MeasurementModel* model = WorkFlow::getInstance()->getMeasurementModel();
    MeasurementViewMap_t pages;
    pages.insert(0, new SpectrelMeasurementView(model));
    pages.insert(1, new SpectrelGen2MeasurementView(model));
    auto* table = new RailvoMeasurementView(model);
    // One object sits under both keys, so code that deletes pages from the map must collect
    // distinct pointers first.
    pages.insert(2, table);
    pages.insert(3, new RailvoGen2MeasurementView(model));
    pages.insert(4, table);
    auto* reader = new SheetraMeasurementView(model);
    for (int kind = 5; kind <= 8; ++kind)
        pages.insert(kind, reader);
    return pages;
}

int resolveSpectrelChartKind(int kind, MeasurementModel* model)
{
    if (kind != 1)
        return kind;
    auto* controller = dynamic_cast<ZevrinDevice::SpectrelDeviceController*>(
        ZevrinDevice::DeviceController::controllerForDevice(ZevrinDevice::kZVDeviceIdentifierSpectrel));
    // Step 0 counts as no instrument, so the kind stays 1. With revision E and a UV LED, a legacy
    // chart gives 0 and any other chart gives 1.
    if (controller && controller->currentStep() != 0 && controller->hasRevisionEOrLater()
        && (isLegacyChart(model) || !controller->hasUVLed()))
        return 0;
    return 1;
}

int resolveRailvoChartKind(int kind, MeasurementModel* model)
{
    if (kind != 3)
        return kind;
    auto* controller = dynamic_cast<ZevrinDevice::RailvoDeviceController*>(
        ZevrinDevice::DeviceController::controllerForDevice(ZevrinDevice::kZVDeviceIdentifierRailvo));
    if (controller && controller->hasRevisionEOrLater() && (!controller->hasUVLed() || isLegacyChart(model))
        && controller->currentStep() != 0)
        return 2;
    return 3;
}

MeasurementViewBase* measurementViewForConnectedDevice(const MeasurementViewMap_t& pages)
{
    MeasurementModel* model = WorkFlow::getInstance()->getMeasurementModel();
    // A workflow without a chart model has no page to measure on.
    if (!model || !model->testChartInfo())
        return nullptr;
    int kind = model->testChartInfo()->measurementDevice();
    // A negative kind becomes 1 and leaves the chain here, so it is not resolved to 0 whatever is
    // attached.
    if (kind < 0)
        kind = 1;
    else if (kind == 3)
        kind = resolveRailvoChartKind(kind, model);
    else if (kind == 1)
        kind = resolveSpectrelChartKind(kind, model);
    return pages.value(kind, nullptr);
}

void installMeasurementViews()
{
    // Call this before a form is constructed: the form runs the builder once, in its constructor.
    MeasurementWidgetForm::setPageRegistry(&createMeasurementViews,
        [](const MeasurementViewMap_t& pages, WorkFlow*) { return measurementViewForConnectedDevice(pages); });
}
