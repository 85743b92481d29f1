#include "LoadCalibrationView.h"

LoadCalibrationView::LoadCalibrationView(QWidget* parent)
    : QWidget(parent)
{
}
