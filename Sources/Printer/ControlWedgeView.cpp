#include "ControlWedgeView.h"

ControlWedgeView::ControlWedgeView(TestChartModel* testChart, ReferenceQASettingsModel* reference, QWidget* parent)
    : QWidget(parent)
    , m_testChart(testChart)
    , m_reference(reference)
{
}
