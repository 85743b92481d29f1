/*
 * Shows the model's trend in a plot, with a notice above it and a box to choose the display. A
 * choice in the box goes to the model, which reads the trend and signals back; onUpdateView() then
 * pulls data and notice from it. Removing a day goes from the plot to the model in the same way.
 * Showing the page starts a fresh read and also fetches the threshold from the settings.
 */
#include "DisplayQATrendsView.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSettings>

#include "CheckedConnect.h"
#include "Customization.h"
#include "DisplayQATrendsModel.h"
#include "TrendingCurvePlot.h"
#include "ui_DisplayQATrendsForm.h"

DisplayQATrendsView::DisplayQATrendsView(DisplayQATrendsModel* model, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::DisplayQATrendsForm)
    , m_model(model)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("_displayQATrendsView"));
    m_plot = new TrendingCurvePlot(this);
    m_plot->initPlot();
    ui->_reflectionContainerWidgetCurve->setWidget(m_plot);
    m_notice = new QLabel(ui->_trendViewPage);
    m_notice->setObjectName(QStringLiteral("_trendNoticeLabel"));
    m_notice->setWordWrap(true);
    m_notice->hide();
    // With another kind of layout the cast gives null and the label is left unplaced instead of
    // crashing the page.
    if (auto* layout = qobject_cast<QBoxLayout*>(ui->_trendViewPage->layout()))
        layout->insertWidget(0, m_notice);
    // Filled before the connections, so filling loads nothing.
    ui->_displayNamesComboBox->addItems(m_model->displayNames());
    ui->lblTrendingIcon->setPixmap(QPixmap(
        Customization::getInstance()->getWorkflowButtonResourceRoot() + QStringLiteral("Trending-icon-75x75.png")));
    checkedConnect(m_model, SIGNAL(sgUpdateView()), this, SLOT(onUpdateView()));
    checkedConnect(
        ui->_displayNamesComboBox, SIGNAL(currentIndexChanged(int)), m_model, SLOT(onDisplayIndexChanged(int)));
    checkedConnect(m_plot, SIGNAL(sgRemoveDate(QString)), m_model, SLOT(onRemoveDate(QString)));
    checkedConnect(m_model, SIGNAL(enableResetButton(bool)), this, SLOT(onEnableResetButton(bool)));
}

DisplayQATrendsView::~DisplayQATrendsView()
{
    // The form object is plain and has no Qt parent, so it needs its own delete; the widgets it
    // points to go with this page as their parent.
    delete ui;
}

void DisplayQATrendsView::onUpdateView()
{
    const QMap<QString, double> data = m_model->trendData();
    m_plot->setTrendData(data);
    m_notice->setText(m_model->trendNotice());
    m_notice->setVisible(!m_model->trendNotice().isEmpty());
}

void DisplayQATrendsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Must come before the box is set, since it updates the current index used there. It also
    // loads the trend when the box already stands on that row, because setCurrentIndex() then
    // sends no signal; if the row changes, the signal loads the trend once more.
    m_model->onViewShown();
    ui->_displayNamesComboBox->setCurrentIndex(
        m_model->currentDisplayIndex() < 0 ? -1 : m_model->currentDisplayIndex());
    const Customization* edition = Customization::getInstance();
    QSettings settings(edition->organizationName(), edition->applicationName());
    // Read on each showing, so a changed setting takes effect the next time the page appears; 1.0
    // applies while the key is absent.
    m_plot->setThreshold(settings.value(QStringLiteral("DisplayQAAverageDeltaEThreshold"), 1.0).toDouble());
}

void DisplayQATrendsView::on__resetTrendDataButton_clicked(bool)
{
    m_model->resetTrendData(this);
}

void DisplayQATrendsView::onEnableResetButton(bool enable)
{
    ui->_resetTrendDataButton->setEnabled(enable);
}
