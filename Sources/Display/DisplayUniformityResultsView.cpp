#include "DisplayUniformityResultsView.h"

DisplayUniformityResultsView::DisplayUniformityResultsView(DisplayUniformityResultsModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
}
