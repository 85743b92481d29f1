/*
 * Lets the user choose a stored calibration, shows what it aims at and what it achieved, and sends
 * it to the connected monitor. When the panel reports a connection, onConnected fills both lists;
 * choosing a file passes its path to the workflow, and the summary is then built from the
 * controller and the associated profile. One button starts or cancels a send depending on
 * m_loading, and the controller's signals drive the bar and the status text until
 * onLoadCalibrationFinished restores the controls. Links to the workflow are made on show and
 * dropped on hide, while links to the controller belong to a send.
 */
#include "LoadCalibrationView.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

#include "BaseDisplayController.h"
#include "Customization.h"
#include "DisplayProfileUtil.h"
#include "Exception.h"
#include "LoadCalibrationWorkflow.h"
#include "Logger.h"
#include "MonitorConnectionPanel.h"
#include "MultipleDisplaySelectorWidget.h"
#include "WorkspaceUtilities.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"
#include "ui_LoadCalibrationForm.h"

namespace {

// Each summary is this start, then rows, then kDocumentEnd; rows added outside the pair would fall
// outside the table.
const QString kDocumentStart = QStringLiteral("<html><head></head><body><br/><table>");
const QString kDocumentEnd = QStringLiteral("</table></body></html>");
const QString kLabelStyle = QStringLiteral("padding-left:   20px; padding-right:  20px; padding-bottom:  3px; ");
// Built from kLabelStyle at start-up, so it must stay below it: globals of one source file are
// initialised in the order they are defined.
const QString kHighlighted = kLabelStyle + QStringLiteral("color:          rgb(255,128,0); font-weight:    bold; ");

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// Turns a null controller into an Exception, so callers can use the result unchecked but must call
// this inside a try block, as the methods below do.
BaseDisplayController* editionController()
{
    BaseDisplayController* controller = Customization::getInstance()->getDisplayController(nullptr);
    if (!controller)
        throw Exception(QStringLiteral("No display controller."));
    return controller;
}

// Names and paths come from the file: never markup.
QString cellRow(const QString& style, const QString& text)
{
    return QStringLiteral("<tr><td style=\"%1\">%2</td></tr>").arg(style, text.toHtmlEscaped());
}

// Only the value is escaped, so the label must be fixed text of the program. Both texts go into
// one arg() call, which replaces all markers in a single pass: a value containing "%2" stays as it
// is.
QString parameterRow(const QString& label, const QString& value)
{
    return QStringLiteral("<tr><td style=\"%1\">%2</td><td>%3</td></tr>").arg(kHighlighted, label, value.toHtmlEscaped());
}

// Appends a second complete document after the finished summary, so it must run after kDocumentEnd
// was added. An empty path is shown as "-- no profile --".
void appendMissingProfileWarning(QString& summary, const QString& path)
{
    summary += QStringLiteral("<br/>") + kDocumentStart
        + cellRow(kHighlighted, QObject::tr("Warning: Could not find the associated profile file:"))
        + cellRow(kLabelStyle, path.isEmpty() ? QObject::tr("-- no profile --") : path) + cellRow(kLabelStyle, QString())
        + cellRow(kLabelStyle, QObject::tr("You can still load the calibration, but accuracy may be impaired."))
        + kDocumentEnd;
}

// A path the calibration file names is installed only from the workspace or the ICC profile
// folders, and only when it is a display profile.
} // namespace

// Copies the form's widgets into members, then moves the load controls into the layout of the
// panel's connected page, which therefore has to be a QVBoxLayout. No workflow link is made here;
// that waits for the first show or connection.
LoadCalibrationView::LoadCalibrationView(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::LoadCalibrationForm)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("LoadCalibrationView"));
    m_panel = m_ui->connectionPanel;
    m_cbxCalPreset = m_ui->cbxCalPreset;
    m_cbxCalFile = m_ui->cbxCalFile;
    m_txtSelectedFileData = m_ui->txtSelectedFileData;
    m_lblLoadingStatusMessage = m_ui->lblLoadingStatusMessage;
    m_loadingProgressBar = m_ui->loadingProgressBar;
    m_btnLoadCalibration = m_ui->btnLoadCalibration;
    // The choices sit under the connected display.
    qobject_cast<QVBoxLayout*>(m_panel->connectedPage()->layout())->addWidget(m_ui->loadControls, 1);
    m_lblLoadingStatusMessage->hide();
    // Three steps for each percent; onLoadProgress multiplies by the same factor, so change both
    // together.
    m_loadingProgressBar->setRange(0, 300);
    m_loadingProgressBar->hide();
    m_panel->stackedWidget()->setCurrentIndex(1);

    connect(m_panel, &MonitorConnectionPanel::sgConnected, this, &LoadCalibrationView::onConnected);
    connect(m_panel, &MonitorConnectionPanel::sgResetPage, this, &LoadCalibrationView::resetPage);
}

// Runs while the child widgets still exist, since QWidget's destructor deletes them later;
// disconnectFromWorkflow still needs m_panel.
LoadCalibrationView::~LoadCalibrationView()
{
    disconnectFromWorkflow();
}

// Can be called repeatedly: the flag prevents a second set of connections, which would run each
// workflow slot twice per signal. Without a workflow the flag stays false, so a later call tries
// again.
void LoadCalibrationView::connectToWorkflow()
{
    LoadCalibrationWorkflow* workflow = WorkFlow::getLoadCalibrationWorkflow();
    if (!workflow || m_workflowConnected)
        return;
    m_toWorkflow << connect(this, &LoadCalibrationView::sgSelectPreset, workflow, &LoadCalibrationWorkflow::onSelectPreset);
    m_toWorkflow << connect(this, &LoadCalibrationView::sgSelectFile, workflow, &LoadCalibrationWorkflow::onSelectFile);
    m_toWorkflow << connect(
        this, &LoadCalibrationView::sgLoadCalibrationFinished, workflow, &LoadCalibrationWorkflow::onLoadCalibrationFinished);
    m_workflowConnected = true;
    m_panel->connectToWorkflow();
}

// Cuts exactly the stored connections and leaves those in m_sending alone, so hiding the page
// doesn't stop the controller's reports of a running send.
void LoadCalibrationView::disconnectFromWorkflow()
{
    if (!m_workflowConnected)
        return;
    // qAsConst keeps the loop from detaching the implicitly shared list.
    for (const QMetaObject::Connection& connection : qAsConst(m_toWorkflow))
        disconnect(connection);
    m_toWorkflow.clear();
    m_workflowConnected = false;
    m_panel->disconnectFromWorkflow();
}

// Links first, then empties the page; the lists stay empty until the panel reports a connection
// and onConnected fills them.
void LoadCalibrationView::showEvent(QShowEvent* event)
{
    qDebug() << "LoadCalibrationView::showEvent";
    connectToWorkflow();
    resetPage();
    QWidget::showEvent(event);
}

void LoadCalibrationView::hideEvent(QHideEvent* event)
{
    qDebug() << "LoadCalibrationView::hideEvent";
    disconnectFromWorkflow();
    QWidget::hideEvent(event);
}

// Also runs on the panel's sgResetPage, when an opening starts, so that no calibrations of the
// previous monitor stay on offer.
void LoadCalibrationView::resetPage()
{
    m_cbxCalFile->clear();
    m_cbxCalPreset->clear();
    m_txtSelectedFileData->setHtml(QString());
    m_lblLoadingStatusMessage->hide();
    m_loadingProgressBar->hide();
}

// The button stays disabled until on_cbxCalFile_activated has accepted a file, because the file
// list starts on its placeholder.
void LoadCalibrationView::onConnected()
{
    connectToWorkflow();
    fillPresetList();
    fillCalibrationFileList();
    m_btnLoadCalibration->setEnabled(false);
    m_lblLoadingStatusMessage->hide();
    m_loadingProgressBar->hide();
    setLoadButtonText(true);
}

// Fills only an empty list, so reconnecting without a reset keeps the user's preset. The item data
// carries the preset number, which is one more than the index.
void LoadCalibrationView::fillPresetList()
{
    if (m_cbxCalPreset->count() > 0)
        return;
    m_cbxCalPreset->addItem(tr("Calibration 1"), 1);
    m_cbxCalPreset->addItem(tr("Calibration 2"), 2);
    if (Customization::getInstance()->hasThirdCalibrationPreset())
        m_cbxCalPreset->addItem(tr("Calibration 3"), 3);
    m_cbxCalPreset->setCurrentIndex(0);
}

// Row 0 is a placeholder with an empty path in both outcomes; on_cbxCalFile_activated relies on
// this and treats only rows above 0 as files.
void LoadCalibrationView::fillCalibrationFileList()
{
    m_cbxCalFile->clear();
    QList<QFileInfo> files;
    bool found = false;
    try {
        // A missing controller and a missing selected display both throw; found then stays false
        // and the user sees the same entry as for an empty result.
        BaseDisplayController* controller = editionController();
        const QString folder = WorkspaceUtilities::getCalibrationsFolder();
        found = controller->findCalibrationFiles(m_panel->selectedDisplay().serialNumber, folder, files);
    } catch (const Exception& e) {
        displayLog()->error(VELQUOR_LOCATION, e.text());
    }
    if (!found) {
        m_cbxCalFile->addItem(tr("-- No calibrations available --"), QString());
        return;
    }
    m_cbxCalFile->addItem(tr("-- Select calibration file --"), QString());
    // The text drops only the last suffix, so "desk.v2.cal" is listed as "desk.v2"; the full path
    // travels as item data.
    for (const QFileInfo& file : qAsConst(files))
        m_cbxCalFile->addItem(file.completeBaseName(), file.canonicalFilePath());
}

// Sends the stored number, not the row: row 0 sends 1. The activated signal comes from user
// choices only, not from filling the list.
void LoadCalibrationView::on_cbxCalPreset_activated(int index)
{
    emit sgSelectPreset(m_cbxCalPreset->itemData(index).toInt());
}

// Choosing the placeholder clears the summary and disables loading. For a file, loading is allowed
// only if the workflow has loaded it and the summary could be built.
void LoadCalibrationView::on_cbxCalFile_activated(int index)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString summary;
    bool allowed = false;
    if (index > 0) {
        const QString path = m_cbxCalFile->itemData(index).toString();
        // The workflow's slot runs inside this emit, as both objects are used on the GUI thread,
        // so isCalibrationLoaded below already answers for this path.
        emit sgSelectFile(path);
        allowed = true;
        LoadCalibrationWorkflow* workflow = WorkFlow::getLoadCalibrationWorkflow();
        if (!workflow || !workflow->isCalibrationLoaded() || !buildCalibrationSummary(summary)) {
            // Replaces whatever a failed buildCalibrationSummary left in the string.
            summary = buildLoadErrorText(path);
            allowed = false;
        }
    }
    m_lblLoadingStatusMessage->hide();
    m_loadingProgressBar->hide();
    m_txtSelectedFileData->setHtml(summary);
    m_btnLoadCalibration->setEnabled(allowed);
    QApplication::restoreOverrideCursor();
}

// Collects the aims from the controller first, then the profile's measurements, and joins them
// into rows at the end. After an exception it returns false and summary may hold an unfinished
// document, so callers must not show it.
bool LoadCalibrationView::buildCalibrationSummary(QString& summary)
{
    try {
        BaseDisplayController* controller = editionController();
        summary = kDocumentStart;
        QString name;
        if (controller->colorSpaceName(name))
            summary += parameterRow(tr("Color Space:"), name);
        // What the calibration aimed at.
        QString targetWhite, targetLuminance, targetGamma;
        double x = 0;
        double y = 0;
        // A white point name wins over coordinates. Coordinates are shown as a colour temperature
        // if the conversion succeeds, otherwise as x and y; if neither source answers, the target
        // stays empty.
        if (controller->whitePointName(name)) {
            targetWhite = name;
        } else if (controller->whitePoint(x, y)) {
            ZVCT::YxyColorValue white(1.0, x, y);
            ZVCT::XYZColorValue xyz;
            double kelvin = 0;
            if (white.convertTo(xyz) && xyz.colorTemperature(kelvin))
                targetWhite = QStringLiteral("%1K").arg(qint64(kelvin));
            else
                targetWhite = QStringLiteral("x=%1, y=%2").arg(QString::number(x), QString::number(y));
        }
        QString text;
        double value = 0;
        // The controller's own wording for native luminance comes before a number, as does the
        // sRGB wording for gamma below. Six significant digits without trailing zeros turn 120.0
        // into "120".
        if (controller->isNativeLuminance(text))
            targetLuminance = text;
        else if (controller->luminance(value))
            targetLuminance = QString::number(value, 'g', 6);
        if (controller->isGammaSrgb(text))
            targetGamma = text;
        else if (controller->gamma(value))
            targetGamma = QString::number(value, 'g', 6);
        // What it achieved: the white and the greys its profile was measured with, beside the aim.
        LoadCalibrationWorkflow* workflow = WorkFlow::getLoadCalibrationWorkflow();
        // The profile is measured only if the workflow says it can be installed; otherwise an
        // empty path is passed on.
        const QString profile
            = workflow && workflow->associatedProfileIsInstallable() ? workflow->associatedProfilePath() : QString();
        double measured[3] = { 0, 0, 0 };
        double gamma = 0;
        const bool whiteKnown = DisplayProfileUtil::measuredWhite(profile, measured);
        // Gamma is read only when the white is known, so an achieved gamma never appears under the
        // "Target:" heading.
        const bool gammaKnown = whiteKnown && DisplayProfileUtil::greyGamma(profile, gamma);
        // Joins both values, for example "2.21 (target: 2.2)"; without a target the achieved value
        // stands alone.
        auto withTarget = [](const QString& achieved, const QString& target) {
            return target.isEmpty() ? achieved : tr("%1 (target: %2)").arg(achieved, target);
        };
        // Start with the aims, so they remain in the rows when the profile gives no white.
        QString white = targetWhite;
        QString luminance = targetLuminance;
        if (whiteKnown) {
            // Chromaticity is each component's share of X+Y+Z: 95.0, 100.0 and 108.9 add up to
            // 303.9, giving x 0.313 and y 0.329.
            const double sum = measured[0] + measured[1] + measured[2];
            ZVCT::XYZColorValue xyz(measured[0], measured[1], measured[2]);
            double kelvin = 0;
            const QString chromaticity
                = QStringLiteral("x %1, y %2").arg(measured[0] / sum, 0, 'f', 3).arg(measured[1] / sum, 0, 'f', 3);
            // The temperature is rounded to the nearest kelvin, so 6503.6 shows as 6504K; if none
            // can be computed, the chromaticity is shown alone.
            white = withTarget(xyz.colorTemperature(kelvin)
                    ? QStringLiteral("%1K, ").arg(qint64(std::floor(kelvin + 0.5))) + chromaticity
                    : chromaticity,
                targetWhite);
            luminance = withTarget(QStringLiteral("%1 cd/m\u00B2").arg(measured[1], 0, 'f', 1), targetLuminance);
        }
        // Without the profile's measurements only the aim can be shown, and it says so.
        summary += cellRow(kHighlighted, whiteKnown ? tr("Achieved, as measured for its profile:") : tr("Target:"));
        // Rows without a value are left out, as for luminance and gamma below.
        if (!white.isEmpty())
            summary += parameterRow(tr("White Point:"), white);
        if (!luminance.isEmpty())
            summary += parameterRow(tr("Luminance:"), luminance);
        const QString shownGamma = gammaKnown ? withTarget(QString::number(gamma, 'f', 2), targetGamma) : targetGamma;
        if (!shownGamma.isEmpty())
            summary += parameterRow(tr("Gamma:"), shownGamma);
        summary += kDocumentEnd;
        // A missing profile doesn't fail the summary: the calibration can still be loaded, only
        // with a warning.
        if (workflow && !workflow->associatedProfileExists())
            appendMissingProfileWarning(summary, workflow->associatedProfilePath());
        return true;
    } catch (const Exception& e) {
        displayLog()->error(VELQUOR_LOCATION, e.text());
        return false;
    }
}

QString LoadCalibrationView::buildLoadErrorText(const QString& path)
{
    return kDocumentStart + cellRow(kHighlighted, tr("Could not load calibration file:")) + cellRow(kLabelStyle, path)
        + cellRow(kLabelStyle, QString()) + cellRow(kHighlighted, tr("File format error.")) + kDocumentEnd;
}

// The same button means Cancel while m_loading is set and Load otherwise. If startLoad fails, the
// initial status text stays and the choices remain usable.
void LoadCalibrationView::on_btnLoadCalibration_clicked()
{
    QString status = tr("Load failed to start.");
    bool choices = true;
    if (m_loading) {
        cancelLoad();
        m_loadingProgressBar->hide();
        status = tr("Canceling...");
        // Disabled so that cancel isn't sent twice; onLoadCalibrationFinished enables it again,
        // which is why the connections in m_sending are kept.
        m_btnLoadCalibration->setEnabled(false);
        m_loading = false;
    } else if (startLoad()) {
        // Clears the value left by an earlier send before the bar becomes visible.
        m_loadingProgressBar->setValue(0);
        m_loadingProgressBar->show();
        setLoadButtonText(false);
        status = tr("Loading...");
        m_loading = true;
        choices = false;
    }
    setChoicesEnabled(choices);
    m_lblLoadingStatusMessage->setText(status);
    m_lblLoadingStatusMessage->show();
}

// Returns false, after logging, when there is no controller or it refuses to send; the caller
// turns that into the status text.
bool LoadCalibrationView::startLoad()
{
    try {
        BaseDisplayController* controller = editionController();
        if (!controller->sendCalibration())
            throw Exception(QStringLiteral("The calibration failed to start."));
        // If an earlier send hasn't reported its end yet, its connections still stand; connecting
        // again would deliver each report twice.
        if (!m_sendingConnected) {
            m_sending << connect(controller, &BaseDisplayController::sgSendComplete, this,
                &LoadCalibrationView::onLoadCalibrationFinished);
            m_sending << connect(
                controller, &BaseDisplayController::sgSendProgress, this, &LoadCalibrationView::onLoadProgress);
            m_sending
                << connect(controller, &BaseDisplayController::sgSendMessage, this, &LoadCalibrationView::onLoadMessage);
            m_sendingConnected = true;
        }
        return true;
    } catch (const Exception& e) {
        displayLog()->error(VELQUOR_LOCATION, e.text());
        return false;
    }
}

// Only passes the request on; the controls are changed by the caller, and an exception is logged
// without reaching it.
void LoadCalibrationView::cancelLoad()
{
    try {
        editionController()->cancelSendCalibration();
    } catch (const Exception& e) {
        displayLog()->error(VELQUOR_LOCATION, e.text());
    }
}

void LoadCalibrationView::setLoadButtonText(bool load)
{
    m_btnLoadCalibration->setText(load ? tr("Load Calibration") : tr("Cancel"));
}

// Locks the preset, file and display choices during a send. The load button is left out because it
// has to work as Cancel.
void LoadCalibrationView::setChoicesEnabled(bool enabled)
{
    m_cbxCalPreset->setEnabled(enabled);
    m_cbxCalFile->setEnabled(enabled);
    m_panel->displaySelector()->setEnabled(enabled);
}

// Found by its name through Qt's automatic connection, like the other on_ slots; renaming the slot
// or its widget breaks the link without a compile error.
void LoadCalibrationView::on_btnConnectRetry_clicked()
{
    onConnectToSelectedDisplay();
}

void LoadCalibrationView::on_displaySelectorWidget_displaySelected(const DisplayEntry& di)
{
    m_panel->onDisplaySelected(di);
}

void LoadCalibrationView::on_displaySelectorWidget_noDisplaysFound()
{
    m_panel->onNoDisplaysFound();
}

void LoadCalibrationView::onConnectToSelectedDisplay()
{
    m_panel->onConnectToSelectedDisplay();
}

// Scales percent to the bar's 0 to 300 range and drops the fraction: 50 gives 150, 33.5 gives 100.
void LoadCalibrationView::onLoadProgress(float percent)
{
    const int value = int(percent * 3.0);
    qDebug().nospace() << "LoadCalibrationView::onLoadProgress(" << percent << " = " << value << ")";
    m_loadingProgressBar->setValue(value);
}

void LoadCalibrationView::onLoadMessage(QString msg)
{
    qDebug().nospace() << "LoadCalibrationView::onLoadMessage(" << msg << ")";
    m_lblLoadingStatusMessage->setText(msg);
}

// Ends a send whether it succeeded, failed or was cancelled. The connections go first so the next
// startLoad can make new ones, and the controls are restored before the workflow hears the result.
void LoadCalibrationView::onLoadCalibrationFinished(bool success, QString message)
{
    if (m_sendingConnected) {
        for (const QMetaObject::Connection& connection : qAsConst(m_sending))
            disconnect(connection);
        m_sending.clear();
        m_sendingConnected = false;
    }
    m_lblLoadingStatusMessage->setText(message);
    m_loadingProgressBar->hide();
    m_btnLoadCalibration->setEnabled(true);
    m_loading = false;
    setChoicesEnabled(true);
    setLoadButtonText(true);
    // The workflow installs the associated profile.
    emit sgLoadCalibrationFinished(success);
}

