#include "PatchWedgeView.h"

PatchWedgeView::PatchWedgeView(
    ReferenceQASettingsModel* reference, AssetsModel* assets, MeasurementModel* measurement, QWidget* parent)
    : QWidget(parent)
    , m_reference(reference)
    , m_assets(assets)
    , m_measurement(measurement)
{
}

void PatchWedgeView::onControlWedgeDropped(ControlWedgeType, PatchList_t&) { }

void PatchWedgeView::onControlWedgeMeasurementDropped(ControlWedgeType, PatchList_t&) { }
