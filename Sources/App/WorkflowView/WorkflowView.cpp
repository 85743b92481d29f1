/*
 * Runs the step panel: it shows the container and steps that belong to a workflow type, tracks
 * which step is current and turns clicks into sgWorkflowButtonPressed. A type change resets the
 * form, picks the container, narrows its steps and then collects the visible buttons from left to
 * right in m_steps, which m_currentIndex points into. Moving between steps, the guide overlays and
 * the questions asked on leaving all work on that list, so it must be rebuilt whenever the set of
 * visible buttons changes. Asset drags lay a mask with holes over the panel, and drops that land
 * on an overlay are passed to a button. Whether measured work would be lost is judged by comparing
 * a print of the chart taken when the work was kept with one taken now.
 */
#include "WorkflowView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QRegion>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cstring>

#include "CheckedConnect.h"
#include "ClickableWidget.h"
#include "Customization.h"
#include "CxfIO.h"
#include "DragIntroWidget.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PromptService.h"
#include "StringsFactory.h"
#include "TestChartInfo.h"
#include "VelquorImages.h"
#include "WidgetMask.h"
#include "WidgetTopLabel.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkflowSettings.h"

namespace {

// Stored settings are looked up by this text. With another key an earlier choice would not be
// found, and showDragIntro() would fall back to true.
const QString showDragIntroKey = QStringLiteral("Show Drag Intro");

// The settings are read anew on each call, so a choice changed while the program runs counts the
// next time the panel asks. Without a stored value the intro is shown.
bool showDragIntro()
{
    const Customization* edition = Customization::getInstance();
    QSettings settings(
        QSettings::NativeFormat, QSettings::UserScope, edition->organizationName(), edition->applicationName());
    return settings.value(showDragIntroKey, true).toBool();
}

bool easyModeSetting()
{
    return WorkflowSettings::instance()->useEasyMode();
}

QString buttonRoot()
{
    return Customization::getInstance()->getWorkflowButtonResourceRoot();
}

QIcon iconAt(const QString& path)
{
    return QIcon(path);
}

} // namespace

// The order matters in several places. The form must be set up before its members are touched, and
// the overlays must exist before they are placed, stacked and animated. The first type change runs
// while the panel is still invisible, so rebuildStepList() finds no visible button and leaves
// m_steps empty; a later rebuild fills it.
WorkflowView::WorkflowView(QWidget* parent)
    : QFrame(parent)
{
    ensureVelquorImages();
    setupUi(this);

    m_indicator = new WidgetTopLabel(this);
    m_nextArea = new ClickableWidget(this);
    m_previousArea = new ClickableWidget(this);

    _iccProfileButton->setIcon(iconAt(buttonRoot() + QStringLiteral("Profile-icon-75x75.png")));
    _iccDisplayProfileButton->setIcon(iconAt(buttonRoot() + QStringLiteral("Profile-icon-75x75.png")));
    if (!Customization::isVelquorEdition()) {
        m_nextArea->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255, 150);"));
        m_previousArea->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255, 150);"));
    }

    // The overlays start with zero width. The indicator is raised last, so it lies above both
    // shades.
    resetOverlayGeometry();
    m_previousArea->raise();
    m_nextArea->raise();
    m_indicator->raise();

    // The group gets no parent, so the destructor deletes it. addAnimation() hands the three
    // animations to the group, and they must not be deleted one by one.
    m_animationGroup = new QParallelAnimationGroup;
    m_indicatorAnimation = new QPropertyAnimation(m_indicator, "geometry");
    m_nextAnimation = new QPropertyAnimation(m_nextArea, "geometry");
    m_previousAnimation = new QPropertyAnimation(m_previousArea, "geometry");
    for (QPropertyAnimation* animation : { m_indicatorAnimation, m_nextAnimation, m_previousAnimation }) {
        animation->setDuration(500);
        animation->setEasingCurve(QEasingCurve::InOutCubic);
        m_animationGroup->addAnimation(animation);
    }

    // The mask is made before the first type change, because onWorkFlowTypeChanged() renews a mask
    // that exists but does not create a missing one.
    createDropMask();
    onWorkFlowTypeChanged(eWorkflowPrinterProfilePro, TestChartColorSpace(1));

    // The setting read here decides whether the intro widget exists for the life of the panel.
    // Turning it on later does not create one, which is why the other methods test m_dragIntro
    // before using it.
    if (showDragIntro()) {
        m_dragIntro = new DragIntroWidget(this);
        m_dragIntro->hide();
    } else {
        m_introPending = false;
    }

    // Step, check-mark, done and badge flags of every step button.
    struct Flags {
        WorkflowButton* button;
        int step;
        bool check;
        bool done;
        bool badge;
    };
    // A number may stand in several rows: 8 belongs to both measurement buttons, 12 to two
    // lighting buttons and 15 to two report buttons. That works because selectStep() searches the
    // visible steps alone. Rows with step 0 have no step of their own. Without a row here a button
    // keeps step 0 from its constructor, and its mark is left out of m_freshMarks.
    const Flags flags[] = {
        { _easyModePrinterSelectButton, 5, true, false, false },
        { _patchSetButton, 6, true, true, true },
        { _testChartButton, 7, true, false, true },
        { _measurementButton, 8, true, false, false },
        { _printerQAReferenceButton, 9, true, false, true },
        { _linearizationButton, 10, true, false, false },
        { _obcButton, 11, true, false, false },
        { _lightingButton, 12, true, true, false },
        { _profileSettingsButton, 13, true, true, false },
        { _iccProfileButton, 14, true, false, true },
        { _qaReportButton, 15, true, false, false },
        { _displayQAReferenceButton, 26, true, true, true },
        { _displayProfileOptionsButton, 16, true, true, true },
        { _displayProfileSettingsButton, 17, true, true, true },
        { _displayPatchSetButton, 18, true, true, true },
        { _displayPatchesMeasurementButton, 19, true, false, true },
        { _iccDisplayProfileButton, 20, true, false, true },
        { _displayQAReportButton, 15, false, false, false },
        { _displayQATrendsButton, 28, true, true, false },
        { _displayUniformitySelectButton, 29, true, false, false },
        { _displayUniformityMeasurementButton, 30, true, false, false },
        { _displayUniformityResultsButton, 31, false, true, false },
        { _dataSetAButton, 36, true, false, true },
        { _dataSetBButton, 37, true, false, true },
        { _comparisonButton, 38, false, false, false },
        { _holeyCheckerButton, 4, false, false, false },
        { _btnDefineChart, 57, false, false, false },
        { _btnDefineMeasurement, 8, true, false, false },
        { _btnSourceProfile, 45, true, false, true },
        { _btnDestinationProfile, 44, true, false, true },
        { _btnLinkProfileSettings, 43, true, true, false },
        { _btnICCLinkProfile, 42, true, false, true },
        { _scannerLoadTargetButton, 53, true, false, false },
        { _scannerReferenceButton, 54, true, false, false },
        { _iccScannerProfileButton, 56, true, false, false },
        { _lightingWorkflowButton, 12, false, false, false },
        { _btnPatchSetEditor, 58, false, false, true },
        { loadCalibrationButton, 0, false, false, false },
        { btnAdvancedEditor2, 0, false, false, false },
        { _manageProfilesButton, 41, true, false, false },
    };
    for (const Flags& f : flags) {
        f.button->setUseCheck(f.check);
        f.button->setIsGreen(f.done);
        f.button->setShowMetaInfo(f.badge);
        f.button->workflowStep = eWorkflowStep(f.step);
        // The done flag is remembered beside the button, since setIsGreen() is called with other
        // values later. resetStepMarks() and markDefaultsDone() work from this list.
        m_freshMarks.append({ f.button, f.done });
    }
    _holeyCheckerButton->hide();
    _holeyCheckerLabel->show();
    _btnPatchSetEditor->show();
    // The links to a follow-up workflow start disabled; onEnableIterativeWorkflow() and
    // onEnableDisplayQAButton() switch them on.
    _iterativeProcessButton->setEnabled(false);
    _linkToHoleyCheckerButton->setEnabled(false);
    _displayQAButton->setEnabled(false);

    setObjectName(QStringLiteral("_workflowView"));
    checkedConnect(&m_introTimer, SIGNAL(timeout()), this, SLOT(onHideIntroWidget()));
    checkedConnect(m_indicator, SIGNAL(sgDropFile(QDropEvent*)), this, SLOT(onDropMask(QDropEvent*)));
    // Each shade is one step, wherever it is clicked: back on the left, on on the right.
    checkedConnect(m_previousArea, SIGNAL(sgClicked()), this, SLOT(on_widgetLeftClicked()));
    checkedConnect(m_nextArea, SIGNAL(sgClicked()), this, SLOT(on_widgetRightClicked()));
    const struct {
        QAbstractButton* button;
        const char* slot;
    } clicks[] = {
        { _easyModePrinterSelectButton, SLOT(onEasyModePrinterSelectButtonPressed()) },
        { _holeyCheckerButton, SLOT(onHoleyCheckerButtonPressed()) },
        { _patchSetButton, SLOT(onPatchSetButtonPressed()) },
        { _testChartButton, SLOT(onTestChartButtonPressed()) },
        { _measurementButton, SLOT(onMeasurementButtonPressed()) },
        { _printerQAReferenceButton, SLOT(onQAReferenceButtonPressed()) },
        { _linearizationButton, SLOT(onLinearizationButtonPressed()) },
        { _obcButton, SLOT(onOBCParametersButtonPressed()) },
        { _lightingButton, SLOT(onLightingParametersButtonPressed()) },
        { _profileSettingsButton, SLOT(onProfileSettingsButtonPressed()) },
        { _iccProfileButton, SLOT(onIccProfileButtonPressed()) },
        { _qaReportButton, SLOT(onReportQAButtonPressed()) },
        { _displayQAReportButton, SLOT(onReportQAButtonPressed()) },
        { _displayProfileOptionsButton, SLOT(onDisplayProfileOptionsButtonPressed()) },
        { _displayProfileSettingsButton, SLOT(onDisplayProfileSettingsButtonPressed()) },
        { _displayPatchSetButton, SLOT(onDisplayPatchSetButtonPressed()) },
        { _displayPatchesMeasurementButton, SLOT(onDisplayMeasurementButtonPressed()) },
        { _iccDisplayProfileButton, SLOT(onDisplayIccProfileButtonPressed()) },
        { _displayQAReferenceButton, SLOT(onDisplayQAReferenceButtonPressed()) },
        { _displayQATrendsButton, SLOT(onDisplayQATrendsButtonPressed()) },
        { _displayUniformitySelectButton, SLOT(onDisplayUniformitySelectButtonPressed()) },
        { _displayUniformityMeasurementButton, SLOT(onDisplayUniformityMeasurementButtonPressed()) },
        { _displayUniformityResultsButton, SLOT(onDisplayUniformityResultsButtonPressed()) },
        { _dataSetAButton, SLOT(onDataSetAButtonPressed()) },
        { _dataSetBButton, SLOT(onDataSetBButtonPressed()) },
        { _comparisonButton, SLOT(onComparisonButtonPressed()) },
        { _btnICCLinkProfile, SLOT(onICCLinkProfileButtonPressed()) },
        { _btnLinkProfileSettings, SLOT(onLinkProfileSettingsButtonPressed()) },
        { _btnDestinationProfile, SLOT(onDestinationProfileButtonPressed()) },
        { _btnSourceProfile, SLOT(onSourceProfileButtonPressed()) },
        { _scannerLoadTargetButton, SLOT(onScannerLoadTargetButtonPressed()) },
        { _scannerReferenceButton, SLOT(onScannerReferenceButtonPressed()) },
        { _iccScannerProfileButton, SLOT(onScannerIccProfileButtonPressed()) },
        { _btnDefineChart, SLOT(onDefineChartButtonPressed()) },
        { _btnDefineMeasurement, SLOT(onDefineMeasurementButtonPressed()) },
        { _iterativeProcessButton, SLOT(onIterativeProcessButtonClicked()) },
        { _displayQAButton, SLOT(onDisplayQAButtonClicked()) },
        { _displayButton, SLOT(onDisplayButtonClicked()) },
        { _projectorButton, SLOT(onProjectorButtonClicked()) },
    };
    // The slots are connected to clicked(), which Qt sends for a user's click and for click(), but
    // not for setChecked(). The panel can therefore mark a button without announcing a step, and
    // nextStep() can announce one by calling click().
    for (const auto& c : clicks)
        checkedConnect(c.button, SIGNAL(clicked()), this, c.slot);
    checkedConnect(_linkToHoleyCheckerButton, SIGNAL(clicked()), this, SIGNAL(sgHoleyCheckerProcessButtonClicked()));
    for (WorkflowButton* button : { _btnSourceProfile, _btnDestinationProfile, _btnLinkProfileSettings,
             _displayProfileOptionsButton, _displayProfileSettingsButton, _displayPatchesMeasurementButton,
             _iccDisplayProfileButton, _holeyCheckerButton, _patchSetButton, _testChartButton, _measurementButton,
             _linearizationButton, _obcButton, _lightingButton, _profileSettingsButton, _iccProfileButton,
             _printerQAReferenceButton, _qaReportButton })
        checkedConnect(button, SIGNAL(sgAnimateUpdate(eWorkflowStep)), this, SLOT(onAnimateUpdate(eWorkflowStep)));
    if (m_dragIntro) {
        checkedConnect(m_dragIntro, SIGNAL(sgDragIntroWidgetUpdate(bool)), this, SLOT(onDragIntroWidgetUpdate(bool)));
    }
    // Each resize restarts this single-shot timer. While the window edge is being dragged the
    // indicator stays put, and it moves once, 50 ms after the last resize event.
    m_resizeTimer.setSingleShot(true);
    m_resizeTimer.setInterval(50);
    checkedConnect(&m_resizeTimer, SIGNAL(timeout()), this, SLOT(updateEasyModeIndicator()));
    setAcceptDrops(true);
}

// Qt deletes the child widgets after this body has run, so the overlays still exist while their
// animations are stopped and removed.
WorkflowView::~WorkflowView()
{
    m_animationGroup->stop();
    delete m_animationGroup; // owns the three animations
}

// Null is accepted and leaves the panel without load, save and type news; the methods that use
// m_model test it first.
void WorkflowView::setWorkflowModel(WorkflowModel* model)
{
    m_model = model;
    if (!model)
        return;
    checkedConnect(model, SIGNAL(sgWorkFlowTypeChangedUpdateView(eWorkflowType, TestChartColorSpace)), this,
        SLOT(onWorkFlowTypeChanged(eWorkflowType, TestChartColorSpace)));
    checkedConnect(model, SIGNAL(sgWorkflowSaved(bool)), this, SLOT(onWorkflowSaved(bool)));
    checkedConnect(model, SIGNAL(sgWorkflowLoaded(bool)), this, SLOT(onWorkflowLoaded(bool)));
}

void WorkflowView::createDropMask()
{
    m_dropMask = new WidgetMask(this);
    m_dropMask->setAttribute(Qt::WA_MouseTracking);
    checkedConnect(m_dropMask, SIGNAL(sgDropFile(QDropEvent*)), this, SLOT(onDropMask(QDropEvent*)));
}

// The caption or the arrow may be null for steps that have none. Button, caption and arrow are
// switched together, so that no arrow is left pointing at a hidden step.
void WorkflowView::setStepShown(QWidget* button, QWidget* caption, QWidget* arrow, bool shown)
{
    for (QWidget* widget : { button, caption, arrow }) {
        if (widget)
            widget->setVisible(shown);
    }
}

void WorkflowView::uncheckAll(const QList<WorkflowButton*>& buttons)
{
    // An exclusive group keeps its checked button; lift it for the moment.
    const bool exclusive = buttonGroup->exclusive();
    buttonGroup->setExclusive(false);
    for (WorkflowButton* button : buttons)
        button->setChecked(false);
    buttonGroup->setExclusive(exclusive);
}

void WorkflowView::resetStepMarks()
{
    // The marks the form gives: the steps whose defaults are usable are done, every step that
    // holds a workflow's own work (its measurement, its profile) is not.
    for (const FreshMark& mark : qAsConst(m_freshMarks))
        mark.button->setIsGreen(mark.done);
}

// Unlike resetStepMarks() this only turns marks on. A measurement step that is green stays green,
// although its default is not done, and the patch set step becomes green again if it had lost its
// mark.
void WorkflowView::markDefaultsDone()
{
    for (const FreshMark& mark : qAsConst(m_freshMarks))
        if (mark.done)
            mark.button->setIsGreen(true);
}

// Restores the common starting point that applyTypeRow() then narrows for one type. What a type
// hides, renames or gives another icon has to be put back here, or it would carry over into the
// next type. Type 13, for instance, renames the patch set and test chart steps, and type 9 rewords
// the iteration link.
void WorkflowView::resetStepButtons()
{
    _easyModePrinterSelectButton->hide();
    _easyModePrinterSelectLabel->hide();
    _holeyCheckerButton->hide();
    uncheckAll({ _holeyCheckerButton });
    _btnDefineChart->show();
    _btnDefineMeasurement->show();
    setStepShown(_patchSetButton, _patchSetLabel, _label_19, true);
    setStepShown(_testChartButton, _testChartLabel, _label_4, true);
    setStepShown(_measurementButton, _measurementLabel, _label_1, true);
    setStepShown(_lightingButton, _lightingLabel, _label_3, true);
    setStepShown(_profileSettingsButton, _profileSettingsLabel, _label_2, true);
    setStepShown(_iccProfileButton, _iccProfileLabel, _label_5, true);
    setStepShown(_printerQAReferenceButton, _printerQAReferenceLabel, _label_6, false);
    setStepShown(_linearizationButton, _linearizationLabel, _label_13, false);
    setStepShown(_obcButton, _obcParametersLabel, _label_9, false);
    setStepShown(_qaReportButton, _qaReportLabel, _label_11, false);
    _patchSetButton->setChecked(true);
    _patchSetLabel->setText(tr("Patch Set"));
    _testChartButton->setIcon(iconAt(QStringLiteral(":/IconTestChart.png")));
    _testChartLabel->setText(tr("Test Chart"));
    // Just the direct children are shown, so that widgets nested deeper keep their own state. This
    // brings back steps, captions and arrows that an earlier display type hid, before
    // displaySteps() chooses again.
    for (QWidget* widget : _displayWorkflowWidget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        widget->show();
    _iterativeProcessButton->show();
    _iterativeLabel->show();
    _iterativeLabel->setText(tr("2nd iteration\nof profile"));
    _linkToHoleyCheckerButton->show();
    _linkToHoleyCheckerLabel->show();
    uncheckAll({ _btnDestinationProfile, _btnLinkProfileSettings, _btnICCLinkProfile });
    _btnSourceProfile->setChecked(true);
}

// All containers are hidden first, so one at most is visible afterwards. Every type from 1 to 28
// has a container; for another value the panel stays empty and an error is logged.
void WorkflowView::setWorkflowWidget(int type)
{
    QWidget* const containers[] = { _printerWorkflowWidget, _displayWorkflowWidget, _displayUniformityWorkflowWidget,
        _dataAnalysisWorkflowWidget, _holeyCheckerWorkflowWidget, _printerMeasureChartWidget,
        _linkProfileWorkflowWidget, _scannerProfileWorkflowWidget, _lightingWorkflowWidget, _patchSetEditorWidget,
        _loadCalibrationWorkflowWidget, _advancedEditorWorkflowWidget, _ferrantProfilesWidget };
    for (QWidget* container : containers)
        container->hide();
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 10:
    case 12:
        _displayWorkflowWidget->show();
        break;
    case 11:
        _displayUniformityWorkflowWidget->show();
        break;
    case 14:
        _holeyCheckerWorkflowWidget->show();
        break;
    case 15:
        _dataAnalysisWorkflowWidget->show();
        break;
    case 16:
    case 17:
        _scannerProfileWorkflowWidget->show();
        break;
    case 18:
    case 19:
        _printerMeasureChartWidget->show();
        break;
    case 20:
        _linkProfileWorkflowWidget->show();
        _printerMeasureChartWidget->hide();
        break;
    case 24:
        _ferrantProfilesWidget->show();
        break;
    case 25:
        _lightingWorkflowWidget->show();
        break;
    case 26:
        _patchSetEditorWidget->show();
        break;
    case 27:
        _loadCalibrationWorkflowWidget->show();
        break;
    case 28:
        _advancedEditorWorkflowWidget->show();
        break;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 13:
    case 21:
    case 22:
    case 23:
        _printerWorkflowWidget->show();
        break;
    default:
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("WorkflowView::setWorkflowWidget(): unknown workflow type."));
        break;
    }
    // Keeps the intro above the listed containers, so that a type change while it is showing
    // doesn't cover it with step buttons.
    if (m_dragIntro) {
        for (QWidget* container : { _displayWorkflowWidget, _holeyCheckerWorkflowWidget, _dataAnalysisWorkflowWidget,
                 _printerWorkflowWidget, _displayUniformityWorkflowWidget, _ferrantProfilesWidget,
                 _linkProfileWorkflowWidget, _printerMeasureChartWidget })
            container->stackUnder(m_dragIntro);
    }
}

// Rebuilds the panel for a new type. The reset has to come before the container and the row, as it
// shows steps the row may want hidden. A new workflow has no kept work yet, so the flag is cleared
// first, and a delayed keepWork() left over from a load then does nothing.
void WorkflowView::onWorkFlowTypeChanged(eWorkflowType type, TestChartColorSpace colorSpace)
{
    m_workflowKept = false;
    resetStepButtons();
    // The mask is replaced and not reused: the new widget begins without the old region, and as
    // the youngest child it lies on top of its siblings.
    if (m_dropMask) {
        delete m_dropMask;
        m_dropMask = nullptr;
        createDropMask();
    }
    setWorkflowWidget(type);
    // Color space 0 gets the RGB icon and any other value the CMYK one. It is a starting value,
    // since applyTypeRow() replaces it for types that have a title icon of their own.
    _iconLabel->setPixmap(QPixmap(int(colorSpace) == 0 ? QStringLiteral(":/Printer-RGB-icon-16x16.png")
                                                       : QStringLiteral(":/Printer-CMYK-icon-16x16.png")));
    _patchSetButton->setIcon(iconAt(buttonRoot() + QStringLiteral("IconPatchSet.png")));
    _patchSetLabel->setText(tr("Patch Set"));
    applyTypeRow(type, colorSpace);
}

// Chooses for one type the visible steps, the link buttons, the title and the step that is checked
// at the start. The lambdas take one flag per step, in the order the steps are handled in their
// bodies, so a new step means a new flag at each call. The list is rebuilt at the end, when
// visibility is final.
void WorkflowView::applyTypeRow(int type, int)
{
    WorkflowButton* first = nullptr;
    QString title;
    QString titleIcon;
    const auto printerLinks = [this](bool iteration, bool proof) {
        _iterativeProcessButton->setVisible(iteration);
        _iterativeLabel->setVisible(iteration);
        _linkToHoleyCheckerButton->setVisible(proof);
        _linkToHoleyCheckerLabel->setVisible(proof);
    };
    const auto displayLinks = [this](bool projector, bool display, bool displayQA) {
        _projectorLabel->setVisible(projector);
        _projectorButton->setVisible(projector);
        _displayLabel->setVisible(display);
        _displayButton->setVisible(display);
        _displayQALabel->setVisible(displayQA);
        _displayQAButton->setVisible(displayQA);
    };
    // The display container's steps: reference, settings, profile settings, patch set,
    // measurement, ICC profile, QA report, trending.
    const auto displaySteps = [this](bool reference, bool settings, bool profileSettings, bool patchSet,
                                  bool measurement, bool icc, bool report, bool trending) {
        setStepShown(_displayQAReferenceButton, _displayQAReferenceLabel, nullptr, reference);
        setStepShown(_displayProfileOptionsButton, _displayProfileOptionsLabel, nullptr, settings);
        // An arrow belongs to the step it leads to and is hidden together with it.
        setStepShown(
            _displayProfileSettingsButton, _displayProfileSettingsLabel, _arrowToProfileSettingsImage, profileSettings);
        setStepShown(_displayPatchSetButton, _displayPatchSetLabel, _arrowToPatchSetImage, patchSet);
        setStepShown(_displayPatchesMeasurementButton, _displayMeasurementLabel, _arrowToMeasurementImage, measurement);
        setStepShown(_iccDisplayProfileButton, _iccDisplayProfileLabel, _arrowToIccProfileImage, icc);
        setStepShown(_displayQAReportButton, _displayQAReportLabel, nullptr, report);
        setStepShown(_displayQATrendsButton, _displayQATrendsLabel, _arrowToTrendingImage, trending);
    };
    const auto printerSteps = [this](bool printer, bool patchSet, bool testChart, bool reference, bool linearization,
                                  bool obc, bool lighting, bool profileSettings, bool icc, bool report) {
        setStepShown(_easyModePrinterSelectButton, _easyModePrinterSelectLabel, nullptr, printer);
        setStepShown(_patchSetButton, _patchSetLabel, nullptr, patchSet);
        setStepShown(_testChartButton, _testChartLabel, _label_4, testChart);
        setStepShown(_printerQAReferenceButton, _printerQAReferenceLabel, _label_6, reference);
        setStepShown(_linearizationButton, _linearizationLabel, _label_13, linearization);
        setStepShown(_obcButton, _obcParametersLabel, _label_9, obc);
        setStepShown(_lightingButton, _lightingLabel, _label_3, lighting);
        setStepShown(_profileSettingsButton, _profileSettingsLabel, _label_2, profileSettings);
        setStepShown(_iccProfileButton, _iccProfileLabel, _label_5, icc);
        setStepShown(_qaReportButton, _qaReportLabel, _label_11, report);
        // The printer step has no arrow, so the one before the patch set never shows.
        _label_19->hide();
        // The measurement step has no flag here: resetStepButtons() shows it, and the printer rows
        // leave it visible along with its arrow.
        _label_1->show();
    };
    const QString root = buttonRoot();

    switch (type) {
    case 1:
    case 3:
        title = tr("Display Profiling Workflow");
        titleIcon = QStringLiteral(":/Display-icon-16x16.png");
        // The two comparisons separate the types. Type 1 shows settings, profile settings, patch
        // set, measurement and ICC profile; type 3 goes from settings straight to measurement and
        // ICC profile.
        displaySteps(false, true, type == 1, type == 1, true, true, false, false);
        displayLinks(false, false, type == 1);
        _displayQAWidget->setVisible(true);
        _displayPatchSetButton->setIcon(iconAt(root + QStringLiteral("IconPatchSet.png")));
        _displayProfileOptionsButton->setIcon(iconAt(root + QStringLiteral("Display-Profiling-Opt-75x75.png")));
        _displayPatchesMeasurementButton->setIcon(iconAt(root + QStringLiteral("Display-Measurement-75x75.png")));
        if (type == 1)
            _displayProfileSettingsButton->setIcon(iconAt(root + QStringLiteral("Profile-settings-75x75.png")));
        _displayProfileOptionsLabel->setText(tr("Display Settings"));
        first = _displayProfileOptionsButton;
        break;
    case 2:
    case 4:
        title = tr("Projector Profiling Workflow");
        titleIcon = QStringLiteral(":/Projector-icon-16x16.png");
        // The same split as for the display pair: type 2 has the profile settings and the patch
        // set, type 4 does without them.
        displaySteps(false, true, type == 2, type == 2, true, true, false, false);
        displayLinks(false, false, false);
        _displayQAWidget->setVisible(type != 2);
        _displayProfileOptionsButton->setIcon(iconAt(QStringLiteral(":/q5g2style/Projector-Profiling-Opt-75x75.png")));
        _displayPatchesMeasurementButton->setIcon(
            iconAt(QStringLiteral(":/q5g2style/Projector-Measurement-75x75.png")));
        _displayProfileOptionsLabel->setText(tr("Projector Settings"));
        first = _displayProfileOptionsButton;
        break;
    case 5:
    case 21:
    case 22:
    case 23:
        title = tr("Printer Profiling Workflow");
        // These types show the printer choice, the measurement and the ICC profile. Type 5 adds
        // the lighting step, while 21, 22 and 23 leave it out.
        printerSteps(true, false, false, false, false, false, type == 5, false, true, false);
        printerLinks(false, false);
        first = _easyModePrinterSelectButton;
        break;
    case 6:
        title = tr("Printer Profiling Workflow");
        printerSteps(false, true, true, false, false, false, true, true, true, false);
        printerLinks(true, true);
        first = _patchSetButton;
        break;
    case 7:
        title = tr("Printer Profile Optimization Workflow");
        printerSteps(false, true, true, false, false, false, false, false, true, false);
        printerLinks(false, false);
        first = _patchSetButton;
        break;
    case 8:
        title = tr("Printer Profiling Workflow - Optical Brightener Correction (OBC)");
        printerSteps(false, true, true, false, false, true, true, true, true, false);
        printerLinks(true, true);
        first = _patchSetButton;
        break;
    case 9:
        title = tr("Printer Linearization Workflow");
        printerSteps(false, true, true, false, true, false, false, false, false, false);
        printerLinks(true, false);
        // The link after a linearization leads to profiling, so its caption changes.
        // resetStepButtons() sets the usual caption again on the next type change.
        _iterativeLabel->setText(tr("Create profile\n with linearization"));
        first = _patchSetButton;
        break;
    case 10:
    case 12:
        title = type == 10 ? tr("Display QA Workflow") : tr("Projector QA Workflow");
        titleIcon
            = type == 10 ? QStringLiteral(":/DisplayQA-icon-16x16.png") : QStringLiteral(":/Projector-icon-16x16.png");
        displaySteps(true, false, false, false, true, false, true, true);
        // The arrow in front of the hidden ICC step leads to the QA report here.
        _arrowToIccProfileImage->show();
        // The projector link shows in type 12, and in type 10 if the edition has the projector
        // profiling menu. Both types offer the way back to display profiling and hide the link to
        // display QA.
        displayLinks(type == 12 || Customization::getInstance()->showProjectorProfilingMenu(), true, false);
        _displayQAWidget->setVisible(true);
        if (type == 10) {
            _displayQAReferenceButton->setIcon(iconAt(root + QStringLiteral("PrinterQA-reference-75x75.png")));
            _displayPatchesMeasurementButton->setIcon(iconAt(root + QStringLiteral("Display-Measurement-75x75.png")));
            _displayQAReportButton->setIcon(iconAt(root + QStringLiteral("QAreport-icon-75x75.png")));
            _displayQATrendsButton->setIcon(iconAt(root + QStringLiteral("Trending-icon-75x75.png")));
        } else {
            _displayPatchesMeasurementButton->setIcon(
                iconAt(QStringLiteral(":/q5g2style/Projector-Measurement-75x75.png")));
        }
        first = _displayQAReferenceButton;
        break;
    case 11:
        title = tr("Display Uniformity Workflow");
        titleIcon = QStringLiteral(":/DisplayQA-icon-16x16.png");
        _displayUniformitySelectButton->setIcon(iconAt(root + QStringLiteral("PhotoButtonDisplayHover.png")));
        _displayUniformityMeasurementButton->setIcon(iconAt(root + QStringLiteral("Display-Measurement-75x75.png")));
        _displayUniformityResultsButton->setIcon(iconAt(root + QStringLiteral("IconQAReport.png")));
        first = _displayUniformitySelectButton;
        break;
    case 13: {
        title = tr("Printer QA Workflow");
        titleIcon = QStringLiteral(":/PrinterQA-icon-16x16.png");
        printerSteps(false, true, true, true, false, false, false, false, false, true);
        printerLinks(false, false);
        const StringsFactory* strings = StringsFactory::getInstance();
        // The patch set and test chart steps are reused under other names. Their captions and
        // icons return to the usual ones when the next type change goes through
        // resetStepButtons().
        _patchSetLabel->setText(strings->controlWedgeText);
        _testChartLabel->setText(strings->wedgeLayoutText);
        _testChartButton->setIcon(iconAt(QStringLiteral(":/ControlWedge-75x75.png")));
        first = _patchSetButton;
        break;
    }
    case 14:
        title = tr("Mosaix Proof Workflow");
        titleIcon = QStringLiteral(":/Mosaix-PROOF-icon-16x16.png");
        // resetStepButtons() hides this button for every type, so it has to be shown again here.
        _holeyCheckerButton->show();
        first = _holeyCheckerButton;
        break;
    case 15:
        title = tr("Data Analysis Workflow");
        titleIcon = QStringLiteral(":/Data-Comparision-icon-16x16.png");
        _comparisonButton->show();
        first = _dataSetAButton;
        break;
    case 16:
    case 17:
        title = tr("Scanner Profiling Workflow");
        titleIcon = QStringLiteral(":/Mosaix-PROOF-icon-16x16.png");
        break;
    case 18:
        title = tr("Measure Chart Workflow");
        first = _btnDefineChart;
        break;
    case 19:
        title = tr("Measure Reference Chart Workflow");
        first = _btnDefineChart;
        break;
    case 20:
        title = tr("Device Link Profiling Workflow");
        first = _btnSourceProfile;
        break;
    case 25:
        title = tr("Lighting Workflow");
        titleIcon = QStringLiteral(":/Lighting-Param-icon-16x16.png");
        break;
    case 26:
        title = tr("Patch Set Editor Workflow");
        titleIcon = QStringLiteral(":/Printer-CMYK-icon-16x16.png");
        break;
    case 27:
        title = tr("Load Calibration Workflow");
        titleIcon = QStringLiteral(":/Ordvane/Save_Load_C_16x16.png");
        break;
    case 28:
        title = tr("Advanced Calibration Editor Workflow");
        titleIcon = QStringLiteral(":/Ordvane/Save_Load_C_16x16.png");
        break;
    default: // 24, 0 and above 28 keep the title
        break;
    }
    // An empty title or icon means that the row keeps what is there: the title of the previous
    // type, and the icon chosen by color space.
    if (!title.isEmpty())
        _titleLabel->setText(title);
    if (!titleIcon.isEmpty())
        _iconLabel->setPixmap(QPixmap(titleIcon));
    // While the steps are locked, pressStep() and the handlers that test the flag themselves
    // return without checking a button or sending a signal. This covers types 14 and 24 and values
    // outside 1 to 28.
    m_stepsLocked = type == 14 || type == 24 || type < 1 || type > 28;

    // The rebuild unchecks every step button, so the first step can be checked only after it.
    rebuildStepList();
    if (first)
        first->setChecked(true);
}

bool WorkflowView::stepButtonLessThan(const WorkflowButton* a, const WorkflowButton* b)
{
    return a->isLeftOf(b);
}

// Collects the visible step buttons, sorts them from left to right and goes back to index 0. The
// type comes from WorkflowModel and not from a parameter, so the model must already hold the new
// type when this runs. No step is left checked, and callers that want one select it afterwards.
void WorkflowView::rebuildStepList()
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    const QList<WorkflowButton*> buttons = findChildren<WorkflowButton*>();
    m_steps.clear();
    m_currentIndex = 0;
    for (WorkflowButton* button : buttons) {
        // isVisible() is also false when a parent is hidden, so buttons in the other containers
        // drop out here. For the same reason the list comes out empty while the panel itself isn't
        // on screen.
        if (!button->isVisible())
            continue;
        const int step = button->workflowStep;
        // The measurement button of the display container serves several types, so its step number
        // follows the type. The table is indexed by type: going from type 1 to type 2 turns 19
        // into 24, type 10 makes it 27 and type 12 makes it 35. The zeros for types 0 and 5 to 9
        // are never read, because the range test excludes those types.
        if ((step == 19 || step == 24 || step == 27 || step == 30 || step == 35)
            && ((type >= 1 && type <= 4) || (type >= 10 && type <= 12))) {
            static const int renumbered[] = { 0, 19, 24, 19, 24, 0, 0, 0, 0, 0, 27, 30, 35 };
            button->workflowStep = eWorkflowStep(renumbered[type]);
        }
        m_steps.append(button);
    }
    uncheckAll(buttons);
    // The sort is stable, so buttons with the same x keep the order in which findChildren()
    // returned them.
    if (m_steps.size() >= 2)
        std::stable_sort(m_steps.begin(), m_steps.end(), stepButtonLessThan);
    updateEasyModeIndicator();
}

// Marks a step without sending sgWorkflowButtonPressed, since setChecked() does not cause a click.
// If the step is not among the visible ones, every step ends up unchecked and m_currentIndex keeps
// its old value. Should two visible buttons carry the same step, the index ends on the one further
// right.
void WorkflowView::selectStep(eWorkflowStep step)
{
    uncheckAll(m_steps);
    for (int i = 0; i < m_steps.size(); ++i) {
        if (m_steps.at(i)->workflowStep == step) {
            m_steps.at(i)->setChecked(true);
            m_currentIndex = i;
        }
    }
    updateEasyModeIndicator();
}

void WorkflowView::selectFirstStep(bool click)
{
    m_currentIndex = 0;
    if (m_steps.isEmpty())
        return;
    updateEasyModeIndicator();
    // A click announces the step as if the user had pressed it, while setChecked() merely marks
    // it. A workflow with a single step is marked and not announced, even when a click was asked
    // for.
    if (click && m_steps.size() >= 2)
        m_steps.first()->click();
    else
        m_steps.first()->setChecked(true);
}

// With an empty list this compares 1 with 0 and gives false.
bool WorkflowView::canGoToNextStep() const
{
    return m_currentIndex + 1 < m_steps.size();
}

bool WorkflowView::canGoToPreviousStep() const
{
    return m_currentIndex > 0;
}

// Moves one step on, or offers to leave the workflow after the last one. With five steps and index
// 4, the test 5 < 5 fails, and the home signal follows if the user agrees. The measurement
// question comes before anything has moved, so Cancel leaves index, indicator and page as they
// were.
void WorkflowView::nextStep()
{
    if (m_currentIndex + 1 < m_steps.size()) {
        if (!confirmLeaveMeasurement())
            return;
        // The index moves before the click, so code that runs during the click already sees the
        // new current step.
        ++m_currentIndex;
        updateEasyModeIndicator();
        m_steps.at(m_currentIndex)->click();
    } else if (confirmLeaveWorkflow()) {
        emit sgHomeButtonClicked();
    }
}

// Going back asks nothing about a half measured chart, as the measurements are not left behind for
// a later step. Before the first step it acts as leaving the workflow.
void WorkflowView::previousStep()
{
    if (m_currentIndex < 1) {
        if (confirmLeaveWorkflow())
            emit sgHomeButtonClicked();
        return;
    }
    --m_currentIndex;
    updateEasyModeIndicator();
    m_steps.at(m_currentIndex)->click();
}

namespace {

// The printer roads that measure a chart of their own.
bool isChartMeasuringPrinterRoad(int type)
{
    static const int roads[] = { 5, 6, 7, 8, 9, 13, 23 };
    return std::find(std::begin(roads), std::end(roads), type) != std::end(roads);
}

// What the chart holds measured, as one number: measurements made after the work was kept change it. Only
// what an instrument reads counts, its spectrum or else its Lab: the values worked out from them later do not.
quint64 measurementPrint(const TestChartInfo* chart)
{
    // Each value is mixed in by an exclusive or and a multiplication, so the order of the patches
    // counts as well as their values. The unsigned arithmetic wraps by definition. Without a chart
    // the print is 0.
    quint64 print = 1469598103934665603ULL;
    const auto mix = [&print](quint64 value) { print = (print ^ value) * 1099511628211ULL; };
    if (!chart)
        return 0;
    // The number of patches goes in first, so a chart with more or fewer patches gets another
    // print even if none of them is measured.
    mix(quint64(chart->patches().size()));
    for (const ZVCT::Patch& patch : chart->patches()) {
        for (const ZVCT::MeasuredColorValue* measured : patch.measuredColors()) {
            // The spectrum is tried first, and Lab only if there is no spectrum. Entries that hold
            // neither are passed over and leave the print as it was.
            ZVCT::ColorValue* value = nullptr;
            if (!measured
                || !((measured->colorValue(kZVColorSpaceSpectral, value) && value)
                    || (measured->colorValue(kZVColorSpaceLab, value) && value)))
                continue;
            mix(quint64(measured->measurementCondition()));
            for (double coordinate : value->coordinates()) {
                quint64 bits = 0;
                // The bits of the number are used and nothing is rounded, so a change in the last
                // digit already counts. memcpy is the permitted way to read a double as an
                // integer.
                std::memcpy(&bits, &coordinate, sizeof bits);
                mix(bits);
            }
        }
    }
    return print;
}

} // namespace

// Flag and print are stored together. The print is taken from the chart as it stands now, so this
// has to be called when the measurements are in place.
void WorkflowView::keepWork()
{
    m_workflowKept = true;
    m_keptPrint = measurementPrint(WorkflowPages::instance().measurementChart);
}

// The flag alone would go stale. If a chart is saved and one more patch is then measured, the new
// print differs from the stored one, and the work counts as not kept without anyone clearing the
// flag.
bool WorkflowView::isWorkKept() const
{
    return m_workflowKept && m_keptPrint == measurementPrint(WorkflowPages::instance().measurementChart);
}

// Returns true if the step may be left. It asks just on the measurement step of the listed printer
// types, and only when the chart has patches and hasMeasurements() is false. The wording then
// depends on whether at least one measurement is there.
bool WorkflowView::confirmLeaveMeasurement()
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    if (!isChartMeasuringPrinterRoad(type) || m_currentIndex < 0 || m_currentIndex >= m_steps.size()
        || m_steps.at(m_currentIndex)->workflowStep != eStepMeasurement)
        return true;
    const TestChartInfo* chart = WorkflowPages::instance().measurementChart;
    if (!chart || chart->patches().isEmpty() || chart->hasMeasurements())
        return true;
    // Cancel is the default: a box answered without reading keeps the user on the chart.
    const QMessageBox::StandardButton answer = PromptService::instance()->prompt(QApplication::activeWindow(),
        QMessageBox::Question, Customization::getInstance()->applicationName(),
        chart->hasAnyMeasurement()
            ? tr("The chart is not measured completely.\nDo you want to go on to the next step without its "
                 "remaining patches?")
            : tr("The chart has not been measured yet.\nDo you want to go on to the next step without "
                 "measurements?"),
        QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
    // Any answer but Yes keeps the user on the step, including a box closed without choosing.
    return answer == QMessageBox::Yes;
}

// Returns true if the workflow may be left. The checks run from the best case to the worst: a
// profile that was created ends the matter at once, complete data without a profile leads to an
// offer to create it, then the display roads ask about the device, and last comes the warning that
// measurements would be lost.
bool WorkflowView::confirmLeaveWorkflow()
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    // The display and projector profiling roads of both modes: Advanced, then Basic.
    const bool display = type == eWorkflowDisplayProfile || type == eWorkflowProjectorProfile
        || type == eWorkflowDisplayProfileEasy || type == eWorkflowProjectorProfileEasy;
    // The page stays null for types such as 9 and 13, which skips the profile and device checks
    // and leaves them with the question about lost measurements.
    WorkflowProfilePage* page = nullptr;
    if (display)
        page = WorkflowPages::instance().displayProfilePage;
    else if (type == 5 || type == 6 || type == 7 || type == 8 || type == 23)
        page = WorkflowPages::instance().printerProfilePage;
    // The profiling roads, whose end is a profile; the linearization and QA roads end in a file and a report.
    const bool printer = type == 5 || type == 6 || type == 7 || type == 8 || type == 23;
    const bool measuring = printer || type == 9 || type == 13;
    if (page && page->isProfileCreated())
        return true;
    const QString application = Customization::getInstance()->applicationName();
    // The display roads keep their question as it was; the printer roads' has a Cancel that stays.
    if (page && page->isDataComplete() && (type == 3 || type == 4 || type == 5)) {
        const QMessageBox::StandardButtons buttons
            = printer ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel : QMessageBox::Yes | QMessageBox::No;
        const QMessageBox::StandardButton answer
            = PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Question, application,
                tr("A profile file has not yet been created from your measurement data.\nDo you want to create a "
                   "profile before leaving this workflow?"),
                buttons, printer ? QMessageBox::Cancel : QMessageBox::NoButton);
        // Creating the profile starts here, and the workflow is not left in the same go. The user
        // has to leave again afterwards, when isProfileCreated() can answer for the page.
        if (answer == QMessageBox::Yes) {
            page->onCreateAndSaveProfile();
            return false;
        }
        // On the printer road Cancel, or whatever else is not No, means staying. On the display
        // roads an answer other than Yes goes on to the question about the device.
        if (printer && answer != QMessageBox::No)
            return false;
        return page->confirmLeaveDevice();
    }
    // What the run left in the device is asked in every display road, Advanced ones included.
    if (page && display && !page->confirmLeaveDevice())
        return false;
    // Before the main window registers its pages there is nothing unfinished to ask about.
    const TestChartInfo* chart = WorkflowPages::instance().measurementChart;
    // One measured patch is enough to ask. In type 6 with a chart measured halfway and never
    // saved, each of these tests is false and the question appears; right after a successful save
    // isWorkKept() is true and the user leaves without it.
    if (!measuring || isWorkKept() || !chart || !chart->hasAnyMeasurement())
        return true;
    const QString question = type == 9
        ? tr("Do you want to leave this workflow?\nIts measurements are not kept in a linearization or a workflow "
             "file yet and will be lost.")
        : type == 13 ? tr("Do you want to leave this workflow?\nIts measurements are not kept in a QA report or a "
                          "workflow file yet and will be lost.")
                     : tr("Do you want to leave this workflow?\nIts measurements are not kept in a profile or a "
                          "workflow file yet and will be lost.");
    const QMessageBox::StandardButton answer = PromptService::instance()->prompt(QApplication::activeWindow(),
        QMessageBox::Question, application, question, QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
    return answer == QMessageBox::Yes;
}

// Switches between guided and normal mode. The step list is rebuilt first, since selecting the
// first step and placing the indicator both read it.
void WorkflowView::setEasyMode(bool easyMode)
{
    rebuildStepList();
    if (easyMode) {
        if (m_dragIntro)
            m_dragIntro->hide();
        m_nextArea->raise();
        m_indicator->raise();
        m_previousArea->show();
        m_nextArea->show();
        m_indicator->show();
        if (m_dropMask)
            m_dropMask->raise();
        // The left shade goes up last and so lies above the drop mask, which was raised after the
        // right shade and the indicator.
        m_previousArea->raise();
        selectFirstStep(true);
    } else {
        if (Customization::isVelquorEdition() && !m_introShowing)
            m_indicator->raise();
        // The indicator has to go below the intro, or it would show through on top of it. The
        // setting is read again here, so turning the intro off takes effect without a restart.
        if (m_dragIntro && m_introPending && showDragIntro()) {
            m_indicator->lower();
            m_dragIntro->show();
            m_dragIntro->raise();
        }
        // The overlays are collapsed before they are hidden. The next time they are shown, their
        // animation begins with zero width at the left edge and not at an old place.
        resetOverlayGeometry();
        m_previousArea->hide();
        m_previousArea->lower();
        m_nextArea->hide();
        m_nextArea->lower();
    }
    m_currentIndex = 0;
    updateEasyModeIndicator();
}

// Width 0 makes the overlays invisible without hiding them, and their heights are kept.
void WorkflowView::resetOverlayGeometry()
{
    m_previousArea->setGeometry(0, m_arrowTop, 0, m_previousArea->height());
    m_nextArea->setGeometry(0, m_arrowTop, 0, m_nextArea->height());
    m_indicator->setGeometry(0, m_indicatorTop, 0, m_indicator->height());
}

// Slides the indicator over the current step and fits the two shades to its left and right. It
// does nothing in normal mode outside the Velquor edition, or when the list is empty or the index
// lies outside it, so callers need not check first.
void WorkflowView::updateEasyModeIndicator()
{
    if (!easyModeSetting() && !Customization::isVelquorEdition())
        return;
    if (m_steps.isEmpty() || m_currentIndex < 0 || m_currentIndex >= m_steps.size())
        return;
    WorkflowButton* current = m_steps.at(m_currentIndex);
    // A run still going would write its old end values over the new ones.
    m_animationGroup->stop();
    const QPixmap guide = m_indicator->pixmap(Qt::ReturnByValue);
    const int imageWidth = guide.width();
    const int imageHeight = guide.height();
    const QPoint anchor = Customization::isVelquorEdition() ? QPoint(10, 0) : QPoint(0, 0);
    // The middle between the button's left edge, in panel coordinates, and its right edge. A
    // button 75 wide at x 100, in a container starting at 0, has its right edge at 174 and gives
    // (100 + 174) / 2 = 137. In the Velquor edition the left edge counts as 110, and the result is
    // 142.
    const int centre = (current->mapTo(this, anchor).x() + current->geometry().right()) / 2;
    // With an image 60 wide and the middle at 137, the indicator starts at 107. The left shade
    // ends at 137 - 30 + 9 = 116 and the right one starts at 137 + 30 - 2 = 165, so both reach a
    // little under the image and leave no gap beside it.
    const int halfWidth = imageWidth / 2;
    // Hidden areas (normal mode) stay collapsed: moving them would change nothing visible.
    m_previousAnimation->setEndValue(m_previousArea->isHidden()
            ? m_previousArea->geometry()
            : QRect(QPoint(0, m_arrowTop), QPoint(centre - halfWidth + 9, m_arrowTop + imageHeight - 13)));
    // The right shade ends beyond the panel's right edge, so no strip at the border stays
    // uncovered.
    m_nextAnimation->setEndValue(m_nextArea->isHidden()
            ? m_nextArea->geometry()
            : QRect(QPoint(centre + halfWidth - 2, m_arrowTop),
                QPoint(geometry().right() + 2 * halfWidth, m_arrowTop + imageHeight - 13)));
    m_indicatorAnimation->setEndValue(QRect(centre - halfWidth, m_indicatorTop, imageWidth, imageHeight));
    // Each run starts where the overlays stand now.
    m_indicatorAnimation->setStartValue(m_indicator->geometry());
    m_nextAnimation->setStartValue(m_nextArea->geometry());
    m_previousAnimation->setStartValue(m_previousArea->geometry());
    m_animationGroup->start();
}

// A visible intro follows the new size at once, while the indicator waits for the timer. A hidden
// intro is not resized here; showEvent() gives it the full size.
void WorkflowView::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (m_dragIntro && m_dragIntro->isVisible())
        m_dragIntro->setGeometry(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)));
    m_resizeTimer.start();
}

void WorkflowView::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

// Shows the drag intro once, on the first suitable occasion. The early return leaves
// m_introPending set, so a show event in types 3, 4 or 5, without a model or at step 0 does not
// use the occasion up.
void WorkflowView::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    updateEasyModeIndicator();
    const int type = WorkflowModel::getCurrentWorkflowType();
    if (type == 3 || type == 4 || type == 5 || !m_model || int(m_model->getWorkflowStep()) == 0 || !m_introPending)
        return;
    if (showDragIntro()) {
        // No step of the scanner workflows takes an asset: their pages have drop areas of their own.
        if (type == 11 || type == 27 || type == 16 || type == 17) {
            if (m_dragIntro)
                m_dragIntro->hide();
        } else if (!easyModeSetting()) {
            if (m_dragIntro)
                m_dragIntro->fadeIn();
            // The intro fades out by itself after ten seconds through onHideIntroWidget().
            m_introTimer.start(10000);
        }
    }
    // From here on the occasion is spent, even if the intro was not shown because of the type, the
    // mode or the setting. Later show events go no further than the indicator.
    m_introPending = false;
    if (m_dragIntro)
        m_dragIntro->setGeometry(0, 0, width(), height());
}

void WorkflowView::onHideIntroWidget()
{
    if (m_dragIntro)
        m_dragIntro->fadeOut();
    // The timer is not set to single shot, so without this stop it would fire again every ten
    // seconds.
    m_introTimer.stop();
}

// Brings the intro up on request, whether or not it has been shown before; guided mode is the
// exception. Starting a timer that is already running begins the ten seconds anew.
void WorkflowView::onLaunchIntroWidget()
{
    if (easyModeSetting())
        return;
    if (m_dragIntro)
        m_dragIntro->fadeIn();
    m_introTimer.start(10000);
}

// The indicator gives way while the intro is showing and comes back to the top afterwards in the
// Velquor edition. In other editions it stays lowered in both cases.
void WorkflowView::onDragIntroWidgetUpdate(bool isShowing)
{
    m_introShowing = isShowing;
    if (!isShowing && Customization::isVelquorEdition())
        m_indicator->raise();
    else
        m_indicator->lower();
}

// Translates the kind of asset and the current type into the buttons to uncover. The lists may
// name buttons the type does not show, since showDropTargets() passes over invisible ones; the
// long list for asset 3 depends on that.
void WorkflowView::onAssetDragged(AssetType asset)
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    QList<WorkflowButton*> targets;
    switch (int(asset)) {
    case 0:
        targets = { _btnSourceProfile };
        break;
    case 1:
        targets = { _btnSourceProfile, _btnDestinationProfile };
        break;
    case 2:
        targets = { _btnICCLinkProfile };
        break;
    case 3:
        if (type == 1)
            targets = { _displayProfileOptionsButton, _displayProfileSettingsButton, _displayPatchSetButton,
                _displayPatchesMeasurementButton, _iccDisplayProfileButton };
        else if (type == 7)
            targets = { _patchSetButton };
        else if (type == 14)
            targets = { _holeyCheckerButton };
        else if (type == 15)
            targets = { _dataSetAButton, _dataSetBButton };
        else if (type == 18 || type == 19)
            targets = { _btnDefineChart, _btnDefineMeasurement };
        else if (type == 26)
            targets = { _btnPatchSetEditor };
        else
            targets = { _patchSetButton, _testChartButton, _measurementButton, _obcButton, _lightingButton,
                _profileSettingsButton, _displayProfileOptionsButton, _displayProfileSettingsButton,
                _displayPatchSetButton, _displayPatchesMeasurementButton, _iccProfileButton, _iccDisplayProfileButton,
                _printerQAReferenceButton, _qaReportButton };
        break;
    case 5:
        targets = { type == 26 ? _btnPatchSetEditor : _patchSetButton };
        break;
    // The same kind leads to different steps: in type 13 a test chart uncovers the chart step
    // alone, in type 26 the editor, and elsewhere both the patch set and the chart step.
    case 6:
        if (type == 26)
            targets = { _btnPatchSetEditor };
        else if (type == 13)
            targets = { _testChartButton };
        else
            targets = { _patchSetButton, _testChartButton };
        break;
    // A measurement can also serve as the source of a patch set, a reference or a data set, so the
    // type decides here more than the asset does.
    case 7:
        if (type == 1)
            targets = { _displayPatchSetButton };
        else if (type == 10 || type == 12)
            targets = { _displayQAReferenceButton };
        else if (type == 15)
            targets = { _dataSetAButton, _dataSetBButton };
        else if (type == 18 || type == 19)
            targets = { _btnDefineChart, _btnDefineMeasurement };
        else if (type == 26)
            targets = { _btnPatchSetEditor };
        else
            targets = { _patchSetButton, _testChartButton, _measurementButton };
        break;
    case 8:
        targets = { _printerQAReferenceButton };
        break;
    case 9:
        targets = { _linearizationButton };
        break;
    case 10:
        targets = { _patchSetButton, _testChartButton, _measurementButton, _obcButton };
        break;
    case 11:
        targets = { _lightingButton };
        break;
    case 12:
        targets = { _profileSettingsButton };
        break;
    case 13:
        targets = { _btnLinkProfileSettings };
        break;
    case 14:
        targets = { _displayProfileOptionsButton };
        break;
    case 15:
        targets = { _displayProfileSettingsButton };
        break;
    case 16:
        targets = { _displayPatchSetButton };
        break;
    case 17:
        targets = { _displayPatchesMeasurementButton };
        break;
    default: // 4 and anything unknown: no targets, no mask
        return;
    }
    showDropTargets(targets);
}

// Covers the panel with the mask and cuts a hole for each visible target. The parts cut out do not
// belong to the mask widget, so the buttons show through and a drop there reaches them directly.
void WorkflowView::showDropTargets(const QList<WorkflowButton*>& targets)
{
    const QRect start(QPoint(0, 0), geometry().bottomRight());
    QRegion region(start);
    for (WorkflowButton* button : targets) {
        if (!button->isVisible())
            continue;
        const QRect r(button->mapTo(this, QPoint(0, 0)), button->size());
        // The hole is a rectangle with corners of radius 10, put together from two bars and four
        // circles 20 wide. For a button of 75 by 75 at (100, 50) the upright bar covers x 110 to
        // 164, the level one y 60 to 114, and the right-hand circles x 155 to 174.
        QRegion outline(QRect(r.left() + 10, r.top(), r.width() - 20, r.height()));
        outline += QRegion(QRect(r.left(), r.top() + 10, r.width(), r.height() - 20));
        outline += QRegion(QRect(r.left(), r.top(), 20, 20), QRegion::Ellipse);
        outline += QRegion(QRect(r.right() - 19, r.top(), 20, 20), QRegion::Ellipse);
        outline += QRegion(QRect(r.left(), r.bottom() - 19, 20, 20), QRegion::Ellipse);
        outline += QRegion(QRect(r.right() - 19, r.bottom() - 19, 20, 20), QRegion::Ellipse);
        region -= outline;
        // The last visible target in the list is remembered, and onDropMask() sends a drop on the
        // mask to it. If the source and destination profile buttons are both uncovered, that is
        // the destination.
        m_lastDropTarget = button;
    }
    if (m_dropMask) {
        m_dropMask->showMask(start);
        m_dropMask->setMask(region);
    }
}

// Takes the mask away but leaves m_lastDropTarget as it is, so a drop delivered after the release
// still finds its button.
void WorkflowView::onAssetReleased()
{
    if (!m_dropMask)
        return;
    m_dropMask->clearMask();
    m_dropMask->hideMask();
}

// Handles drops that land on the mask or the indicator and not on a button. With a remembered
// target the position does not matter; otherwise the button under the pointer gets the event.
void WorkflowView::onDropMask(QDropEvent* event)
{
    if (auto* target = qobject_cast<WorkflowButton*>(m_lastDropTarget)) {
        target->dropEvent(event);
        return;
    }
    // No earlier target: the step buttons under the drop position, in the panel's frame.
    auto* receiver = qobject_cast<QWidget*>(sender());
    // The event's position counts from the widget that received the drop, so it is moved into the
    // panel's frame before it is compared with the buttons. Called without a sender, the method
    // takes the position as the panel's own.
    const QPoint at = receiver ? receiver->mapTo(this, event->pos()) : event->pos();
    for (WorkflowButton* button : findChildren<WorkflowButton*>()) {
        if (!button->isVisible() || !QRect(button->mapTo(this, QPoint(0, 0)), button->size()).contains(at))
            continue;
        m_lastDropTarget = button;
        button->dropEvent(event);
    }
}

// The common path of the step handlers. The button is checked before the signal goes out, so
// receivers find the panel in its new state; as setChecked() causes no click, the handler is not
// entered again. Null is allowed and skips the check mark.
void WorkflowView::pressStep(WorkflowButton* button, int step)
{
    if (m_stepsLocked)
        return;
    if (button)
        button->setChecked(true);
    emit sgWorkflowButtonPressed(eWorkflowStep(step));
}

void WorkflowView::onEasyModePrinterSelectButtonPressed()
{
    if (m_stepsLocked)
        return;
    emit sgWorkflowButtonPressed(eWorkflowStep(5));
}

void WorkflowView::onHoleyCheckerButtonPressed()
{
    pressStep(_holeyCheckerButton, 4);
}
void WorkflowView::onPatchSetButtonPressed()
{
    pressStep(_patchSetButton, 6);
}
void WorkflowView::onTestChartButtonPressed()
{
    pressStep(_testChartButton, 7);
}
void WorkflowView::onMeasurementButtonPressed()
{
    pressStep(_measurementButton, 8);
}
void WorkflowView::onQAReferenceButtonPressed()
{
    pressStep(_printerQAReferenceButton, 9);
}
void WorkflowView::onLinearizationButtonPressed()
{
    pressStep(_linearizationButton, 10);
}
void WorkflowView::onOBCParametersButtonPressed()
{
    pressStep(_obcButton, 11);
}
// Lighting and profile settings have usable defaults: reaching the step takes them.
void WorkflowView::onLightingParametersButtonPressed()
{
    pressStep(_lightingButton, 12);
    // pressStep() doesn't report whether it did anything, so the lock is tested again here.
    // Without the test a locked panel would mark the step as done.
    if (!m_stepsLocked)
        _lightingButton->setIsGreen(true);
}
void WorkflowView::onProfileSettingsButtonPressed()
{
    pressStep(_profileSettingsButton, 13);
    if (!m_stepsLocked)
        _profileSettingsButton->setIsGreen(true);
}
void WorkflowView::onIccProfileButtonPressed()
{
    pressStep(_iccProfileButton, 14);
}

void WorkflowView::onReportQAButtonPressed()
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    // The display and printer containers each have a report button for the same step, and the type
    // tells which one to check.
    pressStep(type == 10 || type == 12 ? _displayQAReportButton : _qaReportButton, 15);
    // The printer QA road's measurements end in its report: once shown, leaving loses nothing it was for.
    if (type == 13 && !m_stepsLocked) {
        keepWork();
        _qaReportButton->setIsGreen(true);
    }
}

void WorkflowView::onDisplayProfileOptionsButtonPressed()
{
    pressStep(_displayProfileOptionsButton, 16);
}
void WorkflowView::onDisplayProfileSettingsButtonPressed()
{
    pressStep(_displayProfileSettingsButton, 17);
}
void WorkflowView::onDisplayPatchSetButtonPressed()
{
    pressStep(_displayPatchSetButton, 18);
}

// The button serves several types, so the step sent depends on the type. The pairs match the table
// in rebuildStepList(), and the two have to be changed together: 1 and 3 give 19, 2 and 4 give 24,
// 10 gives 27, 11 gives 30 and 12 gives 35. In other types the button is checked and nothing is
// sent.
void WorkflowView::onDisplayMeasurementButtonPressed()
{
    if (m_stepsLocked)
        return;
    _displayPatchesMeasurementButton->setChecked(true);
    switch (WorkflowModel::getCurrentWorkflowType()) {
    case 1:
    case 3:
        emit sgWorkflowButtonPressed(eWorkflowStep(19));
        break;
    case 2:
    case 4:
        emit sgWorkflowButtonPressed(eWorkflowStep(24));
        break;
    case 10:
        emit sgWorkflowButtonPressed(eWorkflowStep(27));
        break;
    case 11:
        emit sgWorkflowButtonPressed(eWorkflowStep(30));
        break;
    case 12:
        emit sgWorkflowButtonPressed(eWorkflowStep(35));
        break;
    default:
        break;
    }
}

void WorkflowView::onDisplayIccProfileButtonPressed()
{
    pressStep(_iccDisplayProfileButton, 20);
}
void WorkflowView::onDisplayQAReferenceButtonPressed()
{
    pressStep(_displayQAReferenceButton, 26);
}
void WorkflowView::onDisplayQATrendsButtonPressed()
{
    pressStep(_displayQATrendsButton, 28);
}
void WorkflowView::onDisplayUniformitySelectButtonPressed()
{
    pressStep(_displayUniformitySelectButton, 29);
}
void WorkflowView::onDisplayUniformityMeasurementButtonPressed()
{
    pressStep(_displayUniformityMeasurementButton, 30);
}
void WorkflowView::onDisplayUniformityResultsButtonPressed()
{
    pressStep(_displayUniformityResultsButton, 31);
}
void WorkflowView::onDataSetAButtonPressed()
{
    pressStep(_dataSetAButton, 36);
}
void WorkflowView::onDataSetBButtonPressed()
{
    pressStep(_dataSetBButton, 37);
}
void WorkflowView::onComparisonButtonPressed()
{
    pressStep(_comparisonButton, 38);
}
void WorkflowView::onICCLinkProfileButtonPressed()
{
    pressStep(_btnICCLinkProfile, 42);
}
void WorkflowView::onLinkProfileSettingsButtonPressed()
{
    pressStep(_btnLinkProfileSettings, 43);
}
void WorkflowView::onDestinationProfileButtonPressed()
{
    pressStep(_btnDestinationProfile, 44);
}
void WorkflowView::onSourceProfileButtonPressed()
{
    pressStep(_btnSourceProfile, 45);
}
void WorkflowView::onScannerLoadTargetButtonPressed()
{
    pressStep(_scannerLoadTargetButton, 53);
}
void WorkflowView::onScannerReferenceButtonPressed()
{
    pressStep(_scannerReferenceButton, 54);
}
void WorkflowView::onScannerIccProfileButtonPressed()
{
    pressStep(_iccScannerProfileButton, 56);
}
void WorkflowView::onDefineChartButtonPressed()
{
    pressStep(_btnDefineChart, 57);
}
// Sends the same step 8 as the printer measurement button; the difference lies in which of the two
// buttons gets checked.
void WorkflowView::onDefineMeasurementButtonPressed()
{
    pressStep(_btnDefineMeasurement, 8);
}

// The right shade just announces the wish to go on. The index and the checked button stay as they
// are here.
void WorkflowView::on_widgetRightClicked()
{
    emit sgNextWorkflowStep();
}

void WorkflowView::on_widgetLeftClicked()
{
    emit sgPeviousWorkflowStep();
}

// Sets or clears the done mark by step number. Several numbers can lead to one button: 19, 24, 27
// and 35 all mean the display container's measurement. Step 8 marks two buttons, the printer's and
// the measure chart's. Numbers without a case are ignored, among them 12, whose button gets its
// mark from its own handler and from a load.
void WorkflowView::onWorkflowStepSetGreen(eWorkflowStep step, bool setGreen)
{
    QList<WorkflowButton*> buttons;
    switch (int(step)) {
    case 5:
        buttons = { _easyModePrinterSelectButton };
        break;
    case 6:
        buttons = { _patchSetButton };
        break;
    case 7:
        buttons = { _testChartButton };
        break;
    case 8:
        buttons = { _measurementButton, _btnDefineMeasurement };
        break;
    case 9:
        buttons = { _printerQAReferenceButton };
        break;
    case 10:
        buttons = { _linearizationButton };
        break;
    case 11:
        buttons = { _obcButton };
        break;
    case 13:
        buttons = { _profileSettingsButton };
        break;
    case 14:
        buttons = { _iccProfileButton };
        break;
    case 16:
    case 21:
        buttons = { _displayProfileOptionsButton };
        break;
    // 22 is the projector's profile settings, marked like the display's.
    case 17:
    case 22:
        buttons = { _displayProfileSettingsButton };
        break;
    case 18:
    case 23:
        buttons = { _displayPatchSetButton };
        break;
    case 19:
    case 24:
    case 27:
    case 35:
        buttons = { _displayPatchesMeasurementButton };
        break;
    case 20:
    case 25:
        buttons = { _iccDisplayProfileButton };
        break;
    case 29:
        buttons = { _displayUniformitySelectButton };
        break;
    case 30:
        buttons = { _displayUniformityMeasurementButton };
        break;
    case 36:
        buttons = { _dataSetAButton };
        break;
    case 37:
        buttons = { _dataSetBButton };
        break;
    case 42:
        buttons = { _btnICCLinkProfile };
        break;
    case 44:
        buttons = { _btnDestinationProfile };
        break;
    case 45:
        buttons = { _btnSourceProfile };
        break;
    case 53:
        buttons = { _scannerLoadTargetButton };
        break;
    case 54:
        buttons = { _scannerReferenceButton };
        break;
    case 56:
        buttons = { _iccScannerProfileButton };
        break;
    default:
        break;
    }
    for (WorkflowButton* button : buttons)
        button->setIsGreen(setGreen);
    // The linearization step turns green when its result is written or loaded: the measurements are kept.
    if (step == eStepLinearization && setGreen && WorkflowModel::getCurrentWorkflowType() == 9)
        keepWork();
}

// In type 13 the green report mark means that the report was shown for the measurements of that
// time. New data makes it outdated, so the mark goes; other types have no such report step.
void WorkflowView::onMeasurementDataReplaced()
{
    if (WorkflowModel::getCurrentWorkflowType() == 13)
        _qaReportButton->setIsGreen(false);
}

// Starts the update animation on the step and, for some steps, on those before it. The durations
// rise from left to right so that the wheels finish one after another: step 8 gives 960, 1280 and
// 1600 ms, and the longest is 1600 throughout.
void WorkflowView::onAnimateUpdate(eWorkflowStep step)
{
    struct Wheel {
        WorkflowButton* button;
        int milliseconds;
    };
    QList<Wheel> wheels;
    switch (int(step)) {
    case 4:
        wheels = { { _holeyCheckerButton, 1600 } };
        break;
    case 6:
        wheels = { { _patchSetButton, 1600 } };
        break;
    case 7:
        wheels = { { _patchSetButton, 1200 }, { _testChartButton, 1600 } };
        break;
    case 8:
        wheels = { { _patchSetButton, 960 }, { _testChartButton, 1280 }, { _measurementButton, 1600 } };
        break;
    case 10:
        wheels = { { _patchSetButton, 1120 }, { _testChartButton, 1280 }, { _measurementButton, 1440 },
            { _linearizationButton, 1600 } };
        break;
    case 11:
        wheels = { { _patchSetButton, 1120 }, { _testChartButton, 1280 }, { _measurementButton, 1440 },
            { _obcButton, 1600 } };
        break;
    case 12:
        wheels = { { _lightingButton, 1600 } };
        break;
    case 13:
        wheels = { { _profileSettingsButton, 1600 } };
        break;
    // This step also stands for a dropped workflow file, so it covers the steps of several printer
    // rows. The reference and report buttons of the QA row end the list with the same last two
    // times as the profiling row, 1440 and 1600.
    case 14:
        wheels = { { _patchSetButton, 640 }, { _testChartButton, 800 }, { _measurementButton, 960 },
            { _obcButton, 1120 }, { _lightingButton, 1280 }, { _profileSettingsButton, 1440 },
            { _iccProfileButton, 1600 }, { _printerQAReferenceButton, 1440 }, { _qaReportButton, 1600 } };
        break;
    case 16:
    case 21:
        wheels = { { _displayProfileOptionsButton, 1600 } };
        break;
    case 17:
    case 22:
        wheels = { { _displayProfileSettingsButton, 1600 } };
        break;
    case 18:
    case 23:
        wheels = { { _displayPatchSetButton, 1600 } };
        break;
    case 19:
    case 24:
    case 27:
    case 35:
        wheels = { { _displayPatchesMeasurementButton, 1600 } };
        break;
    // Step 25 is what a dropped projector workflow sends, and 20 a display workflow. Both run
    // through the whole display row, because the file may renew each of its steps.
    case 20:
    case 25:
        wheels = { { _displayProfileOptionsButton, 960 }, { _displayProfileSettingsButton, 1120 },
            { _displayPatchSetButton, 1280 }, { _displayPatchesMeasurementButton, 1440 },
            { _iccDisplayProfileButton, 1600 } };
        break;
    case 26:
    case 34:
        wheels = { { _displayQAReferenceButton, 1600 } };
        break;
    case 36:
        wheels = { { _dataSetAButton, 1600 } };
        break;
    case 37:
        wheels = { { _dataSetBButton, 1600 } };
        break;
    case 42:
        wheels = { { _btnSourceProfile, 960 }, { _btnDestinationProfile, 1120 }, { _btnLinkProfileSettings, 1280 },
            { _btnICCLinkProfile, 1600 } };
        break;
    case 43:
        wheels = { { _btnLinkProfileSettings, 1600 } };
        break;
    case 44:
        wheels = { { _btnDestinationProfile, 1600 } };
        break;
    case 45:
        wheels = { { _btnSourceProfile, 1600 } };
        break;
    default:
        break;
    }
    for (const Wheel& wheel : wheels)
        wheel.button->startUpdateAnimation(wheel.milliseconds);
}

// Switches both links and their captions together. The casts give the list one common element
// type, which a braced list in a range loop needs.
void WorkflowView::onEnableIterativeWorkflow(bool enable)
{
    for (QWidget* widget : { static_cast<QWidget*>(_iterativeProcessButton), static_cast<QWidget*>(_iterativeLabel),
             static_cast<QWidget*>(_linkToHoleyCheckerButton), static_cast<QWidget*>(_linkToHoleyCheckerLabel) })
        widget->setEnabled(enable);
}

void WorkflowView::onEnableDisplayQAButton(bool enable)
{
    _displayQAButton->setEnabled(enable);
    _displayQALabel->setEnabled(enable);
}

// One button serves two purposes: in type 9 it leads from the linearization to a profile,
// elsewhere to another iteration, and each has its own signal.
void WorkflowView::onIterativeProcessButtonClicked()
{
    if (WorkflowModel::getCurrentWorkflowType() == 9)
        emit sgIterativeLinearizationProcessButtonClicked();
    else
        emit sgIterativeProcessButtonClicked();
}

void WorkflowView::onDisplayQAButtonClicked()
{
    emit sgIterativeDisplayQA();
}

void WorkflowView::onDisplayButtonClicked()
{
    emit sgIterativeDisplay();
}

void WorkflowView::onProjectorButtonClicked()
{
    emit sgIterativeProjector();
}

// A successful save counts as keeping the work, so leaving asks nothing until the measurements
// change. On failure the most specific text wins: the refusal from CxfIO, then the model's reason,
// then a general sentence if both are empty or there is no model.
void WorkflowView::onWorkflowSaved(bool saved)
{
    if (saved) {
        keepWork();
        return;
    }
    // A file too large to open again is not written: the box says so; else which file and why.
    const QString refusal = CxfIO::takeWriteRefusal();
    const QString failure = !refusal.isEmpty() ? refusal : m_model ? m_model->saveFailure() : QString();
    PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical, tr("Workflow"),
        failure.isEmpty() ? tr("Error saving workflow") : failure, QMessageBox::Ok, QMessageBox::NoButton);
}

// After a successful load the steps the file settles are marked, the work counts as kept and the
// step list is rebuilt. A failed load leaves marks, list and kept state alone and just reports the
// reason.
void WorkflowView::onWorkflowLoaded(bool loaded)
{
    if (loaded) {
        // A printer workflow file carries its lighting and profile settings.
        for (WorkflowButton* step : { _lightingButton, _profileSettingsButton })
            if (step->isVisibleTo(this))
                step->setIsGreen(true);
        // This first call covers the time until the delayed one, so the flag is set even if the
        // user leaves at once.
        keepWork();
        // The loaded chart's patches are set up after this signal: what they hold is taken once they are.
        QTimer::singleShot(0, this, [this] {
            // The type may change between the signal and this call, and that clears the flag.
            // Calling keepWork() regardless would mark the new workflow's measurements as kept.
            if (m_workflowKept)
                keepWork();
        });
        // The rebuild unchecks all step buttons and goes back to index 0, so the step to be shown
        // after a load has to be selected after this point.
        rebuildStepList();
        return;
    }
    // Which file and why, where the open said so before any reader.
    const QString failure = m_model ? m_model->loadFailure() : QString();
    PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical, tr("Workflow"),
        failure.isEmpty() ? tr("Error loading workflow") : failure, QMessageBox::Ok, QMessageBox::NoButton);
}
