/*
 * Wraps a form's button and label as one button: a click on the inner button becomes this widget's
 * own click, and a new name is stored first, then reaches the label at the next paint.
 */
#include "DisplayNameButtonWidget.h"

#include "CheckedConnect.h"
#include "ui_DisplayNameButtonWidget.h"

DisplayNameButtonWidget::DisplayNameButtonWidget(QWidget* parent)
    : QAbstractButton(parent)
    , m_ui(new Ui::DisplayNameButtonWidget)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DisplayNameButtonWidget"));
    m_ui->setupUi(this);
    checkedConnect(m_ui->displayButton, SIGNAL(clicked(bool)), this, SLOT(onClicked(bool)));
}

DisplayNameButtonWidget::~DisplayNameButtonWidget()
{
    delete m_ui;
}

void DisplayNameButtonWidget::setDisplayName(const QString& name)
{
    m_displayName = name;
    update();
}

void DisplayNameButtonWidget::onClicked(bool isChecked)
{
    Q_UNUSED(isChecked);
    // Emits this widget's clicked(), which outside code can connect to; a disabled widget emits
    // nothing.
    click();
}

void DisplayNameButtonWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    // The child label draws the text; QLabel ignores an unchanged one, so painting does not keep
    // triggering itself.
    m_ui->displayNameLabel->setText(m_displayName);
}
