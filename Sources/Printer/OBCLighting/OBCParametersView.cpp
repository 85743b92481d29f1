/*
 * Drives the page where a grey chart is computed from measurements and the best matching patch is
 * chosen in four columns. Measurement files and profiles are read into the model, a generate
 * request goes to the model, and its finished and update signals come back to slots that redraw
 * the scene and the controls. The model's OBC info holds the chosen patches, while the combo boxes
 * and the letters in the scene are two views of it that must be kept in step. Controls store a
 * choice one higher than the model does, because combo entry 0 means no choice. The scene has to
 * be filled before letters are selected in it, and progress is reported to the workflow through
 * step signals.
 */
#include "OBCParametersView.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsView>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "Customization.h"
#include "Exception.h"
#include "FileChoiceService.h"
#include "FileSave/PlainFileQt.h"
#include "Host/HostScene.h"
#include "KaleonSDKWrapper.h"
#include "MainLog.h"
#include "MeasurementModel.h"
#include "OBCInfo.h"
#include "OBCParametersModel.h"
#include "OverrideCursor.h"
#include "PromptService.h"
#include "TestCharPrint.h"
#include "TestChartInfo.h"
#include "TestChartModel.h"
#include "TestChartWrapper.h"
#include "Utilities.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"
#include "ui_OBCParametersForm.h"

namespace {

// The import and save slots compare their step with this value and return at once for another
// step, so it must match the number under which the workflow knows this page.
const eWorkflowStep kOBCStep = eWorkflowStep(11);
const int kOBCWorkflow = 8;

QString applicationName()
{
    return Customization::getInstance()->applicationName();
}

void inform(const QString& title, const QString& text)
{
    PromptService::information(QApplication::activeWindow(), title, text);
}

TestChartColorSpace currentColorSpace()
{
    return TestChartColorSpace(WorkflowModel::getCurrentColorSpace());
}

eWorkflowType currentType()
{
    return eWorkflowType(WorkflowModel::getCurrentWorkflowType());
}

// The slots a file reaches end at an exception with a line; nothing else is undone.
template <typename F> bool guarded(F work)
{
    // Work has to return a bool, and false stands for both a refusal and a caught exception. The
    // catch-all matters because these calls come from Qt event handlers and slots, and an
    // exception must not travel through Qt's event loop.
    try {
        return work();
    } catch (const Exception&) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CMD caught exception; command canceled."));
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CMD caught unexpected exception; command canceled."));
    }
    return false;
}

// Gives null both for a missing model and for a model without OBC info, so callers need one check
// instead of two.
OBCInfo* obcOf(OBCParametersModel* model)
{
    return model ? model->obcInfo() : nullptr;
}

// The grey chart's own name: under the profiling chart's title its print file and its place in
// the virtual scene would take those of the profiling chart.
QString grayChartName(const QString& chartTitle)
{
    // Blanks around the title are dropped: " Photo " becomes "Photo gray chart", and a title of
    // blanks only takes the default name.
    return chartTitle.trimmed().isEmpty() ? OBCParametersView::tr("Default gray chart")
                                          : OBCParametersView::tr("%1 gray chart").arg(chartTitle.trimmed());
}

} // namespace

// Builds the form first, then the view and scene that go into its reflection container, and
// connects the model and scene last. The handlers named after form objects have no connect line
// here, as they follow the pattern that Qt's setupUi connects by name; renaming such an object in
// the form cuts off its handler.
OBCParametersView::OBCParametersView(MeasurementModel* measurement, OBCParametersModel* model, QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::OBCParametersForm>())
    , m_form(*m_ui)
    , m_model(model)
    , m_measurement(measurement)
{
    m_form.setupUi(this);
    m_chartView = new QGraphicsView(this);
    m_chartView->setBackgroundBrush(QBrush(QColor(0, 0, 0, 0), Qt::SolidPattern));
    m_chartView->setLineWidth(0);
    m_chartView->setFrameShape(QFrame::NoFrame);
    m_chartView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chartView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setObjectName(QStringLiteral("_obcParametersView"));
    m_printer = std::make_unique<TestCharPrint>();
    m_scene = new OBCTestChartScene(m_chartView);
    m_chartView->setScene(m_scene);
    m_form._reflectionContainerWidget->setWidget(m_chartView);
    for (QComboBox* box : { m_form._N8ComboBox, m_form._N65ComboBox, m_form._N5ComboBox, m_form._N35ComboBox })
        box->setCurrentIndex(0);
    m_generateHint = new QLabel(this);
    m_generateHint->setObjectName(QStringLiteral("_generateGreyChartHintLabel"));
    m_generateHint->setWordWrap(true);
    m_generateHint->setFont(m_form.label_8->font());
    // The hint goes directly below the row of the generate button. Its place is looked up from the
    // row, so other widgets can be added to the layout without moving the hint away from its
    // button.
    m_form.glossLayout->insertWidget(m_form.glossLayout->indexOf(m_form.generateRow) + 1, m_generateHint);
    // The button starts disabled and is released only when the model or a load allows it. This
    // call also fills the hint, so the label must exist by now.
    setGenerateEnabled(false);
    setAcceptDrops(true);
    if (m_model) {
        connect(m_model, &OBCParametersModel::sgOBCGreyChartThreadFinished, this,
            &OBCParametersView::onOBCGreyChartThreadFinished);
        connect(m_model, &OBCParametersModel::sgUpdateView, this, &OBCParametersView::onUpdateView);
    }
    // This connection belongs to the scene object and ends with it, which is why rebuildScene
    // makes it again for every new scene.
    connect(m_scene, &OBCTestChartScene::sgGrayPatchLetterClicked, this, &OBCParametersView::onGrayPatchLetterClicked);
    // The view listens to its own signals here, so emitting one of them runs the same path as a
    // choice made by the user in that combo box.
    connect(this, &OBCParametersView::sgSetN8Index, this, &OBCParametersView::on__N8ComboBox_activated);
    connect(this, &OBCParametersView::sgSetN65Index, this, &OBCParametersView::on__N65ComboBox_activated);
    connect(this, &OBCParametersView::sgSetN5Index, this, &OBCParametersView::on__N5ComboBox_activated);
    connect(this, &OBCParametersView::sgSetN35Index, this, &OBCParametersView::on__N35ComboBox_activated);
}

// Defined here, where the generated form class is complete, as deleting it through its unique
// pointer requires.
OBCParametersView::~OBCParametersView() = default;

// Maps the suffix of a path to the key of the image format, and gives 0 when there is no suffix or
// none that the model lists. Empty pieces are skipped, so "chart.tif" yields "tif", while ".tif"
// and "chart." have a single piece and give 0.
int OBCParametersView::imageFormatOfPath(const QString& path)
{
    const QStringList pieces = path.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return 0;
    // A name such as "chart.PDF" is meant as PDF too: the suffix is compared in any letter case.
    const QString suffix = pieces.last();
    const QMap<int, QString> extensions = TestChartModel::chartImageExtensions();
    for (auto it = extensions.constBegin(); it != extensions.constEnd(); ++it)
        if (suffix.compare(it.value(), Qt::CaseInsensitive) == 0)
            return it.key();
    return 0;
}

// Callers that loop over the scene's columns use the result without a null check. A new column
// therefore needs its own case here, and also in the setters that write the index to the OBC info.
QComboBox* OBCParametersView::comboOfColumn(int column) const
{
    switch (column) {
    case OBCColumnN8:
        return m_form._N8ComboBox;
    case OBCColumnN65:
        return m_form._N65ComboBox;
    case OBCColumnN5:
        return m_form._N5ComboBox;
    case OBCColumnN35:
        return m_form._N35ComboBox;
    default:
        return nullptr;
    }
}

// Returns the patch index the model keeps for a column, counted from 0. The value -1 means no
// choice, and it also covers a missing model, missing OBC info and a column beyond the end of the
// list.
int OBCParametersView::storedIndex(int column) const
{
    const OBCInfo* obc = obcOf(m_model);
    if (!obc)
        return -1;
    const QVector<int> indexes = obc->grayPatchIndexes();
    return indexes.value(column, -1);
}

// The N8 match alone decides whether the step is done; the other three columns may stay without a
// choice.
void OBCParametersView::markOBCStep()
{
    emit sgWorkflowStepSetGreen(kOBCStep, storedIndex(OBCColumnN8) != -1);
}

// Sets the button and explains under it why it is disabled. A running computation is named before
// missing M0 measurements, and with neither reason the label is emptied and hidden. The text is
// taken from the model's state at the time of the call, so the call has to be repeated when that
// state changes.
void OBCParametersView::setGenerateEnabled(bool enabled)
{
    m_form._generateGreyChartButton->setEnabled(enabled);
    QString waits;
    if (!enabled && m_model) {
        const TestChartInfo* chart = m_model->testChartInfo();
        if (m_model->grayChartState() == OBCParametersModel::Generating)
            waits = tr("Computing the gray chart from the measurements...");
        else if (!chart || !chart->hasM0Measurements())
            waits = tr("The gray chart is computed from the test chart measured with and without UV (M0 and M2): "
                       "measure it on the Measurement step in dual scan, or drop its measurement file here.");
    }
    m_generateHint->setText(waits);
    m_generateHint->setVisible(!waits.isEmpty());
}

void OBCParametersView::redrawChart()
{
    if (!m_model || !m_scene)
        return;
    // The scene is sized from the current size of the view, so a resize needs a full redraw and
    // not only a repaint.
    const QSize size = m_model->chartSceneSize(m_chartView->width(), m_chartView->height());
    // Clearing deletes all items of the scene, so everything visible has to be drawn again below,
    // and item pointers kept from before are no longer valid.
    m_scene->clear();
    m_scene->setSceneRect(0, 0, size.width(), size.height());
    // While generating, the worker may be replacing the list: the scene does not read it then.
    static const QList<ZVCT::Patch> none;
    const OBCInfo* obc = obcOf(m_model);
    m_scene->drawChart(obc ? obc->patches() : none, m_model->grayChartState());
    m_form._reflectionContainerWidget->repaintReflection();
}

// Replaces the scene by the class that fits the chart type in the model: type 1 has its own
// layout, and other types or missing OBC info use the standard one. The new scene is empty, so
// callers follow with redrawChart.
void OBCParametersView::rebuildScene()
{
    // Qt detaches a deleted scene from its views, so the view holds no dangling pointer until the
    // new scene is set.
    delete m_scene;
    const OBCInfo* obc = obcOf(m_model);
    if (obc && obc->grayChartType() == 1)
        m_scene = new OBCSpectrelGen2TestChartScene(m_chartView);
    else
        m_scene = new OBCTestChartScene(m_chartView);
    m_chartView->setScene(m_scene);
    connect(m_scene, &OBCTestChartScene::sgGrayPatchLetterClicked, this, &OBCParametersView::onGrayPatchLetterClicked);
}

// Brings the controls into line with the model. It does not set whether printing and saving are
// enabled; showEvent and the finished slot do that.
void OBCParametersView::updateControls()
{
    if (!m_model)
        return;
    TestChartInfo* chart = m_model->testChartInfo();
    m_form._obcParametersLabel->setText(chart ? chart->titleString() : QString());
    const OBCInfo* obc = obcOf(m_model);
    // Gloss level 0 is high gloss and any other value is matte. Without OBC info the page shows
    // high gloss.
    const bool matte = obc && obc->glossLevel() != 0;
    m_form._matteRadioButton->setChecked(matte);
    m_form._highGlossRadioButton->setChecked(!matte);
    setGenerateEnabled(m_model->canGenerateGrayChart());
    // A stored index moves up by one for its combo box: stored 3 selects entry 4, and stored -1
    // selects entry 0. The setter writes the index back less one, so this round trip leaves the
    // model's choice as it was.
    setN8MatchingIndex(qMax(0, storedIndex(OBCColumnN8) + 1));
    setN65MatchingIndex(qMax(0, storedIndex(OBCColumnN65) + 1));
    setN5MatchingIndex(qMax(0, storedIndex(OBCColumnN5) + 1));
    setN35MatchingIndex(qMax(0, storedIndex(OBCColumnN35) + 1));
    const bool hasChart = m_model->hasGrayChart();
    for (int column = 0; column < OBCTestChartScene::kColumns; ++column)
        comboOfColumn(column)->setEnabled(hasChart);
    // The step is green only if a grey chart is present and its N8 patch is chosen; an index
    // without a chart is not enough.
    emit sgWorkflowStepSetGreen(kOBCStep, hasChart && storedIndex(OBCColumnN8) != -1);
    QString paper;
    QString printer;
    m_model->getPrinterAndPaper(paper, printer);
    m_form._lblPaperName->setText(paper);
    m_form._lblPrinterName->setText(printer);
    const int space = WorkflowModel::getCurrentColorSpace();
    // Printing is offered for RGB and CMYK only, and the button disappears in other colour spaces.
    m_form._btnPrint->setVisible(space == TestChartColorSpaceRGB || space == TestChartColorSpaceCMYK);
}

void OBCParametersView::onUpdateView()
{
    // The drawing comes first because it clears the scene, and updateControls then selects the
    // chosen letters in the newly drawn chart.
    redrawChart();
    updateControls();
}

// The scene is built anew each time the page is shown, so it follows the chart type the model
// holds at that moment. The order is fixed: new scene, then drawing, then the controls that select
// letters in it.
void OBCParametersView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_model)
        return;
    setGenerateEnabled(m_model->canGenerateGrayChart());
    rebuildScene();
    redrawChart();
    updateControls();
    m_form._matteRadioButton->setFocus(Qt::OtherFocusReason);
    // Printing and saving need a finished chart. A computation still running leaves both buttons
    // disabled until the finished slot enables them.
    const bool ready = m_model->grayChartState() == OBCParametersModel::HasGrayChart;
    m_form._btnPrint->setEnabled(ready);
    m_form._btnSaveAs->setEnabled(ready);
    // The type box is taken from the model only while there is no chart; with a chart present or
    // in work it keeps its entry.
    if (m_model->grayChartState() == OBCParametersModel::NoGrayChart) {
        const OBCInfo* obc = obcOf(m_model);
        m_form._grayChartTypeComboBox->setCurrentIndex(obc && obc->grayChartType() == 1 ? 1 : 0);
    }
}

void OBCParametersView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    redrawChart();
}

// Accepts every drag whatever it carries. The choice by file type is made in dropEvent, where
// other files are ignored without a message.
void OBCParametersView::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void OBCParametersView::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!data || data->urls().isEmpty())
        return;
    // Only the first file of a drop is looked at, even if several are dragged together.
    QString path = data->urls().first().toString();
    if (path.isEmpty())
        return;
    if (path.startsWith(QLatin1String("file:///"), Qt::CaseInsensitive))
        path = path.mid(7);
    if (path.endsWith(QLatin1String(".oxf"), Qt::CaseInsensitive))
        onMeasurementDropped(path);
}

bool OBCParametersView::loadOBCFile(const QString& path)
{
    // A file that does not open reads as none: the file class says why.
    QFile opened;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    filesave::openPlainFile(opened, path, QIODevice::ReadOnly, status);
    return loadOBCFile(opened, path);
}

// Reads the parameters through the installed file services and hands them to the model. The caller
// must have checked that the model exists.
bool OBCParametersView::loadOBCFile(QFile& opened, const QString& path)
{
    const OBCFileServices& files = OBCParametersModel::fileServices();
    if (!files.open) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("The OBC parameters files are not installed (open)."));
        return false;
    }
    // The object from open goes back through release whether or not the model took its data, so
    // nothing here may use it afterwards.
    Cxf3OBCParametersFile* file = files.open(opened, path);
    const bool loaded = file && m_model->loadMeasurementFileWithOBC(file);
    if (file && files.release)
        files.release(file);
    return loaded;
}

// Loads a measurement file in the OBC workflow and tells the user about what it lacks. The result
// is true once the model has taken the file, even if a notice about missing M0 values or
// brighteners follows; those notices do not undo the load.
bool OBCParametersView::onMeasurementDropped(const QString& fullfilePath)
{
    return guarded([&] {
        if (!m_model || WorkflowModel::getCurrentWorkflowType() != kOBCWorkflow)
            return false;
        QString path = fullfilePath;
        // A path without a leading slash gets one, so "data/a.oxf" is read as "/data/a.oxf" and
        // not from the working directory.
        if (!path.startsWith(QLatin1Char('/')))
            path.prepend(QLatin1Char('/'));
        // One open: the measurement read and the copy in the assets are the same bytes.
        QFile opened;
        filesave::PlainRead status = filesave::PlainRead::Unopened;
        if (!filesave::openPlainFile(opened, path, QIODevice::ReadOnly, status)) {
            const QString refusal = filesave::plainFileRefusal(status, path);
            if (!refusal.isEmpty()) {
                mainLog()->error(VELQUOR_LOCATION, refusal);
                PromptService::warning(QApplication::activeWindow(), applicationName(), refusal);
                return false;
            }
            // A missing file fails in the load below, as it always did; no copy is offered.
        }
        OverrideCursor wait(Qt::WaitCursor);
        const bool loaded = loadOBCFile(opened, path);
        if (loaded) {
            for (int step : { 6, 7, 8 })
                emit sgWorkflowStepSetGreen(eWorkflowStep(step), true);
            emit sgOBCMeasurementDropped(path);
        }
        setGenerateEnabled(loaded);
        redrawChart();
        // The wait cursor is released before the dialogs below, which wait for an answer from the
        // user.
        wait.release();
        if (loaded) {
            // Only what the load took is kept among the assets: the bytes it read.
            QString assetFolder = WorkspaceUtilities::getOBCParametersFolder(currentColorSpace());
            if (WorkspaceUtilities::offerCopyToAssets(assetFolder, path, filesave::bytesRead(opened)))
                emit sgRebuildAssetView(currentType());
            // The measurement model's chart is preferred, and the page's own model serves only
            // when no measurement model was given. The brightener check needs the measurement
            // model and is left out without it.
            TestChartInfo* chart = m_measurement ? m_measurement->testChartInfo() : m_model->testChartInfo();
            if (!chart || !chart->hasM0Measurements())
                inform(tr("No M0 (UV-included) measurements detected"),
                    tr("Please load a measurement file containing M0 and M2 measurements"));
            else if (m_measurement && !m_measurement->isOpticalBrightenerPresent())
                inform(tr("No optical brighteners detected"), tr("OBC is not necessary for this paper."));
            return true;
        }
        // After a failed load step 7 is marked green while steps 8 and 11 lose their mark, and
        // generating is blocked.
        setGenerateEnabled(false);
        emit sgWorkflowStepSetGreen(eWorkflowStep(7), true);
        emit sgWorkflowStepSetGreen(eWorkflowStep(8), false);
        emit sgWorkflowStepSetGreen(kOBCStep, false);
        // A reason noted for this file while it was read is more exact than the general message,
        // so it is shown in its place when there is one.
        const QString refusal = filesave::refusalNoted(opened);
        inform(applicationName(), refusal.isEmpty() ? tr("Please load a valid measurement file") : refusal);
        return false;
    });
}

// Updates the model from the OBC data in a profile. A profile that fails the check for the current
// colour space and workflow returns false without a message here; a warning follows only when the
// data cannot be loaded.
bool OBCParametersView::onProfileDropped(const QString& profilePath)
{
    return guarded([&] {
        if (!m_model
            || !KaleonSDKWrapper::instance()->checkProfileModifiable(
                profilePath, WorkflowModel::getCurrentColorSpace(), WorkflowModel::getCurrentWorkflowType()))
            return false;
        OverrideCursor wait(Qt::WaitCursor);
        const OBCFileServices& files = OBCParametersModel::fileServices();
        Cxf3OBCParametersFile* file = files.openFromProfile ? files.openFromProfile(profilePath) : nullptr;
        const bool updated = file && m_model->updateFromProfile(file);
        if (file && files.release)
            files.release(file);
        wait.release();
        if (!updated) {
            PromptService::warning(
                QApplication::activeWindow(), applicationName(), tr("Cannot load OBC measurement data from profile."));
            return false;
        }
        redrawChart();
        // Step 11 is marked as well, unlike after a dropped measurement, where the grey patches
        // are still to be chosen.
        for (int step : { 6, 7, 8, 11 })
            emit sgWorkflowStepSetGreen(eWorkflowStep(step), true);
        return true;
    });
}

// Loads a parameters file chosen in a dialog. In contrast to a dropped file, no copy to the assets
// is offered and a failed load shows no message here, only a cleared step mark. A cancelled dialog
// changes nothing.
void OBCParametersView::onImportButtonPressed(eWorkflowStep step)
{
    if (step != kOBCStep || !m_model)
        return;
    guarded([&] {
        const QString path = FileChoiceService::getOpenFileName(this, tr("Open OBC Parameters"),
            WorkspaceUtilities::getOBCParametersFolder(currentColorSpace()), tr("OBC Parameters Files (*.oxf)"));
        if (path.isEmpty())
            return false;
        OverrideCursor wait(Qt::WaitCursor);
        const bool loaded = loadOBCFile(path);
        if (loaded) {
            updateControls();
            emit sgWorkflowStepSetGreen(eWorkflowStep(7), true);
            emit sgWorkflowStepSetGreen(eWorkflowStep(8), true);
            setGenerateEnabled(false);
            emit sgOBCMeasurementDropped(path);
        } else {
            emit sgWorkflowStepSetGreen(kOBCStep, false);
            setGenerateEnabled(true);
        }
        redrawChart();
        return loaded;
    });
}

void OBCParametersView::onSaveButtonPressed(eWorkflowStep step)
{
    if (step != kOBCStep || !m_model)
        return;
    // The chart title in the label is the suggested file name, so a chart called "Photo" is
    // offered as "Photo.oxf".
    QString proposed = m_form._obcParametersLabel->text();
    if (proposed.isEmpty())
        proposed = tr("My OBC parameters");
    proposed += QStringLiteral(".oxf");
    const QString path = FileChoiceService::getSaveFileName(this, tr("Save OBC parameters"),
        WorkspaceUtilities::getOBCParametersFolder(currentColorSpace()) + proposed, tr("OBC parameters files (*.oxf)"));
    if (path.isEmpty())
        return;
    OverrideCursor wait(Qt::WaitCursor);
    const OBCFileServices& files = OBCParametersModel::fileServices();
    // A missing save service counts as a failed save: it is logged below and the user sees the
    // same error as for a failed write. The asset view is rebuilt only after success.
    const bool saved = files.save && files.save(*m_model, path);
    if (!files.save)
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("The OBC parameters files are not installed (save)."));
    wait.release();
    if (saved)
        emit sgRebuildAssetView(currentType());
    else
        inform(applicationName(), tr("Error saving file: %1").arg(path));
}

// Receives the result of the computation. A run that reports success but leaves no patches is
// treated as a failure, so printing and saving are not enabled for an empty chart.
void OBCParametersView::onOBCGreyChartThreadFinished(bool ok)
{
    const OBCInfo* obc = obcOf(m_model);
    if (ok && obc && !obc->patches().isEmpty()) {
        m_form._btnPrint->setEnabled(true);
        m_form._btnSaveAs->setEnabled(true);
        markOBCStep();
        for (int column = 0; column < OBCTestChartScene::kColumns; ++column)
            if (storedIndex(column) >= 0)
                m_scene->selectLetter(comboOfColumn(column)->currentText(), OBCColumnIndex(column));
        // Lays the grey chart out in the shared generator, which printing and saving take their page
        // from. Rendering the full-page image only to drop it held the GUI thread for a tenth of a second.
        m_model->layOutGrayChart();
        m_form._reflectionContainerWidget->repaintReflection();
    } else {
        PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical, applicationName(),
            tr("An error occurred while generating the gray values.\nThere may be a problem with the measurement "
               "data.\nPlease check the logfile for details."),
            QMessageBox::Ok, QMessageBox::NoButton);
    }
    // Runs after success and failure alike. The click on generate disabled the button, and this is
    // where the model may release it for another run.
    if (m_model)
        setGenerateEnabled(m_model->canGenerateGrayChart());
    redrawChart();
}

// The two gloss buttons are set against each other by hand, and the model stores 0 for high gloss
// and 1 for matte. Setting the other button from code does not emit its clicked signal, so the two
// handlers do not call each other.
void OBCParametersView::on__highGlossRadioButton_clicked(bool checked)
{
    m_form._matteRadioButton->setChecked(!checked);
    if (OBCInfo* obc = obcOf(m_model))
        obc->setGlossLevel(checked ? 0 : 1);
}

void OBCParametersView::on__matteRadioButton_clicked(bool checked)
{
    m_form._highGlossRadioButton->setChecked(!checked);
    if (OBCInfo* obc = obcOf(m_model))
        obc->setGlossLevel(checked ? 1 : 0);
}

// The model gets the new type first, because rebuildScene picks the scene class from it, and the
// stored indexes are read only after that.
void OBCParametersView::on__grayChartTypeComboBox_activated(int index)
{
    OBCInfo* obc = obcOf(m_model);
    if (obc)
        obc->onGrayChartUpdated(index != 0 ? 1 : 0);
    rebuildScene();
    redrawChart();
    // These signals return to this object's own combo slots, which set each box, write the index
    // back and select the letter in the new scene. An index of -1 arrives as entry 0.
    emit sgSetN8Index(storedIndex(OBCColumnN8) + 1);
    emit sgSetN65Index(storedIndex(OBCColumnN65) + 1);
    emit sgSetN5Index(storedIndex(OBCColumnN5) + 1);
    emit sgSetN35Index(storedIndex(OBCColumnN35) + 1);
}

// The common path for a choice from a combo box or from the model: entry 0 is stored as -1 and
// entry 4 as 3. Setting the box from code does not emit activated, so the slots below are not
// entered a second time. The default case stands for N35.
void OBCParametersView::setMatchingIndex(QComboBox* box, int index, int column)
{
    box->setCurrentIndex(index);
    OBCInfo* obc = obcOf(m_model);
    if (obc) {
        const int stored = index - 1;
        switch (column) {
        case OBCColumnN8:
            obc->setN8Index(stored);
            break;
        case OBCColumnN65:
            obc->setN65Index(stored);
            break;
        case OBCColumnN5:
            obc->setN5Index(stored);
            break;
        default:
            obc->setN35Index(stored);
            break;
        }
    }
    // Letters exist to be selected only when the chart is complete, so in other states the choice
    // is just stored.
    if (m_model && m_model->grayChartState() == OBCParametersModel::HasGrayChart)
        m_scene->selectLetter(box->currentText(), OBCColumnIndex(column));
}

void OBCParametersView::setN8MatchingIndex(int index)
{
    setMatchingIndex(m_form._N8ComboBox, index, OBCColumnN8);
}

void OBCParametersView::setN65MatchingIndex(int index)
{
    setMatchingIndex(m_form._N65ComboBox, index, OBCColumnN65);
}

void OBCParametersView::setN5MatchingIndex(int index)
{
    setMatchingIndex(m_form._N5ComboBox, index, OBCColumnN5);
}

void OBCParametersView::setN35MatchingIndex(int index)
{
    setMatchingIndex(m_form._N35ComboBox, index, OBCColumnN35);
}

void OBCParametersView::on__N8ComboBox_activated(int index)
{
    setN8MatchingIndex(index);
    m_form._reflectionContainerWidget->repaintReflection();
    markOBCStep();
}

void OBCParametersView::on__N65ComboBox_activated(int index)
{
    setN65MatchingIndex(index);
    m_form._reflectionContainerWidget->repaintReflection();
    markOBCStep();
}

void OBCParametersView::on__N5ComboBox_activated(int index)
{
    setN5MatchingIndex(index);
    m_form._reflectionContainerWidget->repaintReflection();
    markOBCStep();
}

void OBCParametersView::on__N35ComboBox_activated(int index)
{
    setN35MatchingIndex(index);
    m_form._reflectionContainerWidget->repaintReflection();
    markOBCStep();
}

void OBCParametersView::on__generateGreyChartButton_clicked()
{
    // Disabled before the request, so that a second click cannot start another computation while
    // the first is running.
    setGenerateEnabled(false);
    if (m_model)
        m_model->generateGrayChart();
}

void OBCParametersView::on_basicConditionsButton_clicked(bool checked)
{
    m_form.basicConditionsWidget->setVisible(checked);
}

void OBCParametersView::on_glossLevelButton_clicked(bool checked)
{
    m_form.glossLevelWidget->setVisible(checked);
}

void OBCParametersView::on_uvConditionButton_clicked(bool checked)
{
    m_form.uvConditionWidget->setVisible(checked);
}

// The way back from the scene to the controls: the clicked letter is looked up in the column's box
// and its entry, less one, is stored. A letter at entry 3 is stored as 2. A letter the box does
// not contain changes neither box nor model.
void OBCParametersView::onGrayPatchLetterClicked(const QString& letter, OBCColumnIndex column)
{
    if (QComboBox* box = comboOfColumn(column)) {
        const int index = box->findText(letter, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0) {
            box->setCurrentIndex(index);
            if (OBCInfo* obc = obcOf(m_model)) {
                const int stored = index - 1;
                if (column == OBCColumnN8)
                    obc->setN8Index(stored);
                else if (column == OBCColumnN65)
                    obc->setN65Index(stored);
                else if (column == OBCColumnN5)
                    obc->setN5Index(stored);
                else
                    obc->setN35Index(stored);
            }
        }
    }
    markOBCStep();
}

void OBCParametersView::on__btnPrint_clicked()
{
    if (!m_model)
        return;
    // The page count comes from the layout made when the chart was finished. Another count than
    // one means that this layout does not hold the grey chart's single page, so the user is asked
    // to generate it again.
    if (m_model->chartPageCount() != 1) {
        inform(applicationName(), tr("Please regenerate the gray chart before printing"));
        return;
    }
    // The print file lies in a folder of this print's own, not under a fixed name in the shared
    // temporary folder; the folder goes once the job was handed over.
    const auto folder = Utilities::newRunSubfolder(QStringLiteral("velquor-print-"));
    const QString base = folder->path() + QStringLiteral("/q5chart_XXXXXX");
    const QString image = QDir::toNativeSeparators(base + QStringLiteral(".tif"));
    // An invalid folder gives 0 pages without trying to write, so both failures share the error
    // message below.
    const int pages = folder->isValid() ? m_model->saveChartImages(image, 0, false) : 0;
    if (pages <= 0) {
        if (!folder->isValid())
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("No private folder for the print files: %1").arg(folder->errorString()));
        inform(tr("Error"), tr("Unable to save images to %1.").arg(image));
        return;
    }
    QStringList files;
    // One page keeps the plain name. Several pages carry their number and the total, so two pages
    // end in "_1_2.tif" and "_2_2.tif"; these names must match those saveChartImages writes.
    if (pages == 1)
        files << image;
    else
        for (int i = 1; i <= pages; ++i)
            files << QDir::toNativeSeparators(base + QStringLiteral("_%1_%2.tif").arg(i).arg(pages));
    QString paper;
    QString printer;
    m_model->getPrinterAndPaper(paper, printer);
    const QString title = grayChartName(obcOf(m_model) ? obcOf(m_model)->titleString() : QString());
    // The print call needs the image files, so it has to run while the folder object is still in
    // scope.
    const int status = m_printer->printTestChart(files, currentColorSpace(), 0, printer, title);
    // The chart appears in the virtual scene only after a print call that returned 0, and under
    // the same title as the print job.
    if (status == 0 && Host::HostScene::simulationEnabled() && m_model->chartGenerator())
        m_model->chartGenerator()->placeChartInScene(title);
}

// Saves the chart as an image under a name chosen by the user. The same single-page condition as
// for printing is checked before the dialog opens.
void OBCParametersView::on__btnSaveAs_clicked()
{
    if (!m_model)
        return;
    if (m_model->chartPageCount() != 1) {
        inform(applicationName(), tr("Please regenerate the gray chart before saving the image"));
        return;
    }
    const TestChartColorSpace space = currentColorSpace();
    const QString proposed = grayChartName(m_form._obcParametersLabel->text()) + QStringLiteral(".tif");
    const QString path = FileChoiceService::getSaveFileName(nullptr, tr("Save gray chart image as"),
        WorkspaceUtilities::getTestChartsFolder(space) + proposed, TestChartModel::saveAsFilters(space));
    if (path.isEmpty())
        return;
    OverrideCursor wait(Qt::WaitCursor);
    // The typed suffix selects the format; a name with no known suffix passes 0. The result is the
    // number of saved images, so 0 means failure.
    const int saved = m_model->saveChartImages(path, imageFormatOfPath(path));
    wait.release();
    if (saved == 0)
        inform(tr("Error"), tr("Unable to save images to %1.").arg(path));
}
