/*
 * Shows a given message under the application's name and opens the configured information address
 * when the link is clicked.
 */
#include "LutsErrorView.h"

#include <QUrl>

#include "Customization.h"
#include "Utilities.h"
#include "WorkflowSettings.h"
#include "ui_LutsErrorForm.h"

LutsErrorView::LutsErrorView(QWidget* parent, const QString& message)
    : QDialog(parent)
    , m_ui(new Ui::LutsErrorForm)
{
    m_ui->setupUi(this);
    m_ui->lblMsg->setText(message);
    setWindowTitle(Customization::getInstance()->applicationName());
}

LutsErrorView::~LutsErrorView()
{
    delete m_ui;
}

QString LutsErrorView::message() const
{
    return m_ui->lblMsg->text();
}

// setupUi connects this slot by its name, so it must match the label's. An empty or invalid
// address opens nothing.
void LutsErrorView::on_lblUrl_linkActivated(const QString& link)
{
    Q_UNUSED(link);
    const QUrl address(WorkflowSettings::instance()->lutsErrorInfoUrl());
    if (address.isValid() && !address.isEmpty())
        Utilities::openUrl(address.toString());
}
