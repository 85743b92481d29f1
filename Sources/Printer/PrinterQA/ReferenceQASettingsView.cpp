/*
 * Lets the user choose a reference measurement for printer QA and shows its patches, marking which
 * of them the control wedge also has. Combo box picks, drops and imports all meet in
 * onMeasurementDropped, which has the model load the file and then updates labels, signals and
 * drawing, or warns and resets the page. m_fileName holds the name of the chosen reference and
 * decides on showing whether the user may go on. m_refilling must be set around changes the code
 * makes to the combo box, because its change signal would otherwise start a load. The model's
 * update signal is followed only while the page is shown.
 */
#include "ReferenceQASettingsView.h"

#include "FileSave/PlainFileQt.h"
#include "FileSave/SaveFile.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <cmath>
#include <stdexcept>

#include "ColorChart.h"
#include "ColorValue.h"
#include "ConditionWidgets.h"
#include "Customization.h"
#include "FileChoiceService.h"
#include "MainLog.h"
#include "OverrideCursor.h"
#include "PatchTargetMatch.h"
#include "PathUtilities.h"
#include "PrinterQAInfo.h"
#include "PrinterTypes.h"
#include "PromptService.h"
#include "ReferenceQASettingsModel.h"
#include "ReflectionContainerWidget.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"
#include "ui_ReferenceQASettingsForm.h"

namespace {

constexpr int kSceneSide = 10000;
const eWorkflowStep kReferenceStep = eWorkflowStep(9);

// The colour space is fixed at value 1 here and not taken from the workflow. The combo list, the
// loads by name and the import all build their paths on this folder, so they agree on where a file
// lies.
QString referenceFolder()
{
    return WorkspaceUtilities::getReferenceMeasurementsFolder(TestChartColorSpace(1));
}

WorkFlow* activeWorkflow()
{
    // An exception from getInstance is turned into null, so callers test a pointer and the page
    // works without a workflow.
    try {
        return WorkFlow::getInstance();
    } catch (...) {
        return nullptr;
    }
}

void setSectionIcon(QPushButton* button, bool checked)
{
    button->setIcon(QIcon(checked ? QStringLiteral(":/Expert close.png") : QStringLiteral(":/Expert open.png")));
}

} // namespace

ReferenceQASettingsView::ReferenceQASettingsView(ReferenceQASettingsModel* model, AssetsModel* assets, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ReferenceQASettingsForm)
    , m_model(model)
    , m_assets(assets)
{
    // Besides building the form, setupUi connects the on_... slots by their names; a renamed slot
    // still compiles but is no longer called.
    ui->setupUi(this);
    ui->_referenceMeasurementComboBox->setCurrentIndex(-1);
    m_scene = new ColorChart(this);
    m_scene->setSceneRect(0, 0, kSceneSide, kSceneSide);
    m_scene->setBackgroundBrush(Qt::transparent);
    m_view = new ColorChartView(this);
    m_view->setScene(m_scene);
    m_view->setInteractive(true);
    m_view->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setBackgroundBrush(Qt::black);
    ui->_reflectionContainerWidget->setWidget(m_view);
    // Connected for the life of the page, unlike sgUpdateView, so a reset from the model also
    // reaches a hidden page.
    if (m_model)
        connect(m_model, &ReferenceQASettingsModel::sgResetReferenceChart, this,
            &ReferenceQASettingsView::onResetReferenceChart);
}

ReferenceQASettingsView::~ReferenceQASettingsView()
{
    delete ui;
}

void ReferenceQASettingsView::warn(const QString& text)
{
    PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(), text);
}

QStringList ReferenceQASettingsView::referenceFiles()
{
    return QDir(referenceFolder()).entryList({ QStringLiteral("*.mxf") }, QDir::Files, QDir::Unsorted);
}

void ReferenceQASettingsView::fillReferenceComboBox()
{
    // Clearing and filling change the current index, and the signal for that would load a file.
    // Each way out of this method has to lower the flag again, or later picks by the user would be
    // ignored.
    m_refilling = true;
    const QStringList names = referenceFiles();
    ui->_referenceMeasurementComboBox->clear();
    if (names.isEmpty()) {
        // Lowered before the warning, so the flag is not still up while the dialog is open.
        m_refilling = false;
        warn(tr("No Reference measurements available"));
        return;
    }
    ui->_referenceMeasurementComboBox->addItem(tr("Select..."));
    ui->_referenceMeasurementComboBox->addItems(names);
    // "Select..." takes position 0, so names are shifted by one: a file at position 2 of the list
    // is item 3. When the name is not found, "Select..." stays current, since Qt selects the first
    // item added to an empty combo box.
    const int current = names.indexOf(m_fileName);
    if (current >= 0)
        ui->_referenceMeasurementComboBox->setCurrentIndex(current + 1);
    m_refilling = false;
}

void ReferenceQASettingsView::drawMeasurementFilePatches()
{
    const QList<ZVCT::Patch> wedge
        = m_model && m_model->wedgeChart() ? m_model->wedgeChart()->patches() : QList<ZVCT::Patch>();
    const QList<ZVCT::Patch> reference
        = m_model && m_model->qaInfo() ? m_model->qaInfo()->referencePatches : QList<ZVCT::Patch>();
    const int n = reference.size();
    const int side = int(std::sqrt(double(n)));
    // side + 1 is at least 1, so an empty reference divides by 1 and not by 0. With 10 patches
    // side is 3 and a cell is 2500 units, for rows of 4, 4 and 2.
    const int cell = kSceneSide / (side + 1);
    m_scene->clear();
    if (m_model && m_model->sharedChart())
        ui->_referenceQATitleLabel->setText(m_model->sharedChart()->titleString());
    // Leaves after clearing and setting the title, so an empty reference shows a blank chart under
    // the current title.
    if (n == 0)
        return;
    // The shared pairing rule with the wedge's targets bucketed once: a look-up per reference
    // patch stays cheap.
    const ZVCT::TargetIndex wedgeTargets(wedge);
    int column = 0, row = 0;
    for (int i = 0; i < n; ++i) {
        if (column > side) {
            column = 0;
            ++row;
        }
        ZVCT::Patch patch;
        ZVCT::ColorValue* target = nullptr;
        // A patch is drawn from its first target colour alone. One without it is logged and
        // skipped before column moves on, so the grid has no holes.
        if (!reference[i].targetColorByIndex(0, target) || !target
            || !patch.addTargetColor(ZVCT::ColorValue::colorValueFactory(target))) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("ReferenceQASettingsView::drawMeasurementFilePatches(): Couldn't set target color %1.")
                    .arg(i));
            continue;
        }
        auto* sample = new ColorSample(patch, cell);
        sample->colorMode = 1;
        sample->dimmed = true;
        // find gives a position, and a negative one means the wedge has no matching target;
        // position 0 is a match as well.
        sample->present = wedgeTargets.find(patch) >= 0;
        sample->setPos(column * cell, row * cell);
        m_scene->addItem(sample);
        ++column;
    }
    m_view->fitInView(QRectF(0, 0, kSceneSide, kSceneSide), Qt::KeepAspectRatio);
    ui->_reflectionContainerWidget->repaintReflection();
}

void ReferenceQASettingsView::onUpdateView()
{
    TestChartInfo* reference = m_model ? m_model->referenceChart() : nullptr;
    if (reference) {
        // Taken from the first patch, which stands for the whole chart; the empty test comes first
        // because first() must not be called on an empty list.
        ui->illumWidget->setMeasurementConditions(reference->patches().isEmpty()
                ? ZVCT::IlluminationModeList()
                : reference->patches().first().mConditionList());
        ui->illumWidget->setMeasurementConditionSelection(eIlluminationMode(reference->selectedMeasurementCondition()));
        if (WorkFlow* workflow = activeWorkflow())
            ui->illumWidget->setWarning(workflow->mismatchWarning, workflow->labelA + QLatin1Char(':'),
                workflow->conditionNameA, workflow->labelB + QLatin1Char(':'), workflow->conditionNameB);
        ui->illumWidget->onUpdateWidget();
        ui->calWidget->setTestChartInfo(*reference);
    }
    // Without a model the type is -1, which falls to the last branch like types 1 to 10 and shows
    // ISO 12647-7.
    const int type = m_model ? m_model->controlWedgeType() : -1;
    QString method;
    if (type == 11 || type == 12)
        method = tr("Japan Color Control Strip");
    else if (type == 13 || type == 14)
        method = tr("Japan Color Proof Equip/Operation Coated");
    else if (type == 0)
        method = tr("IDEAlliance");
    else
        method = tr("ISO 12647-7");
    ui->lblAnalysisCriteria->setText(method);
    drawMeasurementFilePatches();
}

void ReferenceQASettingsView::onInitializeReferenceFile()
{
    // Cleared before the refill, so the combo box finds no match and rests on "Select...".
    m_fileName.clear();
    emit sgEnableGoNextButton(false);
    fillReferenceComboBox();
    drawMeasurementFilePatches();
}

void ReferenceQASettingsView::onReferenceChartNameChanged(const QString& fileName)
{
    // Only the name is kept: "/a/b/Ref.mxf" becomes "Ref.mxf", the form the combo box lists and
    // the load joins to the reference folder.
    m_fileName = QFileInfo(fileName).fileName();
    fillReferenceComboBox();
    // The refill ran with the signal ignored, so the load has to be started by hand.
    on__referenceMeasurementComboBox_currentIndexChanged(m_fileName);
}

void ReferenceQASettingsView::on__referenceMeasurementComboBox_currentIndexChanged(const QString& fileName)
{
    // Stops changes made by the code itself, an empty combo box and the "Select..." entry, none of
    // which names a file to load.
    if (m_refilling || fileName.isEmpty() || fileName == tr("Select..."))
        return;
    onMeasurementDropped(referenceFolder() + QLatin1Char('/') + QFileInfo(fileName).fileName());
}

bool ReferenceQASettingsView::loadReferenceByName(const QString& name)
{
    // Unlike the combo box slot, this does not look at m_refilling and tells the caller whether
    // the load succeeded.
    if (name.isEmpty() || name == tr("Select..."))
        return false;
    return onMeasurementDropped(referenceFolder() + QLatin1Char('/') + QFileInfo(name).fileName());
}

void ReferenceQASettingsView::selectFileQuietly(const QString& name)
{
    // This runs in the middle of a load; without the flag the index change would start the same
    // load again from inside it. A name that is not listed, such as a file dropped from another
    // folder, leaves the selection as it is.
    m_refilling = true;
    const int index = ui->_referenceMeasurementComboBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        ui->_referenceMeasurementComboBox->setCurrentIndex(index);
    m_refilling = false;
}

bool ReferenceQASettingsView::onMeasurementDropped(const QString& given)
{
    // A refusal is noted as text and shown after the block, when the wait cursor is gone. A run
    // that reaches the end of the block has set either failure or loaded; an exception is logged
    // and returns false without a dialog.
    QString failure;
    bool loaded = false;
    {
        OverrideCursor wait(Qt::WaitCursor);
        try {
            QString path = given;
            if (path.isEmpty() || !path.startsWith(QLatin1Char('/')))
                path.prepend(QLatin1Char('/'));
            // One open: the reader reads the file looked at.
            QFile file;
            filesave::PlainRead status = filesave::PlainRead::Unopened;
            // Opening comes before the suffix test, so a missing "a.txt" is reported as a file
            // that cannot be opened and not as an invalid measurement file.
            if (!filesave::openPlainFile(file, path, QIODevice::ReadOnly, status)) {
                const QString refusal = filesave::plainFileRefusal(status, path);
                failure = refusal.isEmpty() ? tr("Unable to open %1 file").arg(path) : refusal;
            } else if (!path.endsWith(QLatin1String(".mxf"), Qt::CaseInsensitive)) {
                failure = tr("Invalid measurement file");
            } else {
                // The load has two stages: this one reads the measurement from the open file, and
                // loadReferenceFile further down decides whether the reference covers the wedge's
                // colours. The page's labels and signals wait until both have succeeded.
                if (!m_model || !m_model->loadReferenceMeasurement(file, path)) {
                    const QString refusal = filesave::refusalNoted(file);
                    failure = refusal.isEmpty() ? tr("Invalid measurement file") : refusal;
                } else {
                    if (WorkFlow* workflow = activeWorkflow())
                        workflow->removeMeasurementCondition(1);
                    if (!m_model->loadReferenceFile(path)) {
                        failure = tr("The selected reference file does not include all colors found in the selected "
                                     "control wedge.");
                    } else {
                        const TestChartInfo* reference = m_model->referenceChart();
                        PrinterTypes* types = PrinterTypes::getInstance();
                        ui->lblPrinterInformation->setText(reference->printerName());
                        ui->lblPrinterType->setText(types->printerTechnologies().value(reference->printerType()));
                        ui->lblPaperInformation->setText(reference->paper());
                        ui->lblPaperType->setText(types->mediaTypes().value(reference->paperType()));
                        const QString name = QFileInfo(path).fileName();
                        // Selected through the quiet helper, because a plain index change would
                        // come back here through the combo box slot.
                        selectFileQuietly(name);
                        m_fileName = name;
                        emit sgReferenceFileSelected(name);
                        emit sgWorkflowStepSetGreen(kReferenceStep, true);
                        emit sgEnableGoNextButton(true);
                        emit sgAnimateUpdate(kReferenceStep);
                        drawMeasurementFilePatches();
                        loaded = true;
                        // Only what the load took is kept among the assets: the bytes it read.
                        QString folder = WorkspaceUtilities::getReferenceMeasurementsFolder(
                            TestChartColorSpace(WorkflowModel::getCurrentColorSpace()));
                        if (WorkspaceUtilities::offerCopyToAssets(folder, path, filesave::bytesRead(file)))
                            emit sgRebuildAssetView(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
                    }
                }
            }
        } catch (const std::runtime_error&) {
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CMD caught exception; command canceled."));
            return false;
        } catch (...) {
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CMD caught unexpected exception; command canceled."));
            return false;
        }
    }
    // Runs outside the wait cursor's block. The reset also withdraws the step mark and disables
    // going on, so a refused file does not leave the page looking complete.
    if (!failure.isEmpty()) {
        warn(failure);
        onResetReferenceChart();
    }
    return loaded;
}

void ReferenceQASettingsView::onImportButtonPressed(eWorkflowStep step)
{
    if (step != kReferenceStep)
        return;
    // Where the printer QA Measurement step saves its measurements.
    const QString chosen = FileChoiceService::getOpenFileName(this, tr("Load reference measurement file"),
        WorkspaceUtilities::getQAMeasurementsFolder(TestChartColorSpace(1)),
        tr("Measurement files (*%1)").arg(QStringLiteral(".mxf")));
    // A cancelled dialog gives an empty name; a name typed for a file that does not exist ends
    // here too, before the folder is created.
    if (chosen.isEmpty() || !QFile::exists(chosen))
        return;
    const QString name = QFileInfo(chosen).fileName();
    // mkpath creates missing parent folders and succeeds if the folder is already there, so a
    // first import has somewhere to go.
    QDir().mkpath(referenceFolder());
    const QString destination = referenceFolder() + QLatin1Char('/') + name;
    if (QFile::exists(destination)) {
        // No is the default button, and an answer other than Yes leaves both the stored file and
        // the current reference untouched.
        const auto answer = PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Question,
            Customization::getInstance()->applicationName(), tr("<%1> already exists.\nOverwrite?").arg(name),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
    }
    // Through a save file: a failed or killed copy keeps the old reference and leaves nothing else.
    QFile source;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    filesave::SaveFile copy(destination);
    const bool opened
        = filesave::openPlainFile(source, chosen, QIODevice::ReadOnly, status) && copy.open(QIODevice::WriteOnly);
    const QByteArray bytes = opened ? source.readAll() : QByteArray();
    // readAll returns an empty array on failure just as for an empty file, so the source's error
    // state is needed to tell them apart. The tests run left to right: keepPrivate comes before
    // the first byte is written, a short write shows as a differing count, and commit is reached
    // only when the rest has succeeded.
    if (!opened || source.error() != QFileDevice::NoError || !PathUtilities::keepPrivate(copy)
        || copy.write(bytes) != bytes.size() || !copy.commit()) {
        warn(tr("Unable to copy file from %1 to %2").arg(chosen, destination));
        onResetReferenceChart();
        return;
    }
    emit sgRebuildAssetView(eWorkflowType(13));
    // The list is refilled before the load, so the new name is there when the load looks it up to
    // select it.
    fillReferenceComboBox();
    onMeasurementDropped(destination);
}

void ReferenceQASettingsView::onResetReferenceChart()
{
    m_fileName.clear();
    drawMeasurementFilePatches();
    emit sgWorkflowStepSetGreen(kReferenceStep, false);
    emit sgEnableGoNextButton(false);
    m_refilling = true;
    // Goes back to "Select..." at position 0, or to no selection when the list is empty; the flag
    // around it keeps this from being taken for a pick.
    ui->_referenceMeasurementComboBox->setCurrentIndex(ui->_referenceMeasurementComboBox->count() > 0 ? 0 : -1);
    m_refilling = false;
    for (QLabel* label : { ui->lblPrinterInformation, ui->lblPrinterType, ui->lblPaperInformation, ui->lblPaperType })
        label->setText(tr("N/A"));
}

void ReferenceQASettingsView::on_illumWidget_sgActiveIllumination(eIlluminationMode mode)
{
    WorkFlow* workflow = activeWorkflow();
    // The mismatch dialog is held off while the model takes the new condition and is allowed again
    // afterwards. The model gets the condition even when there is no workflow.
    if (workflow)
        workflow->setMismatchDialogEnabled(0, false);
    if (m_model)
        m_model->setActiveIllumination(mode);
    if (workflow)
        workflow->setMismatchDialogEnabled(0, true);
}

void ReferenceQASettingsView::on__referenceDataButton_clicked(bool checked)
{
    ui->_qaReferenceWidget->setVisible(checked);
    setSectionIcon(ui->_referenceDataButton, checked);
}

void ReferenceQASettingsView::on__analysisCriteriaBtn_clicked(bool checked)
{
    ui->_analysisCriteriaWidget->setVisible(checked);
    setSectionIcon(ui->_analysisCriteriaBtn, checked);
}

void ReferenceQASettingsView::on_btnMeasurementConditions_clicked(bool checked)
{
    ui->mConWidget->setVisible(checked);
    setSectionIcon(ui->btnMeasurementConditions, checked);
}

void ReferenceQASettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Connected first, then the page is brought up to date by hand, because updates sent while it
    // was hidden did not reach it.
    connectModelSignals();
    fillReferenceComboBox();
    onUpdateView();
    // Hiding the page does not clear m_fileName, so a reference chosen earlier still lets the user
    // go on after coming back.
    emit sgEnableGoNextButton(!m_fileName.isEmpty());
}

void ReferenceQASettingsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    disconnectModelSignals();
}

void ReferenceQASettingsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The patches lie in fixed scene units, so a new size needs only a new fit and no redraw.
    m_view->fitInView(QRectF(0, 0, kSceneSide, kSceneSide), Qt::KeepAspectRatio);
}

void ReferenceQASettingsView::connectModelSignals()
{
    // Qt does not merge repeated connections, so without the flag a second show event with no hide
    // in between would make each update run twice.
    if (m_modelSignals || !m_model)
        return;
    // Qt calls slots in the order they were connected: onUpdateView shows the model's state first,
    // then onInitializeReferenceFile drops the file name, disables going on and refills the list.
    connect(m_model, &ReferenceQASettingsModel::sgUpdateView, this, &ReferenceQASettingsView::onUpdateView);
    connect(
        m_model, &ReferenceQASettingsModel::sgUpdateView, this, &ReferenceQASettingsView::onInitializeReferenceFile);
    m_modelSignals = true;
}

void ReferenceQASettingsView::disconnectModelSignals()
{
    if (!m_modelSignals || !m_model)
        return;
    disconnect(m_model, &ReferenceQASettingsModel::sgUpdateView, this, &ReferenceQASettingsView::onUpdateView);
    disconnect(
        m_model, &ReferenceQASettingsModel::sgUpdateView, this, &ReferenceQASettingsView::onInitializeReferenceFile);
    m_modelSignals = false;
}
