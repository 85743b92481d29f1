/*
 * Turns the test chart page into a single panel for printer, paper and chart size, and lets the
 * attached instrument decide the layout. Showing the page connects the boxes, the models and the
 * device controllers; hiding it undoes this, so showEvent also catches up with what changed
 * meanwhile. Printer and size choices pass through a question when readings could be lost, then
 * set the workflow's colour space or the patch count and call newChartMade. Instruments arrive
 * through deviceAttached and deviceDetached, and updateConnectedDevice turns the list of attached
 * kinds into the label, the Next button and the chart's device.
 */
#include "EasyModePrinterSelectView.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QSignalBlocker>

#include "Customization.h"
#include "DeviceConstants.h"
#include "DeviceController.h"
#include "IccProfileModel.h"
#include "PaperFormats.h"
#include "PatchSetModel.h"
#include "PrinterListUtil.h"
#include "PromptService.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "ui_TestChartForm.h"

namespace {

// The workflow type this page acts for. In any other type an attached instrument is noted but the
// chart is not laid out for it.
constexpr int kEasyPrinter = 5;

// Holds addresses, not copies, so the identifier strings are read when used and the order in which
// static objects are initialised does not matter. Connecting, disconnecting and the destructor
// walk this one list, which keeps every registration paired with a removal.
const std::string* const kInstruments[]
    = { &ZevrinDevice::kZVDeviceIdentifierRailvo, &ZevrinDevice::kZVDeviceIdentifierSpectrel,
          &ZevrinDevice::kZVDeviceIdentifierSheetra, &ZevrinDevice::kZVDeviceIdentifierPocketa };

} // namespace

// The paper box is filled here already, while the printers wait for the first showEvent, because
// activating the first printer can rebuild the chart.
EasyModePrinterSelectView::EasyModePrinterSelectView(
    WorkflowModel* workflowModel, PatchSetModel* patchSetModel, TestChartModel* testChartModel, QWidget* parent)
    : TestChartView(testChartModel, parent)
    , m_workflowModel(workflowModel)
    , m_patchSetModel(patchSetModel)
{
    setObjectName(QStringLiteral("_easyModePrinterSelectView"));
    setEasyLayout(true);
    fillPaperComboBox();
}

// When the base destructors run, this class's hideEvent can no longer be reached, so a page
// destroyed while shown has to leave the controllers here or they would keep a dangling listener.
EasyModePrinterSelectView::~EasyModePrinterSelectView()
{
    for (const std::string* identifier : kInstruments)
        if (ZevrinDevice::DeviceController* controller
            = ZevrinDevice::DeviceController::controllerForDevice(*identifier))
            controller->removeListener(this);
}

void EasyModePrinterSelectView::setEasyLayout(bool easy)
{
    // Works in both directions: the expert widgets get the opposite of the flag, the easy panel
    // and the instrument label the flag itself.
    for (QWidget* widget : std::initializer_list<QWidget*> { ui->paperFormatComboBox, ui->deviceTypeComboBox,
             ui->labelBarCodeEnable, ui->dscaBarCodeEnabledCheckBox, ui->paperSetupButton, ui->paperSetupWidget,
             ui->paperSetupLine, ui->enableTightMarginsWidget, ui->enableBarcodeWidget })
        widget->setVisible(!easy);
    ui->_easyModePrinterSelectWidget->setVisible(easy);
    ui->_deviceLabel->setVisible(easy);
}

QString EasyModePrinterSelectView::pageTitle(eWorkflowStep step)
{
    if (step != eWorkflowStep(7))
        return QString();
    if (Customization::isPrinterProfilingEdition() && WorkflowModel::getCurrentWorkflowType() == kEasyPrinter)
        return tr("Printer profiling test chart");
    return tr("Create and print profiling test chart");
}

// --- connections ---

void EasyModePrinterSelectView::connectSignals()
{
    // showEvent can run again without a hideEvent between; Qt::UniqueConnection then refuses the
    // second connection, so a choice is not handled twice. textActivated reports choices of the
    // user and stays quiet when code changes the box.
    connect(ui->_printerComboBox, &QComboBox::textActivated, this,
        &EasyModePrinterSelectView::on__printerComboBox_activated, Qt::UniqueConnection);
    connect(ui->_paperComboBox, &QComboBox::textActivated, this,
        &EasyModePrinterSelectView::on__paperComboBox_activated, Qt::UniqueConnection);
    // Unlike textActivated above, currentIndexChanged also fires when code moves the box, which is
    // why the places that set this box block its signals.
    connect(ui->_testChartSizeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &EasyModePrinterSelectView::on__testChartSizeComboBox_currentIndexChanged, Qt::UniqueConnection);
    if (m_patchSetModel)
        connect(m_patchSetModel, &PatchSetModel::sgUpdateColorPatchesView, this,
            &EasyModePrinterSelectView::onUpdateColorPatchesView, Qt::UniqueConnection);
    if (m_model) {
        connect(m_model, &TestChartModel::sgUpdateColorPatchesView, this,
            &EasyModePrinterSelectView::onUpdateColorPatchesView, Qt::UniqueConnection);
        connect(m_model, &TestChartModel::sgUpdateView, this, &EasyModePrinterSelectView::onUpdateView,
            Qt::UniqueConnection);
    }
    for (const std::string* identifier : kInstruments)
        if (ZevrinDevice::DeviceController* controller
            = ZevrinDevice::DeviceController::controllerForDevice(*identifier))
            controller->addListener(this);
}

void EasyModePrinterSelectView::disconnectSignals()
{
    // The mirror of connectSignals: whatever is connected there must be undone here, or a hidden
    // page would go on reacting to the models and instruments.
    disconnect(ui->_printerComboBox, &QComboBox::textActivated, this,
        &EasyModePrinterSelectView::on__printerComboBox_activated);
    disconnect(
        ui->_paperComboBox, &QComboBox::textActivated, this, &EasyModePrinterSelectView::on__paperComboBox_activated);
    disconnect(ui->_testChartSizeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &EasyModePrinterSelectView::on__testChartSizeComboBox_currentIndexChanged);
    if (m_patchSetModel)
        disconnect(m_patchSetModel, &PatchSetModel::sgUpdateColorPatchesView, this,
            &EasyModePrinterSelectView::onUpdateColorPatchesView);
    if (m_model) {
        disconnect(m_model, &TestChartModel::sgUpdateColorPatchesView, this,
            &EasyModePrinterSelectView::onUpdateColorPatchesView);
        disconnect(m_model, &TestChartModel::sgUpdateView, this, &EasyModePrinterSelectView::onUpdateView);
    }
    for (const std::string* identifier : kInstruments)
        if (ZevrinDevice::DeviceController* controller
            = ZevrinDevice::DeviceController::controllerForDevice(*identifier))
            controller->removeListener(this);
}

// --- printer, paper and chart size ---

void EasyModePrinterSelectView::applyColorSpace()
{
    // updateColorSpace is not told a colour space, so the workflow gets the page's one first.
    // Callers set m_colorSpace before they come here.
    WorkflowModel::setCurrentWorkflowType(kEasyPrinter, m_colorSpace);
    if (m_patchSetModel)
        m_patchSetModel->updateColorSpace(true);
}

void EasyModePrinterSelectView::fillPrinterComboBox()
{
    // Once a list was found it is kept, so showing the page again does not throw the user's choice
    // back to the first printer. An empty list leaves the flag false and the next show asks again.
    if (m_printersListed)
        return;
    const QStringList printers = PrinterListUtil::instance()->printerNames();
    if (!printers.isEmpty()) {
        ui->_printerComboBox->clear();
        ui->_printerComboBox->addItems(printers);
        m_printersListed = true;
        // Filling the box from code does not emit textActivated, so the first printer is activated
        // by hand.
        on__printerComboBox_activated(printers.first());
        return;
    }
    m_printersListed = false;
    // Shown again without printers the page keeps its chart and what was measured on it, a chart
    // loaded in RGB too; a measured chart of another space is made anew only if the user lets its
    // readings go.
    const int space = WorkflowModel::getCurrentColorSpace();
    // The chart stays when it is RGB (0) and the page was RGB already or something was measured,
    // or when it is not RGB and the user declines a new one. A space of 0 with m_colorSpace still
    // -1 and no readings goes on below and gets Basic's RGB chart.
    if ((space == 0 && (m_colorSpace == 0 || measuredChart())) || (space != 0 && !confirmNewChart())) {
        m_colorSpace = space;
        ui->_colorSpaceLabel->setPixmap(
            QPixmap(space == 1 ? QStringLiteral(":/CMYK.png") : QStringLiteral(":/RGB.png")));
        return;
    }
    ui->_colorSpaceLabel->setPixmap(QPixmap(QStringLiteral(":/RGB.png")));
    m_colorSpace = 0;
    applyColorSpace();
    applyChartSize();
}

bool EasyModePrinterSelectView::measuredChart() const
{
    // A single reading is enough to count as measured; a missing model or chart counts as not
    // measured.
    const TestChartInfo* chart = m_model ? m_model->testChartInfo() : nullptr;
    return chart && chart->hasAnyMeasurement();
}

bool EasyModePrinterSelectView::confirmNewChart()
{
    // This overload hides the base's one of the same name, hence the qualified call here and in
    // mayLayOutFor. It asks about the workflow's measurement chart, while mayLayOutFor asks about
    // the model's chart.
    return TestChartView::confirmNewChart(WorkflowPages::instance().measurementChart);
}

// Called after the new patches are in place. It takes back what belonged to the chart before: the
// printed state, the green step and the profile name.
void EasyModePrinterSelectView::newChartMade()
{
    // The new chart is not printed yet.
    newLayoutMade();
    emit sgWorkflowStepSetGreen(eStepEasyModePrinterSelect, false);
    // A name proposed or typed for the chart before is not this chart's, nor is its profile.
    if (IccProfileModel* profiles = WorkflowPages::instance().printerIccProfileModel) {
        profiles->resetProfileName();
        profiles->onNewData();
    }
}

void EasyModePrinterSelectView::on__printerComboBox_activated(const QString& text)
{
    // Choosing the same printer again must not rebuild the chart, so it ends here.
    if (text.isEmpty() || text == m_lastPrinter || !m_model)
        return;
    const bool cmyk = PrinterListUtil::instance()->isCmykPrinter(text);
    const int space = cmyk ? 1 : 0;
    // Before its first printer the page's chart is the workflow's, a loaded one too.
    const int chartSpace = m_colorSpace >= 0 ? m_colorSpace : WorkflowModel::getCurrentColorSpace();
    // The question comes just when the colour space changes. From an RGB printer to a CMYK one,
    // chartSpace is 0 and space is 1, so the user is asked; between two CMYK printers nothing is.
    // After a refusal the box goes back and m_lastPrinter stays, so choosing the refused printer
    // again asks again.
    if (chartSpace != space && (m_colorSpace >= 0 || measuredChart()) && !confirmNewChart()) {
        const QSignalBlocker quiet(ui->_printerComboBox);
        ui->_printerComboBox->setCurrentText(m_lastPrinter);
        m_colorSpace = chartSpace;
        return;
    }
    m_lastPrinter = text;
    // Read before the printer is set, so the format applied again below is the one in force before
    // the change.
    const int format = m_model->paperFormat();
    m_model->setPrinterName(text);
    // A measured chart of the printer's space stays as it is.
    if (m_colorSpace < 0 && space == chartSpace && measuredChart()) {
        m_colorSpace = space;
        ui->_colorSpaceLabel->setPixmap(QPixmap(cmyk ? QStringLiteral(":/CMYK.png") : QStringLiteral(":/RGB.png")));
        return;
    }
    if (m_colorSpace != space) {
        m_colorSpace = space;
        // The orientation and page use follow the instrument again.
        m_model->setPaperFormat(format);
    }
    ui->_colorSpaceLabel->setPixmap(QPixmap(cmyk ? QStringLiteral(":/CMYK.png") : QStringLiteral(":/RGB.png")));
    // The order counts: colour space first, then the patch count, and the notice of a new chart
    // last, when both are settled.
    applyColorSpace();
    applyChartSize();
    newChartMade();
}

void EasyModePrinterSelectView::fillPaperComboBox()
{
    if (!m_model)
        return;
    ui->_paperComboBox->clear();
    // The names depend on the measuring unit, so the list is built again at each show. QMap
    // iterates by key, which puts the entries in the order of their format numbers.
    const QMap<int, QString> names = paperFormatNames(m_model->dimensionUnit() == 2);
    const QString custom = tr("Custom Paper Size");
    for (const QString& name : names)
        if (!name.contains(custom, Qt::CaseSensitive))
            ui->_paperComboBox->addItem(name);
    // A format whose name was left out above is not found; the model's format is not touched by
    // that.
    const int current = ui->_paperComboBox->findText(names.value(m_model->paperFormat()), Qt::MatchExactly);
    if (current >= 0)
        ui->_paperComboBox->setCurrentIndex(current);
}

void EasyModePrinterSelectView::on__paperComboBox_activated(const QString& text)
{
    if (text.isEmpty() || !m_model)
        return;
    // Turns the name back into its number, with the same unit test as the filling of the box,
    // since a name of the other unit would not match. 0 stands for not found and is ignored.
    const int format = paperFormatNames(m_model->dimensionUnit() == 2).key(text, 0);
    if (format != 0)
        m_model->setPaperFormat(format);
}

void EasyModePrinterSelectView::on__testChartSizeComboBox_currentIndexChanged(int index)
{
    // m_sizeIndex still holds the size before the change, so it tells a real choice from a
    // repeated one and gives the box something to return to when the user declines.
    if (index == m_sizeIndex)
        return;
    if (!confirmNewChart()) {
        const QSignalBlocker quiet(ui->_testChartSizeComboBox);
        ui->_testChartSizeComboBox->setCurrentIndex(m_sizeIndex);
        return;
    }
    m_sizeIndex = index;
    applyChartSize();
    newChartMade();
}

void EasyModePrinterSelectView::applyChartSize()
{
    int patches = 800;
    if (m_sizeIndex == 0)
        patches = 400;
    else if (m_sizeIndex == 2)
        patches = 1600;
    else
        m_sizeIndex = 1;
    // Setting the count is skipped when it already fits, so calling this several times during one
    // show does not make the patch set anew.
    if (m_patchSetModel && m_patchSetModel->numberOfPatches() != patches)
        m_patchSetModel->setNumberOfPatches(patches);
}

int EasyModePrinterSelectView::sizeIndexOf(int patches)
{
    // The reverse of applyChartSize; the three counts here and there must stay the same, or a
    // chart of the page's own would be taken for a foreign one.
    switch (patches) {
    case 400:
        return 0;
    case 800:
        return 1;
    case 1600:
        return 2;
    default:
        return -1;
    }
}

// With 1600 patches the index is 2 and the box follows. With 1000 it is -1: the box keeps the
// page's size, an unmeasured chart is made again at that size, and a measured one keeps its 1000
// patches.
void EasyModePrinterSelectView::takeChartSize()
{
    // A chart of one of Basic's sizes, a loaded one too, is the page's size; any other is laid out
    // at the page's size unless it was measured.
    const int index = sizeIndexOf(m_patchSetModel ? m_patchSetModel->numberOfPatches() : 0);
    if (index >= 0)
        m_sizeIndex = index;
    {
        const QSignalBlocker quiet(ui->_testChartSizeComboBox);
        ui->_testChartSizeComboBox->setCurrentIndex(m_sizeIndex);
    }
    if (index < 0 && !measuredChart())
        applyChartSize();
}

// --- instruments ---

bool EasyModePrinterSelectView::mayLayOutFor(MeasurementDevice kind)
{
    // Passes at once where no reading is at stake: an unknown kind, no chart, no readings, or the
    // instrument the chart already has. A refusal is stored in m_keptFrom, so the repeated reports
    // of the same instrument do not bring the question back.
    TestChartInfo* chart = m_model ? m_model->testChartInfo() : nullptr;
    if (kind == MeasurementDeviceUnknown || !chart || !chart->hasAnyMeasurement()
        || kind == m_model->measurementDevice())
        return true;
    if (m_keptFrom.contains(kind))
        return false;
    if (!TestChartView::confirmNewChart(chart)) {
        m_keptFrom.append(kind);
        return false;
    }
    // Dropped before the caller changes the device, so a later call for the same chart finds no
    // readings and does not ask again.
    dropReadings(*chart);
    return true;
}

void EasyModePrinterSelectView::deviceAttached(ZevrinDevice::DeviceController* controller)
{
    // A reader another model replaced while the page was hidden is neither counted nor kept from.
    MeasurementDevice replaced = MeasurementDeviceUnknown;
    const MeasurementDevice kind = attachedKindOf(controller, &replaced);
    if (replaced != MeasurementDeviceUnknown)
        m_keptFrom.removeAll(replaced);
    // Another workflow's chart is the Test Chart page's own: this page only notes the instrument. An
    // instrument the page knows only reports its state again (each time the page is shown, as a
    // workflow starts): the chart keeps its layout and its readings.
    const bool known = kind != MeasurementDeviceUnknown && m_connectedDevices.contains(kind);
    if (known || WorkflowModel::getCurrentWorkflowType() != kEasyPrinter) {
        if (kind != MeasurementDeviceUnknown && !known)
            m_connectedDevices.append(kind);
        // The list is extended before the refresh, because updateConnectedDevice takes the last
        // entry as the instrument in use.
        updateConnectedDevice();
        return;
    }
    // Another instrument lays the chart out for its own sheets: a measured chart stays as it is
    // unless the user lets its readings go.
    if (!mayLayOutFor(kind))
        return;
    // Setting the format to its present value is deliberate: it lets orientation and page use
    // follow the new instrument.
    if (m_model) {
        m_model->setMeasurementDevice(kind);
        m_model->setPaperFormat(m_model->paperFormat());
    }
    // Stored before updateConnectedDevice, which then sees no change of instrument and just
    // switches the bar codes off for the Sheetra kinds.
    m_currentDevice = kind;
    if (kind != MeasurementDeviceUnknown && !m_connectedDevices.contains(kind))
        m_connectedDevices.append(kind);
    updateConnectedDevice();
    takeChartSize();
}

void EasyModePrinterSelectView::deviceDetached(ZevrinDevice::DeviceController* controller)
{
    const MeasurementDevice kind = deviceKindOf(controller);
    if (kind != MeasurementDeviceUnknown) {
        // With a Railvo attached first and a Spectrel second, detaching the Spectrel makes the
        // Railvo the last entry again and the refresh goes back to it. Forgetting the refusal
        // means a reattached instrument may ask anew.
        m_connectedDevices.removeOne(kind);
        m_keptFrom.removeAll(kind);
    }
    updateConnectedDevice();
}

void EasyModePrinterSelectView::updateConnectedDevice()
{
    // In another workflow the label and the Next button are left alone.
    if (WorkflowModel::getCurrentWorkflowType() != kEasyPrinter)
        return;
    const MeasurementDevice kind = m_connectedDevices.isEmpty() ? MeasurementDeviceUnknown : m_connectedDevices.last();
    if (kind == MeasurementDeviceUnknown) {
        m_deviceConnected = false;
        emit sgEnableGoNextButton(false);
        ui->_deviceLabel->setText(tr("No instrument detected"));
        return;
    }
    ui->_deviceLabel->setText(measurementDeviceNamesForWorkflow(kEasyPrinter).value(kind));
    // mayLayOutFor comes last in the condition because it can open a question; it is reached just
    // for a changed instrument.
    if (kind != m_currentDevice && m_model && mayLayOutFor(kind)) {
        m_model->setMeasurementDevice(kind);
        // The range test relies on the Sheetra kinds lying next to each other in the enumeration.
        if (kind >= MeasurementDeviceSheetra && kind <= MeasurementDeviceSheetra2XL)
            m_model->setBarCodeEnabled(false);
    } else if (m_model && kind >= MeasurementDeviceSheetra && kind <= MeasurementDeviceSheetra2XL) {
        // A reader that became the chart's instrument on attaching prints without bar codes too.
        m_model->setBarCodeEnabled(false);
    }
    m_currentDevice = kind;
    m_deviceConnected = true;
    emit sgEnableGoNextButton(true);
}

void EasyModePrinterSelectView::chartPrinted()
{
    TestChartView::chartPrinted();
    emit sgWorkflowStepSetGreen(eStepEasyModePrinterSelect, true);
}

// --- life cycle ---

void EasyModePrinterSelectView::onUpdateView()
{
    TestChartView::onUpdateView();
    // Set after the base's refresh, so a title written there does not remain.
    ui->_testChartLabel->setText(pageTitle(eWorkflowStep(7)));
}

void EasyModePrinterSelectView::onWorkflowStarted()
{
    m_sizeIndex = kDefaultSizeIndex;
    // A refusal was about the readings of the chart before, so a new workflow starts without any.
    m_keptFrom.clear();
    // Basic's chart is of its sizes from the start, before the instruments report, which take the
    // chart's size as the page's; every other workflow keeps the patch set's own default.
    if (WorkflowModel::getCurrentWorkflowType() == kEasyPrinter) {
        {
            const QSignalBlocker quiet(ui->_testChartSizeComboBox);
            ui->_testChartSizeComboBox->setCurrentIndex(m_sizeIndex);
        }
        applyChartSize();
    }
    TestChartView::onWorkflowStarted();
}

void EasyModePrinterSelectView::showEvent(QShowEvent* event)
{
    // Not the test chart page's own show handling.
    QWidget::showEvent(event);
    // Listeners are added before the state is brought up to date below, so an instrument reporting
    // on registration is already counted when updateConnectedDevice runs.
    connectSignals();
    if (m_patchSetModel)
        m_patchSetModel->easyModeStarting = false;
    if (m_model)
        m_model->holdColorPatchesUpdate = false;
    // The chart's size first: a chart made anew for the printer is of the size the page had.
    takeChartSize();
    fillPrinterComboBox();
    // If the workflow's colour space is no longer the page's, the page's one wins and the patch
    // count is checked again after the rebuild.
    if (m_colorSpace != WorkflowModel::getCurrentColorSpace()) {
        applyColorSpace();
        applyChartSize();
    }
    fillPaperComboBox();
    updateConnectedDevice();
    ui->label_4->hide();
    ui->_testChartLabel->setText(pageTitle(eWorkflowStep(7)));
    if (!m_model)
        return;
    ui->chbLegacyCharts->setChecked(m_model->useLegacyTestChart());
    updateHeightWarningLabel(float(m_model->effectivePatchHeight()));
    updateWidthWarningLabel(float(m_model->effectivePatchWidth()));
}

void EasyModePrinterSelectView::hideEvent(QHideEvent* event)
{
    disconnectSignals();
    QWidget::hideEvent(event);
}
