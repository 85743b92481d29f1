#include "HoleyCheckerView.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>

#include "Customization.h"
#include "FileChoiceService.h"
#include "HeldProfile.h"
#include "HoleyCheckerModel.h"
#include "MainLog.h"
#include "OverrideCursor.h"
#include "PathUtilities.h"
#include "PromptService.h"
#include "ReflectionContainerWidget.h"
#include "Utilities.h"
#include "VelquorImages.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"
#include "ui_HoleyCheckerForm.h"

namespace {

bool isProfileFile(const QString& path)
{
    return path.endsWith(QLatin1String(".icc"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".icm"), Qt::CaseInsensitive);
}

} // namespace

HoleyCheckerView::HoleyCheckerView(HoleyCheckerModel* model, QWidget* parent)
    : QWidget(parent)
    , m_chartLabel(new QLabel(this))
    , ui(new Ui::HoleyCheckerForm)
    , m_model(model)
{
    ensureVelquorImages();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("HoleyCheckerForm"));
    ui->setupUi(this);
    m_chartLabel->setAlignment(Qt::AlignCenter);
    ui->_reflectionContainerWidget->setWidget(m_chartLabel);
    m_overlay = new QPixmap(QStringLiteral(":/Mosaix_Shadow_holes.png"));
    ui->_btnPrint->setEnabled(false);
    ui->_btnSaveAs->setEnabled(false);
    setAcceptDrops(true);
}

HoleyCheckerView::~HoleyCheckerView()
{
    delete m_overlay;
    delete ui;
}

void HoleyCheckerView::showNoProfile()
{
    ui->lblProfileColorSpace->setText(tr("N/A"));
    ui->_titleLabel->setText(tr("Select a profile..."));
    ui->_btnPrint->setEnabled(false);
    ui->_btnSaveAs->setEnabled(false);
}

void HoleyCheckerView::updateColorSpaceLabel()
{
    ui->lblProfileColorSpace->setText(m_model ? m_model->colorSpaceName() : QString());
}

void HoleyCheckerView::updateTitleLabel(const QString& path)
{
    ui->_titleLabel->setText(QFileInfo(path).fileName());
    ui->_titleLabel->adjustSize();
}

void HoleyCheckerView::onShowView()
{
    if (m_model && !m_model->profilePath().isEmpty()) {
        updateColorSpaceLabel();
        updateTitleLabel(m_model->profilePath());
    } else {
        showNoProfile();
    }
    emit sgEnableWorkflowButton(eWorkflowButton(1), true);
    emit sgEnableWorkflowButton(eWorkflowButton(2), false);
}

bool HoleyCheckerView::setActiveProfile(const QString& pathName)
{
    OverrideCursor wait(Qt::WaitCursor);
    if (!m_model || !m_model->setActiveProfile(pathName)) {
        showNoProfile();
        return false;
    }
    setProcessStep(eCheckerChartOnly);
    ui->_btnPrint->setEnabled(true);
    ui->_btnSaveAs->setEnabled(true);
    updateGamutIndicator();
    updateColorSpaceLabel();
    updateTitleLabel(pathName);
    return true;
}

bool HoleyCheckerView::onIccProfileDropped(const QString& pathName)
{
    // One open: the asset copy and the proof read the file opened here, also when another file is
    // renamed over the path meanwhile. A missing file goes on to the proof, which says why.
    HeldProfile held(pathName);
    const QString refusal = held.refusal();
    if (!refusal.isEmpty()) {
        // The proof shown stays: nothing of the refused file was taken.
        PromptService::warning(window(), Customization::getInstance()->applicationName(), refusal);
        return false;
    }
    if (!setActiveProfile(pathName))
        return false;
    // The copy is of the bytes the proof used, also when the file is rewritten meanwhile.
    QString folder = WorkspaceUtilities::getColorSyncProfilesFolder(false);
    if (WorkspaceUtilities::offerCopyToAssets(folder, pathName, held.bytes()))
        emit sgRebuildAssetView(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
    return true;
}

void HoleyCheckerView::on__outputIntentBtn_clicked(bool checked)
{
    ui->_outputIntentWidget->setVisible(checked);
}

void HoleyCheckerView::on__outOfGamutCkb_clicked(bool checked)
{
    m_showOutOfGamut = checked;
    updateGamutIndicator();
}

void HoleyCheckerView::updateGamutIndicator()
{
    if (!m_model)
        return;
    m_model->updateGamutWarnings(m_showOutOfGamut);
    m_chartPixmap = m_model->chartPixmap();
    refreshChartLabel();
}

void HoleyCheckerView::onPrintHoleyCheckerButtonPressed()
{
    if (!m_model)
        return;
    const int index = m_model->colorSpaceIndex();
    if (index != 0 && index != 1) {
        PromptService::warning(window(), Customization::getInstance()->applicationName(),
            tr("Only CMYK and RGB are supported for direct printing.") + QLatin1Char('\n')
                + tr("For other colorspaces, save a TIFF image and print externally."));
        return;
    }
    // A private folder (0700), removed with everything in it once the job is handed over.
    const auto folder = Utilities::newRunSubfolder(QStringLiteral("q5chart_"));
    if (!folder->isValid()) {
        mainLog()->info(QStringLiteral("Mosaix temp file failed to open: '%1'").arg(folder->path()));
        return;
    }
    const QString image = QDir::toNativeSeparators(folder->filePath(QStringLiteral("MosaixChart.tif")));
    mainLog()->info(QStringLiteral("Mosaix temp file: '%1'").arg(image));
    OverrideCursor wait(Qt::WaitCursor);
    const int status = m_model->printTestChart(image);
    QFile::remove(image);
    // The print may have laid the chart out on another paper: the preview shows that one.
    updateChartPixmap();
    if (status == 0)
        setProcessStep(eCheckerChartOverlaid);
}

void HoleyCheckerView::on__btnChooseProfile_clicked()
{
    const QString path = FileChoiceService::getOpenFileName(this, tr("Choose a Printer Profile"),
        WorkspaceUtilities::getUserProfilesFolder(), tr("ICC Profiles (*.icc *.icm)"));
    if (path.isEmpty())
        return;
    if (!setActiveProfile(path))
        PromptService::warning(window(), Customization::getInstance()->applicationName(),
            tr("%1 cannot be proofed.").arg(QFileInfo(path).fileName()) + QLatin1Char('\n')
                + (m_model ? m_model->refusal() : QString()));
}

void HoleyCheckerView::onSaveAsHoleyCheckerButtonPressed()
{
    if (!m_model)
        return;
    const QString path = FileChoiceService::getSaveFileName(nullptr,
        QCoreApplication::translate("HoleyCheckerView", "Save Mosaix Chart Image as"), QStringLiteral("NewMosaixChart"),
        QStringLiteral("*.tif"));
    if (path.isEmpty())
        return;
    m_model->saveChartImage(path, 0);
    setProcessStep(eCheckerChartOverlaid);
}

void HoleyCheckerView::setProcessStep(eCheckerProcessStep step)
{
    m_processStep = step;
    refreshChartLabel();
}

void HoleyCheckerView::on__btnPrint_clicked()
{
    if (ui->_btnPrint->isEnabled())
        onPrintHoleyCheckerButtonPressed();
}

void HoleyCheckerView::on__btnSaveAs_clicked()
{
    if (ui->_btnSaveAs->isEnabled())
        onSaveAsHoleyCheckerButtonPressed();
}

void HoleyCheckerView::updateChartPixmap()
{
    if (!m_model)
        return;
    // The width inside the chart's frame: a landscape sheet is as wide as that, not wider.
    const QMargins outer = ui->_colorChartWidget->layout()->contentsMargins();
    const QMargins inner = ui->widget->layout()->contentsMargins();
    const int w = ui->_colorChartWidget->width() - outer.left() - outer.right() - inner.left() - inner.right();
    const int h = ui->_colorChartWidget->height();
    m_chartPixmap = m_model->chartPixmap(w, (2 * h) / 3);
    m_chartLabel->setMinimumHeight(m_chartPixmap.height());
    m_chartLabel->setMinimumWidth(m_chartPixmap.width());
    refreshChartLabel();
}

void HoleyCheckerView::refreshChartLabel()
{
    if (m_processStep == eCheckerChartOverlaid && !m_chartPixmap.isNull() && m_overlay && !m_overlay->isNull()) {
        QPixmap shown = m_chartPixmap.copy();
        const int W = shown.width(), H = shown.height();
        const QPixmap scaled = m_overlay->scaledToWidth(int(0.8 * W), Qt::FastTransformation);
        QPainter painter(&shown);
        painter.drawPixmap((W - scaled.width()) / 2, (H - scaled.height()) / 2, scaled);
        painter.end();
        m_chartLabel->setPixmap(shown);
    } else {
        m_chartLabel->setPixmap(m_chartPixmap);
    }
    ui->_reflectionContainerWidget->repaintReflection();
}

void HoleyCheckerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateChartPixmap();
}

void HoleyCheckerView::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void HoleyCheckerView::dropEvent(QDropEvent* event)
{
    // The first URL's local file: names with spaces or other scripts open as they are.
    const QString path = PathUtilities::droppedFilePath(event);
    if (!path.isEmpty() && isProfileFile(path))
        setActiveProfile(path);
}

void HoleyCheckerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShowView();
}
