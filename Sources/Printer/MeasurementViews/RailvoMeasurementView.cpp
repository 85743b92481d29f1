#include "RailvoMeasurementView.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTimer>

#include "CheckedConnect.h"
#include "Customization.h"
#include "DeviceConstants.h"
#include "InstrumentCallbackGuard.h"
#include "InstrumentInstructions.h"
#include "Logger.h"
#include "MeasuredColor.h"
#include "MeasuredColorValue.h"
#include "MeasurementDeviceNames.h"
#include "MeasurementModel.h"
#include "Patch.h"
#include "PromptService.h"
#include "RailvoDeviceController.h"
#include "RailvoDeviceStatusControl.h"
#include "RailvoPatchGridScene.h"
#include "SceneAsks.h"
#include "TargetDifference.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"
#include "ui_MeasurementForm.h"

using ZevrinDevice::DeviceController;
using ZevrinDevice::Measurement;
using ZevrinDevice::RailvoDeviceController;

namespace {

Logger* mainLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"));
}

const char* const kCornerDetectionText = QT_TRANSLATE_NOOP("RailvoMeasurementView",
    "Error detecting the corner positions of the test chart. Please make "
    "sure that the cross hairs on the Railvo arm are positioned correctly "
    "on the corner patches.");

// The program's own box, so the prompt service answers it in tests.
int askBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
    const QString& informative, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(informative);
    const int answer = PromptService::run(box);
    return answer == QDialog::Rejected && box.clickedButton() ? box.standardButton(box.clickedButton()) : answer;
}

// The three corner instructions, the tallest texts of the message line.
QString cornerInstruction(int position)
{
    switch (position) {
    case 1:
        return RailvoMeasurementView::tr("Set position 1: Move the arm of the Railvo and place the crosshair over the "
                                         "center of the patch located at the TOP LEFT of the test chart. To record the "
                                         "patch position, click the measure button on the Railvo arm.");
    case 2:
        return RailvoMeasurementView::tr(
            "Set position 2: Move the arm of the Railvo and place the crosshair over the "
            "center of the patch located at the BOTTOM LEFT of the test chart. To record the "
            "patch position, click the measure button on the Railvo arm.");
    default:
        return RailvoMeasurementView::tr("Set position 3: Move the arm of the Railvo and place the crosshair over the "
                                         "center of the patch located at the BOTTOM RIGHT of the test chart. To record "
                                         "the patch position, click the measure button on the Railvo arm.");
    }
}

// The reading's values become the patch's measurements as they are, not as copies: the patch takes
// each one over, in place of all it held, and the reading is left empty.
bool storeReading(ZVCT::Patch& patch, ZVCT::MeasuredColor& reading)
{
    patch.clearMeasurements();
    bool stored = true;
    for (ZVCT::MeasuredColorValue* value : qAsConst(reading))
        stored = patch.setMeasuredColor(value) && stored;
    reading.clear();
    return stored;
}

// The message line's place in the page's layout, the label filling it. A label in a layout has
// every new text lay out the whole page again, up to the window, which each measured row did;
// here the page is laid out again only when the text needs a height other than the place has.
class MessagePlace : public QWidget {
public:
    explicit MessagePlace(QLabel* label)
        : m_label(label)
    {
        QWidget* parent = label->parentWidget();
        QLayout* layout = parent ? parent->layout() : nullptr;
        const bool hidden = label->isHidden();
        setParent(parent);
        setSizePolicy(label->sizePolicy());
        setMinimumSize(label->minimumSize());
        setMaximumSize(label->maximumSize());
        if (layout)
            delete layout->replaceWidget(label, this);
        label->setParent(this);
        label->setVisible(!hidden);
        setVisible(!hidden);
    }

    QSize sizeHint() const override { return m_label->sizeHint(); }
    QSize minimumSizeHint() const override { return m_label->minimumSizeHint(); }
    bool hasHeightForWidth() const override { return m_label->hasHeightForWidth(); }
    // The page's layout asks several times a pass, and again whenever another part of the page
    // changes: the label lays its text out for each answer, so the last one is kept for its text,
    // font and width until the label asks for a new layout.
    int heightForWidth(int width) const override
    {
        if (m_height < 0 || width != m_heightWidth || m_label->text() != m_heightText
            || m_label->font() != m_heightFont) {
            m_heightWidth = width;
            m_heightText = m_label->text();
            m_heightFont = m_label->font();
            m_height = m_label->heightForWidth(width);
        }
        return m_height;
    }

    // At least as tall as each of these texts needs at the label's width.
    void reserveFor(const QStringList& texts, int height)
    {
        m_reserved = texts;
        m_label->setMinimumHeight(height);
        setMinimumHeight(height);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_label->setGeometry(rect());
    }

    bool event(QEvent* event) override
    {
        // The label asks for a new layout with each text, font or visibility change.
        if (event->type() == QEvent::LayoutRequest) {
            m_height = -1;
            if (!keepsItsPlace()) {
                updateGeometry();
                // Laid out now, as the label's own request would have been.
                if (QLayout* layout = parentWidget() ? parentWidget()->layout() : nullptr)
                    layout->activate();
            }
            return true;
        }
        return QWidget::event(event);
    }

private:
    // A text the place is reserved for, or one of a single line, in a place at its reserved
    // height leaves the layout as it is: the reserve is at least one line, and the other hints
    // only bound how far the page shrinks.
    bool keepsItsPlace() const
    {
        if (m_label->isHidden() || height() != minimumHeight() || !m_label->wordWrap()
            || m_label->textFormat() == Qt::RichText || Qt::mightBeRichText(m_label->text()))
            return false;
        const QString text = m_label->text();
        if (m_reserved.contains(text))
            return true;
        if (text.contains(QLatin1Char('\n')))
            return false;
        const QFontMetrics metrics(m_label->font());
        const int frame = m_label->height() - m_label->contentsRect().height();
        const int room = m_label->contentsRect().width() - 2 * m_label->margin() - qMax(0, m_label->indent()) - 2;
        return metrics.horizontalAdvance(text) <= room
            && metrics.height() + frame + 2 * m_label->margin() <= m_label->height();
    }

    QLabel* m_label;
    QStringList m_reserved;
    mutable int m_heightWidth = -1;
    mutable QString m_heightText;
    mutable QFont m_heightFont;
    mutable int m_height = -1;
};

// Keeps the message line as tall as its tallest instruction at its width. Otherwise each change
// between a one-line and a six-line text moved the chart view and repainted all of it, several
// times a sheet.
class MessageHeightKeeper : public QObject {
public:
    MessageHeightKeeper(QLabel* label, MessagePlace* place, const QStringList& texts)
        : QObject(label)
        , m_label(label)
        , m_place(place)
        , m_texts(texts)
        , m_designed(label->minimumHeight())
    {
        label->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_label && event->type() == QEvent::Resize
            && static_cast<QResizeEvent*>(event)->size().width() != m_width)
            reserve(static_cast<QResizeEvent*>(event)->size().width());
        return false;
    }

private:
    void reserve(int width)
    {
        m_width = width;
        QLabel probe;
        probe.setFont(m_label->font());
        probe.setWordWrap(true);
        probe.setMargin(m_label->margin());
        probe.setIndent(m_label->indent());
        probe.setContentsMargins(m_label->contentsMargins());
        int tallest = m_designed;
        for (const QString& text : qAsConst(m_texts)) {
            probe.setText(text);
            tallest = qMax(tallest, probe.heightForWidth(width));
        }
        m_place->reserveFor(m_texts, tallest);
    }

    QLabel* m_label;
    MessagePlace* m_place;
    QStringList m_texts;
    int m_designed;
    int m_width = -1;
};

} // namespace

RailvoMeasurementView::RailvoMeasurementView(MeasurementModel* model, QWidget*)
    : MeasurementViewBase(model, new RailvoDeviceStatusControl, new RailvoPatchGridScene, new RailvoInstructions)
{
    checkedConnect(ui->measureBtn, SIGNAL(clicked()), this, SLOT(onMeasureButtonFromInstructions()));
    preparationWatchdog = new QTimer(this);
    preparationWatchdog->setSingleShot(true);
    connect(preparationWatchdog, &QTimer::timeout, this, &RailvoMeasurementView::onPreparationTimedOut);
    initMeasurementControls();
    // The table reads each spot at least once.
    ui->numberOfMeasurementPerPatch->setLowerLimit(1);
    ui->numberOfMeasurementPerPatch->setUpperLimit(10);
    new MessageHeightKeeper(ui->_messageLabel, new MessagePlace(ui->_messageLabel),
        { cornerInstruction(1), cornerInstruction(2), cornerInstruction(3),
            tr("Please place page %1 on the Railvo table and press \"Measure\" to continue...").arg(99) });
}

RailvoMeasurementView::~RailvoMeasurementView()
{
    if (RailvoDeviceController* table = controller())
        table->removeListener(this);
}

int RailvoMeasurementView::preparationTimeoutMilliseconds()
{
    // A real table calibrates and moves its head in seconds; a paced run still gets the floor, so a
    // loaded machine does not end a sound sequence.
    constexpr double kSeconds = 60;
    constexpr int kFloorMilliseconds = 10000;
    double factor = 1.0;
    bool ok = false;
    const double paced = qEnvironmentVariable("VELQUOR_PACING").toDouble(&ok);
    if (ok && paced >= 0 && paced <= 100)
        factor = paced;
    return qMax(kFloorMilliseconds, int(kSeconds * 1000 * factor));
}

RailvoDeviceController* RailvoMeasurementView::controller()
{
    return dynamic_cast<RailvoDeviceController*>(
        DeviceController::controllerForDevice(ZevrinDevice::kZVDeviceIdentifierRailvo));
}

void RailvoMeasurementView::registerDeviceListener()
{
    if (RailvoDeviceController* table = controller())
        table->addListener(this);
}

void RailvoMeasurementView::unregisterDeviceListener()
{
    if (RailvoDeviceController* table = controller())
        table->removeListener(this);
}

// The page passes the device loop inside a callback (the highlight's move does), so the next row
// of a streamed scan can arrive while the last one is still being stored: it waits until that one
// has returned, and rows and steps are handled in the order the table sent them.
template <typename Body> void RailvoMeasurementView::guarded(const char* where, Body body)
{
    if (inCallback) {
        deferredCallbacks.emplace_back([this, where, body] { runGuarded(where, body); });
        return;
    }
    inCallback = true;
    runGuarded(where, body);
    while (!deferredCallbacks.empty()) {
        const std::function<void()> next = std::move(deferredCallbacks.front());
        deferredCallbacks.pop_front();
        next();
    }
    inCallback = false;
}

template <typename Body> void RailvoMeasurementView::runGuarded(const char* where, const Body& body)
{
    const QString failure = instrumentCallbackFailure("RailvoMeasurementView", where, body);
    if (failure.isEmpty())
        return;
    ui->_messageLabel->setText(failure);
    if (RailvoDeviceController* table = controller())
        if (table->currentStep() == 4)
            table->requestCancel();
    stopRequested = false;
    restoreControls();
}

void RailvoMeasurementView::initMeasurementControls()
{
    ui->dualScan->hide();
    ui->dualSpotMode->hide();
    ui->lblBarcode->hide();
    ui->barcodeCheckBox->hide();
    ui->calibrateButton->hide();
    const TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    const bool compatibility = chart && chart->measurementDevice() == 4;
    ui->spotMode->setVisible(!compatibility);
    ui->singleScan->setVisible(!compatibility);
    ui->lblMeasurementMode->setVisible(!compatibility);
}

void RailvoMeasurementView::setMeasurementMode(int mode)
{
    TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    if (!chart || (mode != 1 && mode != 3))
        return;
    const bool easy = WorkflowModel::getCurrentWorkflowType() == eWorkflowPrinterProfileEasy;
    if (mode == 3) {
        if (chart->measurementPerPatch() <= 0)
            chart->setMeasurementPerPatch(1);
        ui->lblLowResolutionTestChart->hide();
        ui->lowResolutionTestChartCheckBox->hide();
        ui->averagingButton->show();
        ui->averagingButtonWidget->show();
    } else {
        chart->setMeasurementPerPatch(0);
        ui->lblLowResolutionTestChart->setVisible(!easy);
        ui->lowResolutionTestChartCheckBox->setVisible(!easy);
        ui->averagingButton->hide();
        ui->averagingButtonWidget->hide();
    }
    chart->setMeasurementMode(mode);
    showMeasurementsPerPatch();
}

void RailvoMeasurementView::showMeasurementsPerPatch()
{
    const TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    // A scan reads each patch once; a spot as often as the chart asks.
    const int mode = chart ? chart->measurementMode() : 1;
    const int perPatch = chart && (mode == 3 || mode == 4) ? chart->measurementPerPatch() : 1;
    const QSignalBlocker quiet(ui->numberOfMeasurementPerPatch);
    ui->numberOfMeasurementPerPatch->setData(float(qMax(1, perPatch)));
}

void RailvoMeasurementView::on_numberOfMeasurementPerPatch_dataChanged(float value)
{
    TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    if (chart && (chart->measurementMode() == 3 || chart->measurementMode() == 4))
        chart->setMeasurementPerPatch(qMax(1, qRound(value)));
}

void RailvoMeasurementView::on_spotMode_clicked()
{
    setMeasurementMode(3);
}

void RailvoMeasurementView::on_singleScan_clicked()
{
    setMeasurementMode(1);
}

void RailvoMeasurementView::on_dualScan_clicked()
{
    setMeasurementMode(2);
}

void RailvoMeasurementView::updateModeLabels(RailvoDeviceController* table)
{
    if (auto* status = dynamic_cast<RailvoDeviceStatusControl*>(_deviceStatusControl))
        status->deviceBecameReady(table);
    labelModes(table);
}

void RailvoMeasurementView::labelModes(RailvoDeviceController* table)
{
    // The single modes measure in the table's own illumination; before the table says which, the
    // labels claim none.
    const int illumination = table && table->isAttached() ? table->illuminationMode() : -1;
    const QString condition = illumination == 0 ? QStringLiteral("M0")
        : illumination == 2                     ? QStringLiteral("M2")
                                                : QString();
    ui->spotMode->setText(condition.isEmpty() ? tr("Spot") : tr("Spot (%1)").arg(condition));
    ui->singleScan->setText(condition.isEmpty() ? tr("Single scan") : tr("Single scan (%1)").arg(condition));
}

void RailvoMeasurementView::showEvent(QShowEvent* event)
{
    MeasurementViewBase::showEvent(event);
    initMeasurementControls();
    RailvoDeviceController* table = controller();
    labelModes(table);
    showMeasurementsPerPatch();
    TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    if (table) {
        if (WorkflowModel::getCurrentWorkflowType() == eWorkflowPrinterProfileEasy && chart) {
            chart->setLowTestChartResolution(false);
            ui->singleScan->setChecked(true);
            setMeasurementMode(1);
            table->setAttribute(ZevrinDevice::kZVDeviceSpectrelRecognitionBasic);
        }
        if (table->currentStep() == 0 || table->currentStep() == 1) {
            ui->measureButton->setEnabled(_deviceReady);
            ui->cancelButton->setEnabled(false);
        }
    } else {
        ui->measureButton->setEnabled(false);
        ui->cancelButton->setEnabled(false);
    }
    if (table && table->currentStep() != 0) {
        if (auto* status = dynamic_cast<RailvoDeviceStatusControl*>(_deviceStatusControl))
            status->deviceAttached(table);
        updateModeLabels(table);
    } else if (auto* status = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl)) {
        status->deviceNotFound();
    }
    if (table && table->currentStep() != 0 && refusesBrightenerChart())
        showBrightenerRefusal();
    else
        refusesUnprintedLayout();
    showConditionsOfMode();
}

bool RailvoMeasurementView::refusesBrightenerChart()
{
    return WorkflowModel::getCurrentWorkflowType() == eWorkflowPrinterProfileOBC && !isDualScanSupported();
}

void RailvoMeasurementView::showBrightenerRefusal()
{
    for (QWidget* mode : std::initializer_list<QWidget*> {
             ui->spotMode, ui->singleScan, ui->dualScan, ui->dualSpotMode, ui->lblMeasurementMode })
        mode->hide();
    ui->measureButton->setEnabled(false);
    ui->cancelButton->setEnabled(false);
    if (auto* status = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl)) {
        status->showDeviceError(9999);
        status->setTitle(tr("Device not supported for OBC scanning"));
    }
    ui->_messageLabel->setText(tr("The %1 has no UV LED: it measures M0 or M2 in a pass, and the brightener "
                                  "correction needs M0 and M2.")
                                   .arg(allMeasurementDeviceNames().value(MeasurementDeviceRailvo2)));
}

void RailvoMeasurementView::onMeasureButtonFromInstructions()
{
    showMeasurementPage();
    on_measureButton_clicked();
}

void RailvoMeasurementView::startMeasuring()
{
    RailvoDeviceController* table = controller();
    if (!table) {
        ui->_messageLabel->setText(tr("Error initializing device. Please restart."));
        return;
    }
    if (refusesBrightenerChart()) {
        showBrightenerRefusal();
        return;
    }
    // Readings of another condition on the chart are not this table's: nothing of them is replaced.
    if (isMeasuredWhole() && !agreeToMeasureAgain(tr("page %1").arg(_currentPage)))
        return;
    if (table->currentStep() == 6 || table->currentStep() == 107)
        table->beginSequence();
    prepareMeasuring();
    ui->_messageLabel->setText(tr("Initializing device. Please wait..."));
    for (QWidget* control : std::initializer_list<QWidget*> { ui->_pageForwardButton, ui->_pageBackButton,
             ui->lowResolutionTestChartCheckBox, ui->numberOfMeasurementPerPatch, ui->measureButton })
        control->setEnabled(false);
    // The user may give up the sheet while the table gets ready, and a table that never does is
    // given up after a bounded wait.
    ui->cancelButton->setEnabled(true);
    preparing = true;
    preparationWatchdog->start(preparationTimeoutMilliseconds());
    emit sgMeasurementInProgress(true);
    stopRequested = false;
    cancelledPage = 0;
    refusedPage = 0;
    refusedRowFailed = false;
    if (_scene) {
        _scene->setHighlightMode(0);
        _scene->clearHighlight();
    }
    table->beginSequence();
}

void RailvoMeasurementView::on_cancelButton_clicked()
{
    RailvoDeviceController* table = controller();
    // Before the scan nothing comes back from the table that could end the sheet: it ends here.
    if (!table || table->currentStep() != 4) {
        abandonPreparation(table,
            tr("Measurement canceled. Press \"Measure\" to begin measuring. The Railvo will calibrate "
               "automatically."));
        return;
    }
    MeasurementViewBase::on_cancelButton_clicked();
    // The table stops at once; the rows already read stay, and the sheet's page comes back.
    cancelledPage = _currentPage;
    ui->cancelButton->setEnabled(false);
    table->cancelScan();
}

QString RailvoMeasurementView::cancelledSheetText(int sheet) const
{
    const TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    int onPage = 0;
    if (chart)
        for (const ZVCT::Patch& patch : chart->patches())
            onPage += patch.location().page == sheet ? 1 : 0;
    const int missing = chart ? unmeasuredInOwnConditions().value(sheet) : onPage;
    return tr("Measurement canceled: page %1 is not measured completely (%2 of its %3 patches measured, they are "
              "kept). Press \"Measure\" to measure page %1 again.")
        .arg(sheet)
        .arg(onPage - missing)
        .arg(onPage);
}

void RailvoMeasurementView::giveCancelledSheetBack(RailvoDeviceController* table)
{
    const int sheet = cancelledPage;
    cancelledPage = 0;
    abandonPreparation(table, cancelledSheetText(sheet));
}

void RailvoMeasurementView::endPreparation()
{
    preparing = false;
    preparationWatchdog->stop();
}

void RailvoMeasurementView::abandonPreparation(RailvoDeviceController* table, const QString& message)
{
    endPreparation();
    if (auto* scene = dynamic_cast<RailvoPatchGridScene*>(_scene))
        scene->hidePositioningHelpers();
    if (_scene)
        _scene->clearHighlight();
    if (table) {
        SceneAsks::withdraw(table->deviceName());
        table->abandonSheet();
    }
    stopRequested = false;
    colorWarningAsked = false;
    restoreControls();
    ui->measureButton->setEnabled(table && table->isAttached());
    // The panel no longer says the table calibrates.
    if (auto* status = dynamic_cast<RailvoDeviceStatusControl*>(_deviceStatusControl))
        if (table && table->isAttached())
            status->deviceBecameReady(table);
    ui->_messageLabel->setText(message);
}

void RailvoMeasurementView::onPreparationTimedOut()
{
    if (!preparing)
        return;
    RailvoDeviceController* table = controller();
    const int seconds = (preparationTimeoutMilliseconds() + 999) / 1000;
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral(
            "RailvoMeasurementView: the table did not get ready within %1 s (step %2); the sheet is given up.")
            .arg(seconds)
            .arg(table ? int(table->currentStep()) : -1));
    abandonPreparation(table,
        tr("The Railvo did not get ready within %1 seconds. Please make sure that it is connected and switched on, "
           "then press \"Measure\" again.")
            .arg(seconds));
    QTimer::singleShot(30, this, &RailvoMeasurementView::onShowErrorDialog);
}

void RailvoMeasurementView::restoreControls()
{
    for (QWidget* control : std::initializer_list<QWidget*> { ui->_pageForwardButton, ui->_pageBackButton,
             ui->lowResolutionTestChartCheckBox, ui->numberOfMeasurementPerPatch, ui->measureButton })
        control->setEnabled(true);
    ui->cancelButton->setEnabled(false);
    emit sgMeasurementInProgress(false);
}

// The listener's entries: errors stay on this side of the device framework.

void RailvoMeasurementView::stepDidChange(DeviceController* device, int step)
{
    guarded("stepDidChange", [this, device, step] {
        if (auto* table = dynamic_cast<RailvoDeviceController*>(device))
            handleStep(table, step);
        showConditionsOfMode();
    });
}

void RailvoMeasurementView::didReceiveMeasurements(DeviceController* device, const std::vector<Measurement>& row)
{
    guarded("didReceiveMeasurements", [this, device, row] {
        auto* table = dynamic_cast<RailvoDeviceController*>(device);
        if (!table || !_model)
            return;
        if (refusesBrightenerChart()) {
            showBrightenerRefusal();
            return;
        }
        // A refused sheet's rows that still come are over.
        if (refusedPage)
            return;
        _model->useDefaultCalibrationStandard();
        // The row is judged before anything of it is stored.
        std::vector<RowReading> readings;
        int result = judgeRow(row, readings);
        if (result == 2 && !confirmColorDifference()) {
            refuseSheet(table);
            return;
        }
        if (result != 1 && !storeRow(readings))
            result = 1;
        // A row that cannot be used ends the sheet as Cancel does: nothing of the sheet stays, the
        // chart's other readings do.
        if (result == 1) {
            refuseSheet(table, true);
            return;
        }
        if (result == 0) {
            bool ok = false;
            const int serial = QString::fromStdString(table->serialNumber()).toInt(&ok, 10);
            TestChartInfo* chart = _model->testChartInfo();
            chart->setMeasurementDeviceSerialNumber(ok ? serial : 0);
            const int mode = table->illuminationMode();
            // Under the condition already shown only the stored row changed, and advanceHighlight
            // below paints it: the rest of the page is not compared again.
            _updateForStoredRow = chart->selectedMeasurementCondition() == mode;
            _model->setSelectedIlluminationMode(mode);
            _updateForStoredRow = false;
        }
        // Only the row just stored changed: the rest of the page is not painted again. The
        // highlight's move runs a device pass, in which the next rows may arrive and the last
        // one end the sheet: the row line then no longer applies.
        const QVector<QPoint> stored = storedPlaces;
        advanceHighlight(stored);
        if (table->currentStep() == 4)
            showMeasuringRow(table);
    });
}

void RailvoMeasurementView::refuseSheet(RailvoDeviceController* table, bool rowFailed)
{
    // What the table sent behind the question is of the same sheet: none of it is handled.
    deferredCallbacks.clear();
    putSheetBack();
    refusedPage = _currentPage;
    refusedRowFailed = rowFailed;
    if (_scene)
        _scene->clearHighlight();
    onUpdateView();
    if (table->currentStep() == 4) {
        ui->cancelButton->setEnabled(false);
        ui->_messageLabel->setText(tr("Canceling measurements. Please wait..."));
        table->cancelScan();
        return;
    }
    // Meanwhile the table ended the sheet itself (a row it could not read, or its last row).
    giveRefusedSheetBack(table);
}

void RailvoMeasurementView::giveRefusedSheetBack(RailvoDeviceController* table)
{
    const int sheet = refusedPage;
    refusedPage = 0;
    const QString text = refusedRowFailed
        ? tr("A row of page %1 could not be read: the readings of page %1 were not kept. Make sure that page %1 of "
             "this test chart lies on the Railvo table and press \"Measure\" to measure it again.")
        : tr("Measurement canceled: the readings of page %1 were not kept. Make sure that page %1 of this test chart "
             "lies on the Railvo table and press \"Measure\" to measure it again.");
    refusedRowFailed = false;
    abandonPreparation(table, text.arg(sheet));
    if (!table->isAttached())
        deviceBecameOffline();
}

void RailvoMeasurementView::giveFailedSheetBack(RailvoDeviceController* table, int code)
{
    const int row = table->rowsMeasured() + 1;
    putSheetBack();
    if (_scene)
        _scene->clearHighlight();
    onUpdateView();
    // A row without patches is the sheet's fault (another layout): the page says what to do. Any
    // other failure is the table's, and its own words say it.
    if (code == RailvoDeviceController::kRowWithoutPatches) {
        instrumentMeasurementLog()->error(VELQUOR_LOCATION,
            QStringLiteral("RailvoMeasurementView: the table could not read row %1 of page %2 (error %3).")
                .arg(row)
                .arg(_currentPage)
                .arg(code));
        refusedPage = _currentPage;
        refusedRowFailed = true;
        giveRefusedSheetBack(table);
        return;
    }
    QString text = decodeError(code);
    if (text.isEmpty())
        text = decodeError(14);
    instrumentMeasurementLog()->error(VELQUOR_LOCATION,
        QStringLiteral("RailvoMeasurementView: the table failed at row %1 of page %2 (error %3): %4")
            .arg(row)
            .arg(_currentPage)
            .arg(code)
            .arg(text));
    abandonPreparation(table, text);
    if (!table->isAttached())
        deviceBecameOffline();
    QTimer::singleShot(30, this, &RailvoMeasurementView::onShowErrorDialog);
}

void RailvoMeasurementView::calibrationDidBegin(DeviceController* device)
{
    guarded("calibrationDidBegin", [this, device] {
        if (auto* status = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl))
            if (device)
                status->calibrationStarted();
    });
}

void RailvoMeasurementView::calibrationDidFinish(DeviceController* device, int, int code)
{
    guarded("calibrationDidFinish", [this, device, code] {
        if (auto* status = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl))
            if (device)
                status->calibrationFinished(device, code);
        // The calibration Measure asked for is done: the sequence goes on to the table's mode.
        if (device && code == 0 && preparing && device->currentStep() == 2)
            device->beginSequence();
    });
}

void RailvoMeasurementView::didFail(DeviceController* device, int code)
{
    // The step the failure came in: handled after a device pass, the table has moved on.
    const int failedIn = device ? device->currentStep() : -1;
    guarded("didFail", [this, device, code, failedIn] {
        // A failure during the scan (a row with no patches, a jam, a lost cable) ends it: the table
        // then stops there (step 6), where the sheet is given back with the failure's reason.
        if (failedIn == 4 && !preparing && dynamic_cast<RailvoDeviceController*>(device)) {
            scanFailed = true;
            scanFailureCode = code;
            return;
        }
        // While the table gets ready a failure of any of its commands ends the sheet.
        if (!device || (device->currentStep() != 2 && !preparing))
            return;
        if (auto* status = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl))
            status->deviceFailed(device, code);
        QString text = decodeError(code);
        if (text.isEmpty())
            text = decodeError(14);
        if (preparing)
            abandonPreparation(dynamic_cast<RailvoDeviceController*>(device), text);
        else
            restoreControls();
        ui->_messageLabel->setText(text);
        QTimer::singleShot(30, this, &RailvoMeasurementView::onShowErrorDialog);
    });
}

void RailvoMeasurementView::attributesDidChange(DeviceController* device, const std::map<std::string, std::string>&)
{
    guarded("attributesDidChange", [this, device] {
        if (auto* status = dynamic_cast<RailvoDeviceStatusControl*>(_deviceStatusControl))
            status->updateDeviceState(device);
        // The table may have changed the illumination it measures in.
        if (auto* table = dynamic_cast<RailvoDeviceController*>(device))
            labelModes(table);
    });
}

void RailvoMeasurementView::onShowErrorDialog()
{
    PromptService::information(
        QApplication::activeWindow(), Customization::getInstance()->applicationName(), ui->_messageLabel->text());
}

// The step sequence.

void RailvoMeasurementView::handleStep(RailvoDeviceController* table, int step)
{
    // Refused, the table is not even calibrated: nothing is asked of it.
    if (step != 0 && refusesBrightenerChart()) {
        if (step == 1)
            deviceBecameOnline(table);
        showBrightenerRefusal();
        return;
    }
    auto* scene = dynamic_cast<RailvoPatchGridScene*>(_scene);
    TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    bool doubleClick = true;
    // Past these the table waits for the user (the corners), scans, or is back at its start.
    if (preparing && step != 2 && step != 100 && step != 104) {
        endPreparation();
        if (step == 1)
            restoreControls();
    }
    switch (step) {
    case 0:
        deviceBecameOffline();
        break;
    case 1:
        deviceBecameOnline(table);
        break;
    case 2:
        table->calibrate();
        break;
    case 4:
        checkCorners(table);
        doubleClick = false;
        break;
    case 6:
        if (auto* status = dynamic_cast<RailvoDeviceStatusControl*>(_deviceStatusControl))
            status->deviceBecameReady(table);
        // The scan ended on a failure: nothing of the sheet stays, as for a row that cannot be used.
        if (scanFailed && !refusedPage && !cancelledPage)
            giveFailedSheetBack(table, scanFailureCode);
        scanFailed = false;
        break;
    case 100:
        table->setMode(ZevrinDevice::kZVDeviceModeSpotReflectance);
        doubleClick = false;
        table->beginSequence();
        break;
    case 101:
        if (scene)
            scene->showTopLeftHelper();
        ui->_messageLabel->setText(cornerInstruction(1));
        askForCorner(table, 1);
        doubleClick = false;
        break;
    case 102:
        if (scene)
            scene->showBottomLeftHelper();
        ui->_messageLabel->setText(cornerInstruction(2));
        askForCorner(table, 2);
        doubleClick = false;
        break;
    case 103:
        if (scene)
            scene->showBottomRightHelper();
        ui->_messageLabel->setText(cornerInstruction(3));
        askForCorner(table, 3);
        doubleClick = false;
        break;
    case 104:
        if (chart)
            table->setChartLayout(chart->rowsOnPage(_currentPage), chart->columnsOnPage(_currentPage),
                chart->lowTestChartResolution(), chart->measurementPerPatch(), 0);
        doubleClick = false;
        break;
    case 105:
        chooseScanningMode(table);
        doubleClick = false;
        table->beginSequence();
        break;
    case 106:
        if (refusedPage)
            giveRefusedSheetBack(table);
        else if (cancelledPage)
            giveCancelledSheetBack(table);
        else
            showReadyToMeasure(table);
        break;
    case 107:
        // A Cancel that reached the table after the sheet's last row lost nothing.
        if (refusedPage) {
            giveRefusedSheetBack(table);
        } else if (cancelledPage && chart && unmeasuredInOwnConditions().value(cancelledPage) > 0) {
            giveCancelledSheetBack(table);
        } else {
            cancelledPage = 0;
            finishPage(table);
        }
        break;
    default:
        break;
    }
    if (_scene)
        _scene->doubleClickEnabled = doubleClick;
}

void RailvoMeasurementView::askForCorner(RailvoDeviceController* table, int position)
{
    TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    if (!table || !chart)
        return;
    // The sheet lies with the centre of its bottom left patch 20 mm into the table from its lower
    // left corner; the corners stand as far apart as the table's own check measures them.
    const double left = 20, bottom = 20;
    const int rows = chart->rowsOnPage(_currentPage);
    const int columns = chart->columnsOnPage(_currentPage);
    Host::SceneAskPlace corner;
    corner.action = Host::SceneAskPlace::Action::Corner;
    corner.page = _currentPage;
    corner.x = position == 3 ? left + columns * (chart->patchSizeWidthValue() + 1) : left;
    corner.y = position == 1 ? bottom + rows * chart->patchSizeHeightValue() : bottom;
    if (!SceneAsks::ask(table->deviceName(), corner, chart))
        ui->_messageLabel->setText(SceneAsks::missingChartText(table->deviceName(), chart));
}

ZVCT::IlluminationModeList RailvoMeasurementView::conditionsOfMode() const
{
    const RailvoDeviceController* table = controller();
    const TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    if (!table || table->currentStep() == 0 || !chart)
        return {};
    const int mode = chart->measurementMode();
    if (mode == 2 || mode == 4)
        return { eIlluminationM0, eIlluminationM1, eIlluminationM2 };
    // As the readings are stored: in the condition the table's illumination names.
    switch (table->illuminationMode()) {
    case 0:
        return { eIlluminationM0 };
    case 2:
        return { eIlluminationM2 };
    default:
        return {};
    }
}

void RailvoMeasurementView::chooseScanningMode(RailvoDeviceController* table)
{
    table->setMode(ZevrinDevice::kZVDeviceModeScanningReflectance);
}

void RailvoMeasurementView::deviceBecameOffline()
{
    showConnectionPage();
    if (auto* status = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl))
        status->deviceNotFound();
    if (auto* scene = dynamic_cast<RailvoPatchGridScene*>(_scene))
        scene->hidePositioningHelpers();
    if (_scene)
        _scene->clearHighlight();
    ui->_messageLabel->setText(tr("Device not connected"));
    _deviceReady = false;
    cancelledPage = 0;
    refusedPage = 0;
    refusedRowFailed = false;
    ui->cancelButton->setEnabled(false);
    ui->measureButton->setEnabled(false);
    emit sgMeasurementInProgress(false);
}

void RailvoMeasurementView::deviceBecameOnline(RailvoDeviceController* table)
{
    showDeviceReadyPage(true);
    // The panel said "not found" while the table was away: it names the table now.
    if (auto* status = dynamic_cast<RailvoDeviceStatusControl*>(_deviceStatusControl))
        status->deviceAttached(table);
    showReadyText(tr("Press \"Measure\" to begin measuring. The Railvo will calibrate automatically."));
    labelModes(table);
    _deviceReady = true;
    ui->cancelButton->setEnabled(false);
    ui->measureButton->setEnabled(true);
}

void RailvoMeasurementView::showReadyToMeasure(RailvoDeviceController* table)
{
    ui->_messageLabel->setText(tr("Press \"Measure\" to begin measuring. The Railvo will calibrate automatically."));
    restoreControls();
    if (auto* status = dynamic_cast<RailvoDeviceStatusControl*>(_deviceStatusControl))
        status->deviceBecameReady(table);
    colorWarningAsked = false;
    table->beginSequence();
}

void RailvoMeasurementView::checkCorners(RailvoDeviceController* table)
{
    TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    int failure = 0;
    const bool accepted = chart
        && table->checkCornerPositions(chart->patchSizeWidthValue(), chart->patchSizeHeightValue(),
            eWorkflowType(WorkflowModel::getCurrentWorkflowType()), failure);
    if (accepted) {
        const int answer
            = askBox(nullptr, QMessageBox::Information, tr("Railvo info"), tr("The corner patches have been located."),
                tr("If the corner patch locations are correct, click 'OK' to read all patches, or 'Cancel' to start "
                   "over."),
                QMessageBox::Ok | QMessageBox::Cancel);
        if (answer == QMessageBox::Ok) {
            startRowMeasurement(table);
        } else {
            table->setCurrentStep(106, false);
            showReadyToMeasure(table);
            if (auto* scene = dynamic_cast<RailvoPatchGridScene*>(_scene))
                scene->hidePositioningHelpers();
        }
        return;
    }
    const int answer = askBox(QApplication::activeWindow(), QMessageBox::Warning, tr("Warning"),
        tr("Incorrect corner point selection. Press 'Retry' to try again or 'Cancel' to continue anyway."),
        failure == 1 ? tr("Test chart appears to have incorrect dimensions. It may be in the wrong orientation.")
                     : tr(kCornerDetectionText),
        QMessageBox::Retry | QMessageBox::Cancel);
    if (answer == QMessageBox::Retry) {
        table->resetStepToReady();
        table->beginSequence();
    } else {
        startRowMeasurement(table);
    }
}

void RailvoMeasurementView::startRowMeasurement(RailvoDeviceController* table)
{
    if (auto* scene = dynamic_cast<RailvoPatchGridScene*>(_scene))
        scene->hidePositioningHelpers();
    if (_scene)
        _scene->highlightFirst();
    sheetBefore.clear();
    sheetStored.clear();
    scanFailed = false;
    showMeasuringRow(table);
    table->measure();
    ui->cancelButton->setEnabled(true);
}

void RailvoMeasurementView::showMeasuringRow(RailvoDeviceController* table)
{
    // The row the table reads next, counted on this page.
    const int row = qBound(1, table->rowsMeasured() + 1, qMax(1, table->rows()));
    ui->_messageLabel->setText(tr("Measuring row %1 on page %2").arg(row).arg(_currentPage));
}

bool RailvoMeasurementView::confirmColorDifference()
{
    if (colorWarningAsked)
        return true;
    colorWarningAsked = true;
    return TargetDifference::userKeepsSheet();
}

int RailvoMeasurementView::processMeasurementsReceived(const std::vector<Measurement>& row)
{
    std::vector<RowReading> readings;
    const int verdict = judgeRow(row, readings);
    if (verdict == 1)
        return 1;
    return storeRow(readings) ? verdict : 1;
}

int RailvoMeasurementView::judgeRow(const std::vector<Measurement>& row, std::vector<RowReading>& readings)
{
    readings.clear();
    if (!_model || !_model->testChartInfo())
        return 1;
    QList<ZVCT::Patch>& patches = _model->measurementPatches();
    // The readings of a row name one row: its patches are looked up in one pass over the chart,
    // the first in list order at each column, instead of one pass a reading.
    bool indexed = false;
    int indexedRow = 0;
    QHash<int, ZVCT::Patch*> rowPatches;
    for (const Measurement& reading : row) {
        const ZevrinDevice::MeasurementRep spectral = reading.representationForColorspace("Spectral");
        const int r = spectral.intAttributeForKey("Row");
        const int c = spectral.intAttributeForKey("Column");
        if (!indexed || r != indexedRow) {
            indexed = true;
            indexedRow = r;
            rowPatches.clear();
            for (ZVCT::Patch& candidate : patches) {
                const ZVCT::PatchLocation& place = candidate.location();
                if (place.row == r && place.page == _currentPage && !rowPatches.contains(place.column))
                    rowPatches.insert(place.column, &candidate);
            }
        }
        ZVCT::Patch* patch = rowPatches.value(c, nullptr);
        if (!patch)
            continue;
        auto colour = std::make_unique<ZVCT::MeasuredColor>();
        // A reading in none of the conditions the page knows converts to nothing: it is as unusable.
        if (!colour->setMeasuredColorValues(reading) || colour->isEmpty()) {
            instrumentMeasurementLog()->error(VELQUOR_LOCATION,
                QStringLiteral(
                    "RailvoMeasurementView::processMeasurementsReceived. Error converting ZVD Measurements"));
            readings.clear();
            return 1;
        }
        readings.push_back({ patch, std::move(colour), QPoint(c, r) });
    }
    QVector<TargetDifference::Reading> rated;
    for (const RowReading& reading : readings) {
        ZVCT::MeasuredColorValue* first = nullptr;
        reading.colour->measuredColorByIndex(0, first);
        rated.append({ reading.patch, first });
    }
    switch (TargetDifference::judgeRow(rated, int(row.size()), patches, "RailvoMeasurementView")) {
    case TargetDifference::Verdict::Failed:
        instrumentMeasurementLog()->error(VELQUOR_LOCATION,
            QStringLiteral(
                "RailvoMeasurementView::processMeasurementsReceived. Error calling getTarget2MeasurementDeltaE()"));
        readings.clear();
        return 1;
    case TargetDifference::Verdict::Far:
        return 2;
    case TargetDifference::Verdict::Near:
        break;
    }
    return 0;
}

bool RailvoMeasurementView::storeRow(std::vector<RowReading>& readings)
{
    storedPlaces.clear();
    for (RowReading& reading : readings) {
        if (!sheetStored.contains(reading.patch)) {
            sheetStored.insert(reading.patch);
            sheetBefore.emplace_back(
                reading.patch, std::make_unique<ZVCT::MeasuredColor>(reading.patch->measuredColors()));
        }
        if (!storeReading(*reading.patch, *reading.colour)) {
            instrumentMeasurementLog()->error(VELQUOR_LOCATION,
                QStringLiteral(
                    "RailvoMeasurementView::processMeasurementsReceived. Error Adding MeasureColor into patch"));
            return false;
        }
        _model->noteMeasurementDataReplaced();
        storedPlaces.append(reading.place);
    }
    return true;
}

void RailvoMeasurementView::putSheetBack()
{
    const bool changed = TargetDifference::putSheetBack(sheetBefore);
    sheetStored.clear();
    if (changed && _model)
        _model->noteMeasurementDataReplaced();
}

void RailvoMeasurementView::finishPage(RailvoDeviceController* table)
{
    TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    if (!chart)
        return;
    // The first sheet still without readings, whichever was read; a sheet measured again in a chart
    // otherwise whole ends the run.
    if (const int next = firstPageWithoutReadings()) {
        ui->_messageLabel->setText(
            tr("Please place page %1 on the Railvo table and press \"Measure\" to continue...").arg(next));
        turnToPage(next);
    } else {
        const bool finished = _model->finalizeMeasurement();
        const int mode = table->illuminationMode();
        // The closing step has just had the page compare its patches; under the condition already
        // shown they are not compared again.
        _updateForStoredRow = chart->selectedMeasurementCondition() == mode;
        _model->setSelectedIlluminationMode(mode);
        _updateForStoredRow = false;
        const bool ok = mode == -1 || verifyMeasurementData(eIlluminationMode(mode == 3 ? 0 : mode));
        const QList<int> unmeasured = unmeasuredInOwnConditions().keys();
        if (auto* status = dynamic_cast<RailvoDeviceStatusControl*>(_deviceStatusControl))
            status->deviceBecameReady(table);
        if (_scene)
            _scene->clearHighlight();
        const QString pages = TestChartInfo::pagesText(unmeasured);
        if (!pages.isEmpty())
            ui->_messageLabel->setText(unmeasured.size() == 1
                    ? tr("Measurement incomplete: %1 is not measured completely. Show it and press \"Measure\" to "
                         "measure it.")
                          .arg(pages)
                    : tr("Measurement incomplete: %1 are not measured completely. Show each and press \"Measure\" "
                         "to measure it.")
                          .arg(pages));
        else
            ui->_messageLabel->setText(finished && ok
                    ? tr("Measurement completed successfully. Double Click to view Patch Data.")
                    : tr("Measurement completed with errors. Please verify all measurements and re-measure if "
                         "necessary"));
        SceneAsks::withdraw(table->deviceName());
        emit sgWorkflowStepSetGreen(eStepMeasurement, finished && unmeasured.isEmpty());
    }
    restoreControls();
}

// Second generation.

RailvoGen2MeasurementView::RailvoGen2MeasurementView(MeasurementModel* model, QWidget* parent)
    : RailvoMeasurementView(model, parent)
{
}

void RailvoGen2MeasurementView::on_dualSpotMode_clicked()
{
    if (ui->dualSpotMode->isChecked())
        setMeasurementMode(4);
}

void RailvoGen2MeasurementView::onUpdateView()
{
    RailvoMeasurementView::onUpdateView();
    const int mode = _model && _model->testChartInfo() ? _model->testChartInfo()->measurementMode() : 1;
    (mode == 2          ? ui->dualScan
            : mode == 3 ? ui->spotMode
            : mode == 4 ? ui->dualSpotMode
                        : ui->singleScan)
        ->setChecked(true);
}

void RailvoGen2MeasurementView::setMeasurementMode(int mode)
{
    TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    if (!chart)
        return;
    const bool easy = WorkflowModel::getCurrentWorkflowType() == eWorkflowPrinterProfileEasy;
    if (mode == 3 || mode == 4) {
        if (chart->measurementPerPatch() <= 0)
            chart->setMeasurementPerPatch(1);
        ui->lblLowResolutionTestChart->hide();
        ui->lowResolutionTestChartCheckBox->hide();
        ui->averagingButton->show();
        ui->averagingButtonWidget->show();
    } else {
        chart->setMeasurementPerPatch(0);
        ui->lblLowResolutionTestChart->setVisible(!easy);
        ui->lowResolutionTestChartCheckBox->setVisible(!easy);
        ui->averagingButton->hide();
        ui->averagingButtonWidget->hide();
    }
    chart->setMeasurementMode(mode);
    showMeasurementsPerPatch();
}

void RailvoGen2MeasurementView::initMeasurementControls()
{
    ui->lblBarcode->hide();
    ui->barcodeCheckBox->hide();
    ui->calibrateButton->hide();
}

void RailvoGen2MeasurementView::updateModeLabels(RailvoDeviceController* table)
{
    RailvoMeasurementView::updateModeLabels(table);
    ui->dualScan->setText(tr("Dual scan (M0,M1,M2 and OBC)"));
    ui->dualSpotMode->setText(tr("Dual spot (M0,M1,M2 and OBC)"));
}

void RailvoGen2MeasurementView::showEvent(QShowEvent* event)
{
    MeasurementViewBase::showEvent(event);
    TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    if (!chart)
        return;
    RailvoDeviceController* table = controller();
    // The labels follow the table; the workflow decides which choices are offered.
    labelModes(table);
    if (table && table->currentStep() != 0)
        updateModeLabels(table);
    ui->dualScan->setText(tr("Dual scan (M0,M1,M2 and OBC)"));
    ui->dualSpotMode->setText(tr("Dual spot (M0,M1,M2 and OBC)"));
    int mode = chart->measurementMode();
    switch (WorkflowModel::getCurrentWorkflowType()) {
    case eWorkflowPrinterProfileOBC:
        ui->spotMode->hide();
        ui->singleScan->hide();
        ui->dualSpotMode->show();
        ui->dualScan->setVisible(isDualScanSupported());
        mode = 4;
        break;
    case eWorkflowPrinterProfileLinearization:
        ui->spotMode->show();
        ui->singleScan->show();
        ui->dualSpotMode->show();
        ui->dualScan->setVisible(isDualScanSupported());
        mode = 1;
        break;
    default:
        ui->spotMode->show();
        ui->singleScan->show();
        ui->dualSpotMode->show();
        ui->dualScan->setVisible(isDualScanSupported());
        break;
    }
    (mode == 1          ? ui->singleScan
            : mode == 3 ? ui->spotMode
            : mode == 4 ? ui->dualSpotMode
                        : ui->dualScan)
        ->setChecked(true);
    ui->lblBarcode->hide();
    ui->barcodeCheckBox->hide();
    ui->calibrateButton->hide();
    setMeasurementMode(mode);
    if (table) {
        if (table->currentStep() == 0 || table->currentStep() == 1) {
            ui->measureButton->setEnabled(_deviceReady);
            ui->cancelButton->setEnabled(false);
        }
    } else {
        ui->measureButton->setEnabled(false);
        ui->cancelButton->setEnabled(false);
        if (auto* status = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl))
            status->deviceNotFound();
    }
    showConditionsOfMode();
}

void RailvoGen2MeasurementView::chooseScanningMode(RailvoDeviceController* table)
{
    if (ui->dualSpotMode->isChecked()) {
        table->setMode(ZevrinDevice::kZVDeviceModeSpotReflectanceDual);
    } else if (ui->dualScan->isChecked()) {
        table->setMode(ZevrinDevice::kZVDeviceModeScanningReflectanceDual);
        table->setAttribute(ZevrinDevice::kZVDeviceSpectrelRecognitionPosition);
    } else {
        table->setMode(ZevrinDevice::kZVDeviceModeScanningReflectance);
        table->setAttribute(ZevrinDevice::kZVDeviceSpectrelRecognitionBasic);
    }
}
