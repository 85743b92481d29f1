/*
 * Lets the user pick a monitor and opens the connection to it, for either the calibration loader
 * or the advanced editor, as the panel's kind decides. A pick goes from the selector to the
 * workflow by signal; the panel keeps no copy and later reads the chosen display back from the
 * workflow. The opening itself runs in a thread, whose result either turns the stack to the
 * connected page and announces it, or shows the error help with a retry button. Links to the
 * workflow and the thread's result exist while the panel is shown and are dropped when it hides.
 */
#include "MonitorConnectionPanel.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "AdvancedEditorWorkflow.h"
#include "Customization.h"
#include "Exception.h"
#include "LoadCalibrationWorkflow.h"
#include "Logger.h"
#include "MultipleDisplaySelectorWidget.h"

namespace {

// The file name is the application name with a fixed ending and no separator: an application
// called Abc logs to AbcDisplayLogger.txt.
Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

} // namespace

MonitorConnectionPanel::MonitorConnectionPanel(Kind kind, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_usbPicture(QStringLiteral(":/Ordvane/USB-connect.png"))
{
    // Within the constructor the kind changes object names and the selector's help key, nothing
    // else; which workflow is served is decided at each call of workflow().
    const bool editor = kind == AdvancedEditor;
    m_selector = new MultipleDisplaySelectorWidget(this);
    m_selector->setObjectName(editor ? QStringLiteral("displaySelectorWidget2") : QStringLiteral("displaySelectorWidget"));
    m_selector->setWhatsThis(editor ? QStringLiteral("adeditselector") : QStringLiteral("loadcalselector"));

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));

    auto* connectionPage = new QWidget(m_stack);
    connectionPage->setObjectName(QStringLiteral("connectionPage"));
    connectionPage->setStyleSheet(QStringLiteral("miniframe"));
    m_lblConnectingToDisplay = new QLabel(QStringLiteral("<prompt>"), connectionPage);
    m_lblConnectingToDisplay->setObjectName(QStringLiteral("lblConnectingToDisplay"));
    m_lblConnectingToDisplay->setAlignment(Qt::AlignCenter);
    m_edSelectedDisplay = new QLineEdit(connectionPage);
    m_edSelectedDisplay->setObjectName(QStringLiteral("edSelectedDisplay"));
    m_edSelectedDisplay->setAlignment(Qt::AlignCenter);
    m_edSelectedDisplay->setReadOnly(true);

    m_connectErrorWidget = new QWidget(connectionPage);
    m_connectErrorWidget->setObjectName(QStringLiteral("connectErrorWidget"));
    m_lblConnectUsb = new QLabel(m_connectErrorWidget);
    m_lblConnectUsb->setObjectName(QStringLiteral("lblConnectUsb"));
    m_lblConnectUsb->setAlignment(Qt::AlignCenter);
    auto* errorIcon = new QLabel(m_connectErrorWidget);
    errorIcon->setObjectName(QStringLiteral("lblConnectErrorIcon"));
    errorIcon->setPixmap(QPixmap(QStringLiteral(":/q5g2style/LandingPage/Update-27x27 Kopie.png")));
    auto* errorTitle = new QLabel(tr("Failed to connect."), m_connectErrorWidget);
    errorTitle->setObjectName(QStringLiteral("lblConnectError"));
    errorTitle->setStyleSheet(QStringLiteral("black_text"));
    m_txtErrorHelp = new QTextEdit(m_connectErrorWidget);
    m_txtErrorHelp->setObjectName(QStringLiteral("txtErrorHelp"));
    m_txtErrorHelp->setReadOnly(true);
    m_txtErrorHelp->setMaximumHeight(60);
    m_txtErrorHelp->setFrameShape(QFrame::NoFrame);
    m_txtErrorHelp->setStyleSheet(QStringLiteral("black_text"));
    auto* titleRow = new QHBoxLayout;
    titleRow->addStretch();
    titleRow->addWidget(errorIcon);
    titleRow->addWidget(errorTitle);
    titleRow->addStretch();
    auto* errorColumn = new QVBoxLayout(m_connectErrorWidget);
    errorColumn->addWidget(m_lblConnectUsb, 1);
    errorColumn->addLayout(titleRow);
    errorColumn->addWidget(m_txtErrorHelp);
    // Stays hidden until onConnectionFinished reports a failure; each new attempt hides it again.
    m_connectErrorWidget->hide();

    m_btnConnectRetry = new QPushButton(tr("Connect"), connectionPage);
    m_btnConnectRetry->setObjectName(editor ? QStringLiteral("btnConnectRetry2") : QStringLiteral("btnConnectRetry"));
    m_btnConnectRetry->setFlat(true);
    m_btnConnectRetry->setStyleSheet(QStringLiteral("mac_btn_single"));

    auto* connectionColumn = new QVBoxLayout(connectionPage);
    connectionColumn->addWidget(m_lblConnectingToDisplay);
    connectionColumn->addWidget(m_edSelectedDisplay);
    connectionColumn->addWidget(m_connectErrorWidget, 1);
    connectionColumn->addWidget(m_btnConnectRetry, 0, Qt::AlignHCenter);
    connectionColumn->addStretch();

    auto* loadPage = new QWidget(m_stack);
    m_loadPage = loadPage;
    loadPage->setObjectName(QStringLiteral("loadPage"));
    loadPage->setStyleSheet(QStringLiteral("miniframe"));
    auto* connectedLabel = new QLabel(tr("Connected to display:"), loadPage);
    connectedLabel->setObjectName(QStringLiteral("lblConnectedDisplay"));
    connectedLabel->setAlignment(Qt::AlignCenter);
    m_edConnectedDisplay = new QLineEdit(loadPage);
    m_edConnectedDisplay->setObjectName(QStringLiteral("edConnectedDisplay"));
    m_edConnectedDisplay->setReadOnly(true);
    m_edConnectedDisplay->setAlignment(Qt::AlignCenter);
    m_edConnectedDisplay->setWhatsThis(QStringLiteral("loadselecteddisplay"));
    auto* loadColumn = new QVBoxLayout(loadPage);
    loadColumn->addWidget(connectedLabel);
    loadColumn->addWidget(m_edConnectedDisplay);

    // The order fixes the page numbers used elsewhere: 0 is the connection page, 1 the connected
    // page. AdvancedEditorView appends its test picture as 2, so a page inserted here would shift
    // all of these.
    m_stack->addWidget(connectionPage);
    m_stack->addWidget(loadPage);

    auto* column = new QVBoxLayout(this);
    column->addWidget(m_selector);
    column->addWidget(m_stack, 1);

    connect(m_selector, &MultipleDisplaySelectorWidget::displaySelected, this,
        [this](DisplayEntry display) { onDisplaySelected(display); });
    connect(m_selector, &MultipleDisplaySelectorWidget::noDisplaysFound, this,
        &MonitorConnectionPanel::onNoDisplaysFound);
    connect(m_btnConnectRetry, &QPushButton::clicked, this, &MonitorConnectionPanel::onConnectToSelectedDisplay);
}

MonitorConnectionPanel::~MonitorConnectionPanel()
{
    // Cutting the links first keeps a late result of the thread from calling into a panel that is
    // being destroyed.
    disconnectFromWorkflow();
    // The opening may still run; it touches nothing of the panel.
    m_thread.wait();
}

WorkFlow* MonitorConnectionPanel::workflow() const
{
    if (m_kind == LoadCalibration)
        return WorkFlow::getLoadCalibrationWorkflow();
    return WorkFlow::getAdvancedEditorWorkflow();
}

// Called on show, on each selection and by the editor view, so it must bear repeated calls. The
// flag stops a second set of links, which would deliver each selection twice. Without a workflow
// nothing is marked as connected, and the next call tries again.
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
    // The thread's result is tied to the same lifetime as the workflow link, so an attempt that
    // ends while the panel is hidden does not change its pages.
    m_fromThread = connect(&m_thread, &ConnectionThread::sgConnectFinished, this,
        &MonitorConnectionPanel::onConnectionFinished);
    m_workflowConnected = true;
}

// Uses the stored handles, so just the links made by connectToWorkflow go; the selector and button
// links from the constructor remain.
void MonitorConnectionPanel::disconnectFromWorkflow()
{
    if (!m_workflowConnected)
        return;
    disconnect(m_toWorkflow);
    disconnect(m_fromThread);
    m_workflowConnected = false;
}

// Decides whether a selection starts a connection or merely prompts. The workflow's
// first-selection flag is read and cleared at once, so it can hold back one selection, not the
// next.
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
    // With three displays a pending first selection ends here with the prompt, and the user has to
    // choose. With one display there is nothing to choose (1 > 1 is false), so it connects
    // straight away.
    if (pending && m_selector->displayCount() > 1) {
        showConnectionPage(tr("Select a display to load."));
        return;
    }
    // The workflow must have the display before the timer fires, because
    // onConnectToSelectedDisplay asks the workflow for it and not this method.
    emit sgSelectDisplay(di);
    QTimer::singleShot(300, this, &MonitorConnectionPanel::onConnectToSelectedDisplay);
}

void MonitorConnectionPanel::onNoDisplaysFound()
{
    qDebug() << "No displays found.";
}

// Serves both the delayed start after a selection and the Connect/Retry button. If the workflow
// has no selected display, displayDescription throws, the error is logged and the thread is not
// started.
void MonitorConnectionPanel::onConnectToSelectedDisplay()
{
    try {
        resetPage();
        showConnectionPage(tr("Connecting to display:"));
        // Has to follow showConnectionPage, which clears this field.
        m_edSelectedDisplay->setText(displayDescription());
        // The controller is set before the start so that the thread finds it when it begins.
        // QThread ignores a start while it is still running.
        m_thread.controller = Customization::getInstance()->getDisplayController(nullptr);
        m_thread.start(QThread::InheritPriority);
    } catch (const Exception& e) {
        displayLog()->error(VELQUOR_LOCATION, e.text());
    }
}

// Ends the attempt begun in onConnectToSelectedDisplay. On failure the stack stays on the
// connection page, which gains the error help and a button that now reads Retry.
void MonitorConnectionPanel::onConnectionFinished(bool success)
{
    qDebug() << "Connection finished " << (success ? "true" : "false");
    if (success) {
        m_stack->setCurrentIndex(1);
        // The name must be filled in before sgConnected goes out: AdvancedEditorView copies the
        // text of this field in its handler.
        updateConnectedDisplay();
        emit sgConnected();
        return;
    }
    m_connectErrorWidget->show();
    m_txtErrorHelp->setHtml(QStringLiteral("<table><tr><td align=\"center\">%1</td></tr></table>")
                                .arg(Customization::getInstance()->getDisplayConnectionMessage(m_thread.connectionCode)));
    setConnectButtonText(false);
}

// Puts the connection page into its starting state, with no error, an empty display name and the
// button reading Connect. A caller that wants a name shown sets it afterwards.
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

// Returns a reference to the entry the workflow points to, not a copy, and throws if there is no
// workflow or no selection. Callers that run as slots catch the exception, since Qt does not
// support one leaving a slot.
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

QString MonitorConnectionPanel::displayDescription() const
{
    const DisplayEntry& display = selectedDisplay();
    // A display Abc with serial 123 becomes "Abc [ 123 ]". Passing both values in one arg call
    // keeps a percent sequence within the name from being taken for a placeholder.
    return QStringLiteral("%1 [ %2 ]").arg(display.name, display.serialNumber);
}

void MonitorConnectionPanel::updateConnectedDisplay()
{
    // An error ends here so that onConnectionFinished still goes on to emit sgConnected; the field
    // then keeps its former text.
    try {
        m_edConnectedDisplay->setText(displayDescription());
    } catch (const Exception& e) {
        displayLog()->error(VELQUOR_LOCATION, e.text());
    }
}

void MonitorConnectionPanel::resetPage()
{
    m_connectErrorWidget->hide();
    m_txtErrorHelp->clear();
    // Lets the surrounding view clear its own controls at the start of every attempt.
    emit sgResetPage();
}

void MonitorConnectionPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The target is a fixed box and not the widget's size: a 1000 x 500 picture becomes 468 x 234.
    // The label gets its picture here, at the first resize.
    if (!m_usbPicture.isNull())
        m_lblConnectUsb->setPixmap(m_usbPicture.scaled(468, 487, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void MonitorConnectionPanel::showEvent(QShowEvent* event)
{
    connectToWorkflow();
    QWidget::showEvent(event);
}

void MonitorConnectionPanel::hideEvent(QHideEvent* event)
{
    disconnectFromWorkflow();
    QWidget::hideEvent(event);
}
