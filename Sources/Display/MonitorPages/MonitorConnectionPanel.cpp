/*
 * Takes the picker's selection to the workflow, opens that display on a worker thread and shows
 * the outcome. A selection goes out through sgSelectDisplay and is then read back from the
 * workflow, which holds the selected display for the panel. onConnectToSelectedDisplay starts the
 * thread, and onConnectionFinished either shows the connected page and emits sgConnected or adds
 * the error help and a Retry button. The workflow and thread links are made and dropped together
 * under m_workflowConnected.
 */
#include "MonitorConnectionPanel.h"

#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>

#include "AdvancedEditorWorkflow.h"
#include "Customization.h"
#include "Exception.h"
#include "LoadCalibrationWorkflow.h"
#include "Logger.h"
#include "MultipleDisplaySelectorWidget.h"
#include "ui_MonitorConnectionPanelForm.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

} // namespace

// Starts on the connection page with the error area hidden; the page around it may switch the
// stack afterwards.
MonitorConnectionPanel::MonitorConnectionPanel(Kind kind, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_usbPicture(QStringLiteral(":/Ordvane/USB-connect.png"))
    , m_ui(new Ui::MonitorConnectionPanelForm)
{
    m_ui->setupUi(this);
    // The editor page names its picker and button apart, so that its own slots find them by name.
    if (kind == AdvancedEditor) {
        m_ui->displaySelectorWidget->setObjectName(QStringLiteral("displaySelectorWidget2"));
        m_ui->displaySelectorWidget->setWhatsThis(QStringLiteral("adeditselector"));
        m_ui->btnConnectRetry->setObjectName(QStringLiteral("btnConnectRetry2"));
    }
    m_selector = m_ui->displaySelectorWidget;
    m_stack = m_ui->stackedWidget;
    m_lblConnectingToDisplay = m_ui->lblConnectingToDisplay;
    m_edSelectedDisplay = m_ui->edSelectedDisplay;
    m_connectErrorWidget = m_ui->connectErrorWidget;
    m_lblConnectUsb = m_ui->lblConnectUsb;
    m_txtErrorHelp = m_ui->txtErrorHelp;
    m_btnConnectRetry = m_ui->btnConnectRetry;
    m_edConnectedDisplay = m_ui->edConnectedDisplay;
    m_loadPage = m_ui->loadPage;
    m_connectErrorWidget->hide();
    m_stack->setCurrentIndex(0);
}

// The wait blocks until the opening ends, because destroying a QThread that is still running
// aborts the program.
MonitorConnectionPanel::~MonitorConnectionPanel()
{
    disconnectFromWorkflow();
    // The opening may still run; it touches nothing of the panel.
    m_thread.wait();
}

// Looked up on each call and not stored, so a replaced workflow is noticed; the result may be
// null.
WorkFlow* MonitorConnectionPanel::workflow() const
{
    if (m_kind == LoadCalibration)
        return WorkFlow::getLoadCalibrationWorkflow();
    return WorkFlow::getAdvancedEditorWorkflow();
}

// Does nothing when already linked, so the slots can call it freely before they emit.
void MonitorConnectionPanel::connectToWorkflow()
{
    WorkFlow* current = workflow();
    if (!current || m_workflowConnected)
        return;
    if (auto* load = qobject_cast<LoadCalibrationWorkflow*>(current))
        m_toWorkflow = connect(this, &MonitorConnectionPanel::sgSelectDisplay, load, &LoadCalibrationWorkflow::onSelectDisplay);
    else if (auto* editor = qobject_cast<AdvancedEditorWorkflow*>(current))
        m_toWorkflow
            = connect(this, &MonitorConnectionPanel::sgSelectDisplay, editor, &AdvancedEditorWorkflow::onSelectDisplay);
    // The panel lives on the GUI thread, so a result emitted from the worker is queued to it and
    // may touch widgets.
    m_fromThread = connect(&m_thread, &ConnectionThread::sgConnectFinished, this,
        &MonitorConnectionPanel::onConnectionFinished);
    m_workflowConnected = true;
}

void MonitorConnectionPanel::disconnectFromWorkflow()
{
    if (!m_workflowConnected)
        return;
    disconnect(m_toWorkflow);
    disconnect(m_fromThread);
    m_workflowConnected = false;
}

// The first-selection flag is read and cleared in one go, so only the first selection can wait for
// the user. With two displays, the first selection shows the prompt and the next one connects;
// with one display, even the first connects.
void MonitorConnectionPanel::onDisplaySelected(const DisplayEntry& di)
{
    connectToWorkflow();
    WorkFlow* current = workflow();
    if (!current)
        return;
    bool pending = false;
    if (auto* load = qobject_cast<LoadCalibrationWorkflow*>(current)) {
        pending = load->isFirstSelectionPending();
        load->clearFirstSelectionPending();
    } else if (auto* editor = qobject_cast<AdvancedEditorWorkflow*>(current)) {
        pending = editor->isFirstSelectionPending();
        editor->clearFirstSelectionPending();
    }
    if (pending && m_selector->displayCount() > 1) {
        // Several displays: the one the picker draws selected is the one Connect opens, until the
        // user selects another; nothing is opened before the user asks.
        emit sgSelectDisplay(di);
        showConnectionPage(tr("Connect to the display selected, or select another:"));
        try {
            // Must follow showConnectionPage, which clears this field.
            m_edSelectedDisplay->setText(displayDescription());
        } catch (const Exception& e) {
            displayLog()->error(VELQUOR_LOCATION, e.text());
        }
        return;
    }
    emit sgSelectDisplay(di);
    // The 300 ms delay lets the event loop run before the opening starts; with this as context,
    // the timer does nothing once the panel is gone.
    QTimer::singleShot(300, this, &MonitorConnectionPanel::onConnectToSelectedDisplay);
}

void MonitorConnectionPanel::onNoDisplaysFound()
{
    qDebug() << "No displays found.";
}

// Uses the exception from selectedDisplay as the answer, so a missing workflow and a missing
// display both give false.
bool MonitorConnectionPanel::hasSelectedDisplay() const
{
    try {
        selectedDisplay();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

void MonitorConnectionPanel::onConnectToSelectedDisplay()
{
    // Several displays wait for the user's choice, but the picker already draws one selected:
    // Connect is the choice of that one.
    DisplayEntry drawn;
    // The drawn display is used only when the workflow has none; a selection already made is kept.
    // The emit runs the workflow's slot at once, so displayDescription below finds the new
    // display.
    if (!hasSelectedDisplay() && m_selector->checkedDisplay(drawn)) {
        connectToWorkflow();
        if (auto* load = qobject_cast<LoadCalibrationWorkflow*>(workflow()))
            load->clearFirstSelectionPending();
        else if (auto* editor = qobject_cast<AdvancedEditorWorkflow*>(workflow()))
            editor->clearFirstSelectionPending();
        emit sgSelectDisplay(drawn);
    }
    try {
        // Nothing is said to connect before there is a display to connect to.
        const QString description = displayDescription();
        resetPage();
        showConnectionPage(tr("Connecting to display:"));
        m_edSelectedDisplay->setText(description);
        // Set before start, since the thread may read it as soon as it runs.
        m_thread.controller = Customization::getInstance()->getDisplayController(nullptr);
        m_thread.start(QThread::InheritPriority);
    } catch (const Exception& e) {
        displayLog()->error(VELQUOR_LOCATION, e.text());
        showConnectionPage(tr("Select a display to load."));
    }
}

// On success the connected page and its text are in place before sgConnected, so the embedding
// page fills visible controls. On failure the connection page stays, with help chosen by the
// thread's connection code.
void MonitorConnectionPanel::onConnectionFinished(bool success)
{
    qDebug() << "Connection finished " << (success ? "true" : "false");
    if (success) {
        m_stack->setCurrentIndex(1);
        updateConnectedDisplay();
        emit sgConnected();
        return;
    }
    m_connectErrorWidget->show();
    m_txtErrorHelp->setHtml(QStringLiteral("<table><tr><td align=\"center\">%1</td></tr></table>")
                                .arg(Customization::getInstance()->getDisplayConnectionMessage(m_thread.connectionCode)));
    setConnectButtonText(false);
}

// Puts the page back to its state before an attempt, including the Connect caption and an empty
// display field; callers set the field afterwards.
void MonitorConnectionPanel::showConnectionPage(const QString& text)
{
    m_connectErrorWidget->hide();
    m_lblConnectingToDisplay->setText(text);
    m_edSelectedDisplay->clear();
    setConnectButtonText(true);
    m_stack->setCurrentIndex(0);
}

void MonitorConnectionPanel::setConnectButtonText(bool connect)
{
    m_btnConnectRetry->setText(connect ? tr("Connect") : tr("Retry"));
}

// Returns a reference to the workflow's own entry, not a copy, so don't keep it beyond the
// immediate use.
const DisplayEntry& MonitorConnectionPanel::selectedDisplay() const
{
    const DisplayEntry* display = nullptr;
    if (m_kind == LoadCalibration) {
        LoadCalibrationWorkflow* load = WorkFlow::getLoadCalibrationWorkflow();
        if (!load)
            throw Exception(QStringLiteral("LoadCalibrationWorkflow error."));
        display = load->selectedDisplay();
    } else {
        AdvancedEditorWorkflow* editor = WorkFlow::getAdvancedEditorWorkflow();
        if (!editor)
            throw Exception(QStringLiteral("AdvancedEditorWorkflow error."));
        display = editor->selectedDisplay();
    }
    if (!display)
        throw Exception(QStringLiteral("No selected display."));
    return *display;
}

// A display named "Desk" with serial number 1234 gives "Desk [ 1234 ]". Exceptions from
// selectedDisplay pass through to the caller.
QString MonitorConnectionPanel::displayDescription() const
{
    const DisplayEntry& display = selectedDisplay();
    return QStringLiteral("%1 [ %2 ]").arg(display.name, display.serialNumber);
}

void MonitorConnectionPanel::updateConnectedDisplay()
{
    try {
        m_edConnectedDisplay->setText(displayDescription());
    } catch (const Exception& e) {
        displayLog()->error(VELQUOR_LOCATION, e.text());
    }
}

// Clears the old error before a new attempt and tells the embedding page to empty its own
// controls.
void MonitorConnectionPanel::resetPage()
{
    m_connectErrorWidget->hide();
    m_txtErrorHelp->clear();
    emit sgResetPage();
}

// Scales from the stored original each time, so repeated resizing doesn't blur the picture. It
// fits within 468 by 487 with its proportions kept: 936 by 400 becomes 468 by 200.
void MonitorConnectionPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_usbPicture.isNull())
        m_lblConnectUsb->setPixmap(m_usbPicture.scaled(468, 487, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void MonitorConnectionPanel::showEvent(QShowEvent* event)
{
    connectToWorkflow();
    QWidget::showEvent(event);
}

// Also drops the thread link, so an opening that ends while the panel is hidden isn't shown.
void MonitorConnectionPanel::hideEvent(QHideEvent* event)
{
    disconnectFromWorkflow();
    QWidget::hideEvent(event);
}
