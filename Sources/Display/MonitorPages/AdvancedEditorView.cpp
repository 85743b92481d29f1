/*
 * Lets the user edit the hue and saturation of a calibration preset held in the monitor. Once the
 * connection panel reports a display, the view asks the workflow whether the feature is supported,
 * then loads the chosen preset's twelve values into six hue and six saturation sliders. Requests
 * go out as signals whose answers come back in reference arguments and are read on the next line,
 * so the workflow's slots must run directly within the emit. The links to the workflow last while
 * the view is visible, and hiding the view ends the editing before it cuts them.
 */
#include "AdvancedEditorView.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "AdvancedEditorWorkflow.h"
#include "BrenloStyleSliderWidget.h"
#include "Customization.h"
#include "MonitorConnectionPanel.h"
#include "MultipleDisplaySelectorWidget.h"
#include "ui_AdvancedEditorForm.h"

namespace {

const QString kLabelStyle = QStringLiteral("padding-left:   20px; padding-right:  20px; padding-bottom:  3px; ");
// Built from kLabelStyle, which therefore has to stay above it: constants of one file are
// initialised in the order they are written.
const QString kHighlighted = kLabelStyle + QStringLiteral("color:          rgb(255,128,0); font-weight:    bold; ");

} // namespace

AdvancedEditorView::AdvancedEditorView(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::AdvancedEditorForm)
    , m_testPicture(QStringLiteral(":/TestImageComposition.jpg"))
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("AdvancedEditorView"));
    m_panel = m_ui->connectionPanel;
    m_cbxCalPreset = m_ui->cbxCalPreset;
    m_txtSelectedFileData = m_ui->txtSelectedFileData;
    m_btnSetDefaultValues = m_ui->btnSetDefaultValues;
    m_btnEditingDone = m_ui->btnEditingDone;
    // Both arrays keep the order red, green, blue, cyan, magenta, yellow, which is the order of
    // the value list too. Reordering one would put a value on the wrong slider.
    BrenloStyleSliderWidget* const hue[6] = { m_ui->zidHueRed, m_ui->zidHueGreen, m_ui->zidHueBlue, m_ui->zidHueCyan,
        m_ui->zidHueMagenta, m_ui->zidHueYellow };
    BrenloStyleSliderWidget* const saturation[6] = { m_ui->zidSaturationRed, m_ui->zidSaturationGreen,
        m_ui->zidSaturationBlue, m_ui->zidSaturationCyan, m_ui->zidSaturationMagenta, m_ui->zidSaturationYellow };
    std::copy(hue, hue + 6, m_hue);
    std::copy(saturation, saturation + 6, m_saturation);

    // The notice sits under the connected display, the test picture is the stack's third page.
    qobject_cast<QVBoxLayout*>(m_panel->connectedPage()->layout())->addWidget(m_txtSelectedFileData, 1);
    m_panel->stackedWidget()->addWidget(m_ui->testImagePage);
    // Comes after the two moves, since a deleted widget takes its remaining children with it.
    delete m_ui->panelPages;
    m_ui->panelPages = nullptr;

    // The view opens on the test picture, page 2, with the sliders locked until a preset has been
    // read.
    setEditControlsEnabled(false);
    m_panel->stackedWidget()->setCurrentIndex(2);
    connect(m_panel, &MonitorConnectionPanel::sgConnected, this, &AdvancedEditorView::onConnected);
    connect(m_panel, &MonitorConnectionPanel::sgResetPage, this, &AdvancedEditorView::resetPage);
}

AdvancedEditorView::~AdvancedEditorView()
{
    // The panel is a child widget and still exists here; Qt deletes children after this body has
    // run.
    connectToWorkflow(false);
}

QLabel* AdvancedEditorView::editingStatus() const
{
    return m_ui->lblEditingStatus;
}

int AdvancedEditorView::currentStackedPage() const
{
    return m_panel->stackedWidget()->currentIndex();
}

// Makes or cuts all links at once, the panel's included. Connecting again while connected does
// nothing, which matters because both showEvent and onConnected ask for it; doubled links would
// send every command twice.
void AdvancedEditorView::connectToWorkflow(bool connectIt)
{
    if (!connectIt) {
        for (const QMetaObject::Connection& connection : qAsConst(m_toWorkflow))
            disconnect(connection);
        m_toWorkflow.clear();
        m_workflowConnected = false;
        m_panel->disconnectFromWorkflow();
        return;
    }
    AdvancedEditorWorkflow* workflow = WorkFlow::getAdvancedEditorWorkflow();
    if (!workflow || m_workflowConnected)
        return;
    using W = AdvancedEditorWorkflow;
    using V = AdvancedEditorView;
    m_toWorkflow << connect(this, &V::sgGetFeatureSupport, workflow, &W::onGetFeatureSupport);
    m_toWorkflow << connect(this, &V::sgSelectPreset, workflow, &W::onSelectPreset);
    m_toWorkflow << connect(this, &V::sgSetHue, workflow, &W::onSetHue);
    m_toWorkflow << connect(this, &V::sgSetSaturation, workflow, &W::onSetSaturation);
    m_toWorkflow << connect(this, &V::sgSetHueSaturation, workflow, &W::onSetHueSaturation);
    m_toWorkflow << connect(this, &V::sgGetHueSaturation, workflow, &W::onGetHueSaturation);
    m_toWorkflow << connect(this, &V::sgEditingDone, workflow, &W::onEditingDone);
    // Editing comes back when the twelve values are in the monitor.
    m_toWorkflow << connect(workflow, &W::sgHueSaturationSent, this, [this](bool) {
        setEditControlsEnabled(m_chosenPreset != -1);
        m_cbxCalPreset->setEnabled(true);
        m_panel->displaySelector()->setEnabled(true);
    });
    m_toWorkflow << connect(workflow, &W::sgEditingDoneFinished, this, [this](bool controlsGivenBack) {
        m_ui->lblEditingStatus->setText(controlsGivenBack
                ? tr("Editing done: the display keeps these values and its own controls work again.")
                : tr("Editing done, but the display's own controls could not be unlocked."));
    });
    m_workflowConnected = true;
    m_panel->connectToWorkflow();
}

void AdvancedEditorView::showEvent(QShowEvent* event)
{
    connectToWorkflow(true);
    resetPage();
    QWidget::showEvent(event);
}

void AdvancedEditorView::hideEvent(QHideEvent* event)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Must precede the disconnect, or the signal would reach no workflow.
    emit sgEditingDone();
    connectToWorkflow(false);
    QApplication::restoreOverrideCursor();
    QWidget::hideEvent(event);
}

void AdvancedEditorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The picture is fitted to the label's size, so the work waits until the layout has had time
    // to give the label its new one.
    QTimer::singleShot(50, this, &AdvancedEditorView::onResizeTestImage);
}

// Scales from the stored original each time, so repeated resizing does not wear down the quality.
void AdvancedEditorView::onResizeTestImage()
{
    if (!m_testPicture.isNull())
        m_ui->lblTestImage->setPixmap(
            m_testPicture.scaled(m_ui->lblTestImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void AdvancedEditorView::on_btnHueControls_clicked(bool checked)
{
    m_ui->hueWidget->setVisible(checked);
}

void AdvancedEditorView::on_btnSaturationControls_clicked(bool checked)
{
    m_ui->saturationWidget->setVisible(checked);
}

void AdvancedEditorView::on_btnConnectRetry2_clicked()
{
    onConnectToSelectedDisplay();
}

void AdvancedEditorView::on_displaySelectorWidget2_displaySelected(const DisplayEntry& di)
{
    m_panel->onDisplaySelected(di);
}

void AdvancedEditorView::on_displaySelectorWidget2_noDisplaysFound()
{
    m_panel->onNoDisplaysFound();
}

void AdvancedEditorView::onConnectToSelectedDisplay()
{
    m_panel->onConnectToSelectedDisplay();
}

// Runs on every show and, through the panel's sgResetPage, at each connection attempt. The preset
// list stays locked until checkFeatureSupport allows it again; slider positions are left alone.
void AdvancedEditorView::resetPage()
{
    m_txtSelectedFileData->setHtml(QString());
    m_ui->lblEditingStatus->clear();
    m_cbxCalPreset->setEnabled(false);
    setEditControlsEnabled(false);
}

void AdvancedEditorView::onConnected()
{
    connectToWorkflow(true);
    // The list is filled on the first connection and reused afterwards. Each entry carries its
    // preset number as data, so the code does not depend on its position; the heading carries -1.
    if (m_cbxCalPreset->count() == 0) {
        m_cbxCalPreset->addItem(tr("-- Select calibration preset --"), -1);
        m_cbxCalPreset->addItem(tr("Calibration 1"), 1);
        m_cbxCalPreset->addItem(tr("Calibration 2"), 2);
        if (Customization::getInstance()->hasThirdCalibrationPreset())
            m_cbxCalPreset->addItem(tr("Calibration 3"), 3);
    }
    // Setting the index in code does not emit activated, so no preset is loaded until the user
    // picks one.
    m_cbxCalPreset->setCurrentIndex(0);
    m_panel->stackedWidget()->setCurrentIndex(1);
    m_ui->edConnectedDisplay_2->setText(m_panel->connectedDisplayEdit()->text());
    // Going through the event loop lets the connected page be drawn before the query begins.
    QTimer::singleShot(50, this, &AdvancedEditorView::checkFeatureSupport);
}

void AdvancedEditorView::checkFeatureSupport()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Stays false if no slot answers, so an unconnected workflow counts as no support.
    bool supported = false;
    emit sgGetFeatureSupport(supported);
    QString notice;
    if (!supported)
        notice = QStringLiteral("<html><head></head><body><br/><table>")
            + QStringLiteral("<tr><td style=\"%1\">%2</td></tr>")
                  .arg(kHighlighted, tr("This display does not support this feature."))
            + QStringLiteral("</table></body></html>");
    // With support the notice is empty, which also wipes one left by a previous display.
    m_txtSelectedFileData->setHtml(notice);
    m_cbxCalPreset->setEnabled(supported);
    QApplication::restoreOverrideCursor();
}

void AdvancedEditorView::on_cbxCalPreset_activated(int index)
{
    // Picking "Calibration 2" gives 2, the heading -1. loadPresetValues reads the member when the
    // timer fires, so after two quick picks the later one counts.
    m_chosenPreset = m_cbxCalPreset->itemData(index).toInt();
    QTimer::singleShot(100, this, &AdvancedEditorView::loadPresetValues);
}

// Fills the sliders for the chosen entry and unlocks them if the monitor delivered its values. The
// heading shows the default values with everything locked and sends nothing to the workflow.
void AdvancedEditorView::loadPresetValues()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<unsigned char> values;
    bool enabled = false;
    m_ui->lblEditingStatus->clear();
    if (m_chosenPreset == -1) {
        values = m_defaultValues;
    } else {
        // The preset is selected first, so that the read that follows is of that preset.
        emit sgSelectPreset(m_chosenPreset);
        emit sgGetHueSaturation(values);
        // Editing starts from what the monitor holds: without its values there is nothing to edit.
        enabled = values.size() == 12;
        if (!enabled)
            m_ui->lblEditingStatus->setText(tr("The display's hue and saturation could not be read."));
    }
    setSliderValues(values);
    setEditControlsEnabled(enabled);
    m_panel->stackedWidget()->setCurrentIndex(2);
    // The test picture page has just come to the front, so its label may have a new size.
    QTimer::singleShot(50, this, &AdvancedEditorView::onResizeTestImage);
    QApplication::restoreOverrideCursor();
}

// Without all twelve values (none read yet) the sliders stay as they are.
void AdvancedEditorView::setSliderValues(const std::vector<unsigned char>& values)
{
    if (values.size() != 12)
        return;
    // The list holds six hues and then six saturations. For axis 3, cyan, the hue is values[3] and
    // the saturation values[9].
    for (int axis = 0; axis < 6; ++axis) {
        m_hue[axis]->setData(float(values[axis]));
        m_saturation[axis]->setData(float(values[axis + 6]));
    }
}

// Covers the sliders and their two buttons. The preset list and the display selector are locked
// separately, because they must stay usable when no preset is loaded.
void AdvancedEditorView::setEditControlsEnabled(bool enabled)
{
    for (int axis = 0; axis < 6; ++axis) {
        m_hue[axis]->setEnabled(enabled);
        m_saturation[axis]->setEnabled(enabled);
    }
    m_btnSetDefaultValues->setEnabled(enabled);
    m_btnEditingDone->setEnabled(enabled);
}

void AdvancedEditorView::on_btnSetDefaultValues_clicked()
{
    std::vector<unsigned char> values = m_defaultValues;
    // Nothing else reaches the monitor while the twelve commands are sent.
    setEditControlsEnabled(false);
    m_cbxCalPreset->setEnabled(false);
    m_panel->displaySelector()->setEnabled(false);
    // The locks are set before this emit because sgHueSaturationSent may arrive while it still
    // runs; locking afterwards would undo the unlocking and leave the page stuck.
    emit sgSetHueSaturation(values);
    setSliderValues(m_defaultValues);
}

void AdvancedEditorView::on_btnEditingDone_clicked()
{
    emit sgEditingDone();
    // The button comes back with the next setEditControlsEnabled(true), for example after a preset
    // has been loaded again.
    m_btnEditingDone->setEnabled(false);
}
