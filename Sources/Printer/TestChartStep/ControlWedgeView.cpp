#include "ControlWedgeView.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QMarginsF>
#include <QPageSize>
#include <QPixmap>
#include <QTemporaryDir>
#include <QVector>

#include <algorithm>

#include "ColorValue.h"
#include "FileSave/SaveFile.h"

#include "Host/HostScene.h"
#include "HostPrinting/ChartPdfWriter.h"
#include "Logger.h"
#include "MainLog.h"
#include "Patch.h"
#include "PrinterQAInfo.h"
#include "PromptService.h"
#include "ReferenceQASettingsModel.h"
#include "ReflectionContainerWidget.h"
#include "TestCharPrint.h"
#include "TestChartInfo.h"
#include "Utilities.h"
#include "WedgeResources.h"
#include "WorkflowModel.h"
#include "ui_TestChartForm.h"

namespace {

const QString kFolder = QStringLiteral(":/q5g2style/printerqa/");

struct WedgeRow {
    QList<MeasurementDevice> instruments;
    QString picture;
    QList<TestChartImageFileFormat> filters;
    QString tiff, pdf, eps; // empty: the wedge has no file for the format
};

const QList<MeasurementDevice> kHandHelds { MeasurementDeviceSpectrel, MeasurementDeviceSpectrel2,
    MeasurementDeviceRailvo, MeasurementDeviceRailvo2, MeasurementDeviceRailvoCompatibility };
const QList<MeasurementDevice> kReaders { MeasurementDeviceSheetra2XL, MeasurementDeviceSheetra2,
    MeasurementDeviceSheetraXL, MeasurementDeviceSheetra };
const QList<MeasurementDevice> kTables { MeasurementDeviceRailvo, MeasurementDeviceRailvo2,
    MeasurementDeviceRailvoCompatibility };

const QMap<int, WedgeRow>& wedgeTable()
{
    static const QMap<int, WedgeRow> table = [] {
        QMap<int, WedgeRow> rows;
        const auto tif = eChartImageTIFF;
        const auto pdf = eChartImagePDF;
        const auto eps = eChartImageEPS;
        const QString strip2009 = QStringLiteral("IDEAlliance_ISO_12647-7_Control_Strip_2009.pdf");
        rows[0]
            = { kHandHelds, QStringLiteral("IDEAlliance-Wedge-900x416.png"), { pdf }, strip2009, strip2009, strip2009 };
        const QString q5 = QStringLiteral("IDEAlliance ISO 12647-7 Control Wedge 2013 (q5).");
        rows[1] = { kHandHelds, QStringLiteral("IDEAlliance-Wedge-2013-(q5)-900x114.png"), { eps, tif, pdf },
            q5 + QStringLiteral("tif"), q5 + QStringLiteral("pdf"), q5 + QStringLiteral("eps") };
        const QString sheetra = QStringLiteral("IDEAlliance ISO 12647-7 Control Wedge 2013 (Sheetra).");
        rows[2] = { kReaders, QStringLiteral("IDEAlliance-Wedge-2013-(Sheetra)-900x802.png"), { eps, tif, pdf },
            sheetra + QStringLiteral("tif"), sheetra + QStringLiteral("pdf"), sheetra + QStringLiteral("eps") };
        rows[3] = { kReaders, QStringLiteral("IDEAlliance tc2011_R_Sheetra.png"), { tif, pdf },
            QStringLiteral("IDEAlliance tc2011_R_Sheetra.tif"), QStringLiteral("IDEAlliance tc2011_R_Sheetra.pdf"),
            QString() };
        rows[4] = { kReaders, QStringLiteral("IT8.7-4 CMYK random 1P Sheetra-548x900.png"), { tif, pdf },
            QStringLiteral("IT8.7-4 CMYK random 1P Sheetra.tif"), QStringLiteral("IT8.7-4 CMYK random 1P Sheetra.pdf"),
            QString() };
        const QString p2p = QStringLiteral("P2P25Xa.tif");
        rows[5] = { kReaders, QStringLiteral("P2P25Xa-Wedge-413x900.png"), { tif }, p2p, p2p, p2p };
        rows[8] = { kHandHelds, QStringLiteral("FOGRA-Mediaedge3-AED-900x416.png"), { tif, eps },
            QStringLiteral("MKV30ATD.tif"), QStringLiteral("MKV30AED.eps"), QStringLiteral("MKV30AED.eps") };
        const QString ed = QStringLiteral("MKV30_ED.eps");
        rows[9] = { kHandHelds, QStringLiteral("FOGRA-Mediaedge3-ED-900x416.png"), { eps }, ed, ed, ed };
        rows[10] = { kHandHelds, QStringLiteral("FOGRA-Mediaedge3-LFP-900x383.png"), { tif, pdf },
            QStringLiteral("MK3LFP_engl.tif"), QStringLiteral("MK3LFP_engl.pdf"), QStringLiteral("MK3LFP_engl.pdf") };
        const QString japan = QStringLiteral("japan_color_control_strip_54_spectrel_pixmap.png");
        rows[11] = { { MeasurementDeviceSpectrel, MeasurementDeviceSpectrel2 }, japan, { tif, pdf },
            QStringLiteral("Japan_Color_control_strip_54_Spectrel.tif"),
            QStringLiteral("Japan_Color_control_strip_54_Spectrel.pdf"), QString() };
        rows[12] = { kTables, japan, { tif, pdf }, QStringLiteral("Japan_Color_control_strip_54_Railvo.tif"),
            QStringLiteral("Japan_Color_control_strip_54_Railvo.pdf"), QString() };
        // 13 is rendered as a chart; its files are the page's own rendering.
        rows[13] = { kTables, QString(), { tif, pdf }, QString(), QString(), QString() };
        const QString jpc = QStringLiteral("JPC974 1.tif");
        rows[14] = { kReaders, QStringLiteral("JPC974 1.png"), { tif }, jpc, jpc, jpc };
        return rows;
    }();
    return table;
}

constexpr int kRenderedWedge = 13;
constexpr int kTwoPageWedge = 14;

// The whole of a stored file into the target, through a save file: a failed copy leaves no
// truncated target.
bool copyStoredFile(const QString& source, const QString& target)
{
    QFile reader(source);
    if (!reader.open(QIODevice::ReadOnly))
        return false;
    filesave::SaveFile writer(target);
    // Private like the workspace's other files, whatever mode a file it replaces had.
    if (!writer.open(QIODevice::WriteOnly) || !writer.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray bytes = reader.readAll();
    if (reader.error() != QFileDevice::NoError || writer.write(bytes) != bytes.size())
        return false;
    return writer.commit();
}

// The chosen name with the stored file's kind of extension: kept when it is of that kind (".tiff" is a
// TIFF too), another image extension replaced, any other text kept as part of the name.
QString withStoredSuffix(const QString& chosen, const QString& stored)
{
    const auto kind = [](const QString& suffix) {
        const QString lower = suffix.toLower();
        return lower == QLatin1String("tiff") ? QStringLiteral("tif") : lower;
    };
    const QFileInfo info(chosen);
    const QString suffix = kind(info.suffix());
    if (suffix == kind(stored))
        return chosen;
    static const QStringList images { QStringLiteral("tif"), QStringLiteral("pdf"), QStringLiteral("eps") };
    if (images.contains(suffix))
        return chosen.left(chosen.size() - info.suffix().size()) + stored;
    return chosen + QLatin1Char('.') + stored;
}

// "<base> <page>.<suffix>" beside the chosen name.
QString pageFileName(const QString& chosen, int page)
{
    const QFileInfo info(chosen);
    const QString suffix = info.suffix();
    QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    return base + QStringLiteral(" %1").arg(page) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

} // namespace

ControlWedgeView::ControlWedgeView(TestChartModel* testChart, ReferenceQASettingsModel* reference, QWidget* parent)
    : TestChartView(testChart, parent)
    , m_reference(reference)
{
    setObjectName(QStringLiteral("_controlWedgeView"));
    // A dropped wedge layout is told by the same reference model.
    setReferenceQAModel(reference);
    ensureWedgeResources();
    // What a saved file holds beside what the page shows: the stored wedge keeps its own page.
    // It stands above the page's buttons.
    m_savedSizeLabel = new QLabel(this);
    m_savedSizeLabel->setObjectName(QStringLiteral("savedWedgeSizeLabel"));
    m_savedSizeLabel->setWordWrap(true);
    m_savedSizeLabel->setAlignment(Qt::AlignRight);
    auto* column
        = ui->widget_5->parentWidget() ? qobject_cast<QBoxLayout*>(ui->widget_5->parentWidget()->layout()) : nullptr;
    if (column)
        column->insertWidget(column->indexOf(ui->widget_5), m_savedSizeLabel);
    else
        ui->buttonLayout->insertWidget(0, m_savedSizeLabel, 1);
}

int ControlWedgeView::wedgeType() const
{
    return m_reference && m_reference->qaInfo() ? m_reference->qaInfo()->controlWedgeType : -1;
}

QList<MeasurementDevice> ControlWedgeView::wedgeInstruments(int type)
{
    return wedgeTable().value(type).instruments;
}

QString ControlWedgeView::wedgePicture(int type, int page)
{
    if (type == kTwoPageWedge && page > 1)
        return kFolder + QStringLiteral("JPC974 2.png");
    const QString picture = wedgeTable().value(type).picture;
    return picture.isEmpty() ? QString() : kFolder + picture;
}

QString ControlWedgeView::wedgeFile(int type, TestChartImageFileFormat format)
{
    const WedgeRow row = wedgeTable().value(type);
    const QString file = format == eChartImageTIFF ? row.tiff : format == eChartImagePDF ? row.pdf : row.eps;
    return file.isEmpty() ? QString() : kFolder + file;
}

void ControlWedgeView::fillDeviceComboBox()
{
    ui->deviceTypeComboBox->clear();
    const int type = wedgeType();
    const QMap<int, QString> general = measurementDeviceNamesForWorkflow(13);
    if (wedgeTable().contains(type)) {
        for (MeasurementDevice kind : wedgeTable().value(type).instruments)
            ui->deviceTypeComboBox->addItem(QIcon(), general.value(kind));
    } else {
        for (const QString& name : general)
            ui->deviceTypeComboBox->addItem(QIcon(), name);
    }
    const QString current
        = measurementDeviceNamesForWorkflow(WorkflowModel::getCurrentWorkflowType()).value(m_currentDevice);
    const int index = current.isEmpty() ? -1 : ui->deviceTypeComboBox->findText(current, Qt::MatchExactly);
    if (index >= 0)
        ui->deviceTypeComboBox->setCurrentIndex(index);
}

void ControlWedgeView::updatePreview()
{
    if (m_model)
        m_model->regenerateChart();
    const QSize area = ui->_reflectionContainerWidget->mainWidgetSize();
    const int type = wedgeType();
    QString picture;
    if (type == kRenderedWedge)
        TestChartView::updatePreview();
    else
        picture = wedgePicture(type, m_model ? m_model->currentPage() : 1);
    const bool choice = (type >= 0 && type <= 5) || (type >= 8 && type <= 11);
    ui->deviceTypeComboBox->setEnabled(choice);
    fillDeviceComboBox();
    if (picture.isEmpty())
        return;
    const QPixmap pixmap(picture);
    if (!pixmap.isNull() && area.width() > 0 && area.height() > 0)
        m_previewLabel->setPixmap(pixmap.scaled(area, Qt::KeepAspectRatio, Qt::FastTransformation));
    ui->_reflectionContainerWidget->repaintReflection();
}

void ControlWedgeView::onUpdateView()
{
    TestChartView::onUpdateView();
    const TestChartInfo* qaChart = m_reference ? m_reference->sharedChart() : nullptr;
    const bool pages = qaChart && qaChart->computedPageCount() > 1;
    ui->pageBackButton->setVisible(pages);
    ui->pageForwardButton->setVisible(pages);
    if (m_model)
        ui->_pageLabel->setText(m_model->titleString());
    const int type = wedgeType();
    ui->_btnPrint->setVisible(type == kRenderedWedge || wedgeTable().contains(type));
    m_savedSizeLabel->setText(savedSizeText(type));
    m_savedSizeLabel->setVisible(!m_savedSizeLabel->text().isEmpty());
    for (QWidget* widget : std::initializer_list<QWidget*> { ui->deviceSetupWidget, ui->paperFormatComboBox,
             ui->paperSizeWidget, ui->label_10, ui->pageOrientationWidget, ui->marginsWidget,
             ui->patchLayoutDefaultCheckBox, ui->patchLayoutWidget, ui->lblLegacyCharts, ui->chbLegacyCharts })
        widget->setEnabled(false);
}

void ControlWedgeView::showEvent(QShowEvent* event)
{
    if (m_model) {
        const TestChartInfo* chart = m_model->testChartInfo();
        const int kind = m_model->measurementDevice();
        const bool strip = kind == 2 || kind == 4 || kind == 6 || kind == 8;
        const bool wedge72 = chart && chart->isControlWedge() && chart->patchCount() == 72;
        m_model->setPaperOrientation(strip && wedge72 ? 0 : 1);
    }
    TestChartView::showEvent(event);
}

void ControlWedgeView::deviceAttached(ZevrinDevice::DeviceController* controller)
{
    const MeasurementDevice kind = attachedKindOf(controller);
    const QMap<int, QString> general = measurementDeviceNamesForWorkflow(13);
    for (int i = 0; i < ui->deviceTypeComboBox->count(); ++i) {
        const int itemKind = general.key(ui->deviceTypeComboBox->itemText(i), 0);
        if (itemKind != kind)
            continue;
        if (m_model)
            m_model->setMeasurementDevice(kind);
        m_currentDevice = kind;
        if (!m_connectedDevices.contains(kind))
            m_connectedDevices.append(kind);
        if (isVisible())
            onUpdateView();
        return;
    }
}

QString ControlWedgeView::getSaveAsFilters()
{
    const QMap<int, QString> names = TestChartModel::chartImageFilterNames();
    const int type = wedgeType();
    if (!wedgeTable().contains(type))
        return names.value(eChartImageEPS);
    QStringList filters;
    for (TestChartImageFileFormat format : wedgeTable().value(type).filters)
        filters << names.value(format);
    return filters.join(QLatin1Char('\n'));
}

bool ControlWedgeView::saveTestChartImage(QString saveFileName, TestChartImageFileFormat fileFormat)
{
    const int type = wedgeType();
    if (type == kRenderedWedge)
        return TestChartView::saveTestChartImage(saveFileName, fileFormat);
    if (!wedgeTable().contains(type)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown control wedge type %1.").arg(type));
        return false;
    }
    const QString stored = wedgeFile(type, fileFormat);
    if (stored.isEmpty())
        return false;
    saveFileName = withStoredSuffix(saveFileName, QFileInfo(stored).suffix());
    const bool saved = !stored.contains(QLatin1String("JPC974")) ? copyStoredFile(stored, saveFileName)
                                                                 : copyStoredFile(stored, pageFileName(saveFileName, 1))
            && copyStoredFile(kFolder + QStringLiteral("JPC974 2.tif"), pageFileName(saveFileName, 2));
    if (saved && Host::HostScene::simulationEnabled())
        placeWedgeInScene();
    return saved;
}

QStringList ControlWedgeView::storedTiffPages(int type)
{
    const QString first = wedgeFile(type, eChartImageTIFF);
    if (first.isEmpty() || QFileInfo(first).suffix().compare(QLatin1String("tif"), Qt::CaseInsensitive) != 0)
        return {};
    if (type == kTwoPageWedge)
        return { first, kFolder + QStringLiteral("JPC974 2.tif") };
    return { first };
}

QString ControlWedgeView::savedSizeText(int type)
{
    if (type == kRenderedWedge || !wedgeTable().contains(type))
        return QString();
    // The image reader takes files only: the stored page is measured once through a private copy.
    static QMap<int, QSizeF> measured;
    if (!measured.contains(type)) {
        const QStringList pages = storedTiffPages(type);
        const auto folder = Utilities::newRunSubfolder(QStringLiteral("velquor-wedge-"));
        const QString copy = folder->path() + QStringLiteral("/wedge.tif");
        QSizeF size;
        QString why;
        if (!pages.isEmpty()
            && !(folder->isValid() && copyStoredFile(pages.first(), copy)
                && HostPrinting::chartImageSizePoints(copy, &size, &why)))
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("The size of the stored wedge %1 is unknown: %2").arg(pages.first(), why));
        measured.insert(type, size);
    }
    const QSizeF points = measured.value(type);
    if (points.isEmpty())
        return tr("A saved file keeps the stored wedge's own page.");
    const auto cm = [](double value) { return QString::number(value * 2.54 / 72, 'f', 1); };
    return tr("A saved file keeps the stored wedge's own page of %1 x %2 cm; Print puts it on the paper shown.")
        .arg(cm(points.width()), cm(points.height()));
}

QPageLayout ControlWedgeView::shownPaper() const
{
    const TestChartInfo* chart = m_model ? m_model->testChartInfo() : nullptr;
    if (!chart)
        return QPageLayout();
    // The named formats of the paper box, in millimetres as their names give them.
    static const QMap<int, QSizeF> named { { 1, { 148, 210 } }, { 2, { 210, 297 } }, { 3, { 297, 420 } },
        { 4, { 420, 594 } }, { 5, { 279, 432 } }, { 6, { 330, 483 } }, { 7, { 250, 353 } }, { 8, { 182, 257 } },
        { 9, { 176, 250 } }, { 10, { 162, 229 } }, { 13, { 184, 267 } }, { 15, { 216, 356 } }, { 16, { 216, 279 } },
        { 17, { 203, 254 } }, { 18, { 203, 305 } } };
    QSizeF size = chart->usePaperFormat() ? named.value(chart->paperFormat()) : QSizeF();
    if (size.isEmpty())
        size = QSizeF(chart->pageWidthCm() * 10, chart->pageHeightCm() * 10);
    if (size.isEmpty())
        return QPageLayout();
    const QPageSize paper(QSizeF(std::min(size.width(), size.height()), std::max(size.width(), size.height())),
        QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(paper, QPageLayout::Portrait, QMarginsF());
}

void ControlWedgeView::onPrintButton_clicked()
{
    const int type = wedgeType();
    const QStringList stored = storedTiffPages(type);
    // A wedge stored without page images prints as the Test Chart step prints a chart: its
    // patches laid out on the paper shown, in the rows the Measurement step asks for.
    if (type == kRenderedWedge || (stored.isEmpty() && wedgeTable().contains(type))) {
        TestChartView::onPrintButton_clicked();
        return;
    }
    if (stored.isEmpty() || !m_model) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("The control wedge type %1 has no image to print.").arg(type));
        PromptService::information(QApplication::activeWindow(), tr("Error"),
            tr("This control wedge has no image to print. Save it with \"Save as...\" and print the file."),
            QMessageBox::Ok);
        return;
    }
    // The print files go into a folder of this print's own, gone once the jobs were handed over.
    const auto folder = Utilities::newRunSubfolder(QStringLiteral("velquor-print-"));
    QStringList files;
    for (int i = 0; i < stored.size(); ++i) {
        const QString file = folder->path() + QStringLiteral("/wedge_%1.tif").arg(i + 1);
        if (!folder->isValid() || !copyStoredFile(stored.at(i), file)) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("The control wedge's print file %1 could not be written: %2")
                    .arg(file, folder->isValid() ? QStringLiteral("copy failed") : folder->errorString()));
            PromptService::information(QApplication::activeWindow(), tr("Error"),
                tr("Unable to save images to %1.").arg(file), QMessageBox::Ok);
            return;
        }
        files << file;
    }
    const int status = testChartPrint()->printTestChart(
        files, TestChartColorSpaceCMYK, shownPaper(), chartPrinterName(), m_model->titleString());
    if (status == 0 && Host::HostScene::simulationEnabled())
        placeWedgeInScene();
    if (status == 0)
        chartPrinted();
}

bool ControlWedgeView::placeWedgeInScene() const
{
    const TestChartInfo* chart = m_model ? m_model->testChartInfo() : nullptr;
    if (!chart || chart->patches().isEmpty())
        return false;
    QVector<Host::ScenePatchPlace> places;
    places.reserve(chart->patches().size());
    for (const ZVCT::Patch& patch : chart->patches()) {
        ZVCT::ColorValue* target = nullptr;
        if (!patch.targetColor(target) || !target)
            return false;
        places.append({ std::max(1, patch.location().page), patch.location().row, patch.location().column,
            target->coordinates() });
    }
    if (!Host::HostScene::placeChart(m_model->titleString(), QStringLiteral("CMYK"), places)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("The control wedge %1 did not reach the virtual scene").arg(m_model->titleString()));
        return false;
    }
    return true;
}
