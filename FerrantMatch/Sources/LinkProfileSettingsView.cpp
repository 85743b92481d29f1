#include "LinkProfileSettingsView.h"

#include "FileChoiceService.h"
#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "Customization.h"
#include "FileSave/PlainFileQt.h"
#include "LinkProfileWorkflow.h"
#include "Logger.h"
#include "ReflectionContainerWidget.h"
#include "VelquorImages.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"

// The black-generation curve: K % over the input position, both 0 to 100.
class LinkBlackCurvePlot : public QWidget {
public:
    using QWidget::QWidget;

    void setCurveSamples(const QList<QPointF>& samples)
    {
        m_samples = samples;
        update();
    }
    const QList<QPointF>& samples() const { return m_samples; }
    void setInkColors(const QColor& ink, const QColor& curve)
    {
        m_ink = ink;
        m_curve = curve;
        update();
    }
    void setLeftAxisTitle(const QString& title)
    {
        m_title = title;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(rect()).adjusted(28, 8, -8, -20);
        painter.fillRect(rect(), QColor(60, 60, 60));
        // The axes' colour bars run from white (no ink) to the ink.
        QLinearGradient left(area.bottomLeft(), area.topLeft());
        left.setColorAt(0, Qt::white);
        left.setColorAt(1, m_ink);
        painter.fillRect(QRectF(area.left() - 10, area.top(), 6, area.height()), left);
        QLinearGradient bottom(area.bottomLeft(), area.bottomRight());
        bottom.setColorAt(0, Qt::white);
        bottom.setColorAt(1, m_ink);
        painter.fillRect(QRectF(area.left(), area.bottom() + 4, area.width(), 6), bottom);
        painter.setPen(QColor(110, 110, 110));
        painter.drawRect(area);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(0, area.bottom() + 10, 28, 10), Qt::AlignCenter, m_title);
        if (m_samples.size() < 2)
            return;
        QPainterPath path;
        for (int k = 0; k < m_samples.size(); ++k) {
            const QPointF& p = m_samples.at(k);
            const double x = std::isfinite(p.x()) ? qBound(0.0, p.x(), 100.0) : 0.0;
            const double y = std::isfinite(p.y()) ? qBound(0.0, p.y(), 100.0) : 0.0;
            const QPointF at(area.left() + area.width() * x / 100.0, area.bottom() - area.height() * y / 100.0);
            if (k == 0)
                path.moveTo(at);
            else
                path.lineTo(at);
        }
        painter.setPen(QPen(m_curve, 2));
        painter.drawPath(path);
    }

private:
    QList<QPointF> m_samples;
    QColor m_ink = Qt::black;
    QColor m_curve = Qt::white;
    QString m_title;
};

namespace {

const int kSettingsStep = 43;

bool isCmykLike(int space)
{
    return space >= 9 && space <= 16;
}

int sliderInt(float value)
{
    return std::isfinite(value) ? int(value) : 0;
}

void linkLogError(const QString& location, const QString& text)
{
    Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("LinkLogger.txt"))
        ->error(location, text);
}

} // namespace

LinkProfileSettingsView::LinkProfileSettingsView(QWidget* parent)
    : QWidget(parent)
{
    ensureVelquorImages();
    setupUi(this);
    setAttribute(Qt::WA_StyledBackground, true);
    connect(this, &LinkProfileSettingsView::sgUpdateView, this, &LinkProfileSettingsView::onUpdateView);
    label_4->setVisible(false);
    _blackCurvePlot = new LinkBlackCurvePlot(this);
    _blackCurvePlot->setObjectName(QStringLiteral("_blackCurvePlot"));
    _blackCurvePlot->setMinimumSize(220, 220);
    _reflectionContainerWidgetCurve->setWidget(_blackCurvePlot);
    _blackCurvePlot->setStyleSheet(QString());
    sliderTotalInkCoverage->setLowerLimit(140);
    connect(sliderBlackWidth, &BrenloStyleSliderWidget::dataChanged, this,
        &LinkProfileSettingsView::on_setBlackWidth_dataChanged);
    on_btnBlack_clicked();
}

LinkProfileWorkflow* LinkProfileSettingsView::linkWorkflow() const
{
    return WorkFlow::getLinkProfileWorkflow();
}

void LinkProfileSettingsView::change(const std::function<void(LinkProfileInfo&)>& edit)
{
    LinkProfileWorkflow* workflow = linkWorkflow();
    if (!workflow)
        return;
    LinkProfileInfo info = workflow->linkProfileInfo();
    edit(info);
    workflow->setLinkProfileInfo(info);
}

QList<QPointF> LinkProfileSettingsView::curveSamples() const
{
    return _blackCurvePlot->samples();
}

void LinkProfileSettingsView::showEvent(QShowEvent* event)
{
    LinkProfileWorkflow* workflow = linkWorkflow();
    if (workflow && !_curveConnected) {
        connect(workflow->settingsModel(), &LinkProfileSettingsModel::sgUpdateCurve, this,
            &LinkProfileSettingsView::onUpdateCurve);
        _curveWorkflow = workflow;
        _curveConnected = true;
        workflow->setCurrentStep(eWorkflowStep(kSettingsStep));
    }
    QWidget::showEvent(event);
    loadSettings();
    onUpdateView();
}

void LinkProfileSettingsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (_curveConnected) {
        if (_curveWorkflow)
            disconnect(_curveWorkflow->settingsModel(), &LinkProfileSettingsModel::sgUpdateCurve, this,
                &LinkProfileSettingsView::onUpdateCurve);
        _curveConnected = false;
    }
}

void LinkProfileSettingsView::loadSettings()
{
    LinkProfileWorkflow* workflow = linkWorkflow();
    if (!workflow)
        return;
    const LinkProfileInfo info = workflow->linkProfileInfo();
    cbColorMapping->setCurrentIndex(info.colorMapping);
    _linkType = info.linkBlackGenerationType;
    selectLinkTypeItem();
    chkPreserveColor->setChecked(workflow->preserveChannel(_currentInk));
    sliderToneRange->setData(float(workflow->toneRange(_currentInk)));
    sliderColorRange->setData(float(workflow->colorRange(_currentInk)));
    const LinkProfileInfo now = workflow->linkProfileInfo();
    sliderBlackStart->setUpperLimit(90);
    sliderBlackStart->setData(float(now.blackStart));
    sliderMaxiumBlack->setData(float(now.maxBlack));
    cbBlackCurve->setCurrentIndex(now.blackCurve);
    sliderBlackWidth->setData(float(now.blackWidth));
    chkIntelligentBlack->setChecked(now.intelligentBlack);
    sliderTotalInkCoverage->setData(float(now.totalInkCoverage));
    cbTableSize->setCurrentIndex(now.linkTableSize);
    _tableSizeWarningIcon->setVisible(now.linkTableSize > 2);
    _tableSizeWarningLabel->setVisible(now.linkTableSize > 2);
}

void LinkProfileSettingsView::selectLinkTypeItem()
{
    const int index = cbLinkType->findText(_linkTypeNames.value(_linkType, QStringLiteral("\n")), Qt::MatchExactly);
    cbLinkType->setCurrentIndex(index < 0 ? 0 : index);
}

void LinkProfileSettingsView::onUpdateView()
{
    LinkProfileWorkflow* workflow = linkWorkflow();
    if (!workflow)
        return;
    const LinkProfileInfo info = workflow->linkProfileInfo();
    const int source = info.sourceColorSpace;
    const int destination = info.destinationColorSpace;
    cbVersion->setCurrentIndex(info.profileVersion != 0 ? 1 : 0);
    updateLinkTypes();
    selectLinkTypeItem();
    const bool blackGeneration = isCmykLike(destination) && (_linkType == 3 || _linkType == 4);
    btnLinkType->setChecked(blackGeneration);
    LinkTypeBlackGenWidget->setVisible(blackGeneration);
    widget_6->setVisible(blackGeneration);
    _inkCurveImageLabel->setEnabled(blackGeneration);
    updateSolidInkMapping();
    totalInkCoverageWidget->setVisible(isCmykLike(destination));
    const bool custom = _linkType == 4 && isCmykLike(destination);
    for (QWidget* widget : std::initializer_list<QWidget*> { labelBlackCurve, cbBlackCurve, lblIntelligentBlack,
             chkIntelligentBlack, labelBlackStart, sliderBlackStart })
        widget->setEnabled(custom);
    _blackCurvePlot->setVisible(custom);
    fullBlackWidget->setVisible(false);
    updatePreserveSettings();
    if (!isCmykLike(source) && !isCmykLike(destination) && btnBlack->isEnabled())
        on_btnRed_clicked();
    btnBlack->setEnabled(isCmykLike(source) || isCmykLike(destination));
    sliderTotalInkCoverage->setUpperLimit(float(workflow->maximumInkCoverage()));
    sliderTotalInkCoverage->setData(float(workflow->linkProfileInfo().totalInkCoverage));
    updateCurveView();
}

void LinkProfileSettingsView::updateLinkTypes()
{
    LinkProfileWorkflow* workflow = linkWorkflow();
    if (!workflow)
        return;
    const LinkProfileInfo& info = workflow->linkProfileInfo();
    const int source = info.sourceColorSpace;
    const int destination = info.destinationColorSpace;
    static const char* const names[] = { QT_TRANSLATE_NOOP("QObject", "Color"),
        QT_TRANSLATE_NOOP("QObject", "Color, Use Destination Black Generation (default)"),
        QT_TRANSLATE_NOOP("QObject", "Color, Use Source Black Generation"),
        QT_TRANSLATE_NOOP("QObject", "Color, Save Ink"), QT_TRANSLATE_NOOP("QObject", "Color, Custom Black Generation"),
        QT_TRANSLATE_NOOP("QObject", "Spectral") };
    QList<int> offered;
    if (source == 29 || destination == 29 || destination == 5) {
        offered << 0;
    } else {
        if (workflow->printerParametersFound(1))
            offered << 1;
        if (source != 5)
            offered << 2;
        offered << 3 << 4;
    }
    if (workflow->bothPrinterParametersFound())
        offered << 5;
    _linkTypeNames.clear();
    for (int type : qAsConst(offered))
        _linkTypeNames.insert(type, QObject::tr(names[type]));
    const QSignalBlocker blocker(cbLinkType);
    cbLinkType->clear();
    cbLinkType->addItems(_linkTypeNames.values());
}

void LinkProfileSettingsView::selectInk(int ink)
{
    static const char* const labels[] = { QT_TR_NOOP("Preserve Cyan:"), QT_TR_NOOP("Preserve Magenta:"),
        QT_TR_NOOP("Preserve Yellow:"), QT_TR_NOOP("Preserve Black:"), QT_TR_NOOP("Preserve Red:"),
        QT_TR_NOOP("Preserve Green:"), QT_TR_NOOP("Preserve Blue:") };
    QPushButton* const buttons[] = { btnCyan, btnMagenta, btnYellow, btnBlack, btnRed, btnGreen, btnBlue };
    _currentInk = ink;
    updateSolidInkMapping();
    lblPreserveChannel->setText(tr(labels[ink]));
    widgetColorPurity->setVisible(true);
    btnColorPurity->setChecked(true);
    for (QPushButton* button : buttons)
        button->setChecked(false);
    updatePreserveSettings();
    buttons[ink]->setChecked(true);
}

void LinkProfileSettingsView::on_btnCyan_clicked()
{
    selectInk(0);
}
void LinkProfileSettingsView::on_btnMagenta_clicked()
{
    selectInk(1);
}
void LinkProfileSettingsView::on_btnYellow_clicked()
{
    selectInk(2);
}
void LinkProfileSettingsView::on_btnBlack_clicked()
{
    selectInk(3);
}
void LinkProfileSettingsView::on_btnRed_clicked()
{
    selectInk(4);
}
void LinkProfileSettingsView::on_btnGreen_clicked()
{
    selectInk(5);
}
void LinkProfileSettingsView::on_btnBlue_clicked()
{
    selectInk(6);
}

void LinkProfileSettingsView::updateSolidInkMapping()
{
    _solidInkMappingNames.clear();
    _solidInkMappingNames.insert(0, QObject::tr("Use Color Managed Solid"));
    _solidInkMappingNames.insert(1, QObject::tr("Force 100% Solid"));
    if (_currentInk == 3)
        _solidInkMappingNames.insert(2, QObject::tr("Preserve Text"));
    {
        const QSignalBlocker blocker(cbSolidInkMapping);
        cbSolidInkMapping->clear();
        cbSolidInkMapping->addItems(_solidInkMappingNames.values());
        LinkProfileWorkflow* workflow = linkWorkflow();
        const int stored = workflow ? workflow->solidInkMapping(_currentInk) : 0;
        const int index
            = cbSolidInkMapping->findText(_solidInkMappingNames.value(stored, QStringLiteral("\n")), Qt::MatchExactly);
        cbSolidInkMapping->setCurrentIndex(index < 0 ? 0 : index);
    }
    applySolidInkMapping();
}

void LinkProfileSettingsView::applySolidInkMapping()
{
    LinkProfileWorkflow* workflow = linkWorkflow();
    const bool text = cbSolidInkMapping->currentIndex() == 2;
    if (text) {
        sliderColorRange->setData(0);
        sliderToneRange->setData(0);
        if (workflow) {
            workflow->setColorRange(3, 0);
            workflow->setToneRange(3, 0);
        }
    } else if (workflow) {
        sliderColorRange->setData(float(workflow->colorRange(_currentInk)));
        sliderToneRange->setData(float(workflow->toneRange(_currentInk)));
    }
    for (QWidget* widget : std::initializer_list<QWidget*> {
             lblToneRange, sliderColorRange, lblTonePercent, lblColorRange, sliderToneRange, lblColorPercent })
        widget->setEnabled(!text);
}

void LinkProfileSettingsView::updatePreserveSettings()
{
    LinkProfileWorkflow* workflow = linkWorkflow();
    if (!workflow)
        return;
    const LinkProfileInfo& info = workflow->linkProfileInfo();
    bool preserve = workflow->preserveChannel(_currentInk);
    if (_currentInk == 3 && info.sourceColorSpace == 5 && info.destinationColorSpace == 5)
        preserve = false;
    chkPreserveColor->setChecked(preserve);
    widgetSpreadColor->setEnabled(chkPreserveColor->isChecked());
    workflow->setPreserveChannel(_currentInk, chkPreserveColor->isChecked());
    sliderToneRange->setData(float(workflow->toneRange(_currentInk)));
    sliderColorRange->setData(float(workflow->colorRange(_currentInk)));
}

void LinkProfileSettingsView::updateCurveView()
{
    LinkProfileWorkflow* workflow = linkWorkflow();
    if (!workflow)
        return;
    _blackCurvePlot->setInkColors(QColor(0, 0, 0, 255), QColor(255, 255, 255, 255));
    workflow->settingsModel()->updateBlackCurve();
    const LinkProfileInfo& info = workflow->linkProfileInfo();
    _inkCurveLabel->setText(
        info.sourceColorSpace == 5 && info.destinationColorSpace == 5 ? QString() : tr("Black curve"));
    _blackCurvePlot->setLeftAxisTitle(tr("K%"));
    _inkCurveImageLabel->setStyleSheet(QStringLiteral("background-color: rgb(0,0,0); border-radius: 3px;"));
}

void LinkProfileSettingsView::onUpdateCurve(const QList<BlackCoordinate>& curveVals)
{
    QList<QPointF> samples;
    samples.reserve(curveVals.size());
    for (const BlackCoordinate& point : curveVals)
        samples.append(QPointF(point.y(), point.x()));
    _blackCurvePlot->setCurveSamples(samples);
}

void LinkProfileSettingsView::on_generalSettingsButton_clicked(bool checked)
{
    preferencesWidget->setVisible(checked);
}

void LinkProfileSettingsView::on_btnColorPurity_clicked(bool checked)
{
    widgetColorPurity->setVisible(checked);
}

void LinkProfileSettingsView::on_btnLinkType_clicked(bool checked)
{
    LinkProfileWorkflow* workflow = linkWorkflow();
    const int destination = workflow ? workflow->linkProfileInfo().destinationColorSpace : 29;
    LinkTypeBlackGenWidget->setVisible(checked && isCmykLike(destination) && (_linkType == 3 || _linkType == 4));
}

void LinkProfileSettingsView::on_chkPreserveColor_stateChanged(int state)
{
    if (LinkProfileWorkflow* workflow = linkWorkflow()) {
        workflow->setPreserveChannel(_currentInk, state == Qt::Checked);
        onUpdateView();
    }
}

void LinkProfileSettingsView::on_chkMaxBlack_stateChanged(int state)
{
    change([state](LinkProfileInfo& info) { info.maximumBlack = state == Qt::Checked; });
    onUpdateView();
}

void LinkProfileSettingsView::on_chkIntelligentBlack_stateChanged(int state)
{
    change([state](LinkProfileInfo& info) { info.intelligentBlack = state == Qt::Checked; });
    onUpdateView();
}

void LinkProfileSettingsView::on_cbVersion_activated(const QString& versionSelected)
{
    change([&versionSelected](
               LinkProfileInfo& info) { info.profileVersion = versionSelected.contains(QLatin1Char('2')) ? 0 : 1; });
    onUpdateView();
}

void LinkProfileSettingsView::on_cbColorMapping_activated(int)
{
    const int index = cbColorMapping->currentIndex();
    change([index](LinkProfileInfo& info) { info.colorMapping = index; });
    onUpdateView();
}

void LinkProfileSettingsView::on_cbSolidInkMapping_activated(int)
{
    if (LinkProfileWorkflow* workflow = linkWorkflow())
        workflow->setSolidInkMapping(_currentInk, cbSolidInkMapping->currentIndex());
    applySolidInkMapping();
    onUpdateView();
}

void LinkProfileSettingsView::on_cbLinkType_activated(int index)
{
    const QString text = cbLinkType->itemText(index);
    _linkType = 0;
    for (auto it = _linkTypeNames.cbegin(); it != _linkTypeNames.cend(); ++it)
        if (it.value() == text) {
            _linkType = it.key();
            break;
        }
    const int type = _linkType;
    change([type](LinkProfileInfo& info) { info.linkBlackGenerationType = type; });
    onUpdateView();
}

void LinkProfileSettingsView::on_cbBlackCurve_activated(int)
{
    const int index = cbBlackCurve->currentIndex();
    change([index](LinkProfileInfo& info) { info.blackCurve = index; });
    onUpdateView();
}

void LinkProfileSettingsView::on_cbTableSize_activated(int index)
{
    change([index](LinkProfileInfo& info) { info.linkTableSize = index; });
    _tableSizeWarningIcon->setVisible(index > 2);
    _tableSizeWarningLabel->setVisible(index > 2);
    onUpdateView();
}

void LinkProfileSettingsView::on_sliderToneRange_dataChanged(float value)
{
    if (LinkProfileWorkflow* workflow = linkWorkflow())
        workflow->setToneRange(_currentInk, sliderInt(value));
    onUpdateView();
}

void LinkProfileSettingsView::on_sliderColorRange_dataChanged(float value)
{
    if (LinkProfileWorkflow* workflow = linkWorkflow())
        workflow->setColorRange(_currentInk, sliderInt(value));
    onUpdateView();
}

void LinkProfileSettingsView::on_sliderTotalInkCoverage_dataChanged(float value)
{
    change([value](LinkProfileInfo& info) { info.totalInkCoverage = sliderInt(value); });
    onUpdateView();
}

void LinkProfileSettingsView::on_sliderMaxiumBlack_dataChanged(float value)
{
    change([value](LinkProfileInfo& info) { info.maxBlack = sliderInt(value); });
    onUpdateView();
}

void LinkProfileSettingsView::on_sliderBlackStart_dataChanged(float value)
{
    change([value](LinkProfileInfo& info) { info.blackStart = sliderInt(value); });
    onUpdateView();
}

void LinkProfileSettingsView::on_setBlackWidth_dataChanged(float value)
{
    change([value](LinkProfileInfo& info) { info.blackWidth = sliderInt(value); });
    onUpdateView();
}

bool LinkProfileSettingsView::saveSettingsTo(const QString& path)
{
    LinkProfileWorkflow* workflow = linkWorkflow();
    if (!workflow || path.isEmpty())
        return false;
    if (LinkProfileWorkflow::files().saveSettings
        && LinkProfileWorkflow::files().saveSettings(*workflow, path, false)) {
        emit sgRebuildAssetView(eWorkflowType(20));
        return true;
    }
    const QString message = tr("Error saving device link settings file");
    WorkFlow::showCriticalMessage(message);
    linkLogError(VELQUOR_LOCATION, QStringLiteral("%1\n\n%2").arg(message, path));
    return false;
}

bool LinkProfileSettingsView::onSaveButtonPressed(eWorkflowStep step)
{
    if (step != kSettingsStep)
        return false;
    const QString path = FileChoiceService::getSaveFileName(this, tr("Save Device Link Profile Settings"),
        WorkspaceUtilities::getDeviceLinkProfileSettingsFolder(),
        tr("Device Link Profile Settings (*%1)").arg(QStringLiteral(".lsxf")));
    return saveSettingsTo(path);
}

bool LinkProfileSettingsView::onImportButtonPressed(eWorkflowStep step)
{
    if (step != kSettingsStep)
        return false;
    const QString path = FileChoiceService::getOpenFileName(this, tr("Load Device Link Profile Settings"),
        WorkspaceUtilities::getDeviceLinkProfileSettingsFolder(),
        tr("Device Link Profile Settings (*%1)").arg(QStringLiteral(".lsxf")));
    return onProfileSettingsDropped(path);
}

bool LinkProfileSettingsView::onProfileSettingsDropped(const QString& path)
{
    LinkProfileWorkflow* workflow = linkWorkflow();
    if (!workflow || path.isEmpty())
        return false;
    // One open: the settings file reads the file looked at, and the offer copies the bytes it read;
    // nothing is offered of a file that does not open or load.
    QFile opened;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    const bool opens = filesave::openPlainFile(opened, path, QIODevice::ReadOnly, status);
    if (opens && LinkProfileWorkflow::files().loadOpenedSettings
        && LinkProfileWorkflow::files().loadOpenedSettings(*workflow, opened, path, false)) {
        loadSettings();
        emit sgUpdateView();
        QString folder = WorkspaceUtilities::getDeviceLinkProfileSettingsFolder();
        if (WorkspaceUtilities::offerCopyToAssets(folder, path, filesave::bytesRead(opened)))
            emit sgRebuildAssetView(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
        return true;
    }
    const QString message = tr("Error loading device link settings file");
    const QString refusal = opens ? filesave::refusalNoted(opened) : filesave::plainFileRefusal(status, path);
    WorkFlow::showCriticalMessage(refusal.isEmpty() ? message : refusal);
    linkLogError(VELQUOR_LOCATION, QStringLiteral("%1\n\n%2").arg(message, path));
    return false;
}

bool LinkProfileSettingsView::onProfileSettingsDropped(const LinkProfileInfo& settings)
{
    LinkProfileWorkflow* workflow = linkWorkflow();
    if (!workflow)
        return false;
    workflow->setLinkProfileInfo(settings);
    loadSettings();
    emit sgUpdateView();
    return true;
}
