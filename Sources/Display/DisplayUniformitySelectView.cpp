#include "DisplayUniformitySelectView.h"

DisplayUniformitySelectView::DisplayUniformitySelectView(DisplayUniformitySelectModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
}
