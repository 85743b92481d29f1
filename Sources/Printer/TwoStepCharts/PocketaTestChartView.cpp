#include "PocketaTestChartView.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

#include "Host/HostScene.h"
#include "MainLog.h"
#include "PocketaPatchSetModel.h"
#include "PrinterListUtil.h"
#include "PrinterOptionTables.h"
#include "PromptService.h"
#include "ReflectionContainerWidget.h"
#include "TestCharPrint.h"
#include "TestChartModel.h"
#include "TestChartWrapper.h"
#include "Utilities.h"
#include "WorkflowModel.h"
#include "ui_PocketaTestChartForm.h"

namespace {

constexpr int kFerrantCmykType = 22;
constexpr int kPocketaType = 23;

} // namespace

PocketaTestChartView::PocketaTestChartView(PocketaPatchSetModel* patchSets, TestChartModel* testCharts, QWidget* parent)
    : QWidget(parent)
    , m_patchSets(patchSets)
    , m_testCharts(testCharts)
    , ui(new Ui::PocketaTestChartForm)
    , m_print(std::make_unique<TestCharPrint>())
{
    ui->setupUi(this);
    if (m_patchSets)
        connect(m_patchSets, &PatchSetModel::sgUpdateColorPatchesView, this, &PocketaTestChartView::onUpdateView);
    if (m_testCharts)
        connect(m_testCharts, &TestChartModel::sgUpdateColorPatchesView, this, &PocketaTestChartView::onUpdateView);
    fillPrinterList();
    m_previewLabel = new QLabel;
    m_previewLabel->setAlignment(Qt::AlignCenter);
    ui->_reflectionContainerWidget->setWidget(m_previewLabel);
    ui->testChartWidget->hide();
    ui->measurementDeviceWidget->hide();
    ui->pageNumberWidget->hide();
}

PocketaTestChartView::~PocketaTestChartView()
{
    delete ui;
}

void PocketaTestChartView::fillPrinterList()
{
    const QList<PrinterEntry> printers = PrinterListUtil::instance()->printerInfoList();
    if (!printers.isEmpty()) {
        ui->cbPrinter->clear();
        for (const PrinterEntry& printer : printers)
            ui->cbPrinter->addItem(printer.name);
        return;
    }
    // No printer: the page stays usable with the RGB chart.
    m_colorSpace = 0;
    ui->lblColorSpace->setPixmap(QPixmap(QStringLiteral(":/RGB.png")));
    WorkflowModel::setCurrentWorkflowType(kPocketaType, 0);
}

void PocketaTestChartView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    on_cbPrinter_activated(ui->cbPrinter->currentText());
}

void PocketaTestChartView::on_cbPrinter_activated(const QString& printerName)
{
    if (printerName.isEmpty())
        return;
    bool changed = false;
    int type = kPocketaType;
    int space = 0;
    if (PrinterListUtil::instance()->isCmykPrinter(printerName)) {
        if (m_colorSpace != 1) {
            ui->lblColorSpace->setPixmap(QPixmap(QStringLiteral(":/CMYK.png")));
            m_colorSpace = 1;
            changed = true;
        }
        type = PrinterListUtil::isFerrantPrinter(printerName) ? kFerrantCmykType : kPocketaType;
        space = 1;
    } else {
        if (m_colorSpace != 0) {
            ui->lblColorSpace->setPixmap(QPixmap(QStringLiteral(":/RGB.png")));
            m_colorSpace = 0;
            changed = true;
        }
    }
    WorkflowModel::setCurrentWorkflowType(type, space);
    if (m_patchSets)
        m_patchSets->updateColorSpace(changed);
}

void PocketaTestChartView::onUpdateView()
{
    if (!m_testCharts)
        return;
    const QSize area = ui->_reflectionContainerWidget->mainWidgetSize();
    const QSize size = m_testCharts->previewSize(area.width(), area.height());
    if (size.width() <= 0 || size.height() <= 0)
        return;
    // The first request moves a current page beyond the chart back to page 1.
    m_testCharts->pagePixmap(m_testCharts->currentPage(), size.width(), size.height());
    m_previewLabel->setPixmap(m_testCharts->pagePixmap(m_testCharts->currentPage(), size.width(), size.height()));
    ui->_reflectionContainerWidget->repaintReflection();
}

QStringList PocketaTestChartView::imageNames(const QString& base, int pages)
{
    QStringList names;
    if (pages == 1)
        names << QDir::toNativeSeparators(base + QStringLiteral(".tif"));
    else
        for (int i = 1; i <= pages; ++i)
            names << QDir::toNativeSeparators(base + QStringLiteral("_%1_%2.tif").arg(i).arg(pages));
    return names;
}

void PocketaTestChartView::on__btnPrint_clicked()
{
    if (!m_testCharts)
        return;
    // The print images go into a folder of this print's own, removed once the jobs are handed over.
    const auto folder = Utilities::newRunSubfolder(QStringLiteral("velquor-print-"));
    const QString base = folder->path() + QStringLiteral("/q5chart_XXXXXX");
    const QString name = QDir::toNativeSeparators(base + QStringLiteral(".tif"));
    const int pages = folder->isValid() ? m_testCharts->saveTestChartImages(name, eChartImageTIFF, false) : 0;
    if (pages <= 0) {
        if (!folder->isValid())
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("No private folder for the print files: %1").arg(folder->errorString()));
        PromptService::information(
            QApplication::activeWindow(), tr("Error"), tr("Unable to save images to %1.").arg(name), QMessageBox::Ok);
        return;
    }
    m_lastImages = imageNames(base, pages);
    const QString title = m_testCharts->titleString();
    const int status = m_print->printTestChart(m_lastImages, TestChartColorSpace(WorkflowModel::getCurrentColorSpace()),
        m_testCharts->paperOrientation(), ui->cbPrinter->currentText(), title);
    // While simulation is on, what was printed lies in the virtual scene under the chart's title.
    if (status == 0 && Host::HostScene::simulationEnabled() && m_testCharts->testChartWrapper())
        m_testCharts->testChartWrapper()->placeChartInScene(title);
}

void PocketaTestChartView::on_cbMeasurementDevices_activated(int) { }

void PocketaTestChartView::on_cbTestChartSize_currentIndexChanged(int) { }
