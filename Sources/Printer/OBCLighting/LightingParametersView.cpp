#include "LightingParametersView.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QStandardItemModel>
#include <QUrl>

#include "CalibrationStandardTables.h"
#include "Customization.h"
#include "FileChoiceService.h"
#include "FileSave/PlainFileQt.h"
#include "KaleonSDKWrapper.h"
#include "LightingInfo.h"
#include "LightingParametersModel.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "OptionNameTables.h"
#include "OverrideCursor.h"
#include "PromptService.h"
#include "SpectralCurvePlot.h"
#include "Utilities.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"
#include "XYZColorValue.h"
#include "ui_LightingParametersForm.h"

namespace {

const eWorkflowStep kLightingStep = eWorkflowStep(12);
const int kSourceRole = Qt::UserRole + 1;
enum SourceKey {
    StandardSource = 0,
    DaylightSource = 1,
    SavedSource = 2,
    MeasureSource = 3,
    FromMeasurementSource = 4
};

LightingParametersView::IlluminantMeasurementMaker& illuminantMeasurementMaker()
{
    static LightingParametersView::IlluminantMeasurementMaker maker;
    return maker;
}

eWorkflowType currentType()
{
    return eWorkflowType(WorkflowModel::getCurrentWorkflowType());
}

bool endsWithAny(const QString& name, std::initializer_list<const char*> suffixes)
{
    for (const char* suffix : suffixes)
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

LightingParametersView::LightingParametersView(LightingParametersModel* model, QWidget* parent, int kind)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::LightingParametersForm>())
    , m_form(*m_ui)
    , m_model(model)
    , m_kind(kind)
{
    m_title = tr("Default Lighting");
    m_sourceTypes = new QStandardItemModel(this);
    m_form.setupUi(this);
    m_form.stackedWidget->setCurrentWidget(m_form.deviceStatusPage);
    m_form.illuminantStackedWidget->setCurrentWidget(m_form.illuminantCurvePage);
    m_plot = new SpectralCurvePlot(this);
    setObjectName(QStringLiteral("_lightingParametersView"));
    m_plot->gradient = true;
    m_plot->initPlot(m_kind, true);
    m_form._reflectionContainerWidget->repaintReflection();

    m_form.colorTempZid->setLowerLimit(2500);
    m_form.colorTempZid->setUpperLimit(9500);
    m_form.colorTempZid->setNumDecimal(0);
    m_form.colorTempZid->setData(5000);

    m_form.cbCieIlluminants->clear();
    if (m_model)
        for (auto it = m_model->illuminantMap().constBegin(); it != m_model->illuminantMap().constEnd(); ++it)
            m_form.cbCieIlluminants->addItem(it.value().name(), it.key());

    const QMap<int, QString> sources = illuminantSourceNames();
    for (int key = StandardSource; key <= MeasureSource; ++key) {
        auto* item = new QStandardItem(sources.value(key));
        item->setData(key, kSourceRole);
        m_sourceTypes->setItem(key, item);
    }
    m_form.cbIlluminantType->setModel(m_sourceTypes);

    m_form._reflectionContainerWidget->setWidget(m_plot);
    m_lightFigures = new QLabel(m_form._controlWidget);
    m_lightFigures->setObjectName(QStringLiteral("measuredLightLabel"));
    m_lightFigures->setWordWrap(true);
    m_lightFigures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lightFigures->hide();
    m_form.controlLayout->insertWidget(m_form.controlLayout->indexOf(m_form.stackedWidget) + 1, m_lightFigures);
    embedMeasurementPage();
    m_form.illuminantStackedWidget->setCurrentWidget(m_form.illuminantCurvePage);
}

LightingParametersView::~LightingParametersView()
{
    unlinkMeasurementPage();
}

void LightingParametersView::setIlluminantMeasurementMaker(IlluminantMeasurementMaker maker)
{
    illuminantMeasurementMaker() = std::move(maker);
}

void LightingParametersView::embedMeasurementPage()
{
    if (const IlluminantMeasurementMaker& maker = illuminantMeasurementMaker())
        m_measurement = maker();
    if (!m_measurement.page) {
        // Without the instrument's page measuring is not offered, and the device status says why.
        m_measurement = IlluminantMeasurementPage();
        m_sourceTypes->item(MeasureSource)->setEnabled(false);
        auto* status = new QLabel(tr("Device not connected"), m_form.deviceStatusWidget);
        status->setObjectName(QStringLiteral("deviceStatusLabel"));
        m_form.deviceStatusWidget->layout()->addWidget(status);
        return;
    }
    if (m_measurement.status)
        m_form.deviceStatusWidget->layout()->addWidget(m_measurement.status);
    // The right side's least width is the curve page's and the panel's own (the form sets none on
    // the side itself, which would stand for its layout's): the page never squeezes the panel below
    // its buttons' row, which would lay them over each other.
    m_form.devicePage->layout()->addWidget(m_measurement.page);
}

void LightingParametersView::linkMeasurementPage()
{
    QWidget* page = m_measurement.page;
    if (!page || !m_measurementLinks.isEmpty())
        return;
    m_measurementLinks << connect(
        page, SIGNAL(sgSavedMeasurements(QString, bool)), this, SLOT(onSavedMeasurements(QString, bool)))
                       << connect(page, SIGNAL(sgMeasurementKept(ZVCT::MeasuredColorValue, bool)), this,
                              SLOT(onDone(ZVCT::MeasuredColorValue, bool)))
                       << connect(page, SIGNAL(sgCancelled(bool)), this, SLOT(onDone(bool)));
    for (const QMetaObject::Connection& link : qAsConst(m_measurementLinks))
        if (!link)
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("LightingParametersView: the illuminant measurement page lacks a signal."));
}

void LightingParametersView::unlinkMeasurementPage()
{
    for (const QMetaObject::Connection& link : qAsConst(m_measurementLinks))
        disconnect(link);
    m_measurementLinks.clear();
}

void LightingParametersView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_form.label_4->setVisible(WorkflowModel::getCurrentWorkflowType() != 5);
    onUpdateView();
    adjustReflectionWidth();
    if (!m_connected && m_model) {
        connect(m_model, &LightingParametersModel::sgUpdateView, this, &LightingParametersView::onUpdateView);
        linkMeasurementPage();
        m_connected = true;
    }
}

void LightingParametersView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_connected && m_model) {
        disconnect(m_model, &LightingParametersModel::sgUpdateView, this, &LightingParametersView::onUpdateView);
        unlinkMeasurementPage();
        if (m_measurement.stop)
            m_measurement.stop();
    }
    m_connected = false;
}

void LightingParametersView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    adjustReflectionWidth();
}

void LightingParametersView::adjustReflectionWidth()
{
    // The plot is at most as wide as it is high, and narrower where the page has less room: a width
    // fixed from an earlier, wider showing would hold the page wider than its area and cut the
    // spectrum's long waves off at the window's edge.
    ReflectionContainerWidget* plot = m_form._reflectionContainerWidget;
    plot->setMaximumWidth(qMax(plot->minimumWidth(), plot->mainWidgetSize().height()));
    plot->repaintReflection();
}

void LightingParametersView::drawSpectrum(const QVector<double>& samples, const QString& name)
{
    if (samples.size() != 36)
        return;
    QVector<double> drawn = samples;
    for (double& sample : drawn) {
        sample = qMax(0.0, sample);
        m_maximum = qMax(m_maximum, sample);
    }
    m_plot->setMaximumValue(m_maximum);
    m_plot->addSpectralCurve(drawn, name);
    m_form._reflectionContainerWidget->repaintReflection();
}

void LightingParametersView::showLightFigures()
{
    const ViewingIlluminant light = m_model ? m_model->currentIlluminant() : ViewingIlluminant();
    ZVCT::SpectralColorValue spectrum = light.spectralCurve;
    const int samples = spectrum.coordinates().size();
    ZVCT::XYZColorValue xyz;
    double kelvin = 0;
    double sum = 0;
    const bool measured = light.type() == 2 && (samples == 36 || samples == 31)
        && spectrum.convertTo(xyz, kZVMeasurementEmissive) && xyz.xyzSum(sum) && sum > 0
        && spectrum.colorTemperature(kelvin);
    m_lightFigures->setVisible(measured);
    if (!measured) {
        m_lightFigures->clear();
        return;
    }
    const QLocale locale;
    m_lightFigures->setText(tr("Measured light: %1 lx, %2 K, x %3, y %4")
                                .arg(locale.toString(spectrum.lux(), 'f', 0), locale.toString(kelvin, 'f', 0),
                                    locale.toString(xyz.X() / sum, 'f', 4), locale.toString(xyz.Y() / sum, 'f', 4)));
}

void LightingParametersView::showSourcePage(QWidget* page)
{
    m_form.stackedWidget->currentWidget()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_form.stackedWidget->setCurrentWidget(page);
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_form.stackedWidget->adjustSize();
}

void LightingParametersView::onUpdateView()
{
    if (!m_model)
        return;
    m_form._lightingParametersLabel->setText(headline());
    if (m_model->hasMeasuredSpectrum() && m_sourceTypes->rowCount() <= FromMeasurementSource) {
        auto* item = new QStandardItem(illuminantSourceNames().value(FromMeasurementSource));
        item->setData(FromMeasurementSource, kSourceRole);
        m_sourceTypes->setItem(FromMeasurementSource, item);
    }
    m_form.removeMeasurementButton->setEnabled(LightingParametersModel::hasSeveralSavedMeasurements());
    m_plot->clearCurves();
    m_form._reflectionContainerWidget->repaintReflection();
    drawSpectrum(m_model->currentIlluminant().spectralCurve.coordinates(), m_form.cbCieIlluminants->currentText());
    showLightFigures();

    const QStringList names = LightingParametersModel::savedMeasurementNames();
    m_form.cbAmbientMeasurements->clear();
    m_form.cbAmbientMeasurements->addItems(names);
    m_form.cbAmbientMeasurements->setCurrentIndex(m_form.cbAmbientMeasurements->findText(
        m_model->lastIlluminantSelection(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_sourceTypes->item(SavedSource)->setEnabled(!names.isEmpty());

    m_form.stackedWidget->currentWidget()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    const int kind = m_model->illuminantType();
    m_form.cbIlluminantType->setCurrentIndex(kind);
    QWidget* page = m_form.stackedWidget->currentWidget();
    if (kind == 0) {
        m_form.cbCieIlluminants->setCurrentIndex(m_form.cbCieIlluminants->findData(m_model->standardIlluminant()));
        page = m_form.ciePage;
    } else if (kind == 1) {
        m_form.colorTempZid->setData(float(m_model->colorTemperature()));
        page = m_form.colorTempPage;
    } else if (kind == 2) {
        if (!m_model->lastIlluminantSelection().isEmpty()) {
            if (names.isEmpty())
                on_cbCieIlluminants_activated(m_form.cbCieIlluminants->currentIndex());
            page = m_form.saveMeasurementsPage;
        } else {
            m_form.cbIlluminantType->setCurrentIndex(FromMeasurementSource);
            page = m_form.fromMeasurementPage;
        }
    }
    m_form.stackedWidget->setCurrentWidget(page);
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_form.stackedWidget->adjustSize();
    Utilities::processDeviceEvents();
}

void LightingParametersView::on_cbIlluminantType_activated(int index)
{
    m_form.illuminantStackedWidget->setCurrentWidget(m_form.illuminantCurvePage);
    QStandardItem* item = m_sourceTypes->item(index);
    const int key = item ? item->data(kSourceRole).toInt() : StandardSource;
    if (key == MeasureSource) {
        showSourcePage(m_form.deviceStatusPage);
        m_form.illuminantStackedWidget->setCurrentWidget(m_form.devicePage);
        if (m_measurement.start)
            m_measurement.start();
        emit sgMeasurementInProgress(true);
    } else {
        // A measurement left unfinished leaves the instrument too.
        if (m_measurement.stop)
            m_measurement.stop();
        emit sgMeasurementInProgress(false);
        if (key == DaylightSource) {
            m_model->setColorTemperature(m_form.colorTempZid->data());
        } else if (key == SavedSource) {
            if (m_form.cbAmbientMeasurements->currentIndex() < 0 && m_form.cbAmbientMeasurements->count() > 0)
                m_form.cbAmbientMeasurements->setCurrentIndex(0);
            m_model->selectSavedMeasurement(m_form.cbAmbientMeasurements->currentText());
        } else if (key == FromMeasurementSource) {
            showSourcePage(m_form.fromMeasurementPage);
            m_model->useMeasuredSpectrum();
        } else {
            on_cbCieIlluminants_activated(m_form.cbCieIlluminants->currentIndex());
        }
    }
    Utilities::processDeviceEvents();
    emit sgUpdateWhitePointValues();
}

void LightingParametersView::on_cbCieIlluminants_activated(int index)
{
    if (m_model)
        m_model->selectStandardIlluminant(m_form.cbCieIlluminants->itemData(index).toInt());
    emit sgUpdateWhitePointValues();
}

void LightingParametersView::on_colorTempZid_dataChanged(float data)
{
    if (m_model)
        m_model->setColorTemperature(data);
}

void LightingParametersView::on_cbAmbientMeasurements_activated(const QString& text)
{
    if (m_model)
        m_model->selectSavedMeasurement(text);
}

void LightingParametersView::on_removeMeasurementButton_clicked()
{
    if (m_model)
        m_model->removeSavedMeasurement(m_form.cbAmbientMeasurements->currentText());
}

void LightingParametersView::onIlluminantSaveAsFilename(const QString& illuminantFileName)
{
    if (m_model)
        m_model->selectSavedMeasurementFile(illuminantFileName);
}

void LightingParametersView::onSetLightingParametersTitleString(const QString& titleString)
{
    m_title = titleString;
    m_defaultTitle = false;
}

void LightingParametersView::showDefaultTitle()
{
    m_title = tr("Default Lighting");
    m_defaultTitle = true;
    m_form._lightingParametersLabel->setText(headline());
}

QString LightingParametersView::headline() const
{
    // A measured light is named as everywhere else: after its saved measurement, or as the source
    // list calls a kept one. A title that names a file or a workflow stays.
    if (!m_defaultTitle || !m_model || !m_model->isMeasuredIlluminant())
        return m_title;
    const QString saved = m_model->currentIlluminant().name();
    return saved.isEmpty() ? illuminantSourceNames().value(FromMeasurementSource) : saved;
}

void LightingParametersView::endMeasurement()
{
    m_form.illuminantStackedWidget->setCurrentWidget(m_form.illuminantCurvePage);
    if (m_measurement.stop)
        m_measurement.stop();
    emit sgMeasurementInProgress(false);
}

void LightingParametersView::onSavedMeasurements(const QString& fileName, bool)
{
    if (m_model)
        m_model->selectSavedMeasurementFile(fileName);
    endMeasurement();
}

void LightingParametersView::onDone(const ZVCT::MeasuredColorValue& measured, bool)
{
    if (m_model)
        m_model->setMeasuredIlluminant(measured);
    endMeasurement();
}

void LightingParametersView::onDone(bool)
{
    onUpdateView();
    endMeasurement();
}

void LightingParametersView::showLoadResult(bool loaded, const QString& path, const QString& refusal)
{
    if (loaded) {
        m_title = QFileInfo(path).completeBaseName();
        m_defaultTitle = false;
        m_form._lightingParametersLabel->setText(m_title);
        emit sgRefreshAssetView(currentType(), kLightingStep);
        return;
    }
    PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
        refusal.isEmpty() ? tr("Failed to load %1 Lighting Settings file.").arg(QFileInfo(path).fileName()) : refusal);
}

bool LightingParametersView::onLightingParametersDropped(const QString& fileName)
{
    if (!m_model)
        return false;
    if (fileName.endsWith(QLatin1String(".lxf"), Qt::CaseInsensitive)) {
        // One open: the settings read and the copy in the assets are the same bytes.
        QFile opened;
        filesave::PlainRead status = filesave::PlainRead::Unopened;
        if (!filesave::openPlainFile(opened, fileName, QIODevice::ReadOnly, status)) {
            const QString refusal = filesave::plainFileRefusal(status, fileName);
            mainLog()->error(VELQUOR_LOCATION,
                refusal.isEmpty() ? QStringLiteral("Failed to read Lighting Settings from file - %1").arg(fileName)
                                  : refusal);
            if (refusal.isEmpty())
                showLoadResult(false, fileName);
            else
                PromptService::warning(
                    QApplication::activeWindow(), Customization::getInstance()->applicationName(), refusal);
            return false;
        }
        bool loaded = false;
        {
            OverrideCursor wait(Qt::WaitCursor);
            loaded = m_model->loadLightingFile(opened, fileName);
        }
        showLoadResult(loaded, fileName, filesave::refusalNoted(opened));
        // Only what the load took is kept among the assets: the bytes it read.
        QString assetFolder = WorkspaceUtilities::getLightingParametersFolder();
        if (loaded && WorkspaceUtilities::offerCopyToAssets(assetFolder, fileName, filesave::bytesRead(opened)))
            emit sgRebuildAssetView(currentType());
        return loaded;
    }
    m_plot->gradient = true;
    m_plot->initPlot(2, true);
    ZVCT::MeasuredColorValue measured(eIlluminationAmbient, nullptr);
    if (!m_model->readMeasurementFromAscii(fileName, measured)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("LightingParametersView::onLightingParametersDropped(%1): File open error.").arg(fileName));
        return false;
    }
    ZVCT::ColorValue* found = nullptr;
    if (!measured.colorValue(kZVColorSpaceSpectral, found) || !found) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("LightingParametersView::onLightingParametersDropped(%1): No spectral data.").arg(fileName));
        return false;
    }
    const QVector<double> samples = found->coordinates();
    if (samples.size() < 31) {
        PromptService::information(QApplication::activeWindow(), tr("Error"),
            tr("Unable to read illuminant data from %1").arg(QFileInfo(fileName).fileName()));
        return false;
    }
    m_plot->setTitle(fileName.section(QLatin1Char('/'), -1));
    m_plot->setUvIndicatorShown(false);
    m_droppedSpectra.append(ZVCT::SpectralColorValue(samples, eCalibrationStandardZVGA));
    for (const ZVCT::SpectralColorValue& spectrum : m_droppedSpectra)
        drawSpectrum(spectrum.coordinates(), QString());
    m_form._reflectionContainerWidget->repaintReflection();
    return true;
}

bool LightingParametersView::onIccProfileDropped(const QString& fullfilePath)
{
    if (!m_model
        || !KaleonSDKWrapper::instance()->checkProfileModifiable(
            fullfilePath, WorkflowModel::getCurrentColorSpace(), WorkflowModel::getCurrentWorkflowType()))
        return false;
    QString path = fullfilePath;
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    bool loaded = false;
    {
        OverrideCursor wait(Qt::WaitCursor);
        loaded = m_model->loadFromProfile(path);
    }
    showLoadResult(loaded, path);
    return loaded;
}

bool LightingParametersView::onLoadInLightingParametersPage(const QString& filePath)
{
    if (filePath.endsWith(QLatin1String(".lxf"), Qt::CaseInsensitive))
        return onLightingParametersDropped(filePath);
    if (endsWithAny(filePath, { ".icc", ".icm" }))
        return onIccProfileDropped(filePath);
    return false;
}

void LightingParametersView::onImportButtonPressed(eWorkflowStep step)
{
    if (step != kLightingStep)
        return;
    const QString path = FileChoiceService::getOpenFileName(this, tr("Select Lighting Settings"),
        WorkspaceUtilities::getLightingParametersFolder(), tr("Lighting Settings (*.lxf )"));
    if (!path.isEmpty())
        onLightingParametersDropped(path);
}

void LightingParametersView::onSaveButtonPressed(eWorkflowStep step)
{
    if (step != kLightingStep || !m_model)
        return;
    QString proposed = m_form._lightingParametersLabel->text();
    // The source list's "From Measurement" names no file: a kept light is proposed the page's own
    // title, as a new workflow's light is.
    if (m_defaultTitle && m_model->isMeasuredIlluminant() && m_model->currentIlluminant().name().isEmpty())
        proposed = m_title;
    if (proposed.isEmpty())
        proposed = tr("My lighting parameters");
    proposed += QStringLiteral(".lxf");
    const QString path = FileChoiceService::getSaveFileName(this, tr("Save Lighting Settings"),
        QDir(WorkspaceUtilities::getLightingParametersFolder()).filePath(proposed),
        tr("Lighting Settings files (*%1)").arg(QStringLiteral(".lxf")));
    if (path.isEmpty())
        return;
    bool saved = false;
    {
        OverrideCursor wait(Qt::WaitCursor);
        saved = m_model->saveLightingFile(path);
    }
    if (saved) {
        m_form._lightingParametersLabel->setText(QFileInfo(path).completeBaseName());
        emit sgRebuildAssetView(currentType());
    } else {
        PromptService::information(QApplication::activeWindow(), tr("Error"), tr("Unable to save Lighting Settings."));
    }
}

void LightingParametersView::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void LightingParametersView::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!data || data->urls().isEmpty())
        return;
    QString path = data->urls().first().toString();
    if (path.startsWith(QLatin1String("file:///"), Qt::CaseInsensitive))
        path = path.mid(7);
    if (path.endsWith(QLatin1String(".lxf")))
        onLightingParametersDropped(path);
}
