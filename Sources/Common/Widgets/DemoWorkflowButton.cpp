/*
 * Builds the button's children from its Designer form and passes caption changes to the form's
 * label, which callers can also reach directly.
 */
#include "DemoWorkflowButton.h"

#include "ui_DemoWorkflowButton.h"

DemoWorkflowButton::DemoWorkflowButton(QWidget* parent)
    : QPushButton(parent)
    , ui(new Ui::DemoWorkflowButton)
{
    ui->setupUi(this);
}

DemoWorkflowButton::~DemoWorkflowButton()
{
    delete ui;
}

void DemoWorkflowButton::setLabelText(const QString& text)
{
    ui->label->setText(text);
}

QLabel* DemoWorkflowButton::label() const
{
    return ui->label;
}
