/*
 * Runs the page on which a test chart is laid out, previewed, printed, saved and loaded, with the
 * chart itself held by the model. User actions go through the control slots into the model; its
 * sgUpdateView and sgUpdateColorPatchesView signals come back to onUpdateView and
 * onUpdateColorPatchesView, which fill the controls and redraw the preview. Instrument controllers
 * report through the listener callbacks, which keep a list of connected kinds and may change the
 * model's instrument. Those two signals and the listeners are attached while the page is shown and
 * taken off when it is hidden. A change that would cost measured readings asks first, then clears
 * the green marks of the steps built on them.
 */
#include "TestChartView.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QSignalBlocker>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include "BrenloStyleSliderWidget.h"
#include "ConfirmationMessage.h"
#include "Customization.h"
#include "DeviceConstants.h"
#include "DeviceController.h"
#include "DeviceSettings.h"
#include "FileChoiceService.h"
#include "FileSave/PlainFileQt.h"
#include "Host/HostScene.h"
#include "KaleonSDKWrapper.h"
#include "MainLog.h"
#include "PaperFormats.h"
#include "PathUtilities.h"
#include "PromptService.h"
#include "RailvoDeviceController.h"
#include "ReferenceQASettingsModel.h"
#include "ReflectionContainerWidget.h"
#include "SheetraDeviceController.h"
#include "SpectrelDeviceController.h"
#include "TestCharPrint.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "Utilities.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "ZVShrinkWidget.h"
#include "ui_TestChartForm.h"

namespace {

// Workflow types are compared as plain ints with what getCurrentWorkflowType returns, so these
// numbers must agree with the values used there.
constexpr int kEasyPrinter = 5;
constexpr int kOptimization = 7;
constexpr int kLinearization = 9;
constexpr int kOBC = 8;
constexpr int kPrinterQA = 13;
// Stands in as the unit when there is no model. Elsewhere unit 0 means inches and any other value
// counts as metric.
constexpr int kMillimetres = 2;

// May return null, so callers test the pointer or pass it through a dynamic_cast, which turns null
// into null.
ZevrinDevice::DeviceController* controllerFor(const std::string& identifier)
{
    return ZevrinDevice::DeviceController::controllerForDevice(identifier);
}

// Holds the addresses of the identifiers rather than copies, so it does not matter whether those
// strings are already constructed when this table is initialised. An instrument family has to be
// listed here to have this page added as its listener.
const std::string* const kChartInstruments[] = { &ZevrinDevice::kZVDeviceIdentifierRailvo,
    &ZevrinDevice::kZVDeviceIdentifierSpectrel, &ZevrinDevice::kZVDeviceIdentifierSheetra };

// "%1" of a length as a general number with up to six significant digits.
QString generalNumber(double value)
{
    // For example 8.267716 becomes "8.26772", 210 stays "210" without trailing zeros, and 1234567
    // turns into "1.23457e+06".
    return QString::number(value, 'g', 6);
}

} // namespace

// The connections made here last as long as the page, also while it is hidden, so a new workflow
// or a new layout reaches it at any time. The ones that refresh the controls belong to
// connectSignals instead. setupUi has to run before initControls, which works on the form's
// widgets.
TestChartView::TestChartView(TestChartModel* model, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::TestChartForm)
    , m_model(model)
    , m_testChartPrint(new TestCharPrint())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("_testChartView"));
    ui->_easyModePrinterSelectWidget->hide();
    ui->_deviceLabel->hide();
    ui->deviceSetupButton->setEnabled(true);
    initControls();
    if (m_model) {
        connect(m_model, &TestChartModel::sgWorkflowStarted, this, &TestChartView::onWorkflowStarted);
        // Whatever laid the chart's pages out anew (paper, margins, patch sizes, an instrument
        // plugged or chosen), the sheets printed before are not its sheets; laid out again as they
        // were printed, they are.
        connect(m_model, &TestChartModel::sgChartLaidOutAnew, this,
            [this] { emit sgWorkflowStepSetGreen(eStepTestChart, false); });
        connect(m_model, &TestChartModel::sgChartLaidOutAsPrinted, this,
            [this] { emit sgWorkflowStepSetGreen(eStepTestChart, true); });
    }
    // Beside the instrument choice, outside the section that may be closed.
    m_instrumentNote = new QLabel(this);
    m_instrumentNote->setObjectName(QStringLiteral("_instrumentNotConnectedLabel"));
    m_instrumentNote->setWordWrap(true);
    m_instrumentNote->hide();
    // The note goes directly above the device section. If the section is not found in the layout,
    // indexOf gives -1 and the note goes to the top; with a layout that is no box layout the cast
    // gives null and the note is not inserted.
    if (auto* sections = qobject_cast<QBoxLayout*>(ui->deviceSetupWidget->parentWidget()->layout())) {
        const int at = sections->indexOf(ui->deviceSetupWidget);
        sections->insertWidget(at < 0 ? 0 : at, m_instrumentNote);
    }
    m_previewLabel = new QLabel(this);
    m_previewLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    ui->_reflectionContainerWidget->setWidget(m_previewLabel);
}

// The print helper and the form are plain pointers owned here. The two labels are child widgets
// and go with the page through Qt's parent ownership, and the model is left alone because it
// belongs to someone else.
TestChartView::~TestChartView()
{
    delete m_testChartPrint;
    delete ui;
}

// --- instruments ---

void TestChartView::stepDidChange(ZevrinDevice::DeviceController* controller, int step)
{
    // Steps and states are handled alike: step 0 counts as detached, any other step as attached. A
    // running instrument therefore reports itself as attached many times, which deviceAttached has
    // to tolerate.
    deviceControllerDidChangeState(controller, step);
}

void TestChartView::deviceControllerDidChangeState(ZevrinDevice::DeviceController* controller, int state)
{
    if (state != 0)
        deviceAttached(controller);
    else
        deviceDetached(controller);
}

// Gives the kind of a controller, also after its device is gone. While a device is present the
// kind is worked out anew and remembered in m_lastKinds; once device() is null the remembered kind
// is returned, so that deviceDetached removes the same entry that deviceAttached added.
MeasurementDevice TestChartView::deviceKindOf(ZevrinDevice::DeviceController* controller)
{
    if (!controller)
        return MeasurementDeviceUnknown;
    if (!controller->device() && m_lastKinds.contains(controller))
        return m_lastKinds.value(controller);
    const MeasurementDevice kind = kindOfAttached(controller);
    if (controller->device())
        m_lastKinds.insert(controller, kind);
    return kind;
}

// Like deviceKindOf, but also notices that a controller now reports another kind than before, for
// example Railvo first and Railvo2 later. The old kind then leaves the connected list, so one
// instrument does not stand there twice. The caller may pass null for replaced if it does not need
// the old kind.
MeasurementDevice TestChartView::attachedKindOf(ZevrinDevice::DeviceController* controller, MeasurementDevice* replaced)
{
    // Has to be read before deviceKindOf, which overwrites the remembered kind.
    const MeasurementDevice before = m_lastKinds.value(controller, MeasurementDeviceUnknown);
    const MeasurementDevice kind = deviceKindOf(controller);
    if (kind != MeasurementDeviceUnknown && before != MeasurementDeviceUnknown && before != kind) {
        m_connectedDevices.removeOne(before);
        if (replaced)
            *replaced = before;
    }
    return kind;
}

// Maps the controller's name to a kind and refines it by revision or abilities. It is more than a
// lookup: an instrument of revision E or later without a UV LED also switches the model to the
// legacy chart.
MeasurementDevice TestChartView::kindOfAttached(ZevrinDevice::DeviceController* controller)
{
    const std::string& name = controller->deviceName();
    if (name == ZevrinDevice::kZVDeviceIdentifierRailvo) {
        // If the cast fails or the revision is older, the plain first kind is the answer, so the
        // newer kind is reported only when the controller confirms it.
        auto* table = dynamic_cast<ZevrinDevice::RailvoDeviceController*>(controller);
        if (!table || !table->hasRevisionEOrLater())
            return MeasurementDeviceRailvo;
        if (!table->hasUVLed() && m_model)
            m_model->setUseLegacyTestChart(true, false);
        return MeasurementDeviceRailvo2;
    }
    if (name == ZevrinDevice::kZVDeviceIdentifierSpectrel) {
        auto* handHeld = dynamic_cast<ZevrinDevice::SpectrelDeviceController*>(controller);
        if (!handHeld || !handHeld->hasRevisionEOrLater())
            return MeasurementDeviceSpectrel;
        if (!handHeld->hasUVLed() && m_model)
            m_model->setUseLegacyTestChart(true, false);
        return MeasurementDeviceSpectrel2;
    }
    if (name == ZevrinDevice::kZVDeviceIdentifierSheetra) {
        auto* reader = dynamic_cast<ZevrinDevice::SheetraDeviceController*>(controller);
        // The two abilities are independent and give four kinds: M1 and XL gives Sheetra2XL, M1
        // alone Sheetra2, XL alone SheetraXL, neither Sheetra. A failed cast counts as neither.
        const bool m1 = reader && reader->supportsM1();
        const bool xl = reader && reader->isXl();
        if (m1 && xl)
            return MeasurementDeviceSheetra2XL;
        if (m1)
            return MeasurementDeviceSheetra2;
        if (xl)
            return MeasurementDeviceSheetraXL;
        return MeasurementDeviceSheetra;
    }
    return MeasurementDeviceUnknown;
}

// Decides whether a reporting instrument becomes the chart's instrument, and whether it is entered
// in the connected list. Those are two separate decisions: an instrument can be listed as
// connected while the chart stays laid out for another one.
void TestChartView::deviceAttached(ZevrinDevice::DeviceController* controller)
{
    const MeasurementDevice kind = attachedKindOf(controller);
    // An instrument the page knows only reports its state again (each time the page is shown, on each
    // step of its own): the chart keeps the instrument the user chose. A newly plugged one is taken.
    if (kind != MeasurementDeviceUnknown && m_connectedDevices.contains(kind)) {
        if (isVisible())
            onUpdateView();
        return;
    }
    // Stays true if the instrument may be entered in the connected list; in the OBC workflow a
    // kind that is not offered clears it.
    bool record = true;
    if (WorkflowModel::getCurrentWorkflowType() == kOBC) {
        const QMap<int, QString> offered = measurementDeviceNamesForWorkflow(kOBC);
        if (!offered.contains(kind)) {
            // With none of the OBC instruments plugged the chart falls back to the reader, else it
            // keeps the one it has.
            const bool anyOffered = std::any_of(m_connectedDevices.cbegin(), m_connectedDevices.cend(),
                [&offered](MeasurementDevice known) { return offered.contains(known); });
            if (!anyOffered) {
                if (m_model)
                    m_model->setMeasurementDevice(MeasurementDeviceSheetra);
                m_currentDevice = MeasurementDeviceUnknown;
            }
            record = false;
        }
    }
    // A measured chart stays laid out for its instrument: the choice above asks before its readings go.
    // So does a chart read from a workflow file, whose sheets may be printed in that layout.
    const TestChartInfo* chart = m_model ? m_model->testChartInfo() : nullptr;
    // Dereferencing the model is fine in this expression because chart is non-null only when there
    // is a model. Example: a chart measured for one kind meets a newly plugged other kind; the new
    // one is listed below, but the model keeps its instrument until the user picks another in the
    // device box.
    const bool keepsChart = record && chart && (chart->hasAnyMeasurement() || m_model->keepsInstrument())
        && kind != m_model->measurementDevice();
    if (record && !keepsChart) {
        if (m_model)
            m_model->setMeasurementDevice(kind);
        m_currentDevice = kind;
    }
    if (record)
        record = kind != MeasurementDeviceUnknown;
    // The test keeps each kind in the list at most once, which is why a single removeOne is enough
    // when it is detached.
    if (record && !m_connectedDevices.contains(kind))
        m_connectedDevices.append(kind);
    if (isVisible())
        onUpdateView();
}

// Shows the hint when the chart's instrument is known by name but not among the connected kinds.
// It has to be called after each change to the connected list or to the model's instrument, since
// it computes the state afresh and stores nothing. While the device box itself is not visible the
// hint stays hidden too.
void TestChartView::updateInstrumentNote()
{
    // What the page knows of the instruments comes while it is shown.
    const MeasurementDevice kind = m_model ? m_model->measurementDevice() : MeasurementDeviceUnknown;
    const QString name = allMeasurementDeviceNames().value(kind);
    const bool missing = isVisible() && kind != MeasurementDeviceUnknown && !name.isEmpty()
        && !m_connectedDevices.contains(kind) && ui->deviceTypeComboBox->isVisible();
    if (missing)
        m_instrumentNote->setText(
            tr("%1 is not connected. Connect it to your computer, or choose the instrument you have.").arg(name));
    m_instrumentNote->setVisible(missing);
}

// Clearing the list comes before the signals are attached again: a kind still in the list would
// make deviceAttached take its early return, and the new chart would not be given that instrument.
// m_lastKinds is kept, because it describes the controllers and not the chart.
void TestChartView::onWorkflowStarted()
{
    m_connectedDevices.clear();
    m_currentDevice = MeasurementDeviceUnknown;
    // The controllers report again as on showing: the new chart's instrument is settled now, so the
    // Measurement step shows its page whichever step reaches it first. Hidden, the page then follows
    // the controllers no longer.
    disconnectSignals();
    connectSignals();
    if (!isVisible())
        disconnectSignals();
}

// Only the list and the hint change. The model keeps its instrument, so unplugging a cable does
// not lay the chart out again.
void TestChartView::deviceDetached(ZevrinDevice::DeviceController* controller)
{
    const MeasurementDevice kind = deviceKindOf(controller);
    if (kind != MeasurementDeviceUnknown)
        m_connectedDevices.removeOne(kind);
    updateInstrumentNote();
}

// Follows the first entry of the connected list, which is the one that has been there longest. The
// model is told only when that kind differs from m_currentDevice, so repeated calls do not set the
// same instrument again. A kind the workflow does not offer still counts as connected but changes
// neither label nor model.
void TestChartView::updateConnectedDevice()
{
    if (m_connectedDevices.isEmpty() || m_connectedDevices.first() == MeasurementDeviceUnknown) {
        m_deviceConnected = false;
        return;
    }
    const MeasurementDevice kind = m_connectedDevices.first();
    const QMap<int, QString> names = measurementDeviceNamesForWorkflow(WorkflowModel::getCurrentWorkflowType());
    if (names.contains(kind)) {
        ui->_deviceLabel->setText(names.value(kind));
        if (kind != m_currentDevice) {
            if (m_model)
                m_model->setMeasurementDevice(kind);
            m_currentDevice = kind;
            updateShowLegacyMode(kind);
        }
    }
    m_deviceConnected = true;
}

// The entries carry only their names and no key, so everything that works with this box translates
// between name and kind by exact text. Filling it in code does not run
// on_deviceTypeComboBox_activated, because activated is emitted for choices made by the user.
void TestChartView::fillDeviceComboBox()
{
    ui->deviceTypeComboBox->clear();
    const QMap<int, QString> names = measurementDeviceNamesForWorkflow(WorkflowModel::getCurrentWorkflowType());
    for (const QString& name : names)
        ui->deviceTypeComboBox->addItem(name);
    if (names.contains(m_currentDevice)) {
        const int index = ui->deviceTypeComboBox->findText(names.value(m_currentDevice), Qt::MatchExactly);
        if (index >= 0)
            ui->deviceTypeComboBox->setCurrentIndex(index);
    }
}

// The legacy choice is shown for Spectrel2 outside the OBC workflow. It can be changed freely
// unless a revision E instrument is really active (its step is not 0) and has no UV LED; then it
// is greyed out, matching kindOfAttached, which has already switched the model to the legacy
// chart.
void TestChartView::updateShowLegacyMode(MeasurementDevice device)
{
    const bool shown = device == MeasurementDeviceSpectrel2 && WorkflowModel::getCurrentWorkflowType() != kOBC;
    ui->legacyChartWidget->setVisible(shown);
    if (shown) {
        bool enabled = true;
        auto* handHeld = dynamic_cast<ZevrinDevice::SpectrelDeviceController*>(
            controllerFor(ZevrinDevice::kZVDeviceIdentifierSpectrel));
        if (handHeld && handHeld->hasRevisionEOrLater() && handHeld->currentStep() != 0)
            enabled = handHeld->hasUVLed();
        ui->legacyChartWidget->setEnabled(enabled);
    }
    // setChecked does not emit clicked, so showing the model's state here does not call back into
    // on_chbLegacyCharts_clicked. The same holds for the other check boxes and radio buttons
    // filled from the model.
    ui->chbLegacyCharts->setChecked(m_model && m_model->useLegacyTestChart());
}

// --- what the controls do ---

void TestChartView::on_chbLegacyCharts_clicked(bool checked)
{
    if (!m_model)
        return;
    // The warnings are refreshed afterwards from the effective patch size, as the model has it
    // once the legacy setting has been changed.
    m_model->setUseLegacyTestChart(checked, true);
    updateHeightWarningLabel(float(m_model->effectivePatchHeight()));
    updateWidthWarningLabel(float(m_model->effectivePatchWidth()));
}

void TestChartView::on_dscaBarCodeEnabledCheckBox_released()
{
    if (m_model)
        m_model->setBarCodeEnabled(ui->dscaBarCodeEnabledCheckBox->isChecked());
}

void TestChartView::on_dscaTightMarginsEnabledCheckBox_released()
{
    if (m_model)
        m_model->setTightMarginsEnabled(ui->dscaTightMarginsEnabledCheckBox->isChecked());
}

// Sets both sides to the minimum plus the model's allowance, the same sum onUpdateView uses as the
// lower limit of the sliders. With a minimum of 6 and an allowance of 0.5 the patch becomes 6.5,
// so the next refresh does not find it too small.
void TestChartView::resetPatchSizeToMinimum()
{
    if (!m_model)
        return;
    const double height = m_model->minimumPatchHeight() + m_model->patchHeightAllowance();
    m_model->setPatchHeight(height);
    m_model->setPatchHeightPercent(height);
    updateHeightWarningLabel(float(height));
    const double width = m_model->minimumPatchWidth() + m_model->patchWidthAllowance();
    m_model->setPatchWidth(width);
    m_model->setPatchWidthPercent(width);
    updateWidthWarningLabel(float(width));
}

// Modes are 1 single scan, 2 dual scan, 3 spot and 4 dual spot, as the four slots below pass them.
// Without a chart nothing happens.
void TestChartView::setMeasurementMode(int mode)
{
    TestChartInfo* chart = m_model ? m_model->testChartInfo() : nullptr;
    if (!chart)
        return;
    const int previous = chart->measurementMode();
    chart->setMeasurementMode(mode);
    // Dual scan needs larger patches; leaving it gives the smaller ones back.
    if ((previous == 2) != (mode == 2))
        resetPatchSizeToMinimum();
    // The mode was changed on the chart itself, past the model, so the model has to be told.
    m_model->onTestChartInfoUpdated();
}

void TestChartView::on_spotMode_clicked(bool checked)
{
    if (checked)
        setMeasurementMode(3);
}

void TestChartView::on_singleScan_clicked(bool checked)
{
    if (checked)
        setMeasurementMode(1);
}

void TestChartView::on_dualSpotMode_clicked(bool checked)
{
    if (checked)
        setMeasurementMode(4);
}

void TestChartView::on_dualScan_clicked(bool checked)
{
    if (checked)
        setMeasurementMode(2);
}

void TestChartView::on__portraitButton_clicked()
{
    // Orientation 0 is portrait and 1 is landscape, here and wherever the orientation is set or
    // handed to the printer.
    if (m_model)
        m_model->setPaperOrientation(0);
}

void TestChartView::on__landscapeButton_clicked()
{
    if (m_model)
        m_model->setPaperOrientation(1);
}

// Reads a slider whose lowest position can stand for zero. With a lower limit of 50, a stored 50
// gives 0 and a stored 51 gives 51; without the zero option a stored 50 gives 50.
double TestChartView::sliderValue(const BrenloStyleSliderWidget* slider)
{
    if (slider->useZeroValueAsFirstValue() && slider->storedValue() <= slider->lowerLimit())
        return 0.0;
    return slider->storedValue();
}

void TestChartView::on__paperWidthSlider_dataChanged(float data)
{
    if (!m_model)
        return;
    // The side being dragged is taken from the signal's value, the other from its slider, since
    // the model takes both at once. The combo box is filled again afterwards because its custom
    // entry shows the size in its text.
    m_model->setCustomPaperSize(data, sliderValue(ui->_paperHeightSlider), true);
    fillPaperComboBox();
}

void TestChartView::on__paperHeightSlider_dataChanged(float data)
{
    if (!m_model)
        return;
    m_model->setCustomPaperSize(sliderValue(ui->_paperWidthSlider), data, true);
    fillPaperComboBox();
}

void TestChartView::on__topMarginSlider_dataChanged(float data)
{
    // The model takes all four margins together, in the order top, bottom, left, right. The three
    // that did not change are read back from the model, so a slot has to put its own value in the
    // right place.
    if (m_model)
        m_model->setPrintMargins(data, m_model->bottomMargin(), m_model->leftMargin(), m_model->rightMargin());
}

void TestChartView::on__bottomMarginSlider_dataChanged(float data)
{
    if (m_model)
        m_model->setPrintMargins(m_model->topMargin(), data, m_model->leftMargin(), m_model->rightMargin());
}

void TestChartView::on__leftMarginSlider_dataChanged(float data)
{
    if (m_model)
        m_model->setPrintMargins(m_model->topMargin(), m_model->bottomMargin(), data, m_model->rightMargin());
}

void TestChartView::on__rightMarginSlider_dataChanged(float data)
{
    if (m_model)
        m_model->setPrintMargins(m_model->topMargin(), m_model->bottomMargin(), m_model->leftMargin(), data);
}

void TestChartView::on__patchWidthSlider_dataChanged(float data)
{
    if (!m_model)
        return;
    m_model->setPatchWidth(data);
    updateWidthWarningLabel(data);
    // A size set by hand is no longer the default one. setChecked does not emit clicked, so
    // on_patchLayoutDefaultCheckBox_clicked does not run and does not put the default over the
    // value just chosen.
    ui->patchLayoutDefaultCheckBox->setChecked(false);
}

void TestChartView::on__patchHeightSlider_dataChanged(float data)
{
    if (!m_model)
        return;
    m_model->setPatchHeight(data);
    updateHeightWarningLabel(data);
    ui->patchLayoutDefaultCheckBox->setChecked(false);
}

void TestChartView::on_headerLengthZid_dataChanged(float data)
{
    if (!m_model)
        return;
    m_model->setHeaderLength(data);
    ui->patchLayoutDefaultCheckBox->setChecked(false);
}

void TestChartView::on_patchLayoutDefaultCheckBox_clicked(bool checked)
{
    if (!m_model)
        return;
    m_model->applyPatchSettingDefaults(checked, true);
    // Applying the defaults may change the patch size, so the warnings are worked out from the
    // effective size afterwards and not from the sliders.
    updateHeightWarningLabel(float(m_model->effectivePatchHeight()));
    updateWidthWarningLabel(float(m_model->effectivePatchWidth()));
}

void TestChartView::widget_Expander(ZVShrinkWidget* widget, bool checked)
{
    if (!widget)
        return;
    if (checked)
        widget->onShow();
    else
        widget->onHide();
}

void TestChartView::on_deviceSetupButton_clicked(bool checked)
{
    widget_Expander(ui->deviceSetupWidget, checked);
    // The open or closed state is stored at once and read back by initControls, so the section
    // opens the same way the next time the page is made. The other two section buttons do the
    // same.
    WorkflowSettings::instance()->setDeviceNodeExpanded(checked);
}

void TestChartView::on_paperSetupButton_clicked(bool checked)
{
    widget_Expander(ui->paperSetupWidget, checked);
    WorkflowSettings::instance()->setPaperNodeExpanded(checked);
}

void TestChartView::on_patchLayoutButton_clicked(bool checked)
{
    widget_Expander(ui->patchLayoutWidget, checked);
    WorkflowSettings::instance()->setPatchNodeExpanded(checked);
}

// A custom format shows the two size sliders, a named one the orientation buttons; the two groups
// are never visible together.
void TestChartView::showPaperRows(bool custom)
{
    // The element type is written out because the list mixes sliders and labels, from which the
    // compiler could not deduce one common pointer type.
    for (QWidget* row : std::initializer_list<QWidget*> { ui->_paperHeightSlider, ui->_paperHeightLabel,
             ui->_unitLabelHeight, ui->_paperWidthSlider, ui->_unitLabelWidth, ui->_paperWidthLabel })
        row->setVisible(custom);
    for (QWidget* row :
        std::initializer_list<QWidget*> { ui->_portraitButton, ui->_landscapeButton, ui->lblPaperOrientation })
        row->setVisible(!custom);
}

void TestChartView::on_paperFormatComboBox_activated(const QString& text)
{
    if (text.isEmpty() || !m_model)
        return;
    // A text that is no known format gives 0, the custom format. This is what happens for the
    // custom entry itself: fillPaperComboBox has added the size to it, as in "Custom Paper Size
    // 300 x 400 mm", which is not a name in the map.
    const int format = paperFormatNames(m_model->dimensionUnit() != 0).key(text, 0);
    m_model->setPaperFormat(format);
    showPaperRows(format == 0);
}

void TestChartView::on_paperDimensionUnitsComboBox_activated(const QString& text)
{
    if (!m_model)
        return;
    const int unit = unitNames().key(text, 0);
    // The unit has to be in the model before the formats are filled again, because
    // fillPaperComboBox takes the names, the size and the "mm" or "in" from there.
    m_model->setDimensionUnit(unit);
    const QString formatName = paperFormatNames(unit != 0).value(m_model->paperFormat());
    const int found = ui->paperFormatComboBox->findText(formatName, Qt::MatchExactly);
    fillPaperComboBox();
    ui->paperFormatComboBox->setCurrentIndex(found >= 0 ? found : 0);
    for (QLabel* label : unitLabels())
        label->setText(text);
}

// Returns true if the caller may go on. A missing chart or one without readings has nothing to
// lose and gives true without a question; otherwise only Yes does, so closing the prompt any other
// way leaves everything as it is.
bool TestChartView::confirmNewChart(const TestChartInfo* chart)
{
    if (!chart || !chart->hasAnyMeasurement())
        return true;
    // Cancel is the default: the chart and its measurements stay.
    return PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Question,
               Customization::getInstance()->applicationName(),
               tr("A new chart is made for this change: the measurements of the chart printed before are "
                  "discarded.\nDo you want to go on?"),
               QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel)
        == QMessageBox::Yes;
}

// Puts the device box back on the model's instrument after the user's choice was refused, since
// the box already shows the refused one. If the workflow does not offer the model's instrument,
// the box is left alone.
void TestChartView::showChartInstrument()
{
    const QString name = measurementDeviceNamesForWorkflow(WorkflowModel::getCurrentWorkflowType())
                             .value(m_model ? m_model->measurementDevice() : MeasurementDeviceUnknown);
    const int index = name.isEmpty() ? -1 : ui->deviceTypeComboBox->findText(name, Qt::MatchExactly);
    if (index < 0)
        return;
    // Listeners of the box's index change must not take this step back for a new choice.
    const QSignalBlocker quiet(ui->deviceTypeComboBox);
    ui->deviceTypeComboBox->setCurrentIndex(index);
}

// The order matters: the question comes before anything is changed, the readings are dropped
// before the new instrument is set, and the warnings and preview follow the new layout. Choosing
// the instrument the chart already has stops early, but in the printer QA workflow it still sets
// the orientation first.
void TestChartView::on_deviceTypeComboBox_activated(const QString& text)
{
    if (text.isEmpty() || !m_model)
        return;
    const MeasurementDevice old = m_model->measurementDevice();
    const QMap<int, QString> names = allMeasurementDeviceNames();
    // Kept if no name matches the text.
    MeasurementDevice kind = MeasurementDeviceSpectrel;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value() == text) {
            kind = MeasurementDevice(it.key());
            break;
        }
    }
    TestChartInfo* chart = m_model->testChartInfo();
    // Another instrument lays the chart out again: the sheets printed before cannot be read by it.
    if (kind != old && !confirmNewChart(chart)) {
        showChartInstrument();
        return;
    }
    if (WorkflowModel::getCurrentWorkflowType() == kPrinterQA) {
        // Only these kinds together with a control wedge of exactly 72 patches give portrait. Kind
        // 4 with 72 patches sets orientation 0; kind 4 with 54 patches or kind 3 with 72 sets 1.
        const bool strip = kind == 2 || kind == 4 || kind == 6 || kind == 8;
        const bool wedge72 = chart && chart->isControlWedge() && chart->patchCount() == 72;
        m_model->setPaperOrientation(strip && wedge72 ? 0 : 1);
    }
    if (kind == old)
        return;
    if (chart && chart->hasAnyMeasurement())
        dropReadings(*chart);
    // The sheets printed for another instrument are not this one's, whatever pages it gives; the
    // instrument and pages they were printed for are. Said once.
    m_model->setKeepsInstrument(false);
    m_model->chooseMeasurementDevice(kind);
    m_currentDevice = kind;
    updateHeightWarningLabel(float(m_model->effectivePatchHeight()));
    updateWidthWarningLabel(float(m_model->effectivePatchWidth()));
    updatePreview();
}

// Clears the readings on the chart, then the green marks of the steps that used them, and tells
// the model last, so that whatever it refreshes already sees a chart without readings.
void TestChartView::dropReadings(TestChartInfo& chart)
{
    chart.clearMeasurements();
    untickWhatWasMeasured();
    if (m_model)
        m_model->onTestChartInfoUpdated();
}

// The list is built on the first call and shared afterwards, which is why a reference can be
// returned. A new step that depends on readings belongs here, or its mark would stay green after
// the readings are gone.
const QList<eWorkflowStep>& TestChartView::stepsMadeOfReadings()
{
    static const QList<eWorkflowStep> steps { eStepMeasurement, eStepLinearization, eStepOBC, eStepIccProfile,
        eStepQAReport };
    return steps;
}

void TestChartView::untickWhatWasMeasured()
{
    // What was made of the readings goes with them.
    for (eWorkflowStep step : stepsMadeOfReadings())
        emit sgWorkflowStepSetGreen(step, false);
}

// --- refreshing from the model ---

QList<QLabel*> TestChartView::unitLabels() const
{
    // The labels whose text is the unit. A new length field needs its label in this list;
    // otherwise it would keep its old unit when the user switches between millimetres and inches.
    return { ui->_unitLabelWidth, ui->_unitLabelHeight, ui->_unitLabelTop, ui->_unitLabelLeft, ui->_unitLabelRight,
        ui->_unitLabelBottom, ui->_unitLabePatchWidth, ui->_unitLabePatchHeight, ui->_unitLabelHeaderLength };
}

QString TestChartView::unitName() const
{
    return unitNames().value(m_model ? m_model->dimensionUnit() : kMillimetres, QStringLiteral("??"));
}

// Copies the model's state into the controls. It also writes back: a custom paper size goes to the
// model as the sliders hold it, a patch that is too small is raised to the minimum, and the chart
// is made again when the patch size shown has changed.
void TestChartView::onUpdateView()
{
    if (!m_model)
        return;
    const MeasurementDevice kind = m_model->measurementDevice();
    const int type = WorkflowModel::getCurrentWorkflowType();
    TestChartInfo* chart = m_model->testChartInfo();

    ui->_testChartLabel->setText(m_model->titleString());
    const QString kindName = measurementDeviceNamesForWorkflow(type).value(kind);
    // An instrument the workflow does not offer has no name here, and the box then keeps its
    // present entry.
    const int deviceIndex = kindName.isEmpty() ? -1 : ui->deviceTypeComboBox->findText(kindName, Qt::MatchExactly);
    if (deviceIndex >= 0)
        ui->deviceTypeComboBox->setCurrentIndex(deviceIndex);
    updateInstrumentNote();
    ui->MModeWidget->setVisible(kind == MeasurementDeviceRailvo2 && type != kPrinterQA);
    // Without a chart the mode counts as 0, and the radio buttons stay as they are.
    switch (chart ? chart->measurementMode() : 0) {
    case 1:
        ui->singleScan->setChecked(true);
        break;
    case 2:
        ui->dualScan->setChecked(true);
        break;
    case 3:
        ui->spotMode->setChecked(true);
        break;
    case 4:
        ui->dualSpotMode->setChecked(true);
        break;
    default:
        break;
    }
    updateShowLegacyMode(kind);

    // This range test takes in every enumerator between the two, so the reader kinds have to stay
    // next to each other in MeasurementDevice. In the easy printer workflow the reader controls
    // are hidden whatever the instrument.
    const bool reader = kind >= MeasurementDeviceSheetra && kind <= MeasurementDeviceSheetra2XL && type != kEasyPrinter;
    for (QWidget* widget : std::initializer_list<QWidget*> { ui->labelBarCodeEnable, ui->dscaBarCodeEnabledCheckBox,
             ui->labelTightMarginsEnable, ui->dscaTightMarginsEnabledCheckBox })
        widget->setVisible(reader);
    ui->dscaBarCodeEnabledCheckBox->setChecked(m_model->barCodeEnabled());
    ui->dscaBarCodeEnabledCheckBox->setEnabled(!m_model->tightMarginsEnabled());
    ui->dscaTightMarginsEnabledCheckBox->setChecked(m_model->tightMarginsEnabled());
    // A reader chart with bar codes has to be saved before it can be printed or exported: both
    // buttons stay locked, with the warning shown, until testChartSaved is set. Turning the bar
    // codes off releases them as well.
    const bool unsaved = reader && m_model->barCodeEnabled() && !m_model->testChartSaved;
    ui->barcodeWarningIcon->setVisible(unsaved);
    ui->lblSaveSettings->setVisible(unsaved);
    ui->_btnPrint->setEnabled(!unsaved);
    ui->_btnSaveAs->setEnabled(!unsaved);
    for (QWidget* widget :
        std::initializer_list<QWidget*> { ui->lblHeaderLength, ui->headerLengthZid, ui->_unitLabelHeaderLength })
        widget->setVisible(reader);

    // One decimal in metric units and three in inches give usable steps in both: 0.1 mm against
    // 0.001 in, which is about 0.025 mm.
    const int decimals = m_model->dimensionUnit() != 0 ? 1 : 3;
    const bool custom = m_model->paperFormat() == 0;
    showPaperRows(custom);
    for (BrenloStyleSliderWidget* slider : { ui->_paperWidthSlider, ui->_paperHeightSlider }) {
        slider->setNumDecimal(decimals);
        slider->setLowerLimit(float(m_model->minimumPaperSize()));
        slider->setUpperLimit(float(m_model->maximumPaperSize()));
    }
    ui->_paperWidthSlider->setData(float(m_model->paperWidth()));
    ui->_paperHeightSlider->setData(float(m_model->paperHeight()));
    if (custom)
        m_model->setCustomPaperSize(sliderValue(ui->_paperWidthSlider), sliderValue(ui->_paperHeightSlider), false);
    fillPaperComboBox();
    const QString formatName = paperFormatNames(m_model->dimensionUnit() != 0).value(m_model->paperFormat());
    // The custom entry carries its size in its text and is not found by an exact match; the box
    // then stays on its first entry, where filling it has left it.
    const int formatIndex = formatName.isEmpty() ? -1 : ui->paperFormatComboBox->findText(formatName, Qt::MatchExactly);
    if (formatIndex >= 0)
        ui->paperFormatComboBox->setCurrentIndex(formatIndex);

    const struct {
        BrenloStyleSliderWidget* slider;
        double value;
    } margins[] = { { ui->_topMarginSlider, m_model->topMargin() }, { ui->_leftMarginSlider, m_model->leftMargin() },
        { ui->_bottomMarginSlider, m_model->bottomMargin() }, { ui->_rightMarginSlider, m_model->rightMargin() } };
    for (const auto& margin : margins) {
        margin.slider->setNumDecimal(decimals);
        margin.slider->setUpperLimit(float(m_model->maximumMargin()));
        margin.slider->setData(float(margin.value));
    }
    ui->patchLayoutDefaultCheckBox->setChecked(m_model->usePatchSettingDefaults());

    ui->_patchHeightSlider->setNumDecimal(decimals);
    if (m_model->maximumPatchHeight() - m_model->minimumPatchHeight() < 0.01)
        return;
    const double lowerHeight = m_model->minimumPatchHeight() + m_model->patchHeightAllowance();
    ui->_patchHeightSlider->setLowerLimit(float(lowerHeight));
    ui->_patchHeightSlider->setUpperLimit(float(m_model->maximumPatchHeight()));
    const double h = m_model->patchHeight();
    // The small tolerance keeps rounding from counting as too small. With a lower limit of 6, a
    // height of 5.999995 passes, while 5.5 is too small and is shown as 6. In the printer QA
    // workflow the chart's own value is shown even when it is below the limit.
    const bool heightTooSmall = lowerHeight - 0.00001 > h;
    const double heightValue = heightTooSmall && type != kPrinterQA ? lowerHeight : h;
    ui->_patchHeightSlider->setData(float(heightValue));
    // Compared with the value of the last refresh, so that the chart is made again below only when
    // the size really changed and not on every update of the page.
    const bool heightChanged = std::abs(heightValue - m_lastPatchHeight) > 0.0001;
    m_lastPatchHeight = heightValue;

    ui->_patchWidthSlider->setNumDecimal(decimals);
    if (m_model->maximumPatchWidth() - m_model->minimumPatchWidth() < 0.01)
        return;
    const double lowerWidth = m_model->minimumPatchWidth() + m_model->patchWidthAllowance();
    ui->_patchWidthSlider->setLowerLimit(float(lowerWidth));
    ui->_patchWidthSlider->setUpperLimit(float(m_model->maximumPatchWidth()));
    const double w = m_model->patchWidth();
    const bool widthTooSmall = lowerWidth - 0.00001 > w;
    const double widthValue = widthTooSmall && type != kPrinterQA ? lowerWidth : w;
    ui->_patchWidthSlider->setData(float(widthValue));
    const bool widthChanged = std::abs(widthValue - m_lastPatchWidth) > 0.0001;
    m_lastPatchWidth = widthValue;

    if ((heightTooSmall || widthTooSmall) && type != kPrinterQA) {
        // Some callers have the wait cursor on; it is taken off before a message that waits for
        // the user. Without an override cursor the call does nothing.
        QApplication::restoreOverrideCursor();
        ConfirmationMessage message(tr("The patch size in the selected test chart is too small."),
            tr("Velquor will adjusted the patch size of your test chart to meet the device requirements."),
            Utilities::screenWidget(), QMessageBox::Ok);
        // If the user has turned this message off, only the message is skipped; the patch size is
        // still reset.
        if (message.isShownAgain())
            PromptService::run(message);
        resetPatchSizeToMinimum();
    } else {
        updateHeightWarningLabel(ui->_patchHeightSlider->data());
        updateWidthWarningLabel(ui->_patchWidthSlider->data());
    }
    // Runs after a possible reset to the minimum, so the chart is made again with the corrected
    // size.
    if ((heightChanged || widthChanged) && type != kPrinterQA) {
        m_model->regenerateChart();
        updatePreview();
    }

    ui->headerLengthZid->setNumDecimal(decimals);
    ui->headerLengthZid->setLowerLimit(float(m_model->minimumHeaderLength()));
    ui->headerLengthZid->setUpperLimit(float(m_model->maximumHeaderLength()));
    ui->headerLengthZid->setData(float(m_model->headerLength()));

    const QString unit = unitName();
    ui->paperDimensionUnitsComboBox->clear();
    for (const QString& name : unitNames())
        ui->paperDimensionUnitsComboBox->addItem(name);
    for (QLabel* label : unitLabels())
        label->setText(unit);
    int unitIndex = ui->paperDimensionUnitsComboBox->findText(unit, Qt::MatchExactly);
    // A unit that is not in the list gets an entry of its own, so the box still shows what the
    // labels show.
    if (unitIndex < 0) {
        ui->paperDimensionUnitsComboBox->addItem(unit);
        unitIndex = ui->paperDimensionUnitsComboBox->count() - 1;
    }
    ui->paperDimensionUnitsComboBox->setCurrentIndex(unitIndex);

    // A chart without pages is counted as one page, so the label does not read "of 0".
    const int pages = std::max(1, m_model->pageCount());
    ui->_pageLabel->setText(tr("Page %1 of %2").arg(m_model->currentPage()).arg(pages));
    emit sgUpdatePageNumInfo(QStringLiteral("%1").arg(pages));
    emit sgEnableWorkflowButton(eLoadWorkflowButton, true);
    emit sgEnableWorkflowButton(eSaveWorkflowButton, true);
    const int space = WorkflowModel::getCurrentColorSpace();
    ui->_btnPrint->setVisible((space == 0 || space == 1) && type != kPrinterQA);
}

// The lighter refresh for a changed page or changed patches: it redraws the preview and updates
// the page buttons and counter, but leaves the layout controls alone and never makes the chart
// again.
void TestChartView::onUpdateColorPatchesView()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    updatePreview();
    if (m_model) {
        ui->pageBackButton->setEnabled(m_model->canGoToPreviousPage());
        ui->pageForwardButton->setEnabled(m_model->canGoToNextPage());
        const int pages = std::max(1, m_model->pageCount());
        ui->_pageLabel->setText(tr("Page %1 of %2").arg(m_model->currentPage()).arg(pages));
        emit sgUpdatePageNumInfo(QStringLiteral("%1").arg(pages));
    }
    QApplication::restoreOverrideCursor();
}

// Asks the model for the size the page takes within the preview area and renders the current page
// at exactly that size, so it has to run again after each resize or layout change. The container
// is repainted afterwards because its reflection is drawn from the label's new picture.
void TestChartView::updatePreview()
{
    if (!m_model)
        return;
    const QSize area = ui->_reflectionContainerWidget->mainWidgetSize();
    const QSize size = m_model->previewSize(area.width(), area.height());
    // Nothing to render into before the page has a size.
    if (size.width() <= 0 || size.height() <= 0)
        return;
    m_previewLabel->setPixmap(m_model->pagePixmap(m_model->currentPage(), size.width(), size.height()));
    ui->_reflectionContainerWidget->repaintReflection();
}

void TestChartView::fillPaperComboBox()
{
    if (!m_model)
        return;
    const bool metric = m_model->dimensionUnit() != 0;
    ui->paperFormatComboBox->clear();
    const QString custom = tr("Custom Paper Size");
    // Each name is taken as a copy because the size may be added to it. The custom entry is
    // recognised by its translated text, so the size appears only if the format's name contains
    // the same translation as the string above.
    for (QString name : paperFormatNames(metric)) {
        if (name.contains(custom, Qt::CaseSensitive)) {
            const QString suffix = metric ? tr("  %1 x %2 mm") : tr("  %1 x %2 in");
            name += suffix.arg(generalNumber(m_model->paperWidth()), generalNumber(m_model->paperHeight()));
        }
        ui->paperFormatComboBox->addItem(name);
    }
}

void TestChartView::updateWidthWarningLabel(float data)
{
    if (!m_model)
        return;
    // Filled in by the model's check and used only when the value is below it, to name the limit
    // in the warning.
    double minimum = 0;
    const bool below = m_model->isPatchWidthBelowMinimum(data, &minimum);
    ui->_patchWidthWarningIcon->setVisible(below);
    ui->_patchWidthWarningLabel->setVisible(below);
    if (below)
        ui->_patchWidthWarningLabel->setText(
            QStringLiteral("The chosen value is below the recommended minimum patch width of %1 %2. The device will "
                           "not be able to measure in scan mode.")
                .arg(generalNumber(minimum), unitName()));
}

void TestChartView::updateHeightWarningLabel(float data)
{
    if (!m_model)
        return;
    double minimum = 0;
    const bool below = m_model->isPatchHeightBelowMinimum(data, &minimum);
    ui->_patchHeightWarningIcon->setVisible(below);
    ui->_patchHeightWarningLabel->setVisible(below);
    if (below)
        ui->_patchHeightWarningLabel->setText(
            QStringLiteral("The chosen value is below the recommended minimum patch height of %1 %2. This setting may "
                           "have a negative impact on the reliability of your measurements.")
                .arg(generalNumber(minimum), unitName()));
}

void TestChartView::on_pageBackButton_clicked()
{
    // Page numbers start at 1, so going back from page 1 stays there; going forward stops at the
    // page count in the same way.
    if (m_model)
        m_model->setCurrentPage(std::max(1, m_model->currentPage() - 1));
}

void TestChartView::on_pageForwardButton_clicked()
{
    if (m_model)
        m_model->setCurrentPage(std::min(m_model->pageCount(), m_model->currentPage() + 1));
}

// --- life cycle ---

void TestChartView::initControls()
{
    fillDeviceComboBox();
    showPaperRows(false);
    const WorkflowSettings* settings = WorkflowSettings::instance();
    const struct {
        QPushButton* button;
        ZVShrinkWidget* panel;
        bool expanded;
    } sections[] = { { ui->paperSetupButton, ui->paperSetupWidget, settings->paperNodeExpanded() },
        { ui->deviceSetupButton, ui->deviceSetupWidget, settings->deviceNodeExpanded() },
        { ui->patchLayoutButton, ui->patchLayoutWidget, settings->patchNodeExpanded() } };
    for (const auto& section : sections) {
        const bool expanded = section.expanded;
        // setChecked does not emit clicked, so the section is opened or closed by the explicit
        // call below, and the stored setting is not written again.
        section.button->setChecked(expanded);
        widget_Expander(section.panel, expanded);
    }
    ui->_patchWidthWarningIcon->hide();
    ui->_patchWidthWarningLabel->hide();
}

// Counterpart of disconnectSignals. The unique connections make a second call harmless for the
// model's signals, which would otherwise run each refresh twice. An identifier without a
// controller is passed over.
void TestChartView::connectSignals()
{
    if (m_model) {
        connect(m_model, &TestChartModel::sgUpdateColorPatchesView, this, &TestChartView::onUpdateColorPatchesView,
            Qt::UniqueConnection);
        connect(m_model, &TestChartModel::sgUpdateView, this, &TestChartView::onUpdateView, Qt::UniqueConnection);
    }
    for (const std::string* identifier : kChartInstruments)
        if (ZevrinDevice::DeviceController* controller = controllerFor(*identifier))
            controller->addListener(this);
}

// Takes off exactly what connectSignals attached. Both walk the same instrument table, so a family
// added there is handled on both sides.
void TestChartView::disconnectSignals()
{
    if (m_model) {
        disconnect(m_model, &TestChartModel::sgUpdateColorPatchesView, this, &TestChartView::onUpdateColorPatchesView);
        disconnect(m_model, &TestChartModel::sgUpdateView, this, &TestChartView::onUpdateView);
    }
    for (const std::string* identifier : kChartInstruments)
        if (ZevrinDevice::DeviceController* controller = controllerFor(*identifier))
            controller->removeListener(this);
}

// The device box is filled before the signals are attached, because the controllers then report
// and a refresh selects its entry by name, which needs the entries to be there.
void TestChartView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fillDeviceComboBox();
    showPaperRows(m_model && m_model->paperFormat() == 0);
    connectSignals();
    if (!m_model)
        return;
    // Passes the current setting back in, so the choice itself does not change but is applied
    // again for the state the chart has now.
    m_model->applyPatchSettingDefaults(m_model->usePatchSettingDefaults(), true);
    updateHeightWarningLabel(float(m_model->effectivePatchHeight()));
    updateWidthWarningLabel(float(m_model->effectivePatchWidth()));
}

void TestChartView::hideEvent(QHideEvent* event)
{
    disconnectSignals();
    QWidget::hideEvent(event);
}

void TestChartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updatePreview();
}

void TestChartView::keyPressEvent(QKeyEvent* event)
{
    // Return is swallowed here; an ignored key event would travel on to the parent widget. Other
    // keys take the usual way.
    if (event->key() == Qt::Key_Return) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- printing, saving and importing ---

bool TestChartView::saveTestChartImage(QString saveFileName, TestChartImageFileFormat fileFormat)
{
    // The model returns the number of images written, so 0 counts as failure, as does a missing
    // model.
    return m_model && m_model->saveTestChartImages(saveFileName, fileFormat) > 0;
}

QString TestChartView::getSaveAsFilters()
{
    return TestChartModel::saveAsFilters(WorkflowModel::getCurrentColorSpace());
}

// The pointer is only kept, not owned. It may stay null, in which case no control wedge can be
// identified when a chart is loaded in the printer QA workflow.
void TestChartView::setReferenceQAModel(ReferenceQASettingsModel* reference)
{
    m_referenceQA = reference;
}

QString TestChartView::chartPrinterName() const
{
    const TestChartInfo* chart = m_model ? m_model->testChartInfo() : nullptr;
    return chart ? chart->printerName() : QString();
}

// Writes the chart's pages as TIFF files into a folder of their own and hands the list to the
// printer. The folder object has to live until printTestChart has returned, because the files are
// gone with it.
void TestChartView::onPrintButton_clicked()
{
    if (!m_model)
        return;
    // The print files go into a folder of this print's own, not the shared temporary folder, under
    // the names the page gives them; the folder goes once the jobs were handed over.
    const auto folder = Utilities::newRunSubfolder(QStringLiteral("velquor-print-"));
    const QString base = folder->path() + QStringLiteral("/q5chart_XXXXXX");
    const QString name = QDir::toNativeSeparators(base + QStringLiteral(".tif"));
    // An invalid folder skips the writing and gives 0, so both failures end in the same message;
    // only the folder's own error is logged as well.
    const int result = folder->isValid() ? m_model->saveTestChartImages(name, eChartImageTIFF, false) : 0;
    if (result < 1) {
        if (!folder->isValid())
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("No private folder for the print files: %1").arg(folder->errorString()));
        PromptService::information(
            QApplication::activeWindow(), tr("Error"), tr("Unable to save images to %1.").arg(name), QMessageBox::Ok);
        return;
    }
    QStringList files;
    // The list repeats the names the model gave the files. One page keeps the plain name; three
    // pages are expected as base_1_3.tif, base_2_3.tif and base_3_3.tif. The two sides have to
    // agree, or the printer would look for files that are not there.
    if (result == 1)
        files << name;
    else
        for (int i = 1; i <= result; ++i)
            files << QDir::toNativeSeparators(base + QStringLiteral("_%1_%2.tif").arg(i).arg(result));
    const QString title = m_model->titleString();
    const int status
        = m_testChartPrint->printTestChart(files, TestChartColorSpace(WorkflowModel::getCurrentColorSpace()),
            m_model->paperOrientation(), chartPrinterName(), title);
    // While simulation is on, what was printed lies in the virtual scene under the chart's title.
    if (status == 0 && Host::HostScene::simulationEnabled() && m_model->testChartWrapper())
        m_model->testChartWrapper()->placeChartInScene(title);
    // Only status 0 marks the chart as printed; after any other result the step's mark stays as it
    // was.
    if (status == 0)
        chartPrinted();
}

// Also called after the chart was saved as images, which counts as printing it. The model notes
// the present layout as the printed one, and the step turns green.
void TestChartView::chartPrinted()
{
    if (m_model)
        m_model->notePrinted();
    emit sgWorkflowStepSetGreen(eStepTestChart, true);
}

// The reverse of chartPrinted: the model notes a new chart, and the test chart step loses its
// green mark.
void TestChartView::newLayoutMade()
{
    if (m_model)
        m_model->noteNewChart();
    emit sgWorkflowStepSetGreen(eStepTestChart, false);
}

void TestChartView::onPageSetupButton_clicked()
{
    m_testChartPrint->pageSetup(TestChartColorSpace(WorkflowModel::getCurrentColorSpace()),
        m_model ? m_model->paperOrientation() : 0, chartPrinterName());
}

void TestChartView::on__btnPrint_clicked()
{
    onPrintButton_clicked();
}

void TestChartView::on__btnSaveAs_clicked()
{
    onSaveAsImageButtonPressed();
}

namespace {

// Caption and filter are untranslated literals; they live as long as the program, so plain
// pointers are enough. They are translated only where the dialog is opened.
struct ChartFileDialog {
    QString folder;
    const char* caption;
    const char* filter;
};

// The folder, caption and filter of chart files for the current workflow.
ChartFileDialog chartFileDialog()
{
    const TestChartColorSpace space = TestChartColorSpace(WorkflowModel::getCurrentColorSpace());
    switch (WorkflowModel::getCurrentWorkflowType()) {
    case kOptimization:
        // QT_TRANSLATE_NOOP only marks the text for translation. Its context has to be the name of
        // the class whose tr() looks it up later, or the translation would not be found.
        return { WorkspaceUtilities::getOptimizationTestChartsFolder(space),
            QT_TRANSLATE_NOOP("TestChartView", "Select Optimization Test Chart"),
            QT_TRANSLATE_NOOP("TestChartView", "Test Charts (*.txf )") };
    case kLinearization:
        return { WorkspaceUtilities::getLinearizationTestChartsFolder(space),
            QT_TRANSLATE_NOOP("TestChartView", "Select Test Chart"),
            QT_TRANSLATE_NOOP("TestChartView", "Test Charts (*.txf )") };
    case kPrinterQA:
        return { WorkspaceUtilities::getWedgeLayoutsFolder(space),
            QT_TRANSLATE_NOOP("TestChartView", "Select Wedge Layout"),
            QT_TRANSLATE_NOOP("TestChartView", "Wedge Layouts (*.txf )") };
    default:
        return { WorkspaceUtilities::getTestChartsFolder(space),
            QT_TRANSLATE_NOOP("TestChartView", "Select Test Chart"),
            QT_TRANSLATE_NOOP("TestChartView", "Test Charts (*.txf )") };
    }
}

// The folder the chart images were saved to last, one per colour space: a road opens its own space's.
QString saveImagePathKey()
{
    return QStringLiteral("SaveImagePath/%1").arg(WorkflowModel::getCurrentColorSpace());
}

// A QSettings object cannot be copied, so it is handed out by pointer. Each call makes a
// short-lived one, and what was set through it is written out at the latest when it is destroyed.
std::unique_ptr<QSettings> nativeSettings()
{
    const Customization* edition = Customization::getInstance();
    return std::make_unique<QSettings>(
        QSettings::NativeFormat, QSettings::UserScope, edition->organizationName(), edition->applicationName());
}

// Base, "_", page, "_", count and the suffix, for page i of n; a name without "." takes the suffix
// of the chosen format.
QString pageFileName(const QString& chosen, int page, int count, const QString& fallbackSuffix)
{
    const QFileInfo info(chosen);
    const int dot = info.fileName().lastIndexOf(QLatin1Char('.'));
    const QString folder = chosen.left(chosen.size() - info.fileName().size());
    const QString base = dot < 0 ? info.fileName() : info.fileName().left(dot);
    const QString suffix = dot < 0 ? fallbackSuffix : info.fileName().mid(dot);
    return folder + base + QStringLiteral("_%1_%2").arg(page).arg(count) + suffix;
}

} // namespace

void TestChartView::onSaveButtonPressed(eWorkflowStep step)
{
    // The button is shared between steps; a press meant for another step is ignored here.
    if (step != eWorkflowStep(7) || !m_model)
        return;
    const QString folder = chartFileDialog().folder;
    QString name = ui->_testChartLabel->text();
    if (name.isEmpty())
        name = tr("My test chart");
    name += QStringLiteral(".txf");
    // The chosen filter is passed on to the model because the suffix alone does not settle the
    // format: three of the filters offered end in .txt.
    QString selectedFilter;
    const QString file = FileChoiceService::getSaveFileName(this, tr("Save test chart"), folder + name,
        tr("Test chart files (*.txf);;CxF files (*.cxf);;Velquor CGATS(*.txt);;Custom CGATS(*.txt);;Formavex5 "
           "CGATS(*.txt)"),
        &selectedFilter);
    if (file.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = m_model->saveTestChart(file, selectedFilter);
    if (ok) {
        ui->_testChartLabel->setText(QFileInfo(file).completeBaseName());
        emit sgWorkflowStepSetGreen(eWorkflowStep(7), true);
        emit sgRebuildAssetView(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
    } else {
        // The wait cursor goes before the message, which waits for the user. The model's own
        // reason is shown if it gives one.
        QApplication::restoreOverrideCursor();
        PromptService::information(QApplication::activeWindow(), tr("Error"),
            m_model->saveRefusal().isEmpty() ? tr("Unable to save test chart") : m_model->saveRefusal(),
            QMessageBox::Ok);
        return;
    }
    QApplication::restoreOverrideCursor();
}

void TestChartView::onSaveAsImageButtonPressed()
{
    if (!m_model)
        return;
    const QMap<int, QString> extensions = TestChartModel::chartImageExtensions();
    // The loop runs again only if the user declines to overwrite existing pages; the dialog then
    // opens anew. Cancelling the dialog or trying to save, with or without success, leaves the
    // method.
    while (true) {
        const QString filters = getSaveAsFilters();
        const QString stored = nativeSettings()->value(saveImagePathKey()).toString();
        // The stored folder comes from absolutePath, which leaves off the closing separator, so
        // one is added before the file name is appended.
        const QString folder = stored.isEmpty()
            ? WorkspaceUtilities::getTestChartsFolder(TestChartColorSpace(WorkflowModel::getCurrentColorSpace()))
            : stored + QDir::separator();
        QString name = WorkflowModel::getCurrentWorkflowType() == kEasyPrinter ? m_model->titleString()
                                                                               : ui->_testChartLabel->text();
        if (name.isEmpty())
            name = tr("My test chart image");
        name = sanitizeFileName(name);
        QString selectedFilter;
        const QString file = FileChoiceService::getSaveFileName(
            nullptr, tr("Save test chart image as"), folder + name, filters, &selectedFilter);
        if (file.isEmpty())
            return;

        // The format by the suffix, without case; a suffix that is no format takes the chosen filter's.
        int format = -1;
        // A name such as "chart.v2" has the suffix "v2", which is no image format, so the search
        // goes on with the filter and finally settles on TIFF.
        const QString suffix = QFileInfo(file).suffix();
        for (auto it = extensions.begin(); it != extensions.end(); ++it)
            if (suffix.compare(it.value(), Qt::CaseInsensitive) == 0)
                format = it.key();
        if (format < 0) {
            format = eChartImageTIFF;
            for (auto it = extensions.begin(); it != extensions.end(); ++it)
                if (selectedFilter.contains(QStringLiteral("*.") + it.value(), Qt::CaseInsensitive))
                    format = it.key();
            // With only one filter offered, that one is the format.
            if (selectedFilter.isEmpty() && !filters.contains(QStringLiteral(";;")))
                for (auto it = extensions.begin(); it != extensions.end(); ++it)
                    if (filters.contains(QStringLiteral("*.") + it.value(), Qt::CaseInsensitive))
                        format = it.key();
        }

        const int pages = m_model->pageCount();
        // A chart of several pages is not written under the name chosen but under one name per
        // page: "chart.tif" with two pages becomes chart_1_2.tif and chart_2_2.tif. So those names
        // are looked for here, and the first one found is enough to ask.
        if (pages > 1) {
            bool exists = false;
            for (int i = 1; i <= pages && !exists; ++i)
                exists = QFileInfo::exists(pageFileName(file, i, pages, QLatin1Char('.') + extensions.value(format)));
            if (exists
                && PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Question,
                       Customization::getInstance()->applicationName(), tr("%1 already exists; over-write?").arg(file),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                    != QMessageBox::Yes)
                continue;
        }
        if (saveTestChartImage(file, TestChartImageFileFormat(format))) {
            // The folder is remembered only after a successful save, so a place that could not be
            // written to is not offered the next time.
            nativeSettings()->setValue(saveImagePathKey(), QFileInfo(file).absolutePath());
            chartPrinted();
        } else {
            PromptService::information(QApplication::activeWindow(), tr("Error"),
                tr("Unable to save images to %1.").arg(file), QMessageBox::Ok);
        }
        return;
    }
}

void TestChartView::dragEnterEvent(QDragEnterEvent* event)
{
    // Every drag is accepted on entering; what may be loaded is decided on the drop, by the
    // suffix.
    event->acceptProposedAction();
}

void TestChartView::dropEvent(QDropEvent* event)
{
    // The local path of the first address, percent-decoded.
    const QString path = PathUtilities::droppedFilePath(event);
    if (!path.isEmpty() && path.endsWith(QStringLiteral(".txf"), Qt::CaseInsensitive))
        onTestChartDropped(path);
}

void TestChartView::onImportButtonPressed(eWorkflowStep step)
{
    if (step != eWorkflowStep(7))
        return;
    // One description serves each workflow, so folder, caption and filter always belong together.
    // An empty name means the dialog was cancelled.
    const ChartFileDialog dialog = chartFileDialog();
    const QString file = FileChoiceService::getOpenFileName(this, tr(dialog.caption), dialog.folder, tr(dialog.filter));
    if (!file.isEmpty() && QFileInfo::exists(file) && file.endsWith(QStringLiteral(".txf")))
        onTestChartDropped(file);
}

void TestChartView::refreshPatchSizeWarnings()
{
    if (!m_model)
        return;
    updateHeightWarningLabel(float(m_model->effectivePatchHeight()));
    updateWidthWarningLabel(float(m_model->effectivePatchWidth()));
}

// Makes the chart stored in a profile the current one and returns true if that worked. The checks
// and the question come before the load, so a refusal leaves the present chart untouched.
bool TestChartView::onProfileDropped(const QString& profileName)
{
    if (!m_model
        || !KaleonSDKWrapper::instance()->checkProfileModifiable(
            profileName, WorkflowModel::getCurrentColorSpace(), WorkflowModel::getCurrentWorkflowType()))
        return false;
    // Another chart in place of a measured one is a new chart, as a layout change makes.
    const bool measured = m_model->testChartInfo() && m_model->testChartInfo()->hasAnyMeasurement();
    if (!confirmNewChart(m_model->testChartInfo()))
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = m_model->loadTestChartFromProfile(profileName);
    QApplication::restoreOverrideCursor();
    // The marks of the later steps go only once the new chart is really in place; a failed load
    // leaves them as they were.
    if (result == 0 && measured)
        untickWhatWasMeasured();
    if (result != 0) {
        // Result 1 can come with a reason from the model, which is then shown; without one, or
        // with another result, the general text is used.
        PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
            result == 1 && !m_model->loadRefusal().isEmpty() ? m_model->loadRefusal()
                                                             : tr("Cannot load test chart file"),
            QMessageBox::Ok);
    } else {
        emit sgWorkflowStepSetGreen(eWorkflowStep(6), true);
        emit sgWorkflowStepSetGreen(eWorkflowStep(7), true);
    }
    refreshPatchSizeWarnings();
    return result == 0;
}

// Loads a chart file, whether dropped, picked in the import dialog or passed by
// onLoadInTestChartPage. The steps follow in order: ask about old readings, open and read, report
// a refusal, clear the old marks, identify the wedge in the printer QA workflow, and last offer a
// copy for the assets.
bool TestChartView::onTestChartDropped(const QString& fileName)
{
    if (!m_model)
        return false;
    // Before anything is copied or read: Cancel keeps the chart and its readings as they are.
    const bool measured = m_model->testChartInfo() && m_model->testChartInfo()->hasAnyMeasurement();
    if (!confirmNewChart(m_model->testChartInfo()))
        return false;
    // One open: the chart read and the copy in the assets are the same bytes.
    QFile opened;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    // Starts as 1, the general failure, so a file that could not be opened ends in the same
    // message as one that could not be read.
    int result = 1;
    QString refusal;
    if (filesave::openPlainFile(opened, fileName, QIODevice::ReadOnly, status)) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        result = m_model->loadTestChart(opened, fileName);
        QApplication::restoreOverrideCursor();
    } else {
        refusal = filesave::plainFileRefusal(status, fileName);
        mainLog()->error(
            VELQUOR_LOCATION, refusal.isEmpty() ? QStringLiteral("Unable to load file: %1").arg(fileName) : refusal);
    }
    if (result == 1 && refusal.isEmpty())
        refusal = m_model->loadRefusal();
    // Result 1 means the file could not be loaded, 2 that its chart does not fit the instruments
    // of the OBC workflow. A specific reason, from opening the file or from the model, takes
    // precedence over both texts.
    if (result == 1 || result == 2) {
        const QString cannot = result == 1
            ? tr("Cannot load test chart file")
            : tr("Cannot load test chart for any other device than Sheetra, SheetraXL or Spectrel 2 in OBC "
                 "Workflow.");
        PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
            refusal.isEmpty() ? cannot : refusal, QMessageBox::Ok);
        return false;
    }
    if (measured)
        untickWhatWasMeasured();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (WorkflowModel::getCurrentWorkflowType() == kPrinterQA) {
        TestChartInfo* chart = m_model->testChartInfo();
        // Without a reference model or a chart the answer is -1, the same as for patches that
        // match no known wedge.
        const int wedge = m_referenceQA && chart
            ? m_referenceQA->identifyControlWedge(chart->patches(), m_model->measurementDevice())
            : -1;
        if (wedge == -1) {
            // The wait cursor set above has to go on this way out as well, before the message
            // opens.
            QApplication::restoreOverrideCursor();
            PromptService::information(QApplication::activeWindow(), tr("Cannot load control wedge"),
                tr("No valid control wedge patches detected"), QMessageBox::Ok);
            return false;
        }
        emit sgUpdatePatchWedgeView();
    }
    ui->_testChartLabel->setText(QFileInfo(fileName).completeBaseName());
    emit sgWorkflowStepSetGreen(eWorkflowStep(6), true);
    emit sgWorkflowStepSetGreen(eWorkflowStep(7), true);
    refreshPatchSizeWarnings();
    QApplication::restoreOverrideCursor();
    // Only what the load took is kept among the assets: the bytes it read.
    QString assets
        = WorkspaceUtilities::getTestChartsFolder(TestChartColorSpace(WorkflowModel::getCurrentColorSpace()));
    // True means the assets have changed, so the asset view is told to rebuild. Whatever the
    // answer, the chart itself is loaded and the method reports success.
    if (WorkspaceUtilities::offerCopyToAssets(assets, fileName, filesave::bytesRead(opened)))
        emit sgRebuildAssetView(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
    return true;
}

// Profiles, known by .icc or .icm in any case, bring their chart with them and go to
// onProfileDropped; every other name is treated as a chart file.
bool TestChartView::onLoadInTestChartPage(const QString& fileName)
{
    if (fileName.endsWith(QStringLiteral(".icc"), Qt::CaseInsensitive)
        || fileName.endsWith(QStringLiteral(".icm"), Qt::CaseInsensitive))
        return onProfileDropped(fileName);
    return onTestChartDropped(fileName);
}
