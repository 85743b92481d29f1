#include "LinearizationView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include "Customization.h"
#include "Exception.h"
#include "FileChoiceService.h"
#include "FileSave/PlainFileQt.h"
#include "MainLog.h"
#include "MeasurementModel.h"
#include "OverrideCursor.h"
#include "PromptService.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "ui_LinearizationForm.h"

namespace {

const eWorkflowStep kLinearizationStep = eWorkflowStep(10);
const eWorkflowStep kMeasurementStep = eWorkflowStep(8);
const QString kResultSuffix = QStringLiteral(".rxf");

eWorkflowType currentType()
{
    return eWorkflowType(WorkflowModel::getCurrentWorkflowType());
}

} // namespace

LinearizationView::LinearizationView(MeasurementModel* measurement, QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::LinearizationForm>())
    , m_measurement(measurement)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("_linearizationView"));
    if (m_measurement)
        connect(m_measurement, &MeasurementModel::sgUpdateView, this, &LinearizationView::onUpdateView);
    connect(ui->_btnCreate, &QPushButton::clicked, this, &LinearizationView::onCreateButtonClicked);
    ui->_linearizationSuccessLabel->hide();
    m_createHint = new QLabel(tr("Create needs the measured test chart: measure it on the Measurement step first, "
                                 "or load a linearization result."),
        this);
    m_createHint->setObjectName(QStringLiteral("_linearizationCreateHintLabel"));
    m_createHint->setWordWrap(true);
    m_createHint->setAlignment(Qt::AlignHCenter);
    ui->verticalLayout_3->addWidget(m_createHint);
}

LinearizationView::~LinearizationView() = default;

bool LinearizationView::isPlainResultName(const QString& name)
{
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && trimmed == name && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\')) && name != QLatin1String(".") && name != QLatin1String("..");
}

QString LinearizationView::resultsFolder() const
{
    return WorkspaceUtilities::getLinearizationResultsFolder(
        TestChartColorSpace(WorkflowModel::getCurrentColorSpace()));
}

void LinearizationView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onUpdateView();
}

void LinearizationView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    adjustReflectionWidth();
}

void LinearizationView::adjustReflectionWidth()
{
    const int width
        = qMin(ui->_linearizationCurveWidget->width() - 30, ui->_reflectionContainerWidget->mainWidgetSize().height());
    ui->_reflectionContainerWidget->setFixedWidth(qMax(0, width));
    ui->_reflectionContainerWidget->repaintReflection();
}

void LinearizationView::onUpdateView()
{
    TestChartInfo* chart = m_measurement ? m_measurement->testChartInfo() : nullptr;
    const bool measured = chart && chart->hasMeasurements();
    ui->_btnCreate->setEnabled(measured);
    m_createHint->setVisible(!measured);
    ui->_linearizationLabel->setText(chart ? chart->titleString() : QString());
    adjustReflectionWidth();
}

void LinearizationView::onClearLinearizationMessage()
{
    ui->_linearizationSuccessLabel->hide();
}

void LinearizationView::on__linearizationNameButton_clicked()
{
    if (m_nameSectionExpanded)
        ui->_linearizationNameWidget->onHide();
    else
        ui->_linearizationNameWidget->onShow();
    m_nameSectionExpanded = !m_nameSectionExpanded;
}

void LinearizationView::onIterativeLinearizationClicked()
{
    emit sgStartIterativeProfileWithProfileName(
        WorkflowSettings::instance()->lastMeasurements(WorkflowModel::getCurrentWorkflowType()), eWorkflowType(6));
}

void LinearizationView::onCreateButtonClicked()
{
    const QString name = ui->_linearizationNameLineEdit->text();
    // The name becomes a file of the results folder: only a plain base name is taken.
    if (!isPlainResultName(name)) {
        PromptService::information(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
            tr("Please enter a file name without folders for the linearization results."));
        return;
    }
    const QString path = QDir(resultsFolder()).filePath(name + kResultSuffix);
    if (QFileInfo::exists(path)
        && PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Question,
               Customization::getInstance()->applicationName(),
               tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
        return;
    OverrideCursor wait(Qt::WaitCursor);
    if (!m_measurement || !m_measurement->saveMeasurementFile(path)) {
        wait.release();
        PromptService::information(
            QApplication::activeWindow(), tr("Error"), tr("Unable to save linearization results"));
        return;
    }
    emit sgEnableIterativeWorkflow(true);
    wait.release();
    emit sgRebuildAssetView(currentType());
    emit sgWorkflowStepSetGreen(kLinearizationStep, true);
    ui->_linearizationSuccessLabel->show();
}

void LinearizationView::onSaveButtonPressed(eWorkflowStep step)
{
    if (step != kLinearizationStep)
        return;
    QString proposed = ui->_linearizationLabel->text();
    if (proposed.isEmpty())
        proposed = tr("My linearization");
    proposed += kResultSuffix;
    const QString path = FileChoiceService::getSaveFileName(this, tr("Save linearization results"),
        QDir(resultsFolder()).filePath(proposed), tr("Linearization results files (*%1)").arg(kResultSuffix));
    if (path.isEmpty())
        return;
    OverrideCursor wait(Qt::WaitCursor);
    if (!m_measurement || !m_measurement->saveMeasurementFile(path)) {
        wait.release();
        PromptService::information(
            QApplication::activeWindow(), tr("Error"), tr("Unable to save linearization Results"));
        return;
    }
    emit sgEnableIterativeWorkflow(true);
    wait.release();
    emit sgRebuildAssetView(currentType());
    // Saved as Create writes it: the step is done.
    emit sgWorkflowStepSetGreen(kLinearizationStep, true);
}

void LinearizationView::onImportButtonPressed(eWorkflowStep step)
{
    if (step != kLinearizationStep)
        return;
    const QString path = FileChoiceService::getOpenFileName(
        this, tr("Select Linearization Result"), resultsFolder(), tr("Linearization Result (*.rxf )"));
    if (!path.isEmpty())
        onLinearizationMeasurementDropped(path);
}

bool LinearizationView::onLinearizationMeasurementDropped(const QString& given)
{
    try {
        WorkFlow::getInstance();
    } catch (const Exception&) {
        // Loading is reached only inside a workflow; a crash out of a slot is no answer.
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No workflow to load %1 into.").arg(given));
        return false;
    }
    QString error;
    QString path = given;
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    // One open: the measurement file reads the file looked at.
    QFile opened;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    if (!filesave::openPlainFile(opened, path, QIODevice::ReadOnly, status)) {
        const QString refusal = filesave::plainFileRefusal(status, path);
        PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
            refusal.isEmpty() ? tr("Unable to load linearization Results") : refusal);
        return false;
    }
    OverrideCursor wait(Qt::WaitCursor);
    bool loaded = false;
    const MeasurementModelServices& services = MeasurementModel::services();
    if (m_measurement && services.openOpenedMeasurementFile) {
        Cxf3MeasurementFile* file = services.openOpenedMeasurementFile(opened, path);
        if (file) {
            loaded = m_measurement->deSerializeAndUpdate(file, error);
            if (services.releaseFile)
                services.releaseFile(file);
        }
    } else {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("The measurement files are not installed."));
    }
    wait.release();
    if (!loaded) {
        // One box: a refusal said already is not followed by another.
        if (m_measurement && m_measurement->loadRefusalSaid())
            return false;
        QString refusal = filesave::refusalNoted(opened);
        if (refusal.isEmpty() && m_measurement)
            refusal = m_measurement->loadRefusal();
        WorkFlow::showCriticalMessage(
            refusal.isEmpty() ? tr("Invalid measurement file: \n\n%1\n\n%2").arg(path, error) : refusal);
        return false;
    }
    // Only what the load took is kept among the assets: the bytes it read.
    QString assetFolder = resultsFolder();
    if (WorkspaceUtilities::offerCopyToAssets(assetFolder, given, filesave::bytesRead(opened)))
        emit sgRebuildAssetView(currentType());
    WorkflowSettings::instance()->setLastMeasurements(WorkflowModel::getCurrentWorkflowType(), path);
    emit sgWorkflowStepSetGreen(kLinearizationStep, true);
    ui->_linearizationSuccessLabel->show();
    emit sgEnableIterativeWorkflow(true);
    ui->_linearizationNameLineEdit->setText(QFileInfo(path).completeBaseName());
    emit sgWorkflowStepSetGreen(kMeasurementStep, true);
    return true;
}
