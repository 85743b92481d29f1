/*
 * Shows the printer patch set as colour charts and keeps the controls around them in step with the
 * model. Model signals arrive at the onUpdate slots, which read counts and settings back, redraw
 * the scenes and emit signals for the workflow steps, the patch count and the page count. The
 * workflow type and colour space, read afresh from WorkflowModel, decide which sections show and
 * how far the sliders reach. A type change lays out the sections first and then applies the colour
 * space, which normally ends in a full onUpdateView. The model may be null, so code that uses it
 * checks first.
 */
#include "PatchSetView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QtMath>

#include "BrenloStyleSliderWidget.h"
#include "CheckedConnect.h"
#include "ColorChart.h"
#include "ConfirmationMessage.h"
#include "HeadsUpHelpWidget.h"
#include "Kaleon/KLCxf3.h"
#include "LockLabel.h"
#include "MeasurementModel.h"
#include "OverrideCursor.h"
#include "PatchSetForm.h"
#include "PatchSetModel.h"
#include "PatchSetScene.h"
#include "PromptService.h"
#include "ReflectionContainerWidget.h"
#include "TestChartInfo.h"
#include "Utilities.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "ZVGlossyButton.h"
#include "ZVShrinkWidget.h"

namespace {

// Each chart scene is a square of this many units, whatever the window size; fitInView scales it
// to the view, so patch cells can be laid out in whole units.
constexpr int kSceneSide = 10000;
// The warning needs more than this number: 3000 patches show none, 3001 do.
constexpr int kPatchWarningLimit = 3000;
constexpr int kHintMilliseconds = 20000;
// Quiet time after the measured-data message is closed, during which showing the page again does
// not bring up another one.
constexpr int kWarningRepeatMilliseconds = 20000;

// Asked anew at each use, so no copy in the page can go stale when the workflow changes.
int workflowType()
{
    return WorkflowModel::getCurrentWorkflowType();
}

int colorSpace()
{
    return WorkflowModel::getCurrentColorSpace();
}

// Plain %1 formatting writes no group separators in any locale: 12345 becomes "12345".
QString count(int n)
{
    return QStringLiteral("%1").arg(n);
}

} // namespace

PatchSetView::PatchSetView(PatchSetModel* model, QWidget* parent)
    : QWidget(parent)
    , _form(new PatchSetForm)
    , _model(model)
{
    setObjectName(QStringLiteral("_patchSetView"));

    // The page is the parent of the scenes and frees them; a QGraphicsView does not take ownership
    // of the scene it shows.
    _allPatchesScene = new ColorChart(this);
    _corePatchesScene = new ColorChart(this);
    _spotScene = new ColorChart(this);
    _imagePatchScene = new PatchSetScene(this);
    _imageScene = new QGraphicsScene(this);
    _allPatchesView = new ColorChartView(this);
    _allPatchesView->setObjectName(QStringLiteral("_allPatchesView"));
    _corePatchesView = new ColorChartView(this);
    _corePatchesView->setObjectName(QStringLiteral("_corePatchesView"));

    PatchSetForm& ui = *_form;
    ui.setupUi(this);
    // Has to follow setupUi, because it searches the children that exist now and uses their names
    // as they are now. A slot name is "on_", the object name and the signal, hence the double
    // underscore in on__allBtn_clicked.
    QMetaObject::connectSlotsByName(this);

    // A child of the display area but placed by hand: resizeEvent and onHelpButtonClicked give it
    // the area's full size.
    _helpWidget = new HeadsUpHelpWidget(ui._displayWidget);
    _helpWidget->settingsKey = QStringLiteral("ShowOptimizeGuiHint");
    _helpWidget->hide();
    // Stays true until the hint has been faded in once, so the automatic showing happens at most
    // once for each page object.
    _helpPending = true;

    // The drop areas around them take the drops.
    ui._spotPatchView->setAcceptDrops(false);
    ui._imgImageView->setAcceptDrops(false);

    ui._stackWidget->insertWidget(0, _allPatchesView);
    ui._stackWidget->insertWidget(1, _corePatchesView);
    // The indexes are read after both insertions, since inserting at 0 and 1 pushes the form's own
    // pages back by two. Indexes taken earlier would select the wrong page.
    _allPatchesIndex = ui._stackWidget->indexOf(_allPatchesView);
    _corePatchesIndex = ui._stackWidget->indexOf(_corePatchesView);
    _spotPageIndex = ui._stackWidget->indexOf(ui._spotPage);
    _imagePageIndex = ui._stackWidget->indexOf(ui._imgPage);

    setupChartView(_allPatchesView, _allPatchesScene);
    setupChartView(_corePatchesView, _corePatchesScene);
    setupChartView(ui._imgImageView, _imageScene);
    setupChartView(ui._imgPatchView, _imagePatchScene);
    setupChartView(ui._spotPatchView, _spotScene);

    ui._reflectionContainerWidget->setWidget(ui._stackWidget);

    ui._stackWidget->setCurrentIndex(_allPatchesIndex);
    ui._spotStackWidget->setCurrentIndex(_spotHintIndex);
    ui._imgStackWidget->setCurrentIndex(_imageHintIndex);

    // Where setValue is false, the value column is ignored and the slider waits for onUpdateView
    // to fill it from the model.
    struct Range {
        BrenloStyleSliderWidget* slider;
        float lower;
        float upper;
        int decimals;
        float value;
        bool setValue;
    };
    const Range ranges[] = {
        { ui._darkLightRatioZid, -50, 50, 0, 0, false },
        { ui._spotColorSlider, 0, 3, 0, 0, true },
        { ui._imagesSlider, 6, 30, 0, 0, false },
        { ui._LSlider, 1, 100, 1, 100, true },
        { ui._ASlider, -120, 120, 1, 0, true },
        { ui._BSlider, -120, 120, 1, 0, true },
    };
    for (const Range& range : ranges) {
        range.slider->setLowerLimit(range.lower);
        range.slider->setUpperLimit(range.upper);
        range.slider->setNumDecimal(range.decimals);
        if (range.setValue)
            range.slider->setData(range.value);
    }

    ui.lblC->setLockText(QStringLiteral("C"));
    ui.lblM->setLockText(QStringLiteral("M"));
    ui.lblY->setLockText(QStringLiteral("Y"));
    ui.lblK->setLockText(QStringLiteral("K"));

    // Without a model the page can still be built and shown; it just gets no update signals.
    if (_model) {
        checkedConnect(_model, SIGNAL(sgWorkFlowTypeChanged()), this, SLOT(onWorkFlowTypeChanged()));
        checkedConnect(_model, SIGNAL(sgUpdateColorPatchesView()), this, SLOT(onUpdateColorPatchesView()));
        checkedConnect(_model, SIGNAL(sgUpdateView()), this, SLOT(onUpdateView()));
        checkedConnect(_model, SIGNAL(sgUpdateSpotColorView()), this, SLOT(onUpdateSpotColorView()));
        checkedConnect(
            _model, SIGNAL(sgUpdateColorGroupsView(bool, bool)), this, SLOT(onUpdateColorGroupsView(bool, bool)));
        checkedConnect(
            _model, SIGNAL(sgUpdateWriteProtection(bool, bool)), this, SLOT(onUpdateWriteProtection(bool, bool)));
    }
    checkedConnect(&_helpTimer, SIGNAL(timeout()), this, SLOT(onHideHelpWidget()));
    // Connected after the start page has been chosen, so the page changes made while building do
    // not trigger a refit.
    checkedConnect(ui._stackWidget, SIGNAL(currentChanged(int)), this, SLOT(onOptimizeStackChanged(int)));

    setAcceptDrops(false);
    ui._plusNColorWidget->hide();
    ui._lblNumberOfPatches->hide();
    ui._patchAmountWarningIcon->hide();
    ui._patchAmountWarningLabel->hide();
    // Turns off the native focus ring on macOS and has no effect on other platforms.
    ui._plusNColorNameLineEdit->setAttribute(Qt::WA_MacShowFocusRect, false);
}

PatchSetView::~PatchSetView()
{
    // A warning still waiting for its timer belongs to the screen widget, not to the page.
    delete _measuredDataWarning;
    // Frees the struct of pointers alone. The widgets are children of the page and go later, in
    // the QWidget destructor, so nothing that runs after this line may reach them through _form.
    delete _form;
}

// Prepares one view and scene pair. Both the constructor's own views and those from the form pass
// through here, so they share one coordinate square.
void PatchSetView::setupChartView(QGraphicsView* view, QGraphicsScene* scene)
{
    view->setScene(scene);
    view->setInteractive(true);
    view->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    view->setFrameShape(QFrame::NoFrame);
    view->setRenderHint(QPainter::Antialiasing);
    // A fixed rectangle keeps the scene from growing with its items, so an empty chart and a full
    // one are scaled alike.
    scene->setSceneRect(0, 0, kSceneSide, kSceneSide);
    scene->setBackgroundBrush(QBrush(QColor(0, 0, 0, 0), Qt::SolidPattern));
    // A brush on the view takes precedence over the scene's brush, so the chart ground is black
    // until the view gets another brush, as the image patch view does in onUpdateColorGroupsView.
    view->setBackgroundBrush(QBrush(Qt::black, Qt::SolidPattern));
}

// --- Drawing -------------------------------------------------------------------------------------

void PatchSetView::drawPatchGroup(QGraphicsView* view, const QString& group)
{
    if (!view || !view->scene())
        return;
    QGraphicsScene* scene = view->scene();
    // Deletes the old samples, which the scene owns. It comes before the model and empty checks on
    // purpose of the result: a missing model or an empty group leaves a blank chart, not the
    // previous one.
    scene->clear();
    if (!_model)
        return;
    QList<ZVCT::Patch>& patches = _model->patchGroup(group);
    if (patches.isEmpty())
        return;
    const int n = patches.size();
    // The grid has side + 1 columns, and (side + 1) squared is greater than n, so all patches fit
    // in the square. For 10 patches side is 3, giving 4 columns, cells of 10000 / 4 = 2500 units
    // and rows of 4, 4 and 2.
    const int side = int(std::sqrt(double(n)));
    const int cell = kSceneSide / (side + 1);
    int column = 0;
    int rowIndex = 0;
    for (const ZVCT::Patch& patch : patches) {
        // Columns run from 0 to side inclusive. With side 3, the fifth patch arrives with column 4
        // and starts the next row.
        if (column > side) {
            column = 0;
            ++rowIndex;
        }
        // The measurements are cleared on a copy, so drawing leaves the model's patch untouched.
        ZVCT::Patch copy(patch);
        copy.clearMeasurements();
        auto* sample = new ColorSample(copy, cell);
        sample->setPos(column * cell, rowIndex * cell);
        // Hands the sample to the scene, whose next clear() deletes it. Do not keep the pointer.
        scene->addItem(sample);
        ++column;
    }
    fitChartViews();
}

// Refits all five views at once, whichever is visible, so callers need not know which chart
// changed.
void PatchSetView::fitChartViews()
{
    PatchSetForm& ui = *_form;
    const QRectF square(0, 0, kSceneSide, kSceneSide);
    _allPatchesView->fitInView(square, Qt::KeepAspectRatio);
    _corePatchesView->fitInView(square, Qt::KeepAspectRatio);
    ui._spotPatchView->fitInView(square, Qt::KeepAspectRatio);
    // The image rectangle's right and bottom count as part of the image, hence the + 1: edges 0
    // and 99 make a width of 100.
    ui._imgImageView->fitInView(QRectF(_imageRect.left(), _imageRect.top(), _imageRect.right() - _imageRect.left() + 1,
                                    _imageRect.bottom() - _imageRect.top() + 1),
        Qt::KeepAspectRatio);
    ui._imgPatchView->fitInView(square, Qt::KeepAspectRatio);
}

// --- Updates -------------------------------------------------------------------------------------

void PatchSetView::onUpdateView()
{
    if (!_model)
        return;
    PatchSetForm& ui = *_form;
    OverrideCursor wait(Qt::WaitCursor);
    const int core = _model->numberOfCorePatches();
    const int total = _model->numberOfPatches();
    const int ratio = _model->darkLightRatio();
    const int inkLimit = _model->inkLimit();
    const int space = colorSpace();
    onShowPatchAmountWarning(total > kPatchWarningLimit);

    // Does nothing for type 7, where the group selector decides which sections are open.
    onUpdateWriteProtection(false, _model->writeProtected());
    // Undoes a disabling left by type 7 without a source profile. The type 7 case below may
    // disable the widget again, so this has to come first.
    ui._numberOfPatchesWidget->setEnabled(true);

    TestChartInfo* chart = _model->testChartInfo();
    const QString title = chart ? chart->titleString() : QString();
    // The rows shared by types 6, 7, 8 and 9. The slider gets the core count, not the total, which
    // may also include other groups.
    auto generatorRows = [&] {
        ui._numberPatchesZid->setData(float(core));
        ui._scrambleCheckBox->setChecked(_model->scramblePatches());
        ui._patchSetLabel->setText(title);
    };
    switch (workflowType()) {
    case 7: {
        const bool haveSource = _model->hasSourceProfile();
        if (haveSource) {
            // Searching the folders again is limited to an empty list or one built for another
            // colour space.
            if (ui.cbSourceProfiles->count() == 0 || int(_profileListColorSpace) != space)
                fillSourceProfileList();
            const QString name = QFileInfo(_model->sourceProfile()).fileName();
            // Compares file names without folders, because that is the text of the rows. If the
            // name is absent, findText gives -1 and the box shows no selection.
            ui.cbSourceProfiles->setCurrentIndex(
                ui.cbSourceProfiles->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
        } else {
            // Goes back to the prompt row.
            ui.cbSourceProfiles->setCurrentIndex(0);
        }
        // Without a source profile the generator, the extra colours and the whole group selector
        // are locked. The spot drop handler also relies on this, as it refuses drops while
        // _additionalPatchesWidget is disabled.
        for (QWidget* widget : std::initializer_list<QWidget*> { ui._numberOfPatchesWidget, ui._additionalPatchesWidget,
                 ui._allBtn, ui._genBtn, ui._imgBtn, ui._spotBtn })
            widget->setEnabled(haveSource);
        ui._imagesSlider->setData(float(_model->numberOfImageColors()));
        ui._imagesSlider->setEnabled(_model->hasImage());
        ui._spotColorSlider->setData(float(_model->colorCorrectionPatchCount()));
        ui._spotColorSlider->setEnabled(_model->numberOfSpotPatches() > 0);
        generatorRows();
        ui._removeSpotBtn->setEnabled(_model->numberOfSpotPatches() > 0);
        ui._removeImgBtn->setEnabled(_model->hasImage());
        break;
    }
    case 9:
        ui._totalNumberOfStepsLabel->setText(count(total));
        generatorRows();
        break;
    case 6:
    case 8: {
        // Shifts the model's ratio to a scale centred on zero: 50 becomes 0 and 70 becomes 20.
        ui._darkLightRatioZid->setData(float(ratio - 50));
        ui._inkLimitingZid->setData(float(inkLimit));
        if (space == 1) {
            ui._linearizationComboBox->setEnabled(true);
            const int index = ui._linearizationComboBox->findText(
                _model->linearizationFile(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            // A file that is no longer in the list falls back to row 0, "None".
            ui._linearizationComboBox->setCurrentIndex(index < 0 ? 0 : index);
        } else {
            ui._linearizationComboBox->setEnabled(false);
        }
        generatorRows();
        break;
    }
    default:
        break;
    }

    QList<PlusNColor> inks;
    // Spaces 2 to 5 have one to four extra inks, numbered from 1: space 3 collects inks 1 and 2.
    // For other spaces the list stays empty and is still passed on below.
    if (space >= 2 && space <= 5) {
        for (int n = 1; n <= space - 1; ++n)
            inks.append(_model->plusNColor(n));
    }
    updatePlusNColorButtons(inks);
    // isHidden() asks about this widget's own flag. isVisible() would also be false while the page
    // itself is not yet on screen, and the first ink would then not be selected.
    if (!inks.isEmpty() && !ui._plusNColorWidget->isHidden()) {
        selectPlusNColor(1, false);
        ui._5Button->setEnabled(true);
    }

    // Runs after the controls are set and does the redrawing, the counts and the workflow steps.
    onUpdateColorPatchesView();
    emit sgEnableWorkflowButton(eLoadWorkflowButton, true);
    emit sgEnableWorkflowButton(eSaveWorkflowButton, true);
}

void PatchSetView::onUpdateColorPatchesView()
{
    if (!_model)
        return;
    PatchSetForm& ui = *_form;
    OverrideCursor wait(Qt::WaitCursor);
    // The "All" chart is redrawn for each workflow type, while the spot and core charts are
    // redrawn here just for type 7, whose selector can bring them up.
    drawPatchGroup(_allPatchesView, QStringLiteral("All"));
    ui._lblSpotColorTotal->setText(count(_model->numberOfSpotPatches()));
    ui._lblImageColorTotal->setText(count(_model->numberOfImagePatches()));
    const int total = _model->numberOfPatches();
    if (workflowType() == 7) {
        drawPatchGroup(ui._spotPatchView, QStringLiteral("Spot"));
        // In type 7 the collapsed section shows the core patches, since spot and image patches
        // have counts of their own. Other types show the total.
        ui._lblNumberOfPatches->setText(count(_model->numberOfCorePatches()));
        drawPatchGroup(_corePatchesView, QStringLiteral("Core"));
    } else {
        ui._lblNumberOfPatches->setText(count(total));
    }
    emit sgUpdateMetaInfo(count(total));
    const int pages = _model->numberOfPages();
    // Reports at least one page, so an empty chart reads 1 and not 0.
    emit sgUpdatePageNumInfo(count(pages <= 0 ? 1 : pages));
    TestChartInfo* chart = _model->testChartInfo();
    ui._patchSetLabel->setText(chart ? chart->titleString() : QString());
    updateWorkflowSteps();
    // Needed although drawing also fits the views, because drawPatchGroup returns before its fit
    // when a group is empty.
    fitChartViews();
    ui._reflectionContainerWidget->repaintReflection();
}

// Derives the step marks from the patches alone. With no patches, each step handled here is
// switched off.
void PatchSetView::updateWorkflowSteps()
{
    if (!_model)
        return;
    const int total = _model->numberOfPatches();
    // Requires patches as well, so measurements reported for an empty set do not count.
    const bool measured = total > 0 && _model->hasMeasurements();
    emit sgWorkflowStepSetGreen(eStepPatchSet, total > 0);
    // The test chart is done once it is printed (or saved), not because there are patches for it.
    if (total == 0)
        emit sgWorkflowStepSetGreen(eStepTestChart, false);
    emit sgWorkflowStepSetGreen(eStepMeasurement, measured);
    // This method can take the linearization mark away but does not set it; having measurements is
    // not enough for that step.
    if (!measured)
        emit sgWorkflowStepSetGreen(eStepLinearization, false);
    emit sgWorkflowStepSetGreen(eStepOBC, measured);
}

// Draws the spot chart itself, because the refresh in onUpdateView redraws that chart for type 7
// alone.
void PatchSetView::onUpdateSpotColorView()
{
    drawPatchGroup(_form->_spotPatchView, QStringLiteral("Spot"));
    _form->_spotStackWidget->setCurrentIndex(_spotDisplayIndex);
    onUpdateView();
}

// Chooses between chart and drop hint for each group. A group that is switched off keeps its old
// samples in the scene behind the hint.
void PatchSetView::onUpdateColorGroupsView(bool showSpotColors, bool showImageColors)
{
    PatchSetForm& ui = *_form;
    drawPatchGroup(_corePatchesView, QStringLiteral("Core"));
    if (showSpotColors) {
        drawPatchGroup(ui._spotPatchView, QStringLiteral("Spot"));
        ui._spotStackWidget->setCurrentIndex(_spotDisplayIndex);
    } else {
        ui._spotStackWidget->setCurrentIndex(_spotHintIndex);
    }
    if (showImageColors) {
        drawPatchGroup(ui._imgPatchView, QStringLiteral("Image"));
        ui._imgStackWidget->setCurrentIndex(_imageDisplayIndex);
    } else {
        ui._imgStackWidget->setCurrentIndex(_imageHintIndex);
    }
    // Leaves the patches as the sole content of the image page, without file name and picture.
    ui._imgFilenameLbl->hide();
    ui._imgImageView->hide();
    ui._imgPatchView->setBackgroundBrush(QBrush(Qt::transparent, Qt::SolidPattern));
    onUpdateView();
}

// Write protection collapses the sections and disables their headers, so the count label takes the
// place of the controls. The first argument is not used.
void PatchSetView::onUpdateWriteProtection(bool, bool isWriteProtected)
{
    PatchSetForm& ui = *_form;
    const int type = workflowType();
    if (type == 7)
        return;
    if (type == 13) {
        ui._additionalPatchesWidget->hide();
        ui._additionalPatchesButton->hide();
        return;
    }
    const bool p = isWriteProtected;
    // setChecked does not emit clicked, so the header's slot does not run and the body and count
    // label have to be switched here by hand.
    ui._numberOfPatchesButton->setChecked(!p);
    ui._numberOfPatchesButton->setEnabled(!p);
    ui._numberOfPatchesWidget->setVisible(!p);
    ui._lblNumberOfPatches->setVisible(p);
    ui._lblSpotColorTotal->hide();
    ui._lblImageColorTotal->hide();
    if (type == 6 || type == 8) {
        const int space = colorSpace();
        // Ink limiting applies to colour spaces 1 to 5, linearization below to space 1 alone.
        if (space >= 1 && space <= 5) {
            ui._inkLimitingButton->setChecked(!p);
            ui._inkLimitingWidget->setVisible(!p);
            ui._inkLimitingButton->setEnabled(!p);
        }
        if (space == 1) {
            ui._linearizationButton->setChecked(!p);
            ui._linearizationWidget->setVisible(!p);
            ui._linearizationButton->setEnabled(!p);
        }
    }
}

// Adapts labels, limits and sections to a colour space. The extra-ink area follows the space
// stored in WorkflowModel, while the labels and limits further down follow the argument;
// onWorkFlowTypeChanged passes the stored space, so there the two agree.
void PatchSetView::onColorSpaceChanged(TestChartColorSpace space, bool)
{
    PatchSetForm& ui = *_form;
    const int type = workflowType();
    const int current = colorSpace();
    ui._plusNColorWidget->setVisible(current >= 2 && (type == 6 || type == 8));
    const bool plusN = current >= 2;
    ui._plusNColorWidget->setProperty("calloutPicture", plusN ? QStringLiteral(":/1.png") : QString());
    ui._plusNColorWidget->setStyleSheet(
        plusN ? QStringLiteral("#_plusNColorWidget { border-image: url(:/1.png); }") : QString());
    for (LockLabel* lock : { ui.lblC, ui.lblM, ui.lblY, ui.lblK })
        lock->setLocked(plusN);

    if (!_model)
        return;
    const int minimum = _model->minimumNumberOfPatches();
    // A change of colour space lifts the protection. It is done before the closing onUpdateView,
    // which reads the flag back and reopens the sections.
    _model->setWriteProtected(false);

    ui._numberPatchesZid->setUseZeroValueAsFirstValue(type == 7);
    bool generatedRows = true;
    switch (type) {
    // Type 5 stops here, with neither new limits nor a refresh.
    case 5:
        return;
    case 13:
        emit sgWorkflowStepSetGreen(eStepPatchSet, false);
        generatedRows = false;
        break;
    // Reuses the generator's slider for steps per channel, from the model's minimum up to 100.
    case 9:
        ui._numberOfPatchesLabel->setText(tr("Number of steps per channel:"));
        ui._numberOfPatchesLabel->setWhatsThis(QStringLiteral("totalnumberofsteps"));
        ui._numberPatchesZid->setWhatsThis(QStringLiteral("totalnumberofsteps"));
        ui._numberPatchesZid->setLowerLimit(float(minimum));
        ui._numberPatchesZid->setUpperLimit(100);
        ui._numberOfPatchesLabel_2->show();
        ui._totalNumberOfStepsLabel->show();
        ui._5Button->hide();
        generatedRows = false;
        break;
    default:
        break;
    }
    // Sets back the texts, help keys and limits that type 9 changed, so the controls are right
    // again after leaving it.
    if (generatedRows) {
        ui._numberOfPatchesLabel->setText(tr("Number of generated patches:"));
        ui._numberOfPatchesLabel->setWhatsThis(QStringLiteral("totalnumberofpatches"));
        ui._numberPatchesZid->setWhatsThis(QStringLiteral("totalnumberofpatches"));
        ui._numberPatchesZid->setLowerLimit(float(minimum));
        ui._numberPatchesZid->setUpperLimit(float(kZVCxf3LargestGeneratedChart));
        // Each step in colour space adds 100 to the ceiling: space 0 gives 300, space 1 gives 400
        // and space 3 gives 600.
        _maxInkLimit = 300 + 100 * int(space);
        ui._inkLimitingZid->setLowerLimit(120);
        ui._inkLimitingZid->setUpperLimit(float(_maxInkLimit));
        ui._numberOfPatchesLabel_2->hide();
        ui._totalNumberOfStepsLabel->hide();
    }

    // With no valid colour space the visible labels stay as they were and no refresh follows.
    if (int(space) == -1)
        return;
    for (QWidget* widget : std::initializer_list<QWidget*> { ui.lblR, ui.lblG, ui.lblB })
        widget->setVisible(space == 0);
    for (QWidget* widget : std::initializer_list<QWidget*> { ui.lblC, ui.lblM, ui.lblY, ui.lblK })
        widget->setVisible(space > 0);
    // Both the ink limiting and linearization rows need type 6 or 8 and a colour space above 0.
    const bool s = (type == 6 || type == 8) && space > 0;
    for (QWidget* widget : std::initializer_list<QWidget*> { ui._inkLimitingButton, ui._inkLimitingWidget,
             ui.lineInkLimiting, ui._darkLightRatioLabel, ui._darkLightRatioZid, ui._linearizationButton,
             ui._linearizationWidget, ui.lineLinearization })
        widget->setVisible(s);
    onUpdateView();
}

// The order matters: the layout shows and hides whole sections, the image and spot patches are
// cleared, and then the colour space is applied, so that its refresh reads the model after the
// clearing.
void PatchSetView::onWorkFlowTypeChanged()
{
    updateWorkflowSteps();
    applyWorkflowTypeLayout();
    if (_model) {
        _model->clearImagePatches();
        _model->clearSpotPatches();
    }
    onColorSpaceChanged(TestChartColorSpace(colorSpace()), false);
}

void PatchSetView::applyWorkflowTypeLayout()
{
    PatchSetForm& ui = *_form;
    // Shows everything first and hides by type afterwards, so the result does not depend on which
    // type was active before.
    for (QWidget* widget : std::initializer_list<QWidget*> { ui.line, ui.lineInkSetup, ui.lineGeneric,
             ui.lineOptimization, ui.lineInkLimiting, ui._inkSetupLabel, ui._inkSetupWidget, ui._numberOfPatchesButton,
             ui._additionalPatchesButton, ui._inkLimitingButton, ui._linearizationButton })
        widget->show();
    // The section bodies follow their header's checked state, so a collapsed section stays
    // collapsed through the reset.
    ui._numberOfPatchesWidget->setVisible(ui._numberOfPatchesButton->isChecked());
    ui._additionalPatchesWidget->setVisible(ui._additionalPatchesButton->isChecked());
    ui._inkLimitingWidget->setVisible(ui._inkLimitingButton->isChecked());
    ui._linearizationWidget->setVisible(ui._linearizationButton->isChecked());

    const int type = workflowType();
    ui._selectorWidget->setVisible(type == 7);
    ui._patchesFromImageBtn->setVisible(type == 7);
    // Called as if the button had been clicked: it brings up the "All" chart and closes the
    // generated, image and spot sections.
    on__allBtn_clicked(true);
    const bool spots = _model && _model->numberOfSpotPatches() > 0;
    const bool images = _model && _model->numberOfImagePatches() > 0;
    ui._spotStackWidget->setCurrentIndex(spots ? _spotDisplayIndex : _spotHintIndex);
    ui._imgStackWidget->setCurrentIndex(images ? _imageDisplayIndex : _imageHintIndex);
    ui._colorSpaceIndicatorWidget->setVisible(type != 7);

    auto hide = [](std::initializer_list<QWidget*> widgets) {
        for (QWidget* widget : widgets)
            widget->hide();
    };
    // Shared by types 9 and 13. The array behind a named initializer_list lives as long as the
    // name, so it can be passed to hide() further down.
    const std::initializer_list<QWidget*> linearizationHides { ui._additionalPatchesButton, ui._additionalPatchesWidget,
        ui.lineOptimization, ui._inkLimitingButton, ui._inkLimitingWidget, ui.lineInkLimiting, ui._linearizationButton,
        ui._linearizationWidget, ui.lineLinearization };
    switch (type) {
    case 6:
    case 8:
        hide({ ui._additionalPatchesButton, ui._additionalPatchesWidget, ui.lineOptimization });
        break;
    case 7:
        hide({ ui._inkLimitingButton, ui._inkLimitingWidget, ui.lineInkLimiting, ui._linearizationButton,
            ui._linearizationWidget, ui.lineLinearization });
        // Returns to the prompt row until onUpdateView selects the model's profile, if there is
        // one.
        ui.cbSourceProfiles->setCurrentIndex(0);
        break;
    case 13:
        hide({ ui.line, ui.lineGeneric, ui.lineInkSetup, ui._inkSetupLabel, ui._inkSetupWidget,
            ui._numberOfPatchesWidget, ui._numberOfPatchesButton, ui._lblNumberOfPatches });
        hide(linearizationHides);
        break;
    case 9:
        hide(linearizationHides);
        break;
    default:
        break;
    }
}

void PatchSetView::fillSourceProfileList()
{
    PatchSetForm& ui = *_form;
    // Clearing, filling and selecting all change the current row and make the box emit signals;
    // the flag marks these changes as not made by the user.
    _updatingProfileList = true;
    ui.cbSourceProfiles->clear();
    _profileMap.clear();
    collectSourceProfiles();
    // Remembered so that onUpdateView can tell when the list belongs to another colour space and
    // must be rebuilt.
    _profileListColorSpace = TestChartColorSpace(colorSpace());
    // The visible text must stay the bare file name, because onUpdateView finds the model's
    // profile by it. The full path travels as item data.
    for (auto it = _profileMap.cbegin(); it != _profileMap.cend(); ++it)
        ui.cbSourceProfiles->addItem(it.value().fileName(), WorkspaceUtilities::getCanonicalNativePath(it.value()));
    // Added last at position 0, which moves each profile down one row. With 12 profiles it reads
    // "Select a Profile (12 found)...".
    ui.cbSourceProfiles->insertItem(0,
        _profileMap.isEmpty() ? tr("No profiles found.")
                              : tr("Select a Profile (%1 found)...").arg(_profileMap.size()));
    ui.cbSourceProfiles->setCurrentIndex(0);
    _updatingProfileList = false;
}

// Searches the user folder, then the computer folder, then the hot folders. With one key per base
// name, "Photo.icc" from the first gives way to "photo.icm" from the second, as both have the key
// "photo".
void PatchSetView::collectSourceProfiles()
{
    const int mask
        = WorkspaceUtilities::getWorkflowAssetMask(eWorkflowType(workflowType()), TestChartColorSpace(colorSpace()));
    const QString userFolder = WorkspaceUtilities::getColorSyncProfilesFolder(true);
    const QString computerFolder = WorkspaceUtilities::getColorSyncProfilesFolder(false);
    // Later finds replace earlier ones of the same lower-case base name.
    auto add = [&](const QString& folder, bool ownOnly, bool recursive) {
        QMap<QString, QFileInfo> found;
        WorkspaceUtilities::getProfileFiles(folder, mask, found, ownOnly, recursive);
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            // The ending is compared in lower case, so "ICC" and "icc" both pass.
            const QString suffix = it.value().suffix().toLower();
            if (suffix == QLatin1String("icc") || suffix == QLatin1String("icm"))
                _profileMap.insert(it.value().completeBaseName().toLower(), it.value());
        }
    };
    add(userFolder, true, true);
    add(computerFolder, true, true);
    if (WorkflowSettings* settings = WorkflowSettings::instance()) {
        const QString none = tr("None");
        for (const QString& folder : settings->hotFolders()) {
            const QString native = QDir::toNativeSeparators(folder);
            // The settings can hold the translated word "None" in place of a folder.
            if (native == none)
                continue;
            // Folders within the two profile folders have been searched already, subfolders
            // included.
            if (folder.contains(userFolder, Qt::CaseInsensitive)
                || folder.contains(computerFolder, Qt::CaseInsensitive))
                continue;
            // Hot folders are searched without their subfolders.
            add(folder, false, false);
        }
    }
}

// Refilling drops the current choice, so onUpdateView has to run afterwards to select the model's
// file again; showEvent keeps that order.
void PatchSetView::fillLinearizationList()
{
    QComboBox* list = _form->_linearizationComboBox;
    list->clear();
    list->addItem(tr("None"));
    const QDir folder(WorkspaceUtilities::getLinearizationResultsFolder(TestChartColorSpace(colorSpace())));
    for (const QFileInfo& info : folder.entryInfoList({ QStringLiteral("*.rxf") }, QDir::Files, QDir::NoSort))
        list->addItem(info.completeBaseName());
}

// --- Sections and the group selector -------------------------------------------------------------

void PatchSetView::setSectionOpen(bool open, QWidget* header, QWidget* countLabel, QWidget* body)
{
    // A header that is not a push button is left alone; body and count label are still switched.
    if (auto* button = qobject_cast<QPushButton*>(header))
        button->setChecked(open);
    body->setVisible(open);
    // The opposite of the body, so the number can be read just when the section is closed.
    countLabel->setVisible(!open);
}

// Opens or closes this one section and leaves the displayed chart and the other sections as they
// are.
void PatchSetView::on__numberOfPatchesButton_clicked(bool checked)
{
    _form->_numberOfPatchesWidget->setVisible(checked);
    _form->_lblNumberOfPatches->setVisible(!checked);
}

void PatchSetView::on__additionalPatchesButton_clicked(bool checked)
{
    _form->_additionalPatchesWidget->setVisible(checked);
    _form->_lblSpotColorTotal->setVisible(!checked);
}

void PatchSetView::on__patchesFromImageBtn_clicked(bool checked)
{
    _form->_patchesFromImageWidget->setVisible(checked);
    _form->_lblImageColorTotal->setVisible(!checked);
}

// Makes buttons and sections agree with a page index. At most one of the three sections is open,
// and the "All" page closes them all. As setChecked emits no clicked signal, this does not call
// back into the button slots.
void PatchSetView::selectGroup(int page)
{
    PatchSetForm& ui = *_form;
    ui._allBtn->setChecked(page == _allPatchesIndex);
    ui._genBtn->setChecked(page == _corePatchesIndex);
    ui._imgBtn->setChecked(page == _imagePageIndex);
    ui._spotBtn->setChecked(page == _spotPageIndex);
    setSectionOpen(
        page == _corePatchesIndex, ui._numberOfPatchesButton, ui._lblNumberOfPatches, ui._numberOfPatchesWidget);
    setSectionOpen(
        page == _imagePageIndex, ui._patchesFromImageBtn, ui._lblImageColorTotal, ui._patchesFromImageWidget);
    setSectionOpen(
        page == _spotPageIndex, ui._additionalPatchesButton, ui._lblSpotColorTotal, ui._additionalPatchesWidget);
}

// The chart page is selected even when the button comes in unchecked; the buttons and sections are
// then left as they are.
void PatchSetView::on__allBtn_clicked(bool checked)
{
    if (checked)
        selectGroup(_allPatchesIndex);
    _form->_stackWidget->setCurrentIndex(_allPatchesIndex);
}

void PatchSetView::on__genBtn_clicked(bool checked)
{
    if (checked)
        selectGroup(_corePatchesIndex);
    _form->_stackWidget->setCurrentIndex(_corePatchesIndex);
}

void PatchSetView::on__imgBtn_clicked(bool checked)
{
    if (checked)
        selectGroup(_imagePageIndex);
    _form->_stackWidget->setCurrentIndex(_imagePageIndex);
}

void PatchSetView::on__spotBtn_clicked(bool checked)
{
    if (checked)
        selectGroup(_spotPageIndex);
    _form->_stackWidget->setCurrentIndex(_spotPageIndex);
}

// Shows or hides the group selector on request, without looking at the workflow type, and starts
// from the "All" chart with the hint or chart page that fits the model's counts.
void PatchSetView::showOptimizePatches(bool show)
{
    PatchSetForm& ui = *_form;
    ui._selectorWidget->setVisible(show);
    ui._patchesFromImageBtn->setVisible(show);
    on__allBtn_clicked(true);
    const bool spots = _model && _model->numberOfSpotPatches() > 0;
    const bool images = _model && _model->numberOfImagePatches() > 0;
    ui._spotStackWidget->setCurrentIndex(spots ? _spotDisplayIndex : _spotHintIndex);
    ui._imgStackWidget->setCurrentIndex(images ? _imageDisplayIndex : _imageHintIndex);
}

void PatchSetView::onShowPatchAmountWarning(bool bShow)
{
    _form->_patchAmountWarningIcon->setVisible(bShow);
    _form->_patchAmountWarningLabel->setVisible(bShow);
}

// A stacked page gets its size when it becomes current, so a fit made while it was hidden can be
// out of date.
void PatchSetView::onOptimizeStackChanged(int)
{
    fitChartViews();
}

// --- Drop areas and remove buttons ---------------------------------------------------------------

void PatchSetView::on__spotDropAreaWidget_colorsDropped(ZVColorVec_t& colours)
{
    // A disabled section, as in type 7 without a source profile, ignores the drop.
    if (!_model || !_form->_additionalPatchesWidget->isEnabled())
        return;
    // A failure counts as an error if the model gives a reason. A false result with an empty
    // reason goes on to the normal redraw.
    if (!_model->addSpotColors(colours) && !_model->loadRefusal().isEmpty()) {
        PromptService::information(QApplication::activeWindow(), tr("Error"), _model->loadRefusal());
        return;
    }
    drawPatchGroup(_form->_spotPatchView, QStringLiteral("Spot"));
    _form->_spotStackWidget->setCurrentIndex(_spotDisplayIndex);
    onUpdateView();
}

void PatchSetView::on__removeSpotBtn_clicked(bool)
{
    if (_model)
        _model->clearSpotPatches();
    // The group is empty by now, and drawPatchGroup clears the scene before it checks for that, so
    // the old samples disappear.
    drawPatchGroup(_form->_spotPatchView, QStringLiteral("Spot"));
    _form->_spotStackWidget->setCurrentIndex(_spotHintIndex);
}

// The drop hint comes back even without a model.
void PatchSetView::on__removeImgBtn_clicked(bool)
{
    if (_model)
        _model->clearImagePatches();
    drawPatchGroup(_form->_imgPatchView, QStringLiteral("Image"));
    _form->_imgStackWidget->setCurrentIndex(_imageHintIndex);
}

// --- Showing, resizing and the hints -------------------------------------------------------------

void PatchSetView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    PatchSetForm& ui = *_form;
    ui._stackWidget->setCurrentIndex(_allPatchesIndex);
    ui._stackWidget->setVisible(true);
    const int type = workflowType();
    // Shows the hint by itself if the type is 7, it has not been shown by this page and its
    // setting allows it.
    if (type == 7 && _helpPending && _helpWidget->showAtStartup())
        onHelpButtonClicked();
    else
        _helpWidget->fadeOut();

    if (type == 13) {
        emit sgWorkflowStepSetGreen(eStepPatchSet, false);
    } else if (type == 7) {
        // With a source profile present, onUpdateView below fills the list if needed. Without one
        // it is rebuilt at each showing, which picks up newly added files.
        if (!_model || !_model->hasSourceProfile())
            fillSourceProfileList();
        ui.sourceProfileWidget->show();
        ui.cbSourceProfiles->setFocus();
    } else {
        // Filled before onUpdateView, which then selects the model's linearization file in it.
        fillLinearizationList();
        ui.sourceProfileWidget->hide();
        ui._numberPatchesZid->setFocus();
    }
    onUpdateView();

    MeasurementModel* measurement = nullptr;
    // An exception while reaching the workflow is treated like having no measurements, so the page
    // still opens.
    try {
        if (WorkFlow* workflow = WorkFlow::getInstance())
            measurement = workflow->getMeasurementModel();
    } catch (...) {
        measurement = nullptr;
    }
    TestChartInfo* measuredChart = measurement ? measurement->testChartInfo() : nullptr;
    // One warning at a time: none is prepared while another waits or during the quiet time after
    // the last one.
    if (measuredChart && measuredChart->hasAnyMeasurement() && isVisible() && !_measuredDataWarning
        && !_warningRepeatTimer) {
        // Takes one override cursor off the stack, so that a wait cursor does not stay over the
        // message. With an empty stack Qt ignores the call.
        QApplication::restoreOverrideCursor();
        const QString text = tr("The workflow contains measured data.");
        _measuredDataWarning = new ConfirmationMessage(text,
            tr("Any changes made to the number of patches will result in your measurements being deleted."),
            Utilities::screenWidget(), QMessageBox::Ok);
        // The delay lets this event finish before the message opens. Passing the page as context
        // drops the call if the page is destroyed in the meantime.
        QTimer::singleShot(100, this, &PatchSetView::timeout);
    }
}

void PatchSetView::timeout()
{
    if (!_measuredDataWarning)
        return;
    // The message answers at once when "Do not show again." was chosen before.
    if (_measuredDataWarning->isShownAgain())
        PromptService::run(*_measuredDataWarning);
    delete _measuredDataWarning;
    _measuredDataWarning = nullptr;
    // While this pointer is set, showEvent holds back further warnings. The 20 seconds start after
    // the message is closed, not when the page is shown.
    _warningRepeatTimer = new QTimer(this);
    _warningRepeatTimer->setSingleShot(true);
    connect(_warningRepeatTimer, &QTimer::timeout, this, &PatchSetView::repeatTimeout);
    _warningRepeatTimer->start(kWarningRepeatMilliseconds);
}

// Ends the quiet time but shows nothing itself; the next showEvent may warn again.
void PatchSetView::repeatTimeout()
{
    if (!_warningRepeatTimer)
        return;
    _warningRepeatTimer->stop();
    // Deferred, because this slot runs inside the timer's own signal.
    _warningRepeatTimer->deleteLater();
    _warningRepeatTimer = nullptr;
}

void PatchSetView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitChartViews();
    // No layout manages the hint, so it has to follow the display area by hand.
    _helpWidget->setGeometry(0, 0, _form->_displayWidget->width(), _form->_displayWidget->height());
}

// Fades the hint in for type 7 if the window's help view is visible or the hint is still pending;
// otherwise it fades it out. showEvent uses it for the automatic showing.
void PatchSetView::onHelpButtonClicked()
{
    bool helpShown = false;
    if (QWidget* help = window() ? window()->findChild<QWidget*>(QStringLiteral("_helpView")) : nullptr)
        helpShown = help->isVisible();
    if (workflowType() == 7 && (helpShown || _helpPending)) {
        _helpWidget->setGeometry(0, 0, _form->_displayWidget->width(), _form->_displayWidget->height());
        _helpWidget->fadeIn();
        // Starting a running timer begins the 20 seconds again, so a repeated request keeps the
        // hint up longer.
        _helpTimer.start(kHintMilliseconds);
        _helpPending = false;
    } else {
        _helpWidget->fadeOut();
    }
}

void PatchSetView::onHideHelpWidget()
{
    _helpWidget->fadeOut();
    // Limits the timer to one timeout for each showing, even if it is set to repeat.
    _helpTimer.stop();
}
