#include "AdvancedEditorView.h"

AdvancedEditorView::AdvancedEditorView(QWidget* parent)
    : QWidget(parent)
{
}
