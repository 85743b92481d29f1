/*
 * Runs the settings page on which a user picks the white point, luminance, contrast, gamma and
 * primaries that a display or projector is to be profiled to. User actions arrive in slots that
 * write the choice to the model, pick the matching stacked page, redraw the diagram and, for many
 * edits, drop measurements taken under the old targets. In the other direction onUpdateView
 * rebuilds the controls from the model's options after a load, a display change or a cancelled
 * measurement. A combo entry is identified by a key looked up from its text, so the item lists
 * kept beside the combos must be rebuilt together with them. Single measurements put a temporary
 * device page over the diagram, and two flags, one for white and one for luminance, tell the rest
 * of the code that one is running.
 */
#include "DisplayProfileOptionsView.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include <cmath>
#include <stdexcept>

#include "CheckedConnect.h"
#include "ChromaticityWidget.h"
#include "ConfirmationMessage.h"
#include "Customization.h"
#include "DeviceDisplayMeasurementBase.h"
#include "DeviceSettings.h"
#include "DeviceStatusControlBase.h"
#include "DisplayEntry.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileOptionsModel.h"
#include "DisplayScreen.h"
#include "DisplaySelector.h"
#include "Exception.h"
#include "FileChoiceService.h"
#include "FileSave/PlainFileQt.h"
#include "KaleonSDKWrapper.h"
#include "KaleonUtilities.h"
#include "LightingInfo.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "MeasuredDisplay.h"
#include "MultipleDisplaySelectorWidget.h"
#include "OptionNameTables.h"
#include "OverrideCursor.h"
#include "PathUtilities.h"
#include "PromptService.h"
#include "RGBPrimaries.h"
#include "RGBPrimariesWidget.h"
#include "VelquorSettings.h"
#include "WhitePointTables.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"
#include "ui_DisplayProfileOptionsForm.h"

namespace {

// The logger is looked up by name on each call instead of being held in a static, so the name is
// composed from whichever application name the customization reports at that moment.
Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// Step numbers exchanged with the workflow through signals. The import and save slots act on 16
// alone, while 19 and 20 are the steps that lose their green mark when measurements are dropped.
constexpr int kSettingsStep = 16;
constexpr int kMeasurementStep = 19;
constexpr int kProfileStep = 20;
constexpr float kStandardGamma = 2.2f;

// White-point combo keys.
enum WhiteKey {
    // Keys below these belong to fixed entries: 0 to 3 are the CIE illuminants and 4 is the native
    // white, as setWhitePoint decodes them. The luminance keys follow the same plan, with 0 to 4
    // for the presets and 5 for native.
    kDaylightKey = 5,
    kXyKey = 6,
    kUvKey = 7,
    kSavedWhiteKey = 8,
    kMeasureWhiteKey = 9,
    kFromWhiteKey = 10
};
// Luminance combo keys.
enum LuminanceKey { kNativeLumKey = 5, kCustomLumKey = 6, kSavedLumKey = 7, kMeasureLumKey = 8, kFromLumKey = 9 };

// Nominal primaries drawn for a colour space that is not a custom one; the display's own is drawn
// as sRGB.
bool nominalPrimaries(int id, double p[6])
{
    // The native display space is looked up as id 1; other ids go through unchanged. The return
    // value tells the caller whether p may be drawn.
    return DisplayProfileOptionsInfo::standardPrimaries(
        id == DisplayProfileOptionsInfo::kNativeDisplayColorSpace ? 1 : id, p);
}

// Turns a stored luminance in cd/m2 back into the key of its preset. The match is exact: 120 gives
// 2, while 130 gives -1 because no preset stands for it.
int luminancePresetKey(int value)
{
    switch (value) {
    case 80:
        return 0;
    case 100:
        return 1;
    case 120:
        return 2;
    case 160:
        return 3;
    case 250:
        return 4;
    default:
        return -1;
    }
}

} // namespace

// Builds the page in a fixed order: the form first, then ranges and combo contents taken from the
// model, and last the connections to the model and the measuring delegates. Model signals
// connected at the end therefore find filled controls.
DisplayProfileOptionsView::DisplayProfileOptionsView(DisplayProfileOptionsModel* model, QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::DisplayProfileOptionsForm)
    , m_model(model)
    , m_deviceSettings(DeviceSettings::instance())
    , m_titleString(QStringLiteral("Default Display Settings"))
{
    // The generated setup code also connects slots by name, which is how the on_<object>_<signal>
    // methods below are reached without a visible connect. Renaming a form object or such a slot
    // breaks the link with no compile error.
    m_ui->setupUi(this);
    setAcceptDrops(true);
    m_noteTimer = new QTimer(this);
    // Single shot, so showing the page starts one delayed note of measured data and not a
    // repeating one. hideEvent stops the timer when the page is left within those 350 ms.
    m_noteTimer->setSingleShot(true);
    m_noteTimer->setInterval(350);
    connect(m_noteTimer, &QTimer::timeout, this, &DisplayProfileOptionsView::timeout);
    DisplayProfileOptionsInfo::getInstance();
    const int workflow = WorkflowModel::getCurrentWorkflowType();

    // Needs the workflow type, because the set of white points offered depends on it. The list it
    // stores in m_whitePointItems is what later key lookups search.
    rebuildWhitePointCombo(workflow);
    m_ui->colorTempSliderBss->setLowerLimit(5000);
    m_ui->colorTempSliderBss->setUpperLimit(9300);
    m_ui->colorTempSliderBss->setNumDecimal(0);
    for (BrenloStyleSliderWidget* field : { m_ui->xBss, m_ui->yBss }) {
        field->setNumDecimal(3);
        field->setLowerLimit(0);
        field->setUpperLimit(1);
    }
    for (BrenloStyleSliderWidget* field : { m_ui->uBss, m_ui->vBss }) {
        // The u'v' fields end at 0.6 where xy runs to 1, since real colours stay within about 0.62
        // for u' and 0.59 for v'.
        field->setNumDecimal(3);
        field->setLowerLimit(0);
        field->setUpperLimit(0.6f);
    }
    const QList<double> white = m_model->whitePointYxy();
    // The list holds Y, x and y in that order, so the chromaticity sits at positions 1 and 2. Any
    // other size means there is no white to show, and the sliders keep the values they have.
    if (white.size() == 3) {
        m_ui->xBss->setData(float(white[1]));
        m_ui->yBss->setData(float(white[2]));
        double u = 0, v = 0;
        // The u'v' sliders are filled only when the conversion succeeds. By the CIE 1976 formula x
        // 0.3127, y 0.3290 has the divisor -2x + 12y + 3 = 6.3226, giving u' = 4x / 6.3226 = 0.198
        // and v' = 9y / 6.3226 = 0.468.
        if (RGBPrimariesWidget::xyToUpVp(white[1], white[2], u, v)) {
            m_ui->uBss->setData(float(u));
            m_ui->vBss->setData(float(v));
        }
    }
    // False leaves out the entry for a luminance taken from a measurement; the list is rebuilt
    // with true when one is on hand.
    rebuildLuminanceCombo(false);
    m_ui->luminanceStackedWidget->hide();
    m_ui->luminanceSliderBss->setLowerLimit(40);
    m_ui->luminanceSliderBss->setNumDecimal(0);
    m_ui->luminanceSliderBss->setData(float(m_model->luminance()));
    fillContrastRatioCombo();
    m_ui->contrastRatioBss->setLowerLimit(10);
    m_ui->contrastRatioBss->setUpperLimit(1000);
    m_ui->contrastRatioBss->setNumDecimal(0);
    m_ui->contrastRatioBss->setData(200);
    m_ui->whitePointStackedWidget->hide();
    m_ui->deviceStatusForLuminance->hide();
    m_ui->deviceStatusForWhitePoint->hide();
    m_ui->sameAsWhiteWidget->setEnabled(false);
    // Must come before a saved measurement can be chosen, since m_measurementNames is filled here
    // and setWhitePoint and handleLuminanceSelection test that list.
    fillMeasurementFileCombos();
    fillGammaCombo();
    m_ui->gammaBss->setLowerLimit(1.0f);
    m_ui->gammaBss->setUpperLimit(3.0f);
    m_ui->gammaBss->setNumDecimal(2);
    m_ui->lblDisplayProfileOptionsIcon->setPixmap(QPixmap(Customization::getInstance()->getWorkflowButtonResourceRoot()
        + QStringLiteral("Display-Profiling-Opt-75x75.png")));
    // The stored setting says "hide", hence the negation. With no stored value the default is
    // false and the message is shown.
    m_ui->warmupMessageWidget->setVisible(
        !VelquorSettings::instance()->value(QStringLiteral("HideWarmupMessage"), false).toBool());

    // These connections use signature strings that Qt resolves at run time, so a changed parameter
    // type in a signal or slot is not noticed by the compiler.
    checkedConnect(m_model, SIGNAL(sgWorkflowChanged(eWorkflowType)), this, SLOT(onWorkflowChanged(eWorkflowType)));
    checkedConnect(m_model, SIGNAL(sgUpdateView()), this, SLOT(onUpdateView()));
    checkedConnect(m_model, SIGNAL(sgUpdateWhitePoints(eWorkflowType)), this, SLOT(onUpdateWhitePoints(eWorkflowType)));
    checkedConnect(m_model, SIGNAL(sgUpdateAmbientFilenames()), this, SLOT(onUpdateAmbientFilenames()));
    checkedConnect(
        m_model, SIGNAL(sgWhitePointMeasured(double, double)), this, SLOT(onWhitePointMeasured(double, double)));
    checkedConnect(m_model, SIGNAL(sgLuminanceMeasured(double)), this, SLOT(onLuminanceMeasured(double)));
    checkedConnect(m_model, SIGNAL(sgUpdateLuminanceComboBox(bool)), this, SLOT(onUpdateLuminanceComboBox(bool)));
    checkedConnect(
        m_ui->chromaticityWidget, SIGNAL(sgShoeSoleViewChanged(bool)), this, SLOT(onShoeSoleViewChanged(bool)));

    setObjectName(QStringLiteral("_displayProfileOptionsView"));
    // A starting value for the kinds to go back to when a measurement is cancelled. They are taken
    // again each time a measurement begins.
    m_previousLuminanceType = m_model->luminanceType();
    m_previousWhitePointType = m_model->whitePointType();
    m_ui->primariesWidget->setVisible(Customization::getInstance()->isHardwareCalibrationDefault());
    m_ui->luminanceWarningWidget->hide();

    m_whitePointDelegate.instructionText
        = tr("Click the White Patch button and drag the white patch window to the target display. Mount the device "
             "in the center of the white patch window and click the Measure button.");
    // The delegates hand over a reading the user decided to keep. Each of the three has its own
    // slot, because the same colour value means a black level, a white chromaticity or a white
    // luminance depending on which one sent it.
    checkedConnect(&m_blackLuminanceDelegate, SIGNAL(sgKeepMeasurement(ZVCT::MeasuredColorValue&)), this,
        SLOT(onKeepMeasuredBlackLuminance(ZVCT::MeasuredColorValue&)));
    checkedConnect(&m_whitePointDelegate, SIGNAL(sgKeepMeasurement(ZVCT::MeasuredColorValue&)), this,
        SLOT(onKeepWhitePointMeasurement(ZVCT::MeasuredColorValue&)));
    checkedConnect(&m_whiteLuminanceDelegate, SIGNAL(sgKeepMeasurement(ZVCT::MeasuredColorValue&)), this,
        SLOT(onKeepWhiteLuminanceMeasurement(ZVCT::MeasuredColorValue&)));
    checkedConnect(this, SIGNAL(sgMoveMainFrame()), this, SLOT(onMoveMainFrame()));
}

DisplayProfileOptionsView::~DisplayProfileOptionsView()
{
    // The delegates are cut off first so that tearing down the page cannot call back into a
    // half-destroyed view. The page goes next, in the body, while the delegates it was created
    // with are still alive as members.
    m_blackLuminanceDelegate.disconnect(this);
    m_whitePointDelegate.disconnect(this);
    m_whiteLuminanceDelegate.disconnect(this);
    removeMeasurementPage();
}

// --- Titles, edition and workflow

void DisplayProfileOptionsView::onSetDisplaySettingsTitleString(const QString& title)
{
    // Only stored here; the label takes it at the next showEvent or onUpdateColorSpaceControls.
    // Workflows 3 and 4 show a fixed heading instead.
    m_titleString = title;
}

void DisplayProfileOptionsView::onUpdateColorSpaceControls()
{
    // Decides which groups of controls the current workflow and edition offer, then applies the
    // white point held in the options. Workflow types 1 and 3 deal with displays, 2 and 4 with
    // projectors.
    Customization* edition = Customization::getInstance();
    const int workflow = WorkflowModel::getCurrentWorkflowType();
    // The step is headed by its own settings' name; the options' name is the measurement's.
    QString title = m_titleString;
    switch (workflow) {
    case 1:
        m_ui->sameAsWhiteWidget->show();
        m_ui->ambientLightControlWidget->setVisible(edition->showAmbientLightControls());
        m_ui->glarionWidget->setVisible(edition->showHaloquellControls());
        m_ui->primariesWidget->setVisible(edition->isHardwareCalibrationDefault());
        // False asks for the full list of measuring modes; workflow 3 passes true to get the easy
        // one.
        fillMeasurementModeCombos(false);
        break;
    case 3:
        m_ui->sameAsWhiteWidget->hide();
        title = tr("Choose your display's target white point and luminance");
        m_ui->ambientLightControlWidget->setVisible(edition->showAmbientLightControls());
        m_ui->glarionWidget->hide();
        m_ui->primariesWidget->setVisible(edition->isHardwareCalibrationDefault());
        // Workflow 3 is put back to native contrast each time the controls are updated, so a ratio
        // from a loaded file does not survive there.
        m_model->setNativeContrast();
        fillMeasurementModeCombos(true);
        break;
    case 4:
        m_ui->sameAsWhiteWidget->hide();
        title = tr("Choose your projector's target white point");
        m_ui->ambientLightControlWidget->hide();
        m_ui->glarionWidget->hide();
        m_ui->primariesWidget->hide();
        break;
    case 2:
        m_ui->sameAsWhiteWidget->show();
        m_ui->ambientLightControlWidget->hide();
        m_ui->glarionWidget->hide();
        m_ui->primariesWidget->hide();
        break;
    default:
        break;
    }
    // These edition answers come after the per-workflow choices. showEvent reaches this point
    // through onUpdateView, so for these four groups what is set here replaces what showEvent set
    // a moment earlier.
    m_ui->luminanceControlsWidget->setVisible(edition->showLuminanceControls());
    m_ui->whitePointWidget->setVisible(edition->showWhitePointControls());
    m_ui->gammaWidget->setVisible(edition->showGammaControls());
    m_ui->contrastRatioWidget->setVisible(edition->showContrastRatioControls());
    m_ui->displayProfileOptionsTitleLabel->setText(title);
    // Comes last because it selects combo entries and stacked pages inside the groups whose
    // visibility was just settled.
    applyColorSpaceWhitePoint();
}

// Prepares the page each time it appears: per-workflow visibility first, then the file lists, then
// a complete refresh from the options, and the diagram last so that it is plotted from the
// refreshed state.
void DisplayProfileOptionsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Customization* edition = Customization::getInstance();
    const int workflow = WorkflowModel::getCurrentWorkflowType();
    QString title = m_titleString;
    // Hidden up front so that only the branch for workflow 3 has to show it.
    m_ui->presetWidget->hide();
    switch (workflow) {
    case 1:
        m_ui->lblDisplayProfileOptionsIcon->show();
        m_ui->luminanceControlsWidget->show();
        fillMeasurementModeCombos(false);
        m_ui->whitePointWidget->show();
        m_ui->gammaWidget->show();
        break;
    case 3:
        m_ui->lblDisplayProfileOptionsIcon->hide();
        title = tr("Choose your display's target white point and luminance");
        m_ui->luminanceControlsWidget->show();
        m_model->setNativeContrast();
        fillMeasurementModeCombos(true);
        m_ui->presetWidget->show();
        // This can load a file: if the preset used last is still in the folder, filling the list
        // also applies it. It therefore comes before onUpdateView, which then shows the loaded
        // options.
        fillPresetCombo();
        m_ui->whitePointWidget->hide();
        m_ui->gammaWidget->hide();
        break;
    case 4:
        m_ui->lblDisplayProfileOptionsIcon->hide();
        title = tr("Choose your projector's target white point");
        m_ui->luminanceControlsWidget->hide();
        break;
    case 2:
        m_ui->lblDisplayProfileOptionsIcon->show();
        m_ui->luminanceControlsWidget->hide();
        break;
    default:
        break;
    }
    m_ui->contrastRatioWidget->setVisible(edition->showContrastRatioControls());
    m_ui->ambientLightControlWidget->setVisible(edition->showAmbientLightControls());
    m_ui->glarionWidget->setVisible(edition->showHaloquellControls());
    m_ui->displayProfileOptionsTitleLabel->setText(title);
    m_ui->chromaticityWidget->setCoordinateButtonsVisible(edition->showChromaticityDiagramChoice());
    // The names are read again at each showing, so measurement files added or removed while
    // another step was open are picked up before onUpdateView looks for a name in the list.
    fillMeasurementFileCombos();
    onUpdateView();
    m_ui->chromaticityWidget->updatePlot();
    // Takes one cursor off Qt's override stack, ending a wait cursor set before the page was
    // shown. With an empty stack the call does nothing.
    QApplication::restoreOverrideCursor();
    // The display picker reports an empty result through a slot that only sets this flag; the
    // message waits until the page is shown.
    if (m_noDisplaysFound)
        PromptService::warning(QApplication::activeWindow(), edition->applicationName(),
            tr("Failed to enumerate the displays correctly. Please re-start the application."));
    // The note over measured data once the page has been drawn, if the user is still on it then.
    if (m_model->hasDisplayMeasurements())
        m_noteTimer->start();
}

void DisplayProfileOptionsView::timeout()
{
    // The note is this step's: a user who left it before the note came is on another step by now.
    if (!isVisible() || !m_model->hasDisplayMeasurements())
        return;
    // Built the first time it is needed and then kept, so later showings ask the same object
    // whether the note is still wanted.
    if (!m_confirmation)
        m_confirmation
            = std::make_unique<ConfirmationMessage>(QMessageBox::Information, tr("You currently have measured data."),
                tr("Any changes made to the display settings will result in invalidating the measurements."),
                tr("Do not show again."), QMessageBox::Ok, window());
    // The visibility test keeps a note that is still open from being run a second time when the
    // page is hidden and shown again.
    if (m_confirmation->isShownAgain() && !m_confirmation->isVisible())
        PromptService::run(*m_confirmation);
}

// Leaves the page in a state that can be returned to: no pending note, no open note, the
// instrument released, and edited primaries saved into the options.
void DisplayProfileOptionsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_noteTimer->stop();
    // A step left while its note is open (a workflow opened over it) takes the note with it.
    if (m_confirmation && m_confirmation->isVisible())
        m_confirmation->reject();
    // Only the device is released. The measurement page itself stays until removeMeasurementPage
    // deletes it.
    if (m_measurementPage)
        m_measurementPage->disconnectDevice();
    const int space = m_ui->primariesWidget->currentColorSpace;
    // Spaces 7 and 8 are the two editable ones, in xy and in u'v'. Their primaries live in the
    // editor until this point, so they have to be copied out when the step is left.
    if (Customization::getInstance()->isHardwareCalibrationDefault() && (space == 7 || space == 8)) {
        double rx = 0, ry = 0, gx = 0, gy = 0, bx = 0, by = 0;
        // All three reads must succeed before anything is stored. If the blue one fails, red and
        // green are not written either, and the options never hold a mix of old and new primaries.
        if (m_ui->primariesWidget->getRedPrimary(rx, ry) && m_ui->primariesWidget->getGreenPrimary(gx, gy)
            && m_ui->primariesWidget->getBluePrimary(bx, by)) {
            m_model->options()->setRedPrimary(rx, ry);
            m_model->options()->setGreenPrimary(gx, gy);
            m_model->options()->setBluePrimary(bx, by);
        }
    }
}

void DisplayProfileOptionsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_ui->chromaticityWidget->updatePlot();
}

// Rebuilds the controls from the options: white point, luminance, contrast and gamma in turn, then
// the diagram. A group being measured shows the device page instead of its stored choice. It is
// not purely a display routine, since some branches write values back to the model.
void DisplayProfileOptionsView::onUpdateView()
{
    DisplayProfileOptionsInfo* options = m_model->options();
    // Filled before onUpdateColorSpaceControls and before setPrimaries further down, both of which
    // expect the editor to be ready for the current edition.
    m_ui->primariesWidget->fillColorSpaces();
    m_ui->luminanceSliderBss->setUpperLimit(float(Customization::getInstance()->getLuminanceSliderMaximum()));
    onUpdateColorSpaceControls();
    m_ui->deviceStatusForWhitePoint->hide();
    m_ui->deviceStatusForLuminance->hide();
    m_ui->deviceStackedWidget->setCurrentWidget(m_ui->shoeSolePage);
    // Starts from the idle state with the input controls enabled. The measuring branches below
    // bring back the device page and status panel but do not disable the controls again.
    setMeasuringState(false);

    // Readings of another display than the one selected, or of one their file does not name.
    const QString readings
        = m_model->measurement() ? measuredDisplayNote(*m_model->measurement(), *options) : QString();
    m_ui->readingsDisplayLabel->setText(readings);
    m_ui->readingsDisplayLabel->setVisible(!readings.isEmpty());

    // White point. A workflow opened from a file starts no new workflow: the page made before any
    // workflow has no white points yet.
    if (!m_ui->whitePointComboBox->count())
        rebuildWhitePointCombo(WorkflowModel::getCurrentWorkflowType());
    // While the white is being measured the stored kind is not shown, since selecting its page
    // would cover the one for taking the measurement.
    if (m_measuringWhite) {
        m_ui->deviceStatusForWhitePoint->show();
        m_ui->deviceStackedWidget->setCurrentWidget(m_ui->devicePage);
        m_ui->sameAsWhiteWidget->hide();
    } else {
        m_ui->sameAsWhiteWidget->show();
        switch (options->whitePointType()) {
        case DisplayProfileOptionsInfo::Daylight:
            m_ui->whitePointStackedWidget->setCurrentWidget(m_ui->colorTempPage);
            m_ui->whitePointStackedWidget->show();
            m_ui->colorTempSliderBss->setData(float(options->colorTemperature()));
            // Also writes the chromaticity that belongs to this temperature into the model, so the
            // diagram and the options agree with the slider even when a file gave just the
            // temperature.
            updateWhiteFromTemperature(options->colorTemperature());
            setStandardWhiteInComboBox(kDaylightKey);
            m_ui->sameAsWhiteWidget->setEnabled(false);
            break;
        case DisplayProfileOptionsInfo::CustomXy: {
            const QList<double> white = options->getWhitePointYxy();
            m_ui->whitePointStackedWidget->setCurrentWidget(m_ui->xyPage);
            m_ui->whitePointStackedWidget->show();
            // The chosen page and combo entry are shown even without a usable white; in that case
            // the sliders keep their former values.
            if (white.size() == 3) {
                m_ui->xBss->setData(float(white[1]));
                m_ui->yBss->setData(float(white[2]));
            }
            setStandardWhiteInComboBox(kXyKey);
            m_ui->sameAsWhiteWidget->setEnabled(false);
            break;
        }
        case DisplayProfileOptionsInfo::CustomUpVp: {
            const QList<double> uv = options->getCustomWhitePoint();
            m_ui->whitePointStackedWidget->setCurrentWidget(m_ui->uvPrimePage);
            m_ui->whitePointStackedWidget->show();
            if (uv.size() == 2) {
                m_ui->uBss->setData(float(uv[0]));
                m_ui->vBss->setData(float(uv[1]));
            }
            setStandardWhiteInComboBox(kUvKey);
            m_ui->sameAsWhiteWidget->setEnabled(false);
            break;
        }
        case DisplayProfileOptionsInfo::StandardIlluminant: {
            const int index = options->illuminantIndex();
            m_model->setWhitePointCIEIlluminant(index);
            m_ui->whitePointStackedWidget->hide();
            // The combo keys of the illuminants equal their index, so 0 to 3 pass straight
            // through. Other values are passed on as -1 and not as a key that means something
            // else, such as 5 for daylight.
            setStandardWhiteInComboBox(index >= 0 && index <= 3 ? index : -1);
            m_ui->sameAsWhiteWidget->setEnabled(false);
            break;
        }
        case DisplayProfileOptionsInfo::NativeWhite:
            setStandardWhiteInComboBox(4);
            m_ui->whitePointStackedWidget->hide();
            m_ui->sameAsWhiteWidget->setEnabled(false);
            break;
        case DisplayProfileOptionsInfo::SavedWhiteMeasurement: {
            m_ui->whitePointStackedWidget->setCurrentWidget(m_ui->measureWhitePage);
            m_ui->whitePointStackedWidget->show();
            // The combo lists names without folder or extension, so the stored name is cut down
            // before the search: "Lamp.2.cxf" becomes "Lamp.2", because completeBaseName removes
            // the last suffix only.
            const QString base = QFileInfo(options->measuredWhiteName).completeBaseName();
            const int found = m_ui->cbWhitePointMeasurements->findText(base);
            if (found < 0)
                displayLog()->error(VELQUOR_LOCATION,
                    QStringLiteral("Failed to find the measured white file : %1").arg(options->measuredWhiteName));
            // A missing file is logged and the first entry is shown in its place, so the combo
            // does not stand empty.
            m_ui->cbWhitePointMeasurements->setCurrentIndex(found < 0 ? 0 : found);
            setStandardWhiteInComboBox(kSavedWhiteKey);
            m_ui->sameAsWhiteWidget->setEnabled(true);
            break;
        }
        case DisplayProfileOptionsInfo::WhiteMeasurement:
            m_ui->whitePointStackedWidget->setCurrentWidget(m_ui->fromMeasurementPage);
            m_ui->whitePointStackedWidget->show();
            // The mode is taken from the options because a loaded file may carry a measurement
            // made in another mode than the one used last on this page.
            m_whiteMeasureMode = options->whitePointSource;
            m_ui->lblFromMeasurementType->setText(luminanceMatchTargetNames(false).value(m_whiteMeasureMode));
            // Rebuilt before the selection: the entry for a white taken from a measurement depends
            // on whether the model holds one, and a list made earlier may lack it.
            rebuildWhitePointCombo(WorkflowModel::getCurrentWorkflowType());
            setStandardWhiteInComboBox(kFromWhiteKey);
            m_ui->sameAsWhiteWidget->setEnabled(true);
            break;
        default:
            break;
        }
    }
    m_ui->deviceStatusForWhitePoint->setVisible(m_measuringWhite);

    // Luminance.
    if (m_measuringLuminance) {
        m_ui->deviceStatusForLuminance->show();
        m_ui->deviceStackedWidget->setCurrentWidget(m_ui->devicePage);
    } else {
        switch (options->luminanceType()) {
        case DisplayProfileOptionsInfo::StandardLuminance:
            // The luminance is cut to a whole number before the preset search, so 120.0 finds key
            // 2 while 159.9 becomes 159 and finds none.
            setStandardLuminanceInComboBox(luminancePresetKey(int(options->luminance)));
            m_ui->luminanceStackedWidget->hide();
            break;
        case DisplayProfileOptionsInfo::CustomLuminance:
            m_ui->luminanceStackedWidget->setCurrentWidget(m_ui->manualLumPage);
            m_ui->luminanceStackedWidget->show();
            m_ui->luminanceSliderBss->setData(float(int(options->luminance)));
            setStandardLuminanceInComboBox(kCustomLumKey);
            break;
        case DisplayProfileOptionsInfo::SavedLuminanceMeasurement: {
            m_ui->luminanceStackedWidget->setCurrentWidget(m_ui->measureLumPage);
            m_ui->luminanceStackedWidget->show();
            const int found
                = m_ui->cbLuminanceMeasurements->findText(QFileInfo(options->measuredLuminanceName).completeBaseName());
            m_ui->cbLuminanceMeasurements->setCurrentIndex(found < 0 ? 0 : found);
            setStandardLuminanceInComboBox(kSavedLumKey);
            break;
        }
        case DisplayProfileOptionsInfo::NativeLuminance:
            m_ui->luminanceStackedWidget->hide();
            setStandardLuminanceInComboBox(kNativeLumKey);
            break;
        case DisplayProfileOptionsInfo::SameAsWhite:
            // With luminance tied to the white, its combo and pages are locked and the box is
            // ticked. Ticking a box that was clear fires on_chkSameAsWhite_stateChanged, which
            // writes the same choice to the model again.
            m_ui->luminanceStackedWidget->setEnabled(false);
            m_ui->luminanceComboBox->setEnabled(false);
            m_ui->chkSameAsWhite->setChecked(true);
            m_ui->sameAsWhiteWidget->setEnabled(true);
            onDrawXyPlot();
            break;
        case DisplayProfileOptionsInfo::LuminanceMeasurement:
            m_ui->luminanceStackedWidget->setCurrentWidget(m_ui->fromMeasurementLumPage);
            m_ui->luminanceStackedWidget->show();
            m_luminanceMeasureMode = options->luminanceSource;
            m_ui->lblFromLumMeasurementType->setText(luminanceMatchTargetNames(false).value(m_luminanceMeasureMode));
            // True includes the "from measurement" entry, which setStandardLuminanceInComboBox
            // must find on the next line.
            rebuildLuminanceCombo(true);
            setStandardLuminanceInComboBox(kFromLumKey);
            break;
        default:
            break;
        }
    }
    m_ui->deviceStatusForLuminance->setVisible(m_measuringLuminance);

    // Contrast.
    switch (options->contrastRatioType) {
    case DisplayProfileOptionsInfo::NativeContrast:
    case DisplayProfileOptionsInfo::IccPcsBlackPoint:
        m_ui->contrastRatioStackedWidget->hide();
        break;
    case DisplayProfileOptionsInfo::CustomContrast:
        m_ui->contrastRatioBss->setData(float(options->contrastRatio));
        m_ui->contrastRatioStackedWidget->setCurrentWidget(m_ui->customRatioPage);
        m_ui->contrastRatioStackedWidget->show();
        break;
    case DisplayProfileOptionsInfo::FromPrinterProfile: {
        m_ui->contrastRatioStackedWidget->setCurrentWidget(m_ui->fromPrinterProfilePage);
        m_ui->lblExtractedContrastRatio->setText(QString::number(options->contrastRatio));
        m_ui->contrastRatioStackedWidget->show();
        // The list shows bare file names, so the stored path is reduced to one for the search. The
        // full path is kept as item data and is not compared here.
        const int found = m_ui->cbProfileContrastRatio->findText(QFileInfo(options->contrastProfilePath).fileName());
        m_ui->cbProfileContrastRatio->setCurrentIndex(found < 0 ? 0 : found);
        break;
    }
    case DisplayProfileOptionsInfo::CustomBlackPoint:
        showCustomBlackPoint();
        m_ui->contrastRatioStackedWidget->setCurrentWidget(m_ui->customBlackPointPage);
        m_ui->contrastRatioStackedWidget->show();
        break;
    case DisplayProfileOptionsInfo::MeasuredBlackPoint:
        showMeasuredBlackPoint();
        m_ui->contrastRatioStackedWidget->setCurrentWidget(m_ui->measuredBlackPointPage);
        m_ui->contrastRatioStackedWidget->show();
        break;
    default:
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Unknown contrast ratio type %1.").arg(options->contrastRatioType));
        break;
    }

    // Gamma.
    double gamma = options->gamma;
    bool gammaEnabled = true;
    if (options->gammaType == DisplayProfileOptionsInfo::StandardGamma) {
        gamma = 2.2;
    } else if (options->gammaType == DisplayProfileOptionsInfo::SrgbGamma) {
        gamma = 2.2;
        gammaEnabled = false;
    }
    // The model may have no custom primaries, in which case the editor keeps what it shows.
    if (RGBPrimaries* primaries = m_model->customPrimaries())
        m_ui->primariesWidget->setPrimaries(*primaries);
    m_ui->gammaBss->setEnabled(gammaEnabled);
    m_ui->gammaLabel->setEnabled(gammaEnabled);
    // Shown, not chosen: a loaded file's gamma is not the one the next workflow starts from.
    selectGammaKindInCombo(options->gammaType);
    m_ui->gammaBss->setData(float(gamma));
    // Written back so that the options hold the gamma on display. A file with the sRGB kind and
    // 2.4 leaves here with 2.2 in both places.
    options->gamma = gamma;

    m_ui->chkFlare->setChecked(options->flareCompensation);
    m_ui->chkAmbientLightSmartControl->setChecked(options->useCiecam02);
    // Found by the displayed name rather than by number, so the entry is right even if the type
    // numbers and the positions in the list differ.
    m_ui->cbContrastRatio->setCurrentIndex(
        m_ui->cbContrastRatio->findText(blackPointNames().value(options->contrastRatioType)));
    onDrawXyPlot();
    // Sent at the end, once the controls match the options.
    emit sgEnableWorkflowButton(eWorkflowButton(1), true);
    emit sgEnableWorkflowButton(eWorkflowButton(2), true);
}

void DisplayProfileOptionsView::onWorkflowChanged(eWorkflowType workflow)
{
    // Both lists are rebuilt before onUpdateView, which selects entries by key and can only find
    // those that belong to the new workflow.
    rebuildLuminanceCombo(false);
    rebuildWhitePointCombo(int(workflow));
    onUpdateView();
    removeMeasurementPage();
    m_measuringWhite = false;
    m_measuringLuminance = false;
    displayLog()->info(QStringLiteral("DisplayProfileOptionsView::onWorkflowChanged ==========="));
    resetDisplayMeasurementInfo();
}

// Drops the measured data in the model and takes the green mark from the measuring and profiling
// steps, whose results rested on the old targets. The mark of the settings step is left alone.
void DisplayProfileOptionsView::resetDisplayMeasurementInfo()
{
    m_model->resetDisplayMeasurementInfo();
    emit sgWorkflowStepSetGreen(eWorkflowStep(kMeasurementStep), false);
    emit sgWorkflowStepSetGreen(eWorkflowStep(kProfileStep), false);
}

// The common end of handlers that change a target. The log line names the caller, which tells from
// the log which edit threw the measurements away.
void DisplayProfileOptionsView::discardMeasurements(const QString& logLine)
{
    displayLog()->info(logLine);
    resetDisplayMeasurementInfo();
}

// --- Displays

void DisplayProfileOptionsView::on_multiDisplayWidget_displaySelected(DisplayEntry display)
{
    // The picker has written the record already; it knows whether the choice was another display.
    selectDisplay(display, m_ui->multiDisplayWidget->choiceChangedDisplay());
}

// Shared by the picker and by onMoveMainFrame. When the display is the same one, the model still
// receives the record but the page is not rebuilt.
void DisplayProfileOptionsView::selectDisplay(const DisplayEntry& display, bool another)
{
    // Stored even if the display did not change. onMoveMainFrame compares the window's screen with
    // this pointer to notice that the window has moved.
    m_measurementScreen = window()->screen();
    const bool discard = m_model->setDisplay(display, another);
    if (!another)
        return;
    // The shared selector is brought up to date before the combos and the view are refreshed, so
    // code that asks it during the refresh gets the new display.
    DisplaySelector::getInstance()->currentIndex = display.displayId;
    rebuildLuminanceCombo(false);
    // The model decides whether the change makes the readings useless; another display alone does
    // not force them to be dropped.
    if (discard) {
        displayLog()->info(QStringLiteral("DisplayProfileOptionsView::on_multiDisplayWidget_displaySelected ====="));
        resetDisplayMeasurementInfo();
    }
    onUpdateView();
}

void DisplayProfileOptionsView::on_multiDisplayWidget_noDisplaysFound()
{
    m_noDisplaysFound = true;
}

// Follows the window to another screen by selecting the display shown there. It does nothing until
// a display has been selected once, because there is no earlier screen to compare with.
void DisplayProfileOptionsView::onMoveMainFrame()
{
    QScreen* current = window()->screen();
    if (!current || !m_measurementScreen || m_measurementScreen == current)
        return;
    // The display shown on the screen the window moved to, found by its output name.
    for (const DisplayEntry& display : DisplaySelector::getInstance()->getDisplays()) {
        if (screenOfDisplay(display) == current) {
            // selectDisplay also records the new screen, so further moves on it stop at the test
            // above. If no display matches, the old screen stays recorded and the next move
            // searches again.
            selectDisplay(display, !m_model->isSelected(display));
            return;
        }
    }
}

// --- Combos

void DisplayProfileOptionsView::rebuildWhitePointCombo(int workflow)
{
    // The selection is carried over by position, not by text, so after the list changes the same
    // position may hold another entry. Code that needs a particular one selects it by key
    // afterwards.
    int index = m_ui->whitePointComboBox->currentIndex();
    m_ui->whitePointComboBox->clear();
    m_whitePointItems = whitePointChoices(
        workflow, !m_model->ambientMeasurementNames().isEmpty(), m_model->hasWhitePointMeasurement());
    for (const auto& item : qAsConst(m_whitePointItems)) {
        // "-" in the item list stands for a separator. A separator takes up a position in the
        // combo too, which keeps combo positions in step with the item list.
        if (item.second == QLatin1String("-"))
            m_ui->whitePointComboBox->insertSeparator(m_ui->whitePointComboBox->count());
        else
            m_ui->whitePointComboBox->addItem(item.second);
    }
    // A position outside the new list falls back to the first entry: position 9 in a list of 7
    // becomes 0. An empty list gets -1 on the line below.
    if (index < 0 || index >= m_ui->whitePointComboBox->count())
        index = 0;
    m_ui->whitePointComboBox->setCurrentIndex(m_ui->whitePointComboBox->count() ? index : -1);
}

// Refills the list and selects the luminance kind stored in the workflow settings, not the one in
// the options. onUpdateView corrects the selection afterwards where the options say otherwise.
void DisplayProfileOptionsView::rebuildLuminanceCombo(bool hasMeasurement)
{
    m_ui->luminanceComboBox->clear();
    m_luminanceItems = LuminanceSourceTypes::options(
        !m_model->ambientMeasurementNames().isEmpty(), hasMeasurement, WorkflowModel::getCurrentWorkflowType() == 3);
    const int stored = WorkflowSettings::instance()->lastLuminanceTypeSelected();
    int matched = -1;
    // Key 2 is the 120 cd/m2 preset, the default for a user with no stored choice. Its position is
    // noted while filling because separators shift positions away from keys.
    int position120 = -1;
    for (const auto& item : qAsConst(m_luminanceItems)) {
        if (item.second == QLatin1String("-")) {
            m_ui->luminanceComboBox->insertSeparator(m_ui->luminanceComboBox->count());
            continue;
        }
        if (item.first == stored)
            matched = m_ui->luminanceComboBox->count();
        if (item.first == 2 && position120 < 0)
            position120 = m_ui->luminanceComboBox->count();
        m_ui->luminanceComboBox->addItem(item.second);
    }
    // If a kind is stored but absent from the new list, for example 9 when no measurement is
    // offered, neither branch applies and the previous m_luminanceIndex is used again.
    if (stored == -1)
        m_luminanceIndex = position120 < 0 ? 0 : position120;
    else if (matched >= 0)
        m_luminanceIndex = matched;
    m_ui->luminanceComboBox->setCurrentIndex(m_luminanceIndex);
}

// Fills both file lists with the same names and returns how many there are. Each list goes back to
// the file used last for its purpose, or to the first entry when that file is gone; on empty lists
// nothing is selected.
int DisplayProfileOptionsView::fillMeasurementFileCombos()
{
    m_ui->cbWhitePointMeasurements->clear();
    m_ui->cbLuminanceMeasurements->clear();
    m_measurementNames = m_model->ambientMeasurementNames();
    m_ui->cbWhitePointMeasurements->addItems(m_measurementNames);
    m_ui->cbLuminanceMeasurements->addItems(m_measurementNames);
    const int white = m_ui->cbWhitePointMeasurements->findText(m_model->lastIlluminantSelectionFile());
    const int luminance = m_ui->cbLuminanceMeasurements->findText(m_model->lastLuminanceSelectionFile());
    m_ui->cbWhitePointMeasurements->setCurrentIndex(white < 0 ? 0 : white);
    m_ui->cbLuminanceMeasurements->setCurrentIndex(luminance < 0 ? 0 : luminance);
    return m_measurementNames.size();
}

// The map is walked in key order, so the modes appear sorted by their number. The handlers of
// these combos look the text up in the full table, and a text not found there counts as mode 0.
void DisplayProfileOptionsView::fillMeasurementModeCombos(bool easy)
{
    m_ui->cbMeasureModes->clear();
    m_ui->cbLumMeasureModes->clear();
    const QMap<int, QString> names = luminanceMatchTargetNames(easy);
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        m_ui->cbMeasureModes->addItem(it.value());
        m_ui->cbLumMeasureModes->addItem(it.value());
    }
    m_ui->cbMeasureModes->setCurrentIndex(0);
    m_ui->cbLumMeasureModes->setCurrentIndex(0);
}

void DisplayProfileOptionsView::fillContrastRatioCombo()
{
    m_ui->cbContrastRatio->clear();
    const QMap<int, QString> names = blackPointNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        m_ui->cbContrastRatio->addItem(it.value());
    // Goes back to the last accepted choice, which on_cbContrastRatio_activated maintains.
    m_ui->cbContrastRatio->setCurrentIndex(m_contrastIndex);
}

void DisplayProfileOptionsView::fillGammaCombo()
{
    m_ui->gammaComboBox->clear();
    const QMap<int, QString> names = standardCustomSrgbNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        m_ui->gammaComboBox->addItem(it.value());
    // Uses the gamma kind as a position, which holds as long as the keys of the name table run
    // from 0 without gaps. on_gammaBss_dataChanged relies on the same order when it selects 0 for
    // standard and 1 for custom.
    m_ui->gammaComboBox->setCurrentIndex(m_model->gammaType());
}

// Lists the stored display settings by name and applies the one used last, if it still exists.
// Filling the list can therefore change the options and put up the prompts of a file load.
void DisplayProfileOptionsView::fillPresetCombo()
{
    m_ui->presetCombobox->clear();
    const QString folder = WorkspaceUtilities::getDisplayProfileOptionsFolder();
    const QStringList files = QDir(folder).entryList(QDir::Files);
    // The test is case-sensitive and the cut removes the five characters of the suffix, so
    // "Studio.dpxf" is listed as "Studio" while "Studio.DPXF" is not listed.
    for (const QString& file : files)
        if (file.endsWith(QStringLiteral(".dpxf")))
            m_ui->presetCombobox->addItem(file.left(file.size() - 5));
    // A new user has no presets yet: the list says so instead of opening empty.
    const bool any = m_ui->presetCombobox->count() > 0;
    m_ui->presetCombobox->setEnabled(any);
    m_ui->presetCombobox->setToolTip(
        any ? QString() : tr("No display settings presets are stored. Saved display settings appear here."));
    const QString last = WorkflowSettings::instance()->lastPresetSelected();
    const int index = m_ui->presetCombobox->findText(last);
    // Not found gives -1, which leaves the combo without a selection instead of suggesting that
    // the first preset is in force.
    m_ui->presetCombobox->setCurrentIndex(index);
    if (index < 0)
        return;
    // Setting the index from code does not make a combo emit activated, so the handler has to be
    // called for the preset to be loaded.
    on_presetCombobox_activated(last);
}

// Translates a displayed text to its key, or to -1 if there is none. Separators are skipped so
// that their "-" is never taken for a choice; with two equal texts the first one wins.
int DisplayProfileOptionsView::itemKey(const Items& items, const QString& text) const
{
    for (const auto& item : items)
        if (item.second == text && item.second != QLatin1String("-"))
            return item.first;
    return -1;
}

// --- White point

void DisplayProfileOptionsView::on_whitePointComboBox_activated(const QString& text)
{
    // Positions 0 to 3 are the illuminants at the head of the list, and only these are remembered
    // in the settings. The choice itself goes by key, which does not depend on the position.
    const int index = m_ui->whitePointComboBox->currentIndex();
    if (index >= 0 && index <= 3)
        VelquorSettings::instance()->setValue(QStringLiteral("White Point Index"), index);
    const int key = itemKey(m_whitePointItems, text);
    if (key >= 0)
        setWhitePoint(key, true, true);
}

// Applies a white point kind to the model and shows its page. User choices pass true for both
// flags; applyColorSpaceWhitePoint passes false, because repeating what the options already hold
// must neither drop measurements nor touch the luminance controls.
void DisplayProfileOptionsView::setWhitePoint(int key, bool updateSameAsWhite, bool logAndReset)
{
    m_ui->deviceStatusForWhitePoint->hide();
    setMeasuringState(false);
    // A luminance measurement in progress still needs the device page, so the diagram comes back
    // only when none is running.
    if (!m_measuringLuminance)
        m_ui->deviceStackedWidget->setCurrentWidget(m_ui->shoeSolePage);
    // Choosing something else ends a white measurement. The flag must be cleared before
    // onUpdateView, because that call can come back here through onUpdateColorSpaceControls and
    // applyColorSpaceWhitePoint, and with the flag still set the two would call each other without
    // end.
    if (m_measuringWhite) {
        m_measuringWhite = false;
        rebuildLuminanceCombo(m_model->hasWhiteLuminanceMeasurement());
        onUpdateView();
    }
    if (key >= 0 && key <= 3) {
        m_model->setWhitePointCIEIlluminant(key);
        m_ui->whitePointStackedWidget->hide();
    } else if (key == 4) {
        m_model->setNativeWhitePoint();
        m_ui->whitePointStackedWidget->hide();
    } else if (key == kDaylightKey) {
        // The slider already holds the last temperature, so returning to this entry brings back
        // the user's value and not a default.
        updateWhiteFromTemperature(int(m_ui->colorTempSliderBss->data()));
        m_ui->whitePointStackedWidget->setCurrentWidget(m_ui->colorTempPage);
        m_ui->whitePointStackedWidget->show();
    } else if (key == kXyKey || key == kUvKey) {
        // Both kinds set xy first. For u'v' the call further down comes second, so that the u'v'
        // values have the last word in the model.
        m_model->setWhitePointXy(m_ui->xBss->data(), m_ui->yBss->data());
        m_ui->whitePointStackedWidget->setCurrentWidget(key == kXyKey ? m_ui->xyPage : m_ui->uvPrimePage);
        m_ui->whitePointStackedWidget->show();
        if (key == kUvKey)
            m_model->setWhitePointUv(m_ui->uBss->data(), m_ui->vBss->data());
    } else if (key == kSavedWhiteKey) {
        // With no saved files the model and the stacked page stay as they are, since there is no
        // name to build a path from.
        if (!m_measurementNames.isEmpty()) {
            m_ui->whitePointStackedWidget->setCurrentWidget(m_ui->measureWhitePage);
            m_ui->whitePointStackedWidget->show();
            m_model->setWhitePointFromFile(m_ui->cbWhitePointMeasurements->currentText() + QStringLiteral(".cxf"));
        }
    } else if (key == kMeasureWhiteKey) {
        // Taken before the activated handler sets a measuring target in the model, so onCancelled
        // can go back to the earlier kind.
        m_previousWhitePointType = m_model->whitePointType();
        m_measuringWhite = true;
        m_ui->whitePointStackedWidget->setCurrentWidget(m_ui->takeMeasurementPage);
        m_ui->whitePointStackedWidget->show();
        m_ui->cbMeasureModes->setCurrentIndex(0);
        m_ui->deviceStatusForWhitePoint->show();
        on_cbMeasureModes_activated(m_ui->cbMeasureModes->itemText(0));
        // Leaves early because nothing has been measured yet. Existing measurements are dropped
        // and the diagram redrawn only once a reading is kept, so a cancelled attempt costs
        // nothing.
        return;
    } else if (key == kFromWhiteKey) {
        m_model->setWhitePointType(DisplayProfileOptionsInfo::WhiteMeasurement);
        m_ui->whitePointStackedWidget->setCurrentWidget(m_ui->fromMeasurementPage);
        m_ui->whitePointStackedWidget->show();
        m_ui->lblFromMeasurementType->setText(luminanceMatchTargetNames(false).value(m_whiteMeasureMode));
    } else {
        m_ui->whitePointStackedWidget->hide();
    }
    if (logAndReset)
        discardMeasurements(QStringLiteral("DisplayProfileOptionsView::setWhitePoint ===="));
    if (updateSameAsWhite)
        updateSameAsWhiteWidget(key);
    onDrawXyPlot();
}

// Selects the entry for a key without applying it: setting the index from code emits no activated
// signal, so setWhitePoint is not run. A key that is not in the list selects the first entry.
void DisplayProfileOptionsView::setStandardWhiteInComboBox(int key)
{
    int index = 0;
    for (const auto& item : qAsConst(m_whitePointItems)) {
        if (item.first == key) {
            const int found = m_ui->whitePointComboBox->findText(item.second);
            index = found < 0 ? 0 : found;
            break;
        }
    }
    if (m_ui->whitePointComboBox->count())
        m_ui->whitePointComboBox->setCurrentIndex(index);
}

// Stores the chromaticity and then the temperature; the order leaves the temperature as the
// model's last word on the white. If the conversion does not return exactly two numbers, xy stays
// as it was and the temperature is stored all the same.
void DisplayProfileOptionsView::updateWhiteFromTemperature(int kelvin)
{
    const QList<double> xy = KaleonUtilities::convertColorTempTo_xy(kelvin);
    if (xy.size() == 2)
        m_model->setWhitePointXy(xy[0], xy[1]);
    m_model->setWhitePointTemp(kelvin);
    onDrawXyPlot();
}

void DisplayProfileOptionsView::on_colorTempSliderBss_dataChanged(float value)
{
    // Cut to whole kelvin, so 6500.7 is stored as 6500.
    updateWhiteFromTemperature(int(value));
    discardMeasurements(QStringLiteral("DisplayProfileOptionsView::on_colorTempSliderBss_dataChanged ======"));
}

void DisplayProfileOptionsView::on_xBss_dataChanged(float value)
{
    // The coordinate that did not move is read from the model, which holds it as a double. Reading
    // it from the other slider would pass it through a float on each drag; the slider serves when
    // the model has no white.
    const QList<double> white = m_model->whitePointYxy();
    m_model->setWhitePointXy(value, white.size() == 3 ? white[2] : double(m_ui->yBss->data()));
    updateWhiteXy();
}

void DisplayProfileOptionsView::on_yBss_dataChanged(float value)
{
    const QList<double> white = m_model->whitePointYxy();
    m_model->setWhitePointXy(white.size() == 3 ? white[1] : double(m_ui->xBss->data()), value);
    updateWhiteXy();
}

// Common end of the x and y handlers: redraw with the new point, then drop the measurements made
// for the old one.
void DisplayProfileOptionsView::updateWhiteXy()
{
    onDrawXyPlot();
    discardMeasurements(QStringLiteral("DisplayProfileOptionsView::updateWhiteXy ======"));
}

void DisplayProfileOptionsView::on_uBss_dataChanged(float)
{
    updateWhiteUv();
}

void DisplayProfileOptionsView::on_vBss_dataChanged(float)
{
    updateWhiteUv();
}

// Reads both sliders, so it serves a change of either one and the handlers can ignore the value
// they are given.
void DisplayProfileOptionsView::updateWhiteUv()
{
    m_model->setWhitePointUv(m_ui->uBss->data(), m_ui->vBss->data());
    onDrawXyPlot();
    discardMeasurements(QStringLiteral("DisplayProfileOptionsView::updateWhiteUv ======"));
}

// Puts the measured chromaticity into the model before redrawing, because the plot reads its point
// from the options and not from the arguments.
void DisplayProfileOptionsView::onWhitePointMeasured(double x, double y)
{
    m_model->setWhitePointXy(x, y);
    onDrawXyPlot();
}

void DisplayProfileOptionsView::onLuminanceMeasured(double)
{
    onDrawXyPlot();
}

// Redraws the diagram from the options, first the luminance and then the white point. It writes
// nothing to the model, so it may be called after any change, and repeated calls do no harm.
void DisplayProfileOptionsView::onDrawXyPlot()
{
    DisplayProfileOptionsInfo* options = m_model->options();
    ChromaticityWidget* diagram = m_ui->chromaticityWidget;
    // The order sets the priority: native luminance has no number to show, a known ambient level
    // comes next together with the target, and otherwise the target stands alone.
    if (options->isNativeLuminance())
        diagram->setNativeLuminance();
    else if (options->ambientLux > 0)
        diagram->setIlluminance(options->ambientLux, int(options->luminance));
    else
        diagram->setLuminance(int(options->luminance));
    // A measured white is taken from the reading itself. Each pointer in the condition is tested
    // before the next step uses it, so a reading without a Yxy value leaves the diagram's point
    // where it was.
    if (options->whitePointType() == DisplayProfileOptionsInfo::WhiteMeasurement) {
        double Y = 0, x = 0, y = 0;
        ZVCT::ColorValue* found = nullptr;
        ZVCT::YxyColorValue* yxy = nullptr;
        if (m_model->whitePointMeasurement().colorValue(kZVColorSpaceYxy, found) && found && found->toYxy(yxy) && yxy) {
            Y = yxy->Y();
            x = yxy->x();
            y = yxy->y();
            Q_UNUSED(Y);
            diagram->setWhitePoint(x, y, Qt::black);
        }
    } else if (options->isNativeWhitePoint()) {
        // A native white has no target coordinates, so only the text changes and no point is
        // placed.
        diagram->updateWhitePointText();
    } else {
        const QList<double> white = options->getWhitePointYxy();
        if (white.size() == 3)
            diagram->setWhitePoint(white[1], white[2], Qt::black);
    }
}

// --- Luminance

void DisplayProfileOptionsView::on_luminanceComboBox_activated(const QString& text)
{
    // A text without a key, such as a separator, ends here and neither the model nor the stored
    // settings change.
    const int key = itemKey(m_luminanceItems, text);
    if (key < 0)
        return;
    handleLuminanceSelection(key, true);
    WorkflowSettings* settings = WorkflowSettings::instance();
    // Stored after the choice has been applied, since the value and the source are read back from
    // the model and would otherwise be those of the previous choice.
    settings->setLastLuminanceValue(m_model->luminance());
    settings->setLastLuminanceTypeSelected(key);
    settings->setLastLuminanceSourceSelected(m_model->luminanceType());
}

// The luminance counterpart of setWhitePoint: ends a running measurement, writes the kind to the
// model, shows the page for it, then redraws and checks for the high-luminance warning.
void DisplayProfileOptionsView::handleLuminanceSelection(int key, bool logAndReset)
{
    m_ui->deviceStatusForLuminance->hide();
    m_ui->sameAsWhiteWidget->show();
    setMeasuringState(false);
    // As with the white point, the diagram comes back only if the other measurement does not need
    // the device page.
    if (!m_measuringWhite)
        m_ui->deviceStackedWidget->setCurrentWidget(m_ui->shoeSolePage);
    if (m_measuringLuminance) {
        // Cleared before onUpdateView so that the refresh takes the branch for the stored
        // luminance and not the one that shows the measuring panel. The white point list is
        // rebuilt because its "Measure" entry may have been removed while the instrument was
        // offline.
        m_measuringLuminance = false;
        rebuildWhitePointCombo(WorkflowModel::getCurrentWorkflowType());
        onUpdateView();
    }
    if (key == kNativeLumKey) {
        // A fixed black point needs a fixed white luminance, so native is refused while one is in
        // use. The combo returns to the last accepted entry in m_luminanceIndex.
        // on_cbContrastRatio_activated enforces the same rule from the other side.
        if (m_model->usesBlackPointLuminance()) {
            PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
                tr("To select Native luminance, \nyou cannot have a contrast ratio with a fixed black point."));
            m_ui->luminanceComboBox->setCurrentIndex(m_luminanceIndex);
            return;
        }
        m_model->setNativeLuminance();
        m_ui->luminanceStackedWidget->hide();
    } else if (key == kCustomLumKey) {
        m_model->setCustomLuminance(int(m_ui->luminanceSliderBss->data()));
        m_ui->luminanceStackedWidget->setCurrentWidget(m_ui->manualLumPage);
        m_ui->luminanceStackedWidget->show();
    } else if (key == kSavedLumKey) {
        m_ui->luminanceStackedWidget->setCurrentWidget(m_ui->measureLumPage);
        m_ui->luminanceStackedWidget->show();
        // The file name is put together from the list entry and ".cxf", so an entry "Lamp" is read
        // from "Lamp.cxf". With no files the page opens but the model stays unchanged.
        if (!m_measurementNames.isEmpty())
            m_model->setLuminanceFromFile(m_ui->cbLuminanceMeasurements->currentText() + QStringLiteral(".cxf"),
                DisplayProfileOptionsInfo::SavedLuminanceMeasurement);
    } else if (key == kMeasureLumKey) {
        // Must be read before the next line overwrites the kind in the model, or a cancelled
        // measurement would have nothing to return to.
        m_previousLuminanceType = m_model->luminanceType();
        m_model->setLuminanceType(DisplayProfileOptionsInfo::SavedLuminanceMeasurement);
        m_measuringLuminance = true;
        m_ui->luminanceStackedWidget->setCurrentWidget(m_ui->takeLumMeasurementPage);
        m_ui->cbLumMeasureModes->setCurrentIndex(0);
        m_ui->luminanceStackedWidget->show();
        m_ui->deviceStatusForLuminance->show();
        on_cbLumMeasureModes_activated(m_ui->cbLumMeasureModes->itemText(0));
        // Skips the steps below while the reading is pending. m_luminanceIndex keeps pointing at
        // the last finished choice, and measurements are not dropped for an attempt that may be
        // cancelled.
        return;
    } else if (key == kFromLumKey) {
        m_model->setLuminanceType(DisplayProfileOptionsInfo::LuminanceMeasurement);
        m_ui->luminanceStackedWidget->setCurrentWidget(m_ui->fromMeasurementLumPage);
        m_ui->luminanceStackedWidget->show();
        m_ui->lblFromLumMeasurementType->setText(luminanceMatchTargetNames(false).value(m_luminanceMeasureMode));
    } else if (key >= 0 && key <= 4) {
        m_model->setLuminancePreset(key);
        m_ui->luminanceStackedWidget->hide();
    } else {
        m_ui->luminanceStackedWidget->hide();
    }
    // Records the entry as accepted. The refused native choice above returns before this line,
    // which is what makes its rollback work.
    m_luminanceIndex = m_ui->luminanceComboBox->currentIndex();
    onDrawXyPlot();
    if (logAndReset)
        discardMeasurements(QStringLiteral("DisplayProfileOptionsView::handleLuminanceSelection ======"));
    showHighLuminanceWarning(key);
}

// Native is left out because it sets no target to compare. The value is cut to a whole number
// first, so 120.9 counts as 120 and gives no warning while 121 does.
void DisplayProfileOptionsView::showHighLuminanceWarning(int key)
{
    // Above 120 cd/m2 a screen-protected panel may become unstable after calibration.
    m_ui->luminanceWarningWidget->setVisible(key != kNativeLumKey
        && Customization::getInstance()->isScreenProtectionActive() && int(m_model->luminance()) > 120);
}

// Shows the entry for a key without applying it. The position is also stored in m_luminanceIndex,
// so a later refused choice goes back to what the refresh displayed; an unknown key selects the
// first entry.
void DisplayProfileOptionsView::setStandardLuminanceInComboBox(int key)
{
    int index = 0;
    for (const auto& item : qAsConst(m_luminanceItems)) {
        if (item.first == key) {
            const int found = m_ui->luminanceComboBox->findText(item.second);
            index = found < 0 ? 0 : found;
            break;
        }
    }
    m_ui->luminanceComboBox->setCurrentIndex(index);
    m_luminanceIndex = index;
    onDrawXyPlot();
    showHighLuminanceWarning(key);
}

void DisplayProfileOptionsView::on_luminanceSliderBss_dataChanged(float value)
{
    // The handler reads the slider itself, so only the key is passed on. It also brings the model
    // to the custom kind if another was active.
    handleLuminanceSelection(kCustomLumKey, false);
    WorkflowSettings::instance()->setLastLuminanceValue(int(value));
    onDrawXyPlot();
}

// The text comes from the luminance combo whichever list is passed in, so the result is meaningful
// for m_luminanceItems only.
int DisplayProfileOptionsView::currentKey(const Items& items, int index) const
{
    return itemKey(items, m_ui->luminanceComboBox->itemText(index));
}

// Runs when the user clicks the box, when onUpdateView ticks it, and when other slots call it to
// apply the present state again after the white has changed. Clearing the box returns to whatever
// the luminance combo shows.
void DisplayProfileOptionsView::on_chkSameAsWhite_stateChanged(int state)
{
    if (state == Qt::Checked)
        m_model->setLuminanceSameAsWhite();
    else
        handleLuminanceSelection(currentKey(m_luminanceItems, m_ui->luminanceComboBox->currentIndex()), true);
    // Set after the choice has been applied: with the box ticked, the combo and its pages stay
    // locked because their value has no effect.
    m_ui->luminanceComboBox->setEnabled(state != Qt::Checked);
    m_ui->luminanceStackedWidget->setEnabled(state != Qt::Checked);
}

// Luminance can follow the white only when the white comes from a measurement, which carries a
// luminance of its own. For other kinds the box is locked and the luminance controls are released.
void DisplayProfileOptionsView::updateSameAsWhiteWidget(int whiteKey)
{
    if (whiteKey == kSavedWhiteKey || whiteKey == kFromWhiteKey) {
        m_ui->sameAsWhiteWidget->setEnabled(true);
        on_chkSameAsWhite_stateChanged(m_ui->chkSameAsWhite->checkState());
        return;
    }
    // A white measurement has just been started; its result decides later, in the slots that keep
    // or save it.
    if (whiteKey == kMeasureWhiteKey)
        return;
    const int key = currentKey(m_luminanceItems, m_ui->luminanceComboBox->currentIndex());
    // Applies the combo's luminance again, since the model may still be following the white that
    // was just replaced. The "Measure" entry is left out because applying it would start a
    // measurement.
    if (key != kMeasureLumKey && key >= 0)
        handleLuminanceSelection(key, false);
    m_ui->sameAsWhiteWidget->setEnabled(false);
    m_ui->luminanceComboBox->setEnabled(true);
    m_ui->luminanceStackedWidget->setEnabled(true);
}

void DisplayProfileOptionsView::onUpdateLuminanceComboBox(bool hasMeasurement)
{
    rebuildLuminanceCombo(hasMeasurement);
}

void DisplayProfileOptionsView::onUpdateWhitePoints(eWorkflowType workflow)
{
    // The list depends on the workflow given with the signal, which is used here in place of the
    // current type.
    rebuildWhitePointCombo(int(workflow));
}

// --- Contrast

void DisplayProfileOptionsView::on_cbContrastRatio_activated(const QString& text)
{
    // Refusals and unknown choices are thrown to a single handler at the end, which shows the
    // message and puts the combo back to the last accepted entry.
    try {
        // A text that is not in the table keeps key 0 and is treated as native contrast.
        int key = 0;
        const QMap<int, QString> names = blackPointNames();
        for (auto it = names.cbegin(); it != names.cend(); ++it) {
            if (it.value() == text) {
                key = it.key();
                break;
            }
        }
        switch (key) {
        case 0:
            m_model->setNativeContrast();
            m_ui->contrastRatioStackedWidget->hide();
            break;
        case 1:
            m_model->setCustomContrastRatio(int(m_ui->contrastRatioBss->data()));
            m_ui->contrastRatioStackedWidget->setCurrentWidget(m_ui->customRatioPage);
            m_ui->contrastRatioStackedWidget->show();
            break;
        case 2:
            m_model->setPcsBlackPointContrast();
            m_ui->contrastRatioStackedWidget->hide();
            break;
        case 3:
            // Returns false when there are no printer profiles or no ratio can be calculated; the
            // combo then goes back to its first entry.
            if (fillProfileContrastRatioComboBox()) {
                m_ui->contrastRatioStackedWidget->setCurrentWidget(m_ui->fromPrinterProfilePage);
                m_ui->contrastRatioStackedWidget->show();
            } else {
                m_ui->cbContrastRatio->setCurrentIndex(0);
            }
            break;
        case 4:
        case 5:
            // Both fixed black points need a known white luminance. A ratio is white over black,
            // so 120 cd/m2 over 0.3 gives 400, while a native white offers no number to divide.
            if (m_model->isNativeLuminance())
                throw Exception(tr("To select a fixed black point, \nyou must also select a fixed white point (white "
                                   "luminance cannot be Native)."));
            if (key == 4) {
                updateCustomBlackLuminance();
                m_ui->contrastRatioStackedWidget->setCurrentWidget(m_ui->customBlackPointPage);
                m_ui->contrastRatioStackedWidget->show();
            } else {
                m_ui->contrastRatioStackedWidget->hide();
                // A measured black point stores nothing yet. The reading comes back through
                // onKeepMeasuredBlackLuminance, which writes the value to the model.
                showMeasurementPage(&m_blackLuminanceDelegate, 1);
            }
            break;
        default:
            throw Exception(tr("Internal error: Unrecognized contrast ratio."));
        }
        // Reached only when nothing was thrown, so m_contrastIndex always names a choice that went
        // through and is fit to return to.
        m_contrastIndex = m_ui->cbContrastRatio->currentIndex();
    } catch (const std::exception& error) {
        PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical,
            Customization::getInstance()->applicationName(), QString::fromStdString(error.what()), QMessageBox::Ok,
            QMessageBox::NoButton);
        m_ui->cbContrastRatio->setCurrentIndex(m_contrastIndex);
    }
}

void DisplayProfileOptionsView::on_contrastRatioBss_dataChanged(float value)
{
    m_model->setCustomContrastRatio(int(value));
}

// Lists the printer profiles and takes the contrast from one of them. A false result tells the
// caller not to show the page, and the list may then be empty or already filled.
bool DisplayProfileOptionsView::fillProfileContrastRatioComboBox()
{
    m_ui->cbProfileContrastRatio->clear();
    const QMap<QString, QFileInfo>& profiles = m_model->printerProfiles();
    if (profiles.isEmpty())
        return false;
    // The name is what the user sees; the path goes along as item data, which
    // on_cbProfileContrastRatio_activated uses to find the file.
    for (const QFileInfo& info : profiles)
        m_ui->cbProfileContrastRatio->addItem(info.fileName(), WorkspaceUtilities::getCanonicalNativePath(info));
    QString path = m_model->contrastProfilePath();
    int index = 0;
    if (!path.isEmpty()) {
        const int found = m_ui->cbProfileContrastRatio->findText(QFileInfo(path).fileName());
        index = found < 0 ? 0 : found;
    } else {
        // The map's first entry is also the first one added to the combo, since both follow key
        // order, so index 0 and this path name the same profile.
        path = profiles.first().absoluteFilePath();
    }
    if (!m_model->setContrastFromProfile(path)) {
        PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
            tr("Could not calculate contrast ratio from profile: %1").arg(path));
        return false;
    }
    m_ui->cbProfileContrastRatio->setCurrentIndex(index);
    return true;
}

void DisplayProfileOptionsView::on_cbProfileContrastRatio_activated(int index)
{
    const QString path = m_ui->cbProfileContrastRatio->itemData(index).toString();
    if (!m_model->setContrastFromProfile(path))
        PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
            tr("Could not calculate contrast ratio from profile: %1").arg(path));
}

void DisplayProfileOptionsView::showCustomBlackPoint()
{
    // Formatted with a point and three decimals, so 0.5 appears as "0.500". The field is parsed in
    // the C locale as well, so the text written here can be read back under any system language.
    m_ui->edCustomBlackPointLum->setText(QString::number(m_model->customBlackLuminance(), 'f', 3));
}

void DisplayProfileOptionsView::showMeasuredBlackPoint()
{
    // Padded to six characters, so 0.25 reads " 0.250 cd/m" followed by the superscript two. That
    // character is added by its code point, which keeps it out of the translated text.
    m_ui->lblMeasuredBlackPointLuminance->setText(
        tr("%1 cd/m").arg(m_model->measuredBlackLuminance(), 6, 'f', 3) + QString(QChar(0x00B2)));
}

// Checks the typed black level and stores it only if it is a number in range. An empty field
// brings back the stored value without a message; other bad input brings it back after a warning.
void DisplayProfileOptionsView::updateCustomBlackLuminance()
{
    const QString text = m_ui->edCustomBlackPointLum->text();
    QString message;
    if (text.isEmpty()) {
        showCustomBlackPoint();
        return;
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok) {
        message = tr("Input is not a valid floating-point number: %1").arg(text);
    } else {
        // Written as a negated range so that NaN is refused too: any comparison with NaN is false,
        // while "below 0.3 or above 10" would let it through. The limits themselves are accepted,
        // so 0.3 passes and 0.29 does not.
        if (!(value >= 0.3 && value <= 10.0))
            message = tr("Black luminance must be between %1 and %2.").arg(0.3).arg(10);
    }
    if (!message.isEmpty()) {
        PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(), message);
        showCustomBlackPoint();
        return;
    }
    m_model->setCustomBlackLuminance(value);
}

void DisplayProfileOptionsView::on_edCustomBlackPointLum_returnPressed()
{
    // Return makes a line edit emit returnPressed and then editingFinished. The flag lets the
    // second signal pass without a check, so one key press does not validate the same text twice.
    m_returnPressed = true;
    updateCustomBlackLuminance();
}

void DisplayProfileOptionsView::on_edCustomBlackPointLum_editingFinished()
{
    if (m_returnPressed) {
        m_returnPressed = false;
        return;
    }
    updateCustomBlackLuminance();
}

// Connected to clicked, which only a user action emits. onUpdateView can therefore set the box
// from the options without dropping measurements.
void DisplayProfileOptionsView::on_chkFlare_clicked(bool checked)
{
    m_model->setMeasureFlare(checked);
    discardMeasurements(QStringLiteral("DisplayProfileOptionsView::on_chkFlare_clicked ====="));
}

void DisplayProfileOptionsView::on_chkAmbientLightSmartControl_clicked(bool checked)
{
    m_model->setAmbientLightSmartControl(checked);
    discardMeasurements(QStringLiteral("DisplayProfileOptionsView::on_chkAmbientLightSmartControl_clicked ====="));
}

void DisplayProfileOptionsView::on_chkWarmupMessage_clicked(bool checked)
{
    // The box means "do not show", so visibility is the opposite of its state. The constructor
    // reads the same setting the next time.
    m_ui->warmupMessageWidget->setVisible(!checked);
    VelquorSettings::instance()->setValue(QStringLiteral("HideWarmupMessage"), checked);
}

// --- Gamma, colour space and presets

void DisplayProfileOptionsView::selectGammaKindInCombo(int type)
{
    // Changes the shown entry only. The slot for a user's choice is not run, so the model's gamma
    // kind is not written.
    m_ui->gammaComboBox->setCurrentIndex(m_ui->gammaComboBox->findText(standardCustomSrgbNames().value(type)));
}

void DisplayProfileOptionsView::on_gammaComboBox_activated(const QString& text)
{
    m_model->setGammaType(text);
    const bool srgb = text.contains(QLatin1String("sRGB"), Qt::CaseInsensitive);
    // Standard and sRGB take their number from the current colour space. An empty name means that
    // the space supplies none, and the slider and the model then keep the present value.
    if (srgb || text == tr("Standard (default)")) {
        QString name;
        double value = 0;
        m_model->colorSpaceGamma(name, value);
        if (!name.isEmpty()) {
            m_ui->gammaBss->setData(float(value));
            m_model->setGammaValue(value);
        }
    }
    // sRGB is a fixed curve, so the slider is locked for it; the other kinds leave it free.
    m_ui->gammaBss->setEnabled(!srgb);
}

// Keeps the kind in step with the slider. Moving from 2.2 to 2.21 under the standard kind switches
// to custom, and returning to exactly 2.2 under custom switches back. The sRGB kind is not changed
// here.
void DisplayProfileOptionsView::on_gammaBss_dataChanged(float value)
{
    if (value != kStandardGamma && m_model->gammaType() == DisplayProfileOptionsInfo::StandardGamma) {
        m_ui->gammaComboBox->setCurrentIndex(1);
        // Called by hand because setting the index does not emit activated. The text must equal
        // the translated entry, since the model and the handler tell the kinds apart by it.
        on_gammaComboBox_activated(tr("Custom"));
    } else if (value == kStandardGamma && m_model->gammaType() == DisplayProfileOptionsInfo::CustomGamma) {
        m_ui->gammaComboBox->setCurrentIndex(0);
        on_gammaComboBox_activated(tr("Standard (default)"));
    }
    // Stored last because the handler called above may just have written the colour space's own
    // gamma to the model; the slider's value is the one that has to remain.
    m_model->setGammaValue(double(value));
}

void DisplayProfileOptionsView::on_presetCombobox_activated(const QString& name)
{
    // Remembered before loading, so fillPresetCombo offers the same preset at the next showing.
    WorkflowSettings::instance()->setLastPresetSelected(name);
    onDisplayProfileOptionsDropped(
        WorkspaceUtilities::getDisplayProfileOptionsFolder() + name + QStringLiteral(".dpxf"));
}

// Brings the combo, the sliders and the model's white into line with the options for the kinds a
// colour space can dictate, which are an xy point and a CIE illuminant. It runs on each controls
// update, so it must not count as an edit.
void DisplayProfileOptionsView::applyColorSpaceWhitePoint()
{
    DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    switch (options->whitePointType()) {
    case DisplayProfileOptionsInfo::CustomXy: {
        const QList<double> white = options->getWhitePointYxy();
        setStandardWhiteInComboBox(kXyKey);
        // The sliders must be set before setWhitePoint, because for the xy kind that method reads
        // the coordinates from them and writes them to the model.
        if (white.size() == 3) {
            m_ui->xBss->setData(float(white[1]));
            m_ui->yBss->setData(float(white[2]));
        }
        setWhitePoint(kXyKey, false, false);
        break;
    }
    case DisplayProfileOptionsInfo::StandardIlluminant:
        applyStandardIlluminant(options->illuminantIndex());
        break;
    case DisplayProfileOptionsInfo::Daylight:
    case DisplayProfileOptionsInfo::CustomUpVp:
    case DisplayProfileOptionsInfo::NativeWhite:
    case DisplayProfileOptionsInfo::SavedWhiteMeasurement:
    case DisplayProfileOptionsInfo::WhiteMeasurement:
        // No white of a colour space to apply: the page shows these kinds as they are.
        break;
    default:
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown white point type."));
        break;
    }
}

void DisplayProfileOptionsView::applyStandardIlluminant(int index)
{
    if (index < 0 || index > 3)
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown CIE illuminant."));
    // The illuminant index doubles as the combo key, 0 to 3, so the same number selects the entry
    // and applies the white.
    setStandardWhiteInComboBox(index);
    setWhitePoint(index, false, false);
}

// Applies a newly chosen colour space: the model's options first, then the gamma controls, the
// primaries and finally the diagram with its white point. Projector workflows 2 and 4 and editions
// without hardware calibration take no part.
void DisplayProfileOptionsView::on_primariesWidget_sgUseCustomColorSpace(bool isCustom)
{
    Customization* edition = Customization::getInstance();
    const int workflow = WorkflowModel::getCurrentWorkflowType();
    if (!edition->isHardwareCalibrationDefault() || workflow == 2 || workflow == 4)
        return;
    // The diagram's switch below announces itself and comes back here; one pass is enough.
    if (m_inCustomColorSpace)
        return;
    // Raised for the whole pass and lowered at its end. A return added in between would have to
    // lower it too, or later colour space changes would be ignored.
    m_inCustomColorSpace = true;
    ++m_customColorSpacePasses;
    edition->setUseCustomColorSpace(isCustom);
    const int id = m_ui->primariesWidget->currentColorSpace;
    DisplayProfileOptionsInfo* options = m_model->options();
    m_model->applyColorSpace(id);
    // Space 6 leaves the white to the display. This follows applyColorSpace so that the white set
    // there does not replace it.
    if (id == 6)
        options->setWhitePointType(DisplayProfileOptionsInfo::NativeWhite);

    // Read back from the options because applyColorSpace may have changed the gamma along with the
    // primaries.
    const QString gammaName = standardCustomSrgbNames().value(options->gammaType);
    m_ui->gammaBss->setEnabled(!gammaName.contains(QLatin1String("sRGB"), Qt::CaseInsensitive));
    const int gammaIndex = m_ui->gammaComboBox->findText(gammaName);
    if (gammaIndex >= 0)
        m_ui->gammaComboBox->setCurrentIndex(gammaIndex);
    m_ui->gammaBss->setData(float(options->gamma));

    // Custom kinds use what the editor shows; a read that fails falls back to the nominal set.
    const bool custom = id == 7 || id == 8;
    // Filled as x and y of red, then green, then blue, the order in which setCustomPrimaries takes
    // them.
    double p[6] = { 0, 0, 0, 0, 0, 0 };
    bool have = false;
    if (custom) {
        // The reads stop at the first failure, and nothing is stored unless all three succeed, so
        // the options keep a complete set.
        have = m_ui->primariesWidget->getRedPrimary(p[0], p[1]) && m_ui->primariesWidget->getGreenPrimary(p[2], p[3])
            && m_ui->primariesWidget->getBluePrimary(p[4], p[5]);
        if (have) {
            options->setRedPrimary(p[0], p[1]);
            options->setGreenPrimary(p[2], p[3]);
            options->setBluePrimary(p[4], p[5]);
        }
        // Space 8 is edited in u'v' and 7 in xy, and the diagram should use the same coordinates.
        // The button is touched only when it differs, which avoids a needless round of signals.
        const bool wantUv = id == 8;
        if (m_ui->chromaticityWidget->btnUPrimeVPrime->isChecked() != wantUv) {
            if (wantUv)
                m_ui->chromaticityWidget->btnUPrimeVPrime->setChecked(true);
            else
                m_ui->chromaticityWidget->btnXYZ->setChecked(true);
        }
    }
    if (!have) {
        // Spaces 9 and 10 draw the primaries held in the options. The rest use nominal values, and
        // a custom space that could not be read is looked up as id 0.
        if (id == 9 || id == 10) {
            options->getRedPrimary(p[0], p[1]);
            options->getGreenPrimary(p[2], p[3]);
            options->getBluePrimary(p[4], p[5]);
            have = true;
        } else {
            have = nominalPrimaries(custom ? 0 : id, p);
        }
    }
    if (have) {
        m_ui->chromaticityWidget->setCustomPrimaries(p[0], p[1], p[2], p[3], p[4], p[5]);
        // A native white has no coordinates to mark, so only the triangle is drawn.
        if (!options->isNativeWhitePoint()) {
            const QList<double> white = options->getWhitePointYxy();
            if (white.size() == 3)
                m_ui->chromaticityWidget->setWhitePoint(white[1], white[2], Qt::black);
            else
                displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to set whitepoint."));
        }
    }
    m_inCustomColorSpace = false;
}

void DisplayProfileOptionsView::onShoeSoleViewChanged(bool isUPrimeVPrime)
{
    // Follows the diagram's coordinate buttons by switching between the two custom spaces, 7 for
    // xy and 8 for u'v'. In any other space, or when space and view already agree, nothing
    // happens, which also ends the round started by the colour space slot.
    const int current = m_ui->primariesWidget->currentColorSpace;
    if (current == 7 && isUPrimeVPrime)
        m_ui->primariesWidget->selectColorSpace(8);
    else if (current == 8 && !isUPrimeVPrime)
        m_ui->primariesWidget->selectColorSpace(7);
    else
        return;
    if (RGBPrimaries* primaries = m_model->customPrimaries()) {
        // A new object tagged with the newly selected space carries the same coordinates to the
        // editor, so the model's own primaries are not altered by a change of view.
        RGBPrimaries shown(m_ui->primariesWidget->currentColorSpace);
        double red[2] = { 0, 0 }, green[2] = { 0, 0 }, blue[2] = { 0, 0 };
        if (primaries->customPrimaries(red, green, blue))
            shown.setCustomPrimaries(red[0], red[1], green[0], green[1], blue[0], blue[1]);
        m_ui->primariesWidget->setPrimaries(shown);
    }
}

// --- Single measurements

void DisplayProfileOptionsView::setMeasuringState(bool measuring)
{
    // Locks the controls that would change targets during a reading and announces the state. Calls
    // are not counted: the last one decides, so a single false releases the controls after several
    // trues. The casts give the mixed pointers the one type the list needs.
    for (QWidget* control :
        { static_cast<QWidget*>(m_ui->whitePointComboBox), static_cast<QWidget*>(m_ui->luminanceComboBox),
            static_cast<QWidget*>(m_ui->contrastRatioWidget), static_cast<QWidget*>(m_ui->chkFlare),
            static_cast<QWidget*>(m_ui->lblFlare), static_cast<QWidget*>(m_ui->chkAmbientLightSmartControl),
            static_cast<QWidget*>(m_ui->lblAmbientLightSmartControl), static_cast<QWidget*>(m_ui->gammaWidget) })
        control->setEnabled(!measuring);
    emit sgMeasurementInProgress(measuring);
}

// Cuts the page's signals but leaves the page alive. Slots that may be running because of the page
// can therefore detach from it without deleting the object whose signal is being handled; the flag
// makes repeated calls harmless.
void DisplayProfileOptionsView::disconnectMeasurementPage()
{
    if (!m_measurementPage || !m_pageConnected)
        return;
    disconnect(m_measurementPage, &DeviceDisplayMeasurementBase::sgSavedMeasurements, this,
        &DisplayProfileOptionsView::onSavedMeasurements);
    disconnect(
        m_measurementPage, &DeviceDisplayMeasurementBase::sgCancelled, this, &DisplayProfileOptionsView::onCancelled);
    disconnect(m_measurementPage, &DeviceDisplayMeasurementBase::sgDeviceOnline, this,
        &DisplayProfileOptionsView::onDeviceOnline);
    m_pageConnected = false;
}

// Takes down the device page in the order that keeps Qt's ownership right: signals off, status
// panel back to the page, instrument released, page deleted, pointer cleared. Without a page it
// does nothing.
void DisplayProfileOptionsView::removeMeasurementPage()
{
    if (!m_measurementPage)
        return;
    disconnectMeasurementPage();
    if (DeviceStatusControlBase* panel = m_measurementPage->deviceStatusControl()) {
        // The panel may sit in either status area, and an area has no layout until a panel was
        // first put there, so both are tried with a test for null.
        m_ui->deviceStatusForWhitePoint->layout() ? m_ui->deviceStatusForWhitePoint->layout()->removeWidget(panel)
                                                  : void();
        m_ui->deviceStatusForLuminance->layout() ? m_ui->deviceStatusForLuminance->layout()->removeWidget(panel)
                                                 : void();
        panel->hide();
        // Makes the panel a child of the page again, so deleting the page deletes it as well
        // instead of leaving it behind in the status area.
        panel->setParent(m_measurementPage);
    }
    m_measurementPage->disconnectDevice();
    delete m_measurementPage;
    m_measurementPage = nullptr;
}

// Replaces any earlier device page with one for the given delegate and mode. The caller sets the
// measuring flags beforehand; this method handles only the controls, the page and the status
// panel.
void DisplayProfileOptionsView::showMeasurementPage(DisplayPatchMeasureDelegate* delegate, int mode)
{
    m_ui->sameAsWhiteWidget->hide();
    setMeasuringState(true);
    m_ui->deviceStackedWidget->setCurrentWidget(m_ui->devicePage);
    // The old page goes first, so two pages never hold the instrument or the grid cell at once.
    removeMeasurementPage();
    m_measurementPage
        = DeviceDisplayMeasurementBase::create(delegate, m_deviceSettings->defaultDisplayDeviceType(), mode);
    // When no page can be made for the default device, the controls are released again so that the
    // user is not left with a locked form.
    if (!m_measurementPage) {
        setMeasuringState(false);
        return;
    }
    connect(m_measurementPage, &DeviceDisplayMeasurementBase::sgSavedMeasurements, this,
        &DisplayProfileOptionsView::onSavedMeasurements);
    connect(
        m_measurementPage, &DeviceDisplayMeasurementBase::sgCancelled, this, &DisplayProfileOptionsView::onCancelled);
    connect(m_measurementPage, &DeviceDisplayMeasurementBase::sgDeviceOnline, this,
        &DisplayProfileOptionsView::onDeviceOnline);
    m_pageConnected = true;
    m_ui->gridLayout->addWidget(m_measurementPage, 0, 0);
    // A white point reading reports its device state beside the white controls. The luminance and
    // black readings share the area beside the luminance controls.
    QWidget* status = delegate->isWhite() ? m_ui->deviceStatusForWhitePoint : m_ui->deviceStatusForLuminance;
    if (DeviceStatusControlBase* panel = m_measurementPage->deviceStatusControl()) {
        if (!status->layout())
            new QVBoxLayout(status);
        status->layout()->addWidget(panel);
        panel->show();
    }
    status->show();
    // Comes after the connections and the status panel, so a device state or a cancel reported
    // during initialization already reaches this view.
    m_measurementPage->initializePage();
    m_measurementPage->show();
}

void DisplayProfileOptionsView::on_cbMeasureModes_activated(const QString& mode)
{
    const QMap<int, QString> names = luminanceMatchTargetNames(false);
    // A reverse lookup from text to mode number. An unknown text gives 0, and max turns a negative
    // key into 0 as well, so the mode passed on is never below zero.
    m_whiteMeasureMode = std::max(0, names.key(mode, 0));
    m_model->setWhiteMeasurementTarget(m_whiteMeasureMode);
    showMeasurementPage(&m_whitePointDelegate, m_whiteMeasureMode);
}

void DisplayProfileOptionsView::on_cbLumMeasureModes_activated(const QString& mode)
{
    const QMap<int, QString> names = luminanceMatchTargetNames(false);
    m_luminanceMeasureMode = std::max(0, names.key(mode, 0));
    // The target is set in the model before the page opens, so the reading is taken for the mode
    // that was picked.
    m_model->setLuminanceMeasurementTarget(m_luminanceMeasureMode);
    showMeasurementPage(&m_whiteLuminanceDelegate, m_luminanceMeasureMode);
}

void DisplayProfileOptionsView::onSavedMeasurements(const QString& fileName, bool isWhite)
{
    (isWhite ? m_measuringWhite : m_measuringLuminance) = false;
    // The lists are refilled before the model reads the file, so a newly saved measurement is
    // already among the entries. Rebuilding both combos also returns an entry that onDeviceOnline
    // removed.
    m_ui->sameAsWhiteWidget->show();
    fillMeasurementFileCombos();
    rebuildWhitePointCombo(WorkflowModel::getCurrentWorkflowType());
    rebuildLuminanceCombo(m_model->hasWhiteLuminanceMeasurement());
    if (isWhite) {
        m_model->setWhitePointFromFile(fileName);
        m_ui->sameAsWhiteWidget->setEnabled(true);
        // The white has changed, so the tie between white and luminance is applied again: ticked,
        // the luminance follows the new reading; clear, the combo's choice is applied.
        on_chkSameAsWhite_stateChanged(m_ui->chkSameAsWhite->checkState());
    } else {
        m_model->setLuminanceFromFile(fileName, DisplayProfileOptionsInfo::SavedLuminanceMeasurement);
    }
    disconnectMeasurementPage();
}

// Takes a white the user kept without saving it to a file. The reading goes into the model first,
// and only then are the older display measurements dropped and the luminance tie applied again.
void DisplayProfileOptionsView::onKeepWhitePointMeasurement(ZVCT::MeasuredColorValue& measurement)
{
    m_measuringWhite = false;
    m_ui->sameAsWhiteWidget->show();
    m_model->setWhitePointMeasurement(measurement);
    discardMeasurements(QStringLiteral("DisplayProfileOptionsView::onKeepWhitePointMeasurement ====="));
    m_ui->sameAsWhiteWidget->setEnabled(true);
    on_chkSameAsWhite_stateChanged(m_ui->chkSameAsWhite->checkState());
    disconnectMeasurementPage();
}

// Luminance counterpart of the slot above. The tie to the white is not applied again, since this
// reading is a luminance chosen in its own right.
void DisplayProfileOptionsView::onKeepWhiteLuminanceMeasurement(ZVCT::MeasuredColorValue& measurement)
{
    m_measuringLuminance = false;
    m_ui->sameAsWhiteWidget->show();
    m_model->setWhiteLuminanceMeasurement(measurement);
    discardMeasurements(QStringLiteral("DisplayProfileOptionsView::onKeepWhiteLuminanceMeasurement ====="));
    disconnectMeasurementPage();
}

void DisplayProfileOptionsView::onKeepMeasuredBlackLuminance(ZVCT::MeasuredColorValue& measurement)
{
    qDebug() << "DisplayProfileOptionsView::onKeepMeasuredBlackLuminance()";
    ZVCT::ColorValue* found = nullptr;
    ZVCT::XYZColorValue* xyz = nullptr;
    // In XYZ the Y component is the luminance, the only part a black point needs. Each pointer is
    // tested before use, and a reading without XYZ is reported and not stored.
    if (measurement.colorValue(kZVColorSpaceXYZ, found) && found && found->toXYZ(xyz) && xyz)
        m_model->setMeasuredBlackLuminance(xyz->Y());
    else
        PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
            tr("Error processing the measurement. Black point not applied."));
    // Cleared before the refresh, so onUpdateView leaves the device page and shows the stored
    // settings, after a failed reading as well.
    m_measuringWhite = false;
    m_measuringLuminance = false;
    onUpdateView();
}

// Returns to the kind in force before the measurement began. The flag is cleared ahead of
// onUpdateView, which would otherwise show the measuring page again.
void DisplayProfileOptionsView::onCancelled(bool isWhite)
{
    if (isWhite) {
        m_measuringWhite = false;
        m_model->setWhitePointType(m_previousWhitePointType);
        // The luminance list is rebuilt after a white measurement, and the white list after a
        // luminance one, because onDeviceOnline takes the "Measure" entry out of the opposite
        // combo when the instrument is missing.
        rebuildLuminanceCombo(m_model->hasWhiteLuminanceMeasurement());
    } else {
        m_measuringLuminance = false;
        m_model->setLuminanceType(m_previousLuminanceType);
        rebuildWhitePointCombo(WorkflowModel::getCurrentWorkflowType());
    }
    m_ui->sameAsWhiteWidget->show();
    onUpdateView();
    disconnectMeasurementPage();
}

// Follows the instrument while a measurement page is open. Coming online locks the controls and
// restores the other combo's full list; going offline removes the "Measure" entry from that other
// combo.
void DisplayProfileOptionsView::onDeviceOnline(bool online)
{
    if (online) {
        setMeasuringState(true);
        if (m_measuringWhite)
            rebuildLuminanceCombo(m_model->hasWhiteLuminanceMeasurement());
        if (m_measuringLuminance)
            rebuildWhitePointCombo(WorkflowModel::getCurrentWorkflowType());
        return;
    }
    // Without an instrument the other "Measure..." choice cannot be taken; the next rebuild brings it back.
    auto removeItem = [](QComboBox* combo, const QList<QPair<int, QString>>& items, int key) {
        for (const auto& item : items)
            if (item.first == key) {
                // Found by text, because separators and earlier removals shift positions. The item
                // list itself is not changed, so key lookups for the remaining entries still work.
                const int index = combo->findText(item.second);
                if (index >= 0)
                    combo->removeItem(index);
                return;
            }
    };
    if (m_measuringWhite)
        removeItem(m_ui->luminanceComboBox, m_luminanceItems, kMeasureLumKey);
    if (m_measuringLuminance)
        removeItem(m_ui->whitePointComboBox, m_whitePointItems, kMeasureWhiteKey);
}

void DisplayProfileOptionsView::on_cbWhitePointMeasurements_activated(const QString& name)
{
    m_model->loadAmbientMeasurement(name, true);
    m_ui->sameAsWhiteWidget->setEnabled(true);
    // The loaded file brings another white, and with the box ticked its luminance has to be taken
    // over as well.
    on_chkSameAsWhite_stateChanged(m_ui->chkSameAsWhite->checkState());
    discardMeasurements(QStringLiteral("DisplayProfileOptionsView::on_cbWhitePointMeasurements_activated ====="));
}

void DisplayProfileOptionsView::on_cbLuminanceMeasurements_activated(const QString& name)
{
    m_model->loadAmbientMeasurement(name, false);
}

void DisplayProfileOptionsView::on_rmWhiteMeasureButton_pressed()
{
    // The flag tells the model which list the removal came from: true for the white point, false
    // for the luminance.
    m_model->removeAmbientMeasurement(m_ui->cbWhitePointMeasurements->currentText(), true);
}

void DisplayProfileOptionsView::on_rmLumMeasureButton_pressed()
{
    m_model->removeAmbientMeasurement(m_ui->cbLuminanceMeasurements->currentText(), false);
}

void DisplayProfileOptionsView::onUpdateAmbientFilenames()
{
    fillMeasurementFileCombos();
}

// --- Settings files

void DisplayProfileOptionsView::dragEnterEvent(QDragEnterEvent* event)
{
    // Any drag is accepted here; which files are of use is decided on the drop, by their
    // extension.
    event->acceptProposedAction();
}

void DisplayProfileOptionsView::dropEvent(QDropEvent* event)
{
    const QString path = PathUtilities::droppedFilePath(event);
    // An empty path means that the drop held no file to use, and it is ignored.
    if (!path.isEmpty())
        onLoadInDisplayProfileOptionsPage(path);
}

void DisplayProfileOptionsView::onLoadInDisplayProfileOptionsPage(const QString& path)
{
    // Extensions are compared without regard to case, so "Monitor.ICC" is read as a profile. Files
    // of other kinds are passed over without a message.
    const Qt::CaseSensitivity any = Qt::CaseInsensitive;
    if (path.endsWith(QStringLiteral(".dpxf"), any) || path.endsWith(QStringLiteral(".ppxf"), any))
        onDisplayProfileOptionsDropped(path);
    else if (path.endsWith(QStringLiteral(".icc"), any) || path.endsWith(QStringLiteral(".icm"), any))
        onIccProfileDropped(path);
}

void DisplayProfileOptionsView::takeLoadedName(const QString& path)
{
    // Workflow 3 keeps its fixed heading, so the name is not taken there. Elsewhere the title is
    // the file name without its last suffix: "Studio.v2.dpxf" becomes "Studio.v2". The settings
    // step turns green in all cases.
    if (WorkflowModel::getCurrentWorkflowType() != 3) {
        m_titleString = QFileInfo(path).completeBaseName();
        m_model->options()->setSettingsName(m_titleString);
        m_ui->displayProfileOptionsTitleLabel->setText(m_titleString);
    }
    emit sgWorkflowStepSetGreen(eWorkflowStep(kSettingsStep), true);
}

// Loads a settings file from a drop, an import or a preset. On success the page takes its name and
// the file is offered for copying to the user's folder; on failure the reason is shown, if one is
// known.
void DisplayProfileOptionsView::onDisplayProfileOptionsDropped(const QString& path)
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    QString folder = type == 2 ? WorkspaceUtilities::getProjectorProfileOptionsFolder()
                               : WorkspaceUtilities::getDisplayProfileOptionsFolder();
    // One open: the model reads the file looked at, and the offer copies the bytes it read.
    QFile opened;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    const bool opens = filesave::openPlainFile(opened, path, QIODevice::ReadOnly, status);
    std::unique_ptr<OverrideCursor> wait(new OverrideCursor(Qt::WaitCursor));
    // Loading is tried only if the file opened. Keeping the two results apart lets the failure
    // branch choose where the refusal text comes from.
    if (opens && m_model->loadSettingsFile(opened, path)) {
        takeLoadedName(path);
        // The wait cursor is released before the offer, which asks the user something. The failure
        // branch does the same ahead of its warning.
        wait.reset();
        if (WorkspaceUtilities::offerCopyToAssets(folder, path, filesave::bytesRead(opened)))
            emit sgRebuildAssetView(eWorkflowType(type));
        return;
    }
    wait.reset();
    // A file that opened but did not load may have noted a refusal of its own; one that did not
    // open is explained by its status. If both give no text, the general message is used.
    const QString refusal = opens ? filesave::refusalNoted(opened) : filesave::plainFileRefusal(status, path);
    PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
        refusal.isEmpty() ? tr("Cannot load display settings file.") : refusal);
}

void DisplayProfileOptionsView::onIccProfileDropped(const QString& path)
{
    // When the check declines the profile, the method ends without a message of its own and
    // nothing on the page changes.
    if (!KaleonSDKWrapper::instance()->checkProfileModifiable(
            path, WorkflowModel::getCurrentColorSpace(), WorkflowModel::getCurrentWorkflowType()))
        return;
    std::unique_ptr<OverrideCursor> wait(new OverrideCursor(Qt::WaitCursor));
    if (m_model->loadSettingsFromProfile(path)) {
        takeLoadedName(path);
        return;
    }
    // Ends the wait cursor before the warning. On the successful path the pointer releases it when
    // the method returns.
    wait.reset();
    PromptService::warning(
        QApplication::activeWindow(), Customization::getInstance()->applicationName(), tr("Cannot load profile"));
}

void DisplayProfileOptionsView::onImportButtonPressed(eWorkflowStep step)
{
    // The step number comes with the signal, and numbers other than the settings step are ignored.
    // onSaveButtonPressed filters in the same way.
    if (int(step) != kSettingsStep)
        return;
    const int type = WorkflowModel::getCurrentWorkflowType();
    QString chosen;
    // Projector settings and display settings have their own folder and extension. Types other
    // than 1 and 2 have nothing to import here.
    if (type == 2)
        chosen = FileChoiceService::getOpenFileName(this, tr("Select projector settings"),
            WorkspaceUtilities::getProjectorProfileOptionsFolder(), tr("Projector settings (*.ppxf )"));
    else if (type == 1)
        chosen = FileChoiceService::getOpenFileName(this, tr("Select display settings"),
            WorkspaceUtilities::getDisplayProfileOptionsFolder(), tr("Display settings (*.dpxf )"));
    else
        return;
    if (!chosen.isEmpty())
        onDisplayProfileOptionsDropped(chosen);
}

void DisplayProfileOptionsView::onSaveButtonPressed(eWorkflowStep step)
{
    if (int(step) != kSettingsStep)
        return;
    const int type = WorkflowModel::getCurrentWorkflowType();
    QString extension, folder, filter;
    if (type == 1) {
        extension = QStringLiteral(".dpxf");
        folder = WorkspaceUtilities::getDisplayProfileOptionsFolder();
        filter = tr("Display settings files (*%1)").arg(extension);
    } else if (type == 2) {
        extension = QStringLiteral(".ppxf");
        folder = WorkspaceUtilities::getProjectorProfileOptionsFolder();
        filter = tr("Projector settings files (*%1)").arg(extension);
    } else {
        return;
    }
    // The suggested name is the current title with the workflow's extension, so settings titled
    // "Studio" in workflow 1 are offered as "Studio.dpxf".
    const QString path = FileChoiceService::getSaveFileName(
        this, tr("Save file"), folder + m_ui->displayProfileOptionsTitleLabel->text() + extension, filter);
    if (path.isEmpty())
        return;
    OverrideCursor wait(Qt::WaitCursor);
    if (m_model->saveSettingsFile(path)) {
        // The title changes only after the file has been written, and it follows the name the user
        // chose, which may differ from the one suggested. The asset view is then told to list the
        // new file.
        m_titleString = QFileInfo(path).completeBaseName();
        m_model->options()->setSettingsName(m_titleString);
        m_ui->displayProfileOptionsTitleLabel->setText(m_titleString);
        emit sgRebuildAssetView(eWorkflowType(type));
    } else {
        PromptService::information(QApplication::activeWindow(), tr("Error"), tr("Unable to save display settings."));
    }
}
