#include "DisplayUniformityMeasurementView.h"

DisplayUniformityMeasurementView::DisplayUniformityMeasurementView(
    DisplayUniformityMeasurementModel* model, FullScreenStackedWidget* fullScreen, int mode, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_fullScreen(fullScreen)
    , m_mode(mode)
{
}
