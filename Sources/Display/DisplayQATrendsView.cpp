/*
 * Stores the model pointer; the page builds no widgets here.
 */
#include "DisplayQATrendsView.h"

DisplayQATrendsView::DisplayQATrendsView(DisplayQATrendsModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
}
