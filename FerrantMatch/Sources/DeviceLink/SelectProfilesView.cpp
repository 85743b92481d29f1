/*
 * Shows one input of a device link, its source or its destination, and lets the user load a
 * printer profile and choose its measurement condition and smoothing. The same class serves both
 * sides, and the constructor's flag fixes the side and the step. The workflow holds the loaded
 * data and the two gamuts, which both pages draw. Changes go to the workflow first, and
 * onUpdateView then fills the page from it. The flag gamutUpToDate saves a costly redraw, so code
 * that changes the data has to clear it.
 */
#include "SelectProfilesView.h"

#include "FileChoiceService.h"
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include "CalibrationStandardTables.h"
#include "Customization.h"
#include "GamutDescription.h"
#include "GamutWindow.h"
#include "KaleonSDKWrapper.h"
#include "KaleonUtilities.h"
#include "LinkProfileWorkflow.h"
#include "PrinterTypes.h"
#include "PromptService.h"
#include "StringsFactory.h"
#include "TestChartInfo.h"
#include "VelquorImages.h"
#include "WorkFlow.h"
#include "WorkspaceUtilities.h"

namespace {

const char* const kSectionOpen = ":/Expert open.png";
const char* const kSectionClosed = ":/Expert close.png";

void setSectionIcon(QAbstractButton* button, bool open)
{
    button->setIcon(QIcon(QLatin1String(open ? kSectionOpen : kSectionClosed)));
}

} // namespace

SelectProfilesView::SelectProfilesView(bool isSource, QWidget* parent)
    : QWidget(parent)
    , side(isSource ? 0 : 1)
    , step(eWorkflowStep(isSource ? 45 : 44))
{
    ensureVelquorImages();
    setupUi(this);
    // A widget class derived from QWidget needs this before Qt draws the background from its style
    // sheet.
    setAttribute(Qt::WA_StyledBackground, true);
    // Said before a load: only this program's printer profiles carry the measurements a link needs.
    lblProfilePrompt->setText(tr("Load or drop a printer profile made by %1.\nA device link is built from the chart "
                                 "measurements that only its own printer profiles carry.")
                                  .arg(Customization::getInstance()->applicationName()));
    lblProfilePrompt->setWordWrap(true);
    // Grey ground, white axes, and which colour is which side.
    gamutWidget->setLinkPageLook();
    gamutWidget->showLegend = true;
    m_sourceLabel = tr("Source").toLower();
    m_destinationLabel = tr("Destination").toLower();
    customSmoothingWidget->setVisible(false);
    // The sections start open, so their icons do too.
    for (QAbstractButton* section : { measurementsButton, printerButton, paperButton, btnSmoothing })
        setSectionIcon(section, true);
    connect(this, &SelectProfilesView::sgUpdateGamutGraph, gamutWidget, &GamutWindow::onUpdateGamutGraph);
    // Moving the slider takes the same path as choosing a smoothing type, so the value is stored
    // in one place.
    connect(sliderSmoothing, &BrenloStyleSliderWidget::dataChanged, this,
        [this] { on_cbSmoothingType_activated(cbSmoothingType->currentIndex()); });
    updateGamutButtons();
    onUpdateView();
}

SelectProfilesView::~SelectProfilesView()
{
    // The descriptions belong to the workflow.
    gamutWidget->clearGamuts();
}

LinkProfileWorkflow* SelectProfilesView::linkWorkflow()
{
    LinkProfileWorkflow* workflow = WorkFlow::getLinkProfileWorkflow();
    // Runs once for each new workflow: connects its signals, takes over its labels and marks the
    // graph as old, since it still shows the gamuts of the one before.
    if (workflow && workflow != m_connected) {
        m_connected = workflow;
        connect(workflow, &LinkProfileWorkflow::sgUpdateView, this, &SelectProfilesView::onUpdateView);
        connect(workflow, &LinkProfileWorkflow::sgGamutsReleased, this, &SelectProfilesView::onGamutsReleased);
        setSourceLabel(workflow->labelA);
        setDestinationLabel(workflow->labelB);
        gamutUpToDate = false;
    }
    return workflow;
}

// Asks for the workflow directly, because linkWorkflow may connect and change members, which a
// const method can't do.
bool SelectProfilesView::isCurrentStep() const
{
    LinkProfileWorkflow* workflow = WorkFlow::getLinkProfileWorkflow();
    return workflow && workflow->currentStep() == step;
}

void SelectProfilesView::showEvent(QShowEvent* event)
{
    if (LinkProfileWorkflow* workflow = linkWorkflow()) {
        // The buttons take their state from the workflow here. Without the blockers setChecked
        // would send toggled, and those slots would write the value back and redraw in the middle
        // of showing the page.
        const QSignalBlocker source(_btnShowSource);
        const QSignalBlocker destination(_btnShowDestination);
        _btnShowSource->setChecked(workflow->showSourceGamut);
        _btnShowDestination->setChecked(workflow->showDestinationGamut);
        workflow->setCurrentStep(step);
    }
    QWidget::showEvent(event);
    // The workflow may have changed while the page was hidden, so it is filled again each time it
    // appears.
    onUpdateView();
}

void SelectProfilesView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _controlWidget->update();
    _colorChartWidget->update();
}

// Unless mouse tracking is on, Qt sends moves just while a button is held, so this redraws during
// a drag.
void SelectProfilesView::mouseMoveEvent(QMouseEvent*)
{
    if (!gamutWidget->isVisible())
        return;
    _controlWidget->update();
    _colorChartWidget->update();
    gamutWidget->updateGL();
}

bool SelectProfilesView::onProfileDropped(const QString& profilePath)
{
    // Cleared before the checks, so even a refused drop leads to a fresh graph at the next update.
    gamutUpToDate = false;
    LinkProfileWorkflow* workflow = linkWorkflow();
    if (!workflow || profilePath.isEmpty())
        return false;
    // One box for one refusal: the workflow says why it refuses a printer profile; what is no
    // printer profile at all is said here, before the workflow is asked.
    const int kind
        = QFileInfo::exists(profilePath) ? int(KaleonSDKWrapper::instance()->profileDeviceClass(profilePath)) : -1;
    if (kind < 4 || kind > 128) {
        WorkFlow::showWarningMessage(kind < 0
                ? tr("Cannot load profile: the file cannot be read.\n\n%1").arg(profilePath)
                : tr("Cannot load profile: it is no printer profile.\n\n%1").arg(profilePath));
        return false;
    }
    // No message here, since the workflow has already given its reason.
    if (!workflow->loadProfile(side, profilePath))
        return false;
    emitColorSpace();
    emit sgWorkflowStepSetGreen(step, true);
    updateGamutButtons();
    return true;
}

void SelectProfilesView::emitColorSpace()
{
    LinkProfileWorkflow* workflow = WorkFlow::getLinkProfileWorkflow();
    int space = 29;
    // The number space starts with is never shown: without a workflow or a colour space the method
    // returns before sending anything.
    if (!workflow || !workflow->colorSpace(side, space))
        return;
    const QString text = KaleonUtilities::colorSpaceShortName(ZVColorSpace(space));
    if (side == 1)
        emit sgUpdateMetaInfoDestination(text);
    else
        emit sgUpdateMetaInfoSource(text);
}

bool SelectProfilesView::onImportButtonPressed(eWorkflowStep pressed)
{
    // The answer tells the caller whether this page took the press, so the same press can be
    // offered to both pages.
    if (pressed != step)
        return false;
    // The short delay lets the button's own handling finish before the dialog opens. With this
    // page as the receiver, the call is dropped if the page is deleted in the meantime.
    QTimer::singleShot(100, this, &SelectProfilesView::onLaunchImportDialog);
    return true;
}

void SelectProfilesView::onLaunchImportDialog()
{
    const QString start = WorkspaceUtilities::getColorSyncProfilesFolder(true);
    const QString path
        = FileChoiceService::getOpenFileName(QApplication::activeWindow(), tr("Select printer profile"), start,
            tr("Printer profiles made by %1 (*%2 *%3)")
                .arg(Customization::getInstance()->applicationName(), QStringLiteral(".icm"), QStringLiteral(".icc")));
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    const int kind = int(KaleonSDKWrapper::instance()->profileDeviceClass(path));
    // The same range as in onProfileDropped, tested here first so that the message can name the
    // side. A file that passes is tested there again, because drops arrive without this step.
    if (kind < 4 || kind > 128) {
        WorkFlow::showInformationMessage(side == 0
                ? tr("Only regular printer profiles may be selected as source profiles")
                : tr("Only regular printer profiles may be selected as destination profiles"));
        return;
    }
    emit sgAnimateUpdate(step);
    onProfileDropped(path);
}

void SelectProfilesView::onIlluminationChanged(eIlluminationMode mode)
{
    LinkProfileWorkflow* workflow = linkWorkflow();
    if (!workflow)
        return;
    const int key = LinkProfileWorkflow::dataSetIndex(side);
    // The chooser announces each side it changed, with that side's new condition: the other page
    // keeps its own.
    if (sender() == workflow && workflow->selectedConditions.value(key, eIlluminationUnknown) != mode)
        return;
    workflow->selectedConditions.remove(key);
    workflow->setMeasurementCondition(key, mode);
    gamutUpToDate = false;
    onUpdateView();
}

void SelectProfilesView::on_illuminationWidget_activated(int index)
{
    // The list on screen and m_shownConditions are filled in the same order by onUpdateView, so
    // the row is the index. The range check covers -1 and a list that has been cleared.
    if (index >= 0 && index < m_shownConditions.size())
        onIlluminationChanged(m_shownConditions.at(index));
}

void SelectProfilesView::on_measurementsButton_clicked(bool checked)
{
    measurementCondWidget->setVisible(checked);
    setSectionIcon(measurementsButton, checked);
}

void SelectProfilesView::on_paperButton_clicked(bool checked)
{
    paperWidget->setVisible(checked);
    setSectionIcon(paperButton, checked);
}

void SelectProfilesView::on_printerButton_clicked(bool checked)
{
    printerWidget->setVisible(checked);
    setSectionIcon(printerButton, checked);
}

void SelectProfilesView::on_btnSmoothing_clicked(bool checked)
{
    smoothingWidget->setVisible(checked);
    setSectionIcon(btnSmoothing, checked);
}

// Both standards come in because the second line compares them, though the first names just this
// page's side. The extra line needs two known, different values: 1 and 2 give it, while 1 and 1 or
// -1 and 2 don't.
void SelectProfilesView::showCalibration(int source, int destination)
{
    QMap<int, QString>* names = CalibrationStandardTables::instance()->calibrationStandardNames(
        CalibrationStandardTables::UserInterfaceNames);
    // Without a name table, or for a standard it doesn't contain, the text is "?".
    auto name = [names](int standard) { return names && names->contains(standard) ? names->value(standard) : tr("?"); };
    const int shown = side == 0 ? source : destination;
    QString text = tr("Instrument calibration: %1").arg(name(shown));
    if (source > 0 && destination > 0 && source != destination)
        text += QLatin1Char('\n')
            + tr("The %1 and %2 data follow different calibration standards.").arg(m_sourceLabel, m_destinationLabel);
    measurementConditionWidget->setText(text);
}

void SelectProfilesView::onUpdateCalibration()
{
    LinkProfileWorkflow* workflow = linkWorkflow();
    if (workflow)
        showCalibration(workflow->calibrationStandard(0), workflow->calibrationStandard(1));
}

void SelectProfilesView::onUpdateView()
{
    LinkProfileWorkflow* workflow = linkWorkflow();
    if (!workflow)
        return;
    StringsFactory* strings = StringsFactory::getInstance();
    // The shared texts are filled on first use and then kept for later updates.
    if (strings->geometryText.isEmpty())
        strings->initStrings();
    TestChartInfo* chart = workflow->testChartInfo(side);
    // A chart without measurements counts as not loaded: the page goes back to its prompt and the
    // step loses its green.
    const bool loaded = chart && chart->hasAnyMeasurement();
    if (loaded) {
        profileViewStackedWidget->setCurrentWidget(optionsPage);
        _titleLabel->setText(QFileInfo(workflow->profilePath(side)).fileName());
        lblMeasGeo->setText(strings->geometryText);
        onUpdateCalibration();
        ZVCT::IlluminationModeList conditions;
        chart->measurementConditions(conditions);
        m_shownConditions = conditions;
        {
            // Refilling the list moves its current index, and the blocker keeps that from looking
            // like a change of condition.
            const QSignalBlocker blocker(illuminationWidget);
            illuminationWidget->clear();
            illuminationWidget->addItems(conditions.toStringList(eIllumStringLong));
            // A selected condition that the chart doesn't list gives -1, and the box then shows no
            // choice.
            illuminationWidget->setCurrentIndex(
                conditions.indexOf(eIlluminationMode(chart->selectedMeasurementCondition())));
        }
        PrinterTypes* types = PrinterTypes::getInstance();
        lblPrinterInfo->setText(types->printerTechnologies().value(chart->printerType()));
        lblPrinterType->setText(chart->printerName());
        lblPaperInfo->setText(types->mediaTypes().value(chart->paperType()));
        lblPaperType->setText(chart->paper());
        updateGamutGraph();
        emitColorSpace();
    } else {
        profileViewStackedWidget->setCurrentWidget(profilePromptPage);
        _titleLabel->setText(tr("Profile Name"));
        showCalibration(-1, -1);
        lblMeasGeo->setText(tr("?"));
        m_shownConditions.clear();
        illuminationWidget->clear();
        for (QLabel* label : { lblPrinterInfo, lblPrinterType, lblPaperInfo, lblPaperType })
            label->setText(tr("?"));
        emit sgUpdateMetaInfoSource(QString());
        emit sgUpdateMetaInfoDestination(QString());
    }
    // Entry 3 is the custom type, the one that uses the slider.
    customSmoothingWidget->setVisible(cbSmoothingType->currentIndex() == 3);
    emit sgWorkflowStepSetGreen(step, loaded);
}

void SelectProfilesView::updateGamutGraph()
{
    if (gamutUpToDate)
        return;
    LinkProfileWorkflow* workflow = WorkFlow::getLinkProfileWorkflow();
    TestChartInfo* chart = workflow ? workflow->testChartInfo(side) : nullptr;
    if (workflow && chart) {
        // The signal carries the addresses of the workflow's two gamut pointers, so the receiver
        // can put new gamuts in their place. The gamut widget lives in the same thread and is
        // called directly, so it has finished when the lines below share the result with the other
        // page.
        emit sgUpdateGamutGraph(workflow->profilePath(side), chart->patches(),
            chart->hasMeasurementsForCondition(eIlluminationMode(chart->selectedMeasurementCondition())), side == 0,
            &workflow->sourceGamut, &workflow->destinationGamut, workflow->showSourceGamut,
            workflow->showDestinationGamut);
        updateOtherPageGamuts();
        updateGamutButtons();
    }
    // Stays set until a drop, a new condition, released gamuts or a new workflow clears it.
    gamutUpToDate = true;
}

// Builds the list from the workflow's gamuts, source before destination, and leaves out one that
// isn't there. The widget gets pointers and the workflow keeps the objects.
void SelectProfilesView::refreshGamutList()
{
    LinkProfileWorkflow* workflow = WorkFlow::getLinkProfileWorkflow();
    QList<GamutDescription*> list;
    if (workflow && workflow->sourceGamut) {
        workflow->sourceGamut->visible = workflow->showSourceGamut;
        list.append(workflow->sourceGamut);
    }
    if (workflow && workflow->destinationGamut) {
        workflow->destinationGamut->visible = workflow->showDestinationGamut;
        list.append(workflow->destinationGamut);
    }
    gamutWidget->setGamuts(list);
}

void SelectProfilesView::updateOtherPageGamuts()
{
    if (!m_otherPage)
        return;
    // Refreshes the other page's list and not its graph, so the two pages can't call each other in
    // a circle. Its drawing is repeated just if it is the current step, and otherwise waits until
    // the page is shown.
    m_otherPage->refreshGamutList();
    if (m_otherPage->isCurrentStep())
        m_otherPage->gamutWidget->updateGL();
    m_otherPage->updateGamutButtons();
}

void SelectProfilesView::updateGamutButtons()
{
    LinkProfileWorkflow* workflow = WorkFlow::getLinkProfileWorkflow();
    _btnShowSource->setEnabled(workflow && workflow->sourceGamut);
    _btnShowDestination->setEnabled(workflow && workflow->destinationGamut);
}

void SelectProfilesView::onGamutsReleased()
{
    // The widget must let go of its pointers here, because the workflow is giving up the gamuts
    // they point to.
    gamutWidget->clearGamuts();
    gamutUpToDate = false;
    updateGamutButtons();
}

double SelectProfilesView::chosenSmoothing() const
{
    // Turns the choice into an amount from its position in the list, so a new order of the entries
    // would change the meaning: 0 gives 50, 1 gives 0, 2 gives 100 and 3 the slider's value. No
    // selection gives -1, which the caller doesn't store.
    switch (cbSmoothingType->currentIndex()) {
    case 0:
        return 50.0;
    case 1:
        return 0.0;
    case 2:
        return 100.0;
    case 3: {
        const double value = double(sliderSmoothing->data());
        // With this option on, the slider's lowest position stands for no smoothing. If the lower
        // limit is 10, a slider at 10 gives 0 and one at 20 gives 20.
        if (sliderSmoothing->useZeroValueAsFirstValue() && value == double(sliderSmoothing->lowerLimit()))
            return 0.0;
        return value;
    }
    default:
        return -1.0;
    }
}

// Reads the box itself and ignores the argument. An empty selection leaves the workflow's
// smoothing as it was.
void SelectProfilesView::on_cbSmoothingType_activated(int)
{
    customSmoothingWidget->setVisible(cbSmoothingType->currentIndex() == 3);
    LinkProfileWorkflow* workflow = linkWorkflow();
    const double value = chosenSmoothing();
    if (workflow && value >= 0.0)
        workflow->setSmoothing(side, value);
}

void SelectProfilesView::on__btnShowSource_toggled(bool checked)
{
    // The choice is kept in the workflow, where both pages find it. refreshGamutList copies it
    // into the gamut's visible flag, so it has to run before the redraw.
    if (LinkProfileWorkflow* workflow = linkWorkflow())
        workflow->showSourceGamut = checked;
    refreshGamutList();
    gamutWidget->updateGL();
}

void SelectProfilesView::on__btnShowDestination_toggled(bool checked)
{
    if (LinkProfileWorkflow* workflow = linkWorkflow())
        workflow->showDestinationGamut = checked;
    refreshGamutList();
    gamutWidget->updateGL();
}
