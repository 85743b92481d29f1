/*
 * Shows the shared profile settings in the page's controls and writes edits back into them. A
 * settings push arrives through the model's sgProfileSettingsUpdated and ends in the white point
 * refresh; an edit goes the other way, from a control's slot to the settings or the model, which
 * answers with a curve or preview signal. _currentInkCurve decides whether the separation controls
 * address black (0) or an extra ink (1 to 4), so it has to be set before they are filled. White
 * points come from four sources that report through one set of result codes. The widgets exist
 * only once _built is true.
 */
#include "PrinterProfileSettingsView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QTimer>

#include <cmath>

#include "BlackCurvePicker.h"
#include "BlackCurvePlot.h"
#include "Customization.h"
#include "FileChoiceService.h"
#include "FileSave/PlainFileQt.h"
#include "KaleonEngine.h"
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "LightingInfo.h"
#include "LightingParametersModel.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "MeasurementModel.h"
#include "OptionNameTables.h"
#include "OptionTables.h"
#include "OutsidePicture.h"
#include "OverrideCursor.h"
#include "PatchVec.h"
#include "PathUtilities.h"
#include "PictureFormat/PictureFormat.h"
#include "PrinterOptionTables.h"
#include "PrinterProfileSettingsModel.h"
#include "ProfileSettingsInfo.h"
#include "PromptService.h"
#include "RgbColorValue.h"
#include "TestChartInfo.h"
#include "WhitePointPrompt.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"

namespace {

// Import and save requests carry the step they are meant for; the two handlers compare it with
// this value and ignore a request for another step.
const eWorkflowStep kProfileSettingsStep = eWorkflowStep(13);
// In this workflow the white point is read from the corrected patches the model delivers, under
// M2, instead of from the chart's own patches and selected condition.
const int kOBCWorkflowType = 8;
// One past the slider's last position: types 0 to 7 are the preset curves on the separation
// slider, while 8 is the curve drawn from the model's control points and has no slider position.
const int kCustomCurveType = 8;
// The white point choice is handled this long after the pick. The handler reads the combo box when
// the timer fires, so a second pick within the half second is the one that counts.
const int kWhitePointDelayMs = 500;
const QString kBlackSwatch = QStringLiteral("background-color: rgb(0,0,0); border-radius: 3px;");

// Puts a slash before a path that lacks one: "a/b.sxf" becomes "/a/b.sxf", while "/a/b.sxf" comes
// back unchanged.
QString rooted(const QString& path)
{
    return path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
}

// The number steers the layout: 0 is RGB, 1 is CMYK, and 2 to 5 are CMYK with one to four extra
// inks, so the count of extra inks is the number less one.
int currentColorSpace()
{
    return WorkflowModel::getCurrentColorSpace();
}

// The same number as currentColorSpace(), in the enum type that the folder look-ups and the patch
// averaging take.
TestChartColorSpace chartColorSpace()
{
    return TestChartColorSpace(WorkflowModel::getCurrentColorSpace());
}

bool isOBCWorkflow()
{
    return WorkflowModel::getCurrentWorkflowType() == kOBCWorkflowType;
}

// Alpha is left out of the style text, so a translucent colour would be drawn opaque.
QString swatchStyle(const QColor& colour)
{
    return QStringLiteral("background-color: rgb( %1, %2, %3); border-radius: 3px;")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue());
}

// Opaque white when the ink's colour has no sRGB value.
QColor inkColour(const PlusNColor& ink)
{
    ZVCT::LabColorValue lab(ink.lab);
    ZVCT::RgbColorValue rgb;
    if (!lab.convertToSrgb(rgb))
        return QColor(Qt::white);
    QColor colour = QColor(rgb);
    // The alpha of the converted colour is not relied on: the swatches and the curve are meant to
    // be drawn solid.
    colour.setAlpha(255);
    return colour;
}

// The 14 by 14 picture matches the icon size set on the ink buttons, so it is shown unscaled. One
// pixmap is supplied, for the normal unchecked state; Qt derives the other states from it.
QIcon filledIcon(const QColor& colour)
{
    QImage image(14, 14, QImage::Format_RGB32);
    image.fill(colour.rgb());
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal, QIcon::Off);
    return icon;
}

// An empty text gives -1 at once. The name tables return an empty string for a key they lack, so
// an unknown setting ends as "not found" instead of matching an entry without text. The check is
// exact and case sensitive.
int itemWithText(const QComboBox* box, const QString& text)
{
    return text.isEmpty() ? -1 : box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// Fixed notation, two decimals, right-aligned in eight characters.
QString whitePointText(double value)
{
    // The fixed width keeps the three labels lined up: 95.5 becomes three blanks and "95.50", and
    // -1.234 becomes three blanks and "-1.23".
    return QStringLiteral("%1").arg(value, 8, 'f', 2, QLatin1Char(' '));
}

// The light under which a measured white is turned into Lab. It returns a reference: to the
// lighting model's own object when there is one, otherwise to a static that outlives the call.
LightingInfo& viewingLight()
{
    LightingParametersModel* lighting = WorkflowPages::instance().lightingParametersModel;
    if (lighting && lighting->lightingInfo())
        return *lighting->lightingInfo();
    // Without the lighting step's model the white is taken under D50, the profile connection light.
    static LightingInfo standard;
    // Set again on each call, so a change made through the returned reference does not carry over
    // to the next caller.
    standard.setStandardIlluminant(kZVIlluminantD50);
    return standard;
}

TestChartInfo* workflowChart(PrinterProfileSettingsModel* model)
{
    return model ? model->testChartInfo() : nullptr;
}

// Looks at the first patch alone and takes it as standing for the whole list. An empty list, a
// missing condition and a null value all count as no measurement.
bool hasMeasurementFor(const QList<ZVCT::Patch>& patches, eIlluminationMode mode)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    return !patches.isEmpty() && patches.first().measuredColor(mode, measured) && measured;
}

// The preview's refusal, with the reason when the picture is refused for what it declares.
QString previewLoadFailure(const QString& path)
{
    QString text = QCoreApplication::translate("PrinterProfileSettingsView",
        "There was an error loading the specified image. Please make sure the image has an embedded profile.");
    QString why;
    // The picture is checked again here just to learn the reason. If the check passes, the load
    // failed for something else and the general text stands alone.
    if (!OutsidePicture::fitsDecoding(path, &why))
        text += QLatin1Char('\n') + why;
    return text;
}

} // namespace

PrinterProfileSettingsView::PrinterProfileSettingsView(PrinterProfileSettingsModel* model, QWidget* parent)
    : QWidget(parent)
    , _model(model)
    , _titleString(tr("Default Settings"))
{
    // Without a model the page stays an empty widget: setupUi has not run, so no control exists.
    // The tests of _built in the other methods guard against touching controls in that state.
    if (!_model)
        return;
    // The slots named on__object_signal have no connect call in this constructor. A uic-made
    // setupUi wires them by object name, so renaming a widget or such a slot cuts the link without
    // a compile error.
    setupUi(this);
    _built = true;
    _separationRangeZid->setUseText(true);

    _blackCurvePlot = new BlackCurvePlot(this);
    _reflectionContainerWidgetCurve->setWidget(_blackCurvePlot);
    _blackCurvePlot->setStyleSheet(QString());
    _previewImageLabel = new QLabel(this);
    _previewImageLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    // The custom white point starts at L 100, a 0, b 0, a neutral white. L can go down to 20, and
    // a and b reach 40 to either side.
    _LSlider->setNumDecimal(1);
    _LSlider->setLowerLimit(20);
    _LSlider->setUpperLimit(100);
    _LSlider->setData(100);
    for (BrenloStyleSliderWidget* slider : { _ASlider, _BSlider }) {
        slider->setNumDecimal(1);
        slider->setLowerLimit(-40);
        slider->setUpperLimit(40);
        slider->setData(0);
    }
    _reflectionContainerWidgetImage->setWidget(_previewImageLabel);
    setObjectName(QStringLiteral("_profileSettingsView"));

    // The picker works on the plot, so the plot has to exist first. The destructor deletes the
    // picker by hand.
    _blackCurvePicker = new BlackCurvePicker(_blackCurvePlot);
    _blackCurvePlot->setupPlot();

    connect(_model, &PrinterProfileSettingsModel::sgRefreshPreviewImage, this,
        &PrinterProfileSettingsView::onRefreshPreviewImage);
    connect(_model, &PrinterProfileSettingsModel::sgColorSpaceChanged, this,
        &PrinterProfileSettingsView::onColorSpaceChanged);
    connect(_model, &PrinterProfileSettingsModel::sgProfileSettingsUpdated, this,
        &PrinterProfileSettingsView::onProfileSettingsUpdated);
    connect(_model, &PrinterProfileSettingsModel::sgUpdateCurve, this, &PrinterProfileSettingsView::onUpdateCurve);
    connect(_model, &PrinterProfileSettingsModel::sgShowBlackgenerationControls, this,
        &PrinterProfileSettingsView::onShowBlackgenerationControls);
    connect(
        _inkLimitZid, &BrenloStyleSliderWidget::dataChanged, this, &PrinterProfileSettingsView::onInkLimitDataChanged);
    connect(_smoothnessZid, &BrenloStyleSliderWidget::dataChanged, this,
        &PrinterProfileSettingsView::onSmoothnessDataChanged);
    connect(
        _contrastZid, &BrenloStyleSliderWidget::dataChanged, this, &PrinterProfileSettingsView::onContrastDataChanged);
    connect(_saturationZid, &BrenloStyleSliderWidget::dataChanged, this,
        &PrinterProfileSettingsView::onSaturationDataChanged);
    connect(_neutralizeGrayZid, &BrenloStyleSliderWidget::dataChanged, this,
        &PrinterProfileSettingsView::onNeutralizeGrayDataChanged);
    connect(_blackStartHueLikenessZid, &BrenloStyleSliderWidget::dataChanged, this,
        &PrinterProfileSettingsView::onBlackStartHueLikenessDataChanged);
    connect(_separationRangeZid, &BrenloStyleSliderWidget::dataChanged, this,
        &PrinterProfileSettingsView::onSeparationsRangeDataChanged);
    connect(_maxBlackNeutralAmountZid, &BrenloStyleSliderWidget::dataChanged, this,
        &PrinterProfileSettingsView::onMaxBlackNeutralAmountDataChanged);
    connect(_blackWidthZid, &BrenloStyleSliderWidget::dataChanged, this,
        &PrinterProfileSettingsView::onBlackWidthDataChanged);
    // The slot has two overloads, so the one meant has to be named. This signal takes the version
    // without a mode; the illumination widget below uses the one that stores the picked mode
    // before refreshing.
    connect(this, &PrinterProfileSettingsView::sgUpdateWhitePointValues, this,
        qOverload<>(&PrinterProfileSettingsView::onUpdateWhitePointValues));
    connect(_illuminationWidget, &IlluminationConditionWidget::sgActiveIllumination, this,
        qOverload<eIlluminationMode>(&PrinterProfileSettingsView::onUpdateWhitePointValues));
    // The curve editor: the picker works in plot axes (tone across, black up); the slots hand the
    // model black first.
    connect(_blackCurvePicker, &BlackCurvePicker::sgPointChanged, this, &PrinterProfileSettingsView::onPointChanged);
    connect(_blackCurvePicker, &BlackCurvePicker::sgAddPoint, this, &PrinterProfileSettingsView::onAddPoint);
    connect(_blackCurvePicker, &BlackCurvePicker::sgSwitch2CustomMode, this,
        &PrinterProfileSettingsView::onSwitch2CustomMode);
    connect(_blackCurvePlot, &BlackCurvePlot::sgRemovePoint, this, &PrinterProfileSettingsView::onRemovePoint);
    connect(
        _model, &PrinterProfileSettingsModel::sgSelectKLPoint, _blackCurvePicker, &BlackCurvePicker::onSelectKLPoint);

    for (QPushButton* button : { _cmyk0Button, _cmyk1Button, _cmyk2Button, _cmyk3Button, _cmyk4Button })
        button->setIconSize(QSize(14, 14));
    // Gives the separation sliders their black-ink ranges and texts before values arrive.
    // showBlackInkCurve() calls it again, because the extra inks use other ranges on the same
    // sliders.
    setupSeparationControls();
    // In an exclusive group, checking one button unchecks another, and both emit toggled. The
    // toggled slots therefore ignore a call with false; otherwise one click would be handled
    // twice.
    auto group = [this](std::initializer_list<QAbstractButton*> buttons) {
        auto* g = new QButtonGroup(this);
        for (QAbstractButton* b : buttons)
            g->addButton(b);
        g->setExclusive(true);
        return g;
    };
    _previewChannelGroup = group({ _combinedButton, _cyanButton, _magentaButton, _yellowButton, _blackButton });
    // The curve and preview switches exist twice. The two groups know nothing of each other; the
    // toggled slots keep the pairs in step.
    _previewModeGroup = group({ _curveButton, _previewButton });
    _previewModeGroup2 = group({ _curveButton2, _previewButton2 });
    _inkCurveGroup = group({ _cmyk0Button, _cmyk1Button, _cmyk2Button, _cmyk3Button, _cmyk4Button });

    // QMap runs in ascending key order, so the entries appear sorted by key, and each carries its
    // key as item data. The slots read the setting from that data, not from the position. A
    // current value without a name leaves the box's selection as it is.
    auto fill = [](QComboBox* box, const QMap<int, QString>& names, int current) {
        box->clear();
        for (auto it = names.constBegin(); it != names.constEnd(); ++it)
            box->addItem(it.value(), it.key());
        const int index = itemWithText(box, names.value(current));
        if (index >= 0)
            box->setCurrentIndex(index);
    };
    fill(_chromeAdaptComboBox, chromaticAdaptationNames(), 0);
    fill(_tableSizeComboBox, profileSizeOptionNames(), settings() ? settings()->tableType() : 0);
    fill(_perceptualRenderingComboBox, perceptualTypeNames(), settings() ? settings()->perceptualType() : 0);

    // Comes last because it fills the image list, loads a picture through the model and draws it,
    // which needs the controls above in place.
    setupPreviewImage();
    setAcceptDrops(true);
}

PrinterProfileSettingsView::~PrinterProfileSettingsView()
{
    // This body runs before QWidget's destructor deletes the child widgets, so the picker goes
    // while the plot it works on still exists. The pixmap is no QObject and has no parent to
    // delete it.
    delete _blackCurvePicker;
    delete _previewPixmap;
}

ProfileSettingsInfo* PrinterProfileSettingsView::settings() const
{
    return _model ? _model->profileSettingsInfo() : nullptr;
}

// After a save the label holds the saved file's name while _titleString keeps the old one, so the
// label is the source as soon as it exists.
QString PrinterProfileSettingsView::shownTitle() const
{
    return _built ? _printerProfileSettingsLabel->text() : _titleString;
}

// Goes through the model's signal instead of calling the slot, so other listeners hear of the
// change too. It comes back to onRefreshPreviewImage(), which does nothing outside CMYK.
void PrinterProfileSettingsView::refresh()
{
    emit _model->sgRefreshPreviewImage();
}

// Unticks the defaults box after an edit by hand. The flag is raised at the very end of the
// defaults slot, so the edit handlers that slot calls on its way return here early and do not
// untick the box while it is being applied.
void PrinterProfileSettingsView::clearSeparationDefault()
{
    if (!_defaultSeparationsApplied)
        return;
    // Lowered before the box changes, so a nested call that the box might set off returns at the
    // test above.
    _defaultSeparationsApplied = false;
    _defaultSeparationsCheckBox->setChecked(false);
}

// The counterpart for the advanced section, with the same flag order as clearSeparationDefault().
void PrinterProfileSettingsView::clearAdvancedDefault()
{
    if (!_defaultAdvancedApplied)
        return;
    _defaultAdvancedApplied = false;
    _defaultAdvancedCheckBox->setChecked(false);
}

// ---- layout ----------------------------------------------------------------------------------

void PrinterProfileSettingsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (_built)
        updatePreviewLayout();
}

void PrinterProfileSettingsView::updatePreviewLayout()
{
    if (!_built)
        return;
    const int width = _stackedWidget->width();
    const QSize content = _reflectionContainerWidgetImage->mainWidgetSize();
    // The caption follows the preview container less 16 pixels, with a floor: a container 400 wide
    // gives 384, one of 200 gives 270 - 16 = 254.
    _inkCurveLabel->setFixedWidth(std::max(270, _reflectionContainerWidgetImage->width()) - 16);
    // Before the first layout the container may have no usable size, and then the scaling is
    // skipped. The picture is scaled from the stored pixmap each time, not from the shown one, so
    // repeated resizing does not degrade it.
    if (_previewPixmap && !_previewPixmap->isNull() && content.isValid() && !content.isEmpty()) {
        _previewImageLabel->setPixmap(_previewPixmap->scaled(content, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        _reflectionContainerWidgetImage->repaintReflection();
    }
    // The smaller of the plot's height and the page width less 30 becomes the container's width.
    // With a page 500 wide and a plot 520 high, that is 470. A result of zero or less, as during
    // the first layout, is ignored.
    const int side = std::min(_reflectionContainerWidgetCurve->mainWidgetSize().height(), width - 30);
    if (side > 0)
        _reflectionContainerWidgetCurve->setFixedWidth(side);
}

// Sets up the separation controls for black. The ranges, step names, captions and help keys that
// showExtraInkCurve() replaces are all set here, so calling this brings the black meaning back.
void PrinterProfileSettingsView::setupSeparationControls()
{
    _blackWidthZid->setLowerLimit(0);
    _blackWidthZid->setUpperLimit(100);
    _blackStartHueLikenessZid->setLowerLimit(0);
    _blackStartHueLikenessZid->setUpperLimit(90);
    _maxBlackNeutralAmountZid->setLowerLimit(0);
    _maxBlackNeutralAmountZid->setUpperLimit(100);
    _separationRangeZid->setLowerLimit(0);
    // Positions 0 to 7 need the eight names below, in this order: position 4, the default, reads
    // "med+". The limit and the list have to change together.
    _separationRangeZid->setUpperLimit(7);
    _separationRangeZid->setTextList(
        { tr("min"), tr("light"), tr("light+"), tr("med"), tr("med+"), tr("heavy"), tr("heavy+"), tr("max") });
    // Shown around zero but stored from 0 to 100: the settings hold the slider value plus 50, so
    // -50 is stored as 0 and 25 as 75.
    for (BrenloStyleSliderWidget* slider : { _contrastZid, _saturationZid }) {
        slider->setLowerLimit(-50);
        slider->setUpperLimit(50);
    }
    for (BrenloStyleSliderWidget* slider : { _neutralizeGrayZid, _smoothnessZid }) {
        slider->setLowerLimit(0);
        slider->setUpperLimit(100);
    }
    _separationsLabel->setText(tr("Black curve:"));
    _separationsLabel->setWhatsThis(QStringLiteral("separationrange"));
    _maxBlackNeutralAmountLabel->setText(tr("Maximum black:"));
    _maxBlackNeutralAmountLabel->setWhatsThis(QStringLiteral("klmaximum"));
    _blackStartHueLikenessLabel->setText(tr("Black start:"));
    _blackStartHueLikenessLabel->setWhatsThis(QStringLiteral("klstart"));
}

// ---- colour space and settings push ------------------------------------------------------------

void PrinterProfileSettingsView::resetInkRow()
{
    // Brings the ink row to a bare state with the C, M and Y labels in their CMYK colours.
    // onColorSpaceChanged() then shows what the colour space needs, so this has to run first.
    for (QWidget* w : { _curveButton, _previewButton, _curveButton2, _previewButton2 })
        w->hide();
    for (QLabel* label : { _CLabel, _MLabel, _YLabel, _KLabel, _5Label, _6Label, _7Label, _8Label }) {
        auto* shadow = new QGraphicsDropShadowEffect(label);
        shadow->setOffset(3, 3);
        // The label takes ownership of the effect and deletes the one it had, so running this
        // again on a later change of colour space does not pile up effects.
        label->setGraphicsEffect(shadow);
    }
    _CLabel->setStyleSheet(QStringLiteral("background-color: rgb(0, 213, 213); border-radius: 3px;"));
    _MLabel->setStyleSheet(QStringLiteral("background-color: rgb(255, 0, 128); border-radius: 3px;"));
    _YLabel->setStyleSheet(QStringLiteral("background-color: rgb(234, 234, 0); border-radius: 3px;"));
    _KLabel->setStyleSheet(kBlackSwatch);
    for (QWidget* w : std::initializer_list<QWidget*> { _KLabel, _5Label, _6Label, _7Label, _8Label, _cmyk0Button,
             _cmyk1Button, _cmyk2Button, _cmyk3Button, _cmyk4Button })
        w->hide();
}

// Black is painted whatever the count. Extra ink n sits at place n - 1 of both arrays, which hold
// four entries, so inks must not exceed 4; 0 skips the loop.
void PrinterProfileSettingsView::applyExtraInkSwatches(int inks)
{
    _cmyk0Button->setIcon(filledIcon(QColor(Qt::black)));
    _cmyk0Button->setIconSize(QSize(14, 14));
    QPushButton* const buttons[] = { _cmyk1Button, _cmyk2Button, _cmyk3Button, _cmyk4Button };
    QLabel* const labels[] = { _5Label, _6Label, _7Label, _8Label };
    for (int n = inks; n >= 1; --n) {
        const QColor colour = inkColour(_model->plusNColor(n));
        buttons[n - 1]->setIcon(filledIcon(colour));
        labels[n - 1]->setStyleSheet(swatchStyle(colour));
    }
}

// Rebuilds the ink row and picks the page for the current colour space. The row is reset first,
// then the matching branch shows its parts, and the buttons are checked last because their slots
// switch pages and fill controls.
void PrinterProfileSettingsView::onColorSpaceChanged()
{
    if (!_built)
        return;
    const int cs = currentColorSpace();
    resetInkRow();
    QLabel* const extraLabels[] = { _5Label, _6Label, _7Label, _8Label };
    QPushButton* const inkButtons[] = { _cmyk0Button, _cmyk1Button, _cmyk2Button, _cmyk3Button, _cmyk4Button };
    // RGB has no black and no curve, so the empty page is shown and the three labels that
    // otherwise stand for C, M and Y are painted red, green and blue.
    if (cs == 0) {
        _stackedWidget->setCurrentWidget(_emptyWidgetPage);
        _CLabel->setStyleSheet(QStringLiteral("background-color: rgb(180,0,0); border-radius: 3px;"));
        _MLabel->setStyleSheet(QStringLiteral("background-color: rgb(0,180,0); border-radius: 3px;"));
        _YLabel->setStyleSheet(QStringLiteral("background-color: rgb(0,0,180); border-radius: 3px;"));
    } else if (cs == 1) {
        _stackedWidget->setCurrentWidget(_previewWidgetPage);
        for (QWidget* w : { _curveButton, _previewButton, _curveButton2, _previewButton2 })
            w->show();
        _KLabel->show();
        _inkCurveImageLabel->setStyleSheet(kBlackSwatch);
        _previewButton->setChecked(true);
    } else if (cs >= 2 && cs <= 5) {
        _stackedWidget->setCurrentWidget(_curveWidgetPage);
        _KLabel->show();
        // The extra inks number cs - 1. For colour space 3 this shows labels 5 and 6, and the loop
        // below shows three buttons: black and two extra inks.
        for (int n = 1; n <= cs - 1; ++n)
            extraLabels[n - 1]->show();
        for (int n = 0; n <= cs - 1; ++n)
            inkButtons[n]->show();
    }
    // For RGB and CMYK the count is 0, which leaves just the black icon to be set.
    applyExtraInkSwatches(cs >= 2 && cs <= 5 ? cs - 1 : 0);
    onShowBlackgenerationControls(cs > 0);
    for (QWidget* w : std::initializer_list<QWidget*> { _maxBlackCheckBox, _separationSettingsWidget,
             _separationSettingsButton, _defaultSeparationsCheckBox, line_15 })
        w->setVisible(cs > 0);
    if (cs == 1) {
        _previewButton->setChecked(true);
    } else if (cs >= 2) {
        _curveButton->setChecked(true);
        _curveButton2->setChecked(true);
        _cmyk0Button->setChecked(true);
    }
}

// Changes visibility, while setBlackGenerationEnabled() changes whether controls react. The two
// are independent: a control can be shown and still be greyed out by maximum black.
void PrinterProfileSettingsView::onShowBlackgenerationControls(bool show)
{
    if (!_built)
        return;
    for (QWidget* w : std::initializer_list<QWidget*> { _inkLimitZid, _inkCoverageLabel, _separationsLabel,
             _separationRangeZid, _blackWidthLabel, _blackWidthZid, _intelligentBlackLabel, _intelligentBlackCheckBox,
             _useMaxBlackLabel, _maxBlackNeutralAmountLabel, _maxBlackNeutralAmountZid, _inkCurveLabel, _blackCurvePlot,
             _blackStartHueLikenessLabel, _blackStartHueLikenessZid, _previewImageLabel })
        w->setVisible(show);
}

void PrinterProfileSettingsView::onEnableBlackgenerationControls(bool enable)
{
    setBlackGenerationEnabled(enable);
}

// Covers the controls that have no effect under maximum black. The ink limit, the black width and
// the maximum black amount are left out and stay usable.
void PrinterProfileSettingsView::setBlackGenerationEnabled(bool enabled)
{
    if (!_built)
        return;
    for (QWidget* w : std::initializer_list<QWidget*> { _separationsLabel, _separationRangeZid, _intelligentBlackLabel,
             _intelligentBlackCheckBox, _blackCurvePlot, _blackStartHueLikenessLabel, _blackStartHueLikenessZid,
             _previewImageLabel })
        w->setDisabled(!enabled);
}

void PrinterProfileSettingsView::showNoEntryPage()
{
    // Without this test a second call would remember the no-entry page itself as the previous
    // page, and unticking maximum black would lead back to it. Both the settings push and the
    // check box slot can call this in one pass.
    if (_stackedWidget->currentWidget() == _noEntryPage)
        return;
    _previousStackPage = _stackedWidget->currentWidget();
    _stackedWidget->setCurrentWidget(_noEntryPage);
}

// Copies the settings into the controls. Setting a control can run its slot, so the order matters:
// the limit before its value, the black button near the end, the white point last. The call is
// ignored while switchToCustomTableSize() is changing the settings.
void PrinterProfileSettingsView::onProfileSettingsUpdated(const ProfileSettingsInfo& s)
{
    if (!_built || _updatingTableSize)
        return;
    _printerProfileSettingsLabel->setText(_titleString);

    // The settings keep the ink limit inside the colour space's ceiling, so the slider shows
    // what the build uses.
    const int upper = 300 + 100 * std::max(0, s.colorSpace());
    // The ceiling is 100 per ink: 400 for colour space 1, 800 for colour space 5, and 300 for RGB
    // or a negative number. The range is set before the value so that the value meets the new
    // limits.
    const int inkLimit = int(s.inkLimit());
    _inkLimitZid->setUpperLimit(upper);
    _inkLimitZid->setLowerLimit(120);
    _inkLimitZid->setData(std::min(inkLimit, upper));

    _intelligentBlackCheckBox->setChecked(s.useIntelligentBlack());
    _blackWidthZid->setData(s.blackWidth());
    _maxBlackNeutralAmountZid->setData(int(s.maxBlack()));
    _blackStartHueLikenessZid->setData(s.blackStart());
    _chromeAdaptComboBox->setCurrentIndex(s.chromaticAdaptation());
    // The slider is left alone while an extra ink is shown, since it then holds that ink's type,
    // and for the custom curve, whose type 8 lies outside its positions.
    if (_currentInkCurve == 0 && s.blackCurveType() >= 0 && s.blackCurveType() <= 7)
        _separationRangeZid->setData(s.blackCurveType());

    // The entry is found by the name that belongs to the stored key. A key without a name gives -1
    // and leaves the box unchanged.
    const int perceptual = itemWithText(_perceptualRenderingComboBox, perceptualTypeNames().value(s.perceptualType()));
    if (perceptual >= 0)
        _perceptualRenderingComboBox->setCurrentIndex(perceptual);
    _smoothnessZid->setData(int(s.smoothness()));
    // The settings count from 0 to 100 and the slider from -50 to 50: a stored 75 is shown as 25.
    _contrastZid->setData(int(s.contrast()) - 50);
    _saturationZid->setData(int(s.saturation()) - 50);
    _neutralizeGrayZid->setData(int(s.neutralizeGray()));

    _aToBTableSize = s.aToBTableSize();
    const int aToB = itemWithText(_aToBTableSizeComboBox, noneSmallMediumLargeNames().value(_aToBTableSize));
    if (aToB >= 0)
        _aToBTableSizeComboBox->setCurrentIndex(aToB);
    _bToATableSize = s.bToATableSize();
    const int bToA = itemWithText(_bToATableSizeComboBox, noneSmallMediumLargeNames2().value(_bToATableSize));
    if (bToA >= 0)
        _bToATableSizeComboBox->setCurrentIndex(bToA);
    const int table = itemWithText(_tableSizeComboBox, profileSizeOptionNames().value(s.tableType()));
    if (table >= 0)
        _tableSizeComboBox->setCurrentIndex(table);

    // Changing the check box runs its own slot, which repeats these steps; the page switch stands
    // a repeat because showNoEntryPage() returns when its page is already up. In the other branch,
    // that slot brings back the remembered page.
    if (s.useMaximumBlack) {
        setBlackGenerationEnabled(false);
        _maxBlackCheckBox->setChecked(true);
        showNoEntryPage();
    } else {
        setBlackGenerationEnabled(true);
        _maxBlackCheckBox->setChecked(false);
    }
    // The positions are fixed: version 2 is entry 0 and other versions are entry 1; below, 16 bits
    // is entry 0 and 8 bits is entry 1. The slots of both boxes read the positions the same way.
    _versionComboBox->setCurrentIndex(s.iccVersion() == 2 ? 0 : 1);
    _bitDepthComboBox->setCurrentIndex(s.bitDepth() == 8 ? 1 : 0);
    if (currentColorSpace() == 1)
        onRefreshPreviewImage();
    // Brings the separation controls back to black if an extra ink was selected. When black is
    // already checked no toggled signal follows, so the values set above stand.
    _cmyk0Button->setChecked(true);
    onUpdateWhitePointValues();
}

// Receives the sampled curve after each updateBlackCurve(). A coordinate holds black in x and tone
// in y, while the plot has tone across and black up, so the two are swapped on the way in.
void PrinterProfileSettingsView::onUpdateCurve(const QList<BlackCoordinate>& curveVals)
{
    if (!_built)
        return;
    std::vector<double> tone, amount;
    tone.reserve(size_t(curveVals.size()));
    amount.reserve(size_t(curveVals.size()));
    for (const BlackCoordinate& p : curveVals) {
        tone.push_back(p.y());
        amount.push_back(p.x());
    }
    _blackCurvePlot->setCurveSamples(tone.data(), amount.data(), int(tone.size()));

    // The picker edits the custom curve's control points (black, tone), drawn tone across.
    std::vector<double> pointTone, pointBlack;
    // Control points are handed over just for black with the custom curve. Otherwise the lists
    // stay empty, and the count of 0 tells the plot that there is nothing to edit.
    if (_currentInkCurve == 0 && _model->blackCurveType() == kCustomCurveType) {
        for (const BlackCoordinate& p : _model->curvePoints()) {
            pointTone.push_back(p.y());
            pointBlack.push_back(p.x());
        }
    }
    _blackCurvePlot->setPointSamples(pointTone.data(), pointBlack.data(), int(pointTone.size()));
}

// ---- separations -------------------------------------------------------------------------------

void PrinterProfileSettingsView::onInkLimitDataChanged(float newValue)
{
    if (!settings())
        return;
    // The floor of 120 matches the slider's lower limit and holds for direct calls of this slot as
    // well.
    settings()->setInkLimit(std::max(120.0, double(newValue)));
    refresh();
    clearSeparationDefault();
}

void PrinterProfileSettingsView::onBlackWidthDataChanged(float newValue)
{
    if (!settings())
        return;
    settings()->setBlackWidth(int(newValue));
    refresh();
    clearSeparationDefault();
}

void PrinterProfileSettingsView::onBlackStartHueLikenessDataChanged(float newValue)
{
    if (!settings())
        return;
    // One slider serves two settings: the black start for black, the hue range for an extra ink.
    // Black goes through the model, an extra ink straight into the settings under its number.
    if (_currentInkCurve == 0)
        _model->setBlackStart(int(newValue));
    else
        settings()->setPlusNHueLikeness(_currentInkCurve, double(newValue));
    clearSeparationDefault();
}

void PrinterProfileSettingsView::onMaxBlackNeutralAmountDataChanged(float newValue)
{
    if (!settings())
        return;
    // As with the black start slider, the ink shown decides the target: maximum black through the
    // model for black, or the saturation range of the extra ink in the settings.
    if (_currentInkCurve == 0)
        _model->setMaxBlack(double(newValue));
    else
        settings()->setPlusNNeutralAmount(_currentInkCurve, double(newValue));
    clearSeparationDefault();
}

void PrinterProfileSettingsView::onSeparationsRangeDataChanged(float newValue)
{
    if (!settings())
        return;
    // A value outside the range for the ink shown is not stored, but the curve is still redrawn
    // from the type already held.
    const float top = _currentInkCurve == 0 ? 7.0f : 4.0f;
    if (newValue >= 0.0f && newValue <= top) {
        if (_currentInkCurve == 0)
            _model->setBlackCurveType(int(newValue));
        else
            settings()->setPlusNInkGenerationType(_currentInkCurve, int(newValue));
    }
    _model->updateBlackCurve(_currentInkCurve);
    clearSeparationDefault();
}

// Maximum black replaces the curve, so ticking it greys the curve controls out and shows the
// no-entry page; unticking undoes both. The flag is set before the refresh so that the preview is
// made with the new choice.
void PrinterProfileSettingsView::on__maxBlackCheckBox_stateChanged(int state)
{
    if (settings()) {
        if (state == Qt::Checked) {
            settings()->useMaximumBlack = true;
            refresh();
            setBlackGenerationEnabled(false);
            showNoEntryPage();
        } else {
            settings()->useMaximumBlack = false;
            refresh();
            setBlackGenerationEnabled(true);
            // If no page was remembered, the curve page is the one to return to.
            if (!_previousStackPage)
                _previousStackPage = _curveWidgetPage;
            _stackedWidget->setCurrentWidget(_previousStackPage);
        }
    }
    clearSeparationDefault();
}

void PrinterProfileSettingsView::on__intelligentBlackCheckBox_stateChanged(int state)
{
    if (!settings())
        return;
    // The box means intelligent black for black and gamut preservation for an extra ink. The
    // preview is refreshed for black only.
    if (_currentInkCurve == 0) {
        settings()->setUseIntelligentBlack(state != 0);
        refresh();
    } else {
        settings()->setPlusNPreserveGamut(_currentInkCurve, state != 0);
    }
    clearSeparationDefault();
}

// Ticking the box applies the default separations; unticking it changes nothing, which lets
// clearSeparationDefault() untick it freely.
void PrinterProfileSettingsView::on__defaultSeparationsCheckBox_stateChanged(int state)
{
    if (state != Qt::Checked || !settings())
        return;
    OverrideCursor wait(Qt::WaitCursor);
    const int cs = currentColorSpace();
    // CMYK goes to the preview. With extra inks the black button is checked first, so that
    // _currentInkCurve becomes 0 and the handlers below write the black settings and not those of
    // an extra ink. A colour space outside 0 to 5 is left untouched.
    if (cs == 1)
        _previewButton->setChecked(true);
    else if (cs >= 2 && cs <= 5)
        _cmyk0Button->setChecked(true);
    else if (cs != 0)
        return;
    // One hundred per ink: RGB gets 300, CMYK 400 and colour space 5 gets 800, the same ceiling
    // the settings push computes.
    const int inkLimit = (cs + 3) * 100;
    _inkLimitZid->setData(inkLimit);
    // For each slider here the handler is called outright after the value is set. The settings
    // thus take the default even when the slider already stood there and reports no change.
    onInkLimitDataChanged(inkLimit);
    _maxBlackCheckBox->setChecked(false);
    _intelligentBlackCheckBox->setChecked(true);
    // A box that already showed the default runs no slot; the settings take it all the same.
    if (_currentInkCurve == 0) {
        settings()->useMaximumBlack = false;
        settings()->setUseIntelligentBlack(true);
    }
    _blackWidthZid->setData(50);
    onBlackWidthDataChanged(50);
    _separationRangeZid->setData(4);
    onSeparationsRangeDataChanged(4);
    _blackStartHueLikenessZid->setData(30);
    onBlackStartHueLikenessDataChanged(30);
    _maxBlackNeutralAmountZid->setData(100);
    onMaxBlackNeutralAmountDataChanged(100);
    // Raised last: the handlers above end in clearSeparationDefault(), which would untick the box
    // if the flag were already up.
    _defaultSeparationsApplied = true;
}

// ---- perceptual, tables, advanced ----------------------------------------------------------------

void PrinterProfileSettingsView::onContrastDataChanged(float newValue)
{
    if (!settings())
        return;
    // The slider's -50 to 50 becomes 0 to 100; a slider at 40 stores 90.
    settings()->setContrast(double(newValue) + 50);
    refresh();
    // An edit by hand no longer matches a preset, so the rendering goes back to the first entry,
    // with type 0. Setting the index from code does not emit activated, so the preset slot does
    // not run and overwrite the value just stored. Saturation and gray do the same.
    _perceptualRenderingComboBox->setCurrentIndex(0);
    settings()->setPerceptualType(0);
}

void PrinterProfileSettingsView::onSaturationDataChanged(float newValue)
{
    if (!settings())
        return;
    settings()->setSaturation(double(newValue) + 50);
    refresh();
    _perceptualRenderingComboBox->setCurrentIndex(0);
    settings()->setPerceptualType(0);
}

void PrinterProfileSettingsView::onNeutralizeGrayDataChanged(float newValue)
{
    if (!settings())
        return;
    settings()->setNeutralizeGray(double(newValue));
    refresh();
    _perceptualRenderingComboBox->setCurrentIndex(0);
    settings()->setPerceptualType(0);
}

void PrinterProfileSettingsView::on__perceptualRenderingComboBox_activated(int index)
{
    if (index < 0 || _updatingTableSize || !settings())
        return;
    settings()->setPerceptualType(_perceptualRenderingComboBox->itemData(index).toInt());
    // Rows follow the first three entries of the box; the columns are contrast, saturation and
    // neutral gray on the stored 0 to 100 scale. Entry 1 stores 90, 90 and 75, and its first two
    // sliders show 40. Later entries keep the current values.
    static const int presets[3][3] = { { 50, 50, 50 }, { 90, 90, 75 }, { 75, 75, 25 } };
    if (index > 2)
        return;
    _contrastZid->setData(presets[index][0] - 50);
    settings()->setContrast(presets[index][0]);
    refresh();
    _saturationZid->setData(presets[index][1] - 50);
    settings()->setSaturation(presets[index][1]);
    refresh();
    _neutralizeGrayZid->setData(presets[index][2]);
    settings()->setNeutralizeGray(presets[index][2]);
    refresh();
}

// Entry 0 is the custom size and leaves the three detail boxes as they are. Entry 1 sets both
// tables to key 2 with 16 bits, and entry 2 sets them to key 0 with 8 bits. For a later entry just
// the type is stored.
void PrinterProfileSettingsView::on__tableSizeComboBox_activated(int index)
{
    if (index < 0 || _updatingTableSize || !settings())
        return;
    settings()->setTableType(_tableSizeComboBox->itemData(index).toInt());
    if (index == 0) {
        _customTableSize = true;
        return;
    }
    int key = 0;
    int depth = 16;
    if (index == 1) {
        key = 2;
        depth = 16;
    } else if (index == 2) {
        key = 0;
        depth = 8;
    } else {
        return;
    }
    _customTableSize = false;
    // Changing these boxes from code does not emit activated, so their slots do not run and turn
    // the preset straight back into a custom size.
    _aToBTableSizeComboBox->setCurrentIndex(
        itemWithText(_aToBTableSizeComboBox, noneSmallMediumLargeNames().value(key)));
    _bToATableSizeComboBox->setCurrentIndex(
        itemWithText(_bToATableSizeComboBox, noneSmallMediumLargeNames2().value(key)));
    _bitDepthComboBox->setCurrentIndex(depth == 8 ? 1 : 0);
    _aToBTableSize = key;
    _bToATableSize = key;
    settings()->setAToBTableSize(key);
    settings()->setBToATableSize(key);
    settings()->setBitDepth(depth);
}

// Called after a detail of a preset was changed by hand. It does nothing if the size is already
// custom. The settings are used without a test, so callers check them first, as the three slots
// below do.
void PrinterProfileSettingsView::switchToCustomTableSize()
{
    if (_customTableSize)
        return;
    // While this is up, onProfileSettingsUpdated() and the slots of the size and rendering boxes
    // return at once, so a change reported halfway cannot push old values back into the controls.
    _updatingTableSize = true;
    _tableSizeComboBox->setCurrentIndex(0);
    settings()->setTableType(0);
    _customTableSize = true;
    _updatingTableSize = false;
}

void PrinterProfileSettingsView::on__aToBTableSizeComboBox_activated(const QString& text)
{
    if (!settings())
        return;
    // The shown text is looked up backwards to its key, and a text the table does not know counts
    // as 0. The table and the box's entries have to use the same names.
    _aToBTableSize = noneSmallMediumLargeNames().key(text, 0);
    settings()->setAToBTableSize(_aToBTableSize);
    switchToCustomTableSize();
}

void PrinterProfileSettingsView::on__bToATableSizeComboBox_activated(const QString& text)
{
    if (!settings())
        return;
    _bToATableSize = noneSmallMediumLargeNames2().key(text, 0);
    settings()->setBToATableSize(_bToATableSize);
    switchToCustomTableSize();
}

void PrinterProfileSettingsView::on__bitDepthComboBox_activated(int index)
{
    if (!settings())
        return;
    const int depth = index == 1 ? 8 : 16;
    // Picking the depth already in use is no change, so a preset table size stays a preset.
    if (settings()->bitDepth() == depth)
        return;
    settings()->setBitDepth(depth);
    switchToCustomTableSize();
}

void PrinterProfileSettingsView::onSmoothnessDataChanged(float newValue)
{
    if (!settings())
        return;
    settings()->setSmoothness(double(newValue));
    refresh();
    clearAdvancedDefault();
}

// This signal also comes when code changes the box, as the settings push does, and with -1 when
// the box is emptied, which is ignored. The white point is refreshed because the adaptation takes
// part in turning the measured white into Lab.
void PrinterProfileSettingsView::on__chromeAdaptComboBox_currentIndexChanged(int index)
{
    if (index < 0 || !settings())
        return;
    settings()->setChromaticAdaptation(_chromeAdaptComboBox->itemData(index).toInt());
    clearAdvancedDefault();
    emit sgUpdateWhitePointValues();
}

void PrinterProfileSettingsView::on__versionComboBox_currentIndexChanged(int index)
{
    if (!settings())
        return;
    // The reverse of the settings push: entry 1 stores version 4, another position version 2.
    settings()->setIccVersion(index == 1 ? 4 : 2);
    clearAdvancedDefault();
}

// Sets smoothness 50, adaptation 0 and entry 1, version 4. As with the separations, the flag is
// raised last, since the slots run on the way call clearAdvancedDefault().
void PrinterProfileSettingsView::on__defaultAdvancedCheckBox_stateChanged(int state)
{
    if (state != Qt::Checked || !settings())
        return;
    _smoothnessZid->setData(50);
    onSmoothnessDataChanged(50);
    // Stored directly as well, because a box that already stands at entry 0 emits no change.
    settings()->setChromaticAdaptation(0);
    _chromeAdaptComboBox->setCurrentIndex(0);
    _versionComboBox->setCurrentIndex(1);
    _defaultAdvancedApplied = true;
}

// ---- sections, curve and preview switches --------------------------------------------------------

void PrinterProfileSettingsView::on__separationSettingsButton_clicked(bool checked)
{
    _separationSettingsWidget->setVisible(checked);
}

void PrinterProfileSettingsView::on__perceptualRenderingButton_clicked(bool checked)
{
    _perceptualRenderingWidget->setVisible(checked);
    // The open state is kept in the workflow settings, as for the tables and advanced sections;
    // rememberPreviewImage() reads it back. The separation section above is not remembered.
    WorkflowSettings::instance()->setPerceptualNodeExpanded(checked);
}

void PrinterProfileSettingsView::on__tablesButton_clicked(bool checked)
{
    _tablesWidget->setVisible(checked);
    WorkflowSettings::instance()->setTablesNodeExpanded(checked);
}

void PrinterProfileSettingsView::on__advancedSettingsButton_clicked(bool checked)
{
    _advancedSettingsWidget->setVisible(checked);
    WorkflowSettings::instance()->setAdvancedNodeExpanded(checked);
}

// Checking the twin button runs this slot a second time through on__curveButton2_toggled(). That
// ends there, because setChecked() on a button already checked emits nothing.
void PrinterProfileSettingsView::on__curveButton_toggled(bool checked)
{
    if (!checked)
        return;
    _stackedWidget->setCurrentWidget(_curveWidgetPage);
    updatePreviewLayout();
    _curveButton->setChecked(true);
    _curveButton2->setChecked(true);
}

void PrinterProfileSettingsView::on__curveButton2_toggled(bool checked)
{
    on__curveButton_toggled(checked);
}

void PrinterProfileSettingsView::on__previewButton_toggled(bool checked)
{
    if (!checked)
        return;
    _stackedWidget->setCurrentWidget(_previewWidgetPage);
    _previewButton->setChecked(true);
    _previewButton2->setChecked(true);
}

void PrinterProfileSettingsView::on__previewButton2_toggled(bool checked)
{
    on__previewButton_toggled(checked);
}

// Handles just the button being checked, and nothing in RGB, which has no ink curves. The extra
// ink buttons below follow the same test with their own number.
void PrinterProfileSettingsView::on__cmyk0Button_toggled(bool checked)
{
    if (checked && currentColorSpace() > 0)
        showBlackInkCurve();
}

void PrinterProfileSettingsView::on__cmyk1Button_toggled(bool checked)
{
    if (checked && currentColorSpace() > 0)
        showExtraInkCurve(1);
}

void PrinterProfileSettingsView::on__cmyk2Button_toggled(bool checked)
{
    if (checked && currentColorSpace() > 0)
        showExtraInkCurve(2);
}

void PrinterProfileSettingsView::on__cmyk3Button_toggled(bool checked)
{
    if (checked && currentColorSpace() > 0)
        showExtraInkCurve(3);
}

void PrinterProfileSettingsView::on__cmyk4Button_toggled(bool checked)
{
    if (checked && currentColorSpace() > 0)
        showExtraInkCurve(4);
}

// Gives the shared separation controls their black meaning. The ink number is changed first,
// because a slot run by one of the later changes writes to the ink that number names. Ranges come
// before values, since an extra ink may have left a slider limited to 3.
void PrinterProfileSettingsView::showBlackInkCurve()
{
    _currentInkCurve = 0;
    _inkCurveLabel->setText(tr("Black curve"));
    _blackCurvePlot->setYAxisTitle(QStringLiteral("K%"));
    _intelligentBlackLabel->setText(tr("Intelligent black:"));
    _intelligentBlackLabel->setWhatsThis(QStringLiteral("useintelligentblack"));
    // Coming back from an extra ink, the controls were enabled by force; here they follow the
    // maximum black box again.
    setBlackGenerationEnabled(!_maxBlackCheckBox->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*> { _inkCoverageLabel, _inkLimitZid, _useMaxBlackLabel,
             _maxBlackCheckBox, _maxBlackNeutralAmountLabel, _blackWidthLabel, _blackWidthZid })
        w->show();
    _inkCurveImageLabel->setStyleSheet(kBlackSwatch);
    setupSeparationControls();
    // The answer comes through sgUpdateCurve to onUpdateCurve(), which reads _currentInkCurve to
    // decide about the control points; that is why the number has to be right before this call.
    _model->updateBlackCurve(0);
    _blackCurvePlot->setCurveColors(QColor(Qt::black), QColor(Qt::white));
    if (settings())
        _intelligentBlackCheckBox->setChecked(settings()->useIntelligentBlack());
    _separationRangeZid->setData(_model->blackCurveType());
    if (settings())
        _maxBlackNeutralAmountZid->setData(float(settings()->maxBlack()));
    _blackStartHueLikenessZid->setData(_model->blackStart());
}

// Turns the same controls over to an extra ink, numbered 1 to 4. Whatever caption, help key, range
// or visibility is changed here has to be put back by showBlackInkCurve() or
// setupSeparationControls().
void PrinterProfileSettingsView::showExtraInkCurve(int ink)
{
    _currentInkCurve = ink;
    _inkCurveLabel->setText(tr("Ink-L Curve"));
    _blackCurvePlot->setYAxisTitle(QStringLiteral("Ink%"));
    _intelligentBlackLabel->setText(tr("Intelligent ink:"));
    _intelligentBlackLabel->setWhatsThis(QStringLiteral("useintelligentink"));
    // Maximum black may have disabled these controls. It concerns black alone, so for an extra ink
    // they are enabled one by one.
    _intelligentBlackLabel->setEnabled(true);
    _intelligentBlackCheckBox->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*> {
             _inkCoverageLabel, _inkLimitZid, _useMaxBlackLabel, _maxBlackCheckBox, _blackWidthLabel, _blackWidthZid })
        w->hide();
    _separationsLabel->setText(tr("Ink curve:"));
    _separationsLabel->setWhatsThis(QStringLiteral("inkcurve"));
    _separationsLabel->setEnabled(true);
    _separationRangeZid->setLowerLimit(0);
    // An extra ink has four steps, 0 to 3, matching the four names set further down.
    _separationRangeZid->setUpperLimit(3);
    _separationRangeZid->setEnabled(true);
    _maxBlackNeutralAmountLabel->setText(tr("Saturation range:"));
    _maxBlackNeutralAmountLabel->setWhatsThis(QStringLiteral("neutralamount"));
    _maxBlackNeutralAmountLabel->setEnabled(true);
    _maxBlackNeutralAmountZid->setEnabled(true);
    _blackStartHueLikenessLabel->setText(tr("Hue range:"));
    _blackStartHueLikenessLabel->setWhatsThis(QStringLiteral("huelikeness"));
    _blackStartHueLikenessLabel->setEnabled(true);
    _blackStartHueLikenessZid->setUpperLimit(100);
    _blackStartHueLikenessZid->setEnabled(true);
    _separationRangeZid->setTextList({ tr("min"), tr("light"), tr("med"), tr("heavy") });
    ProfileSettingsInfo* s = settings();
    if (s)
        _intelligentBlackCheckBox->setChecked(s->plusNPreserveGamut(ink));
    const QColor colour = inkColour(_model->plusNColor(ink));
    _inkCurveImageLabel->setStyleSheet(swatchStyle(colour));
    _blackCurvePlot->setCurveColors(colour, colour);
    _model->updateBlackCurve(ink);
    if (s) {
        // The slider ends at 3, so a stored type of 4 is shown at the last position.
        _separationRangeZid->setData(std::min(3, s->plusNInkGenerationType(ink)));
        _maxBlackNeutralAmountZid->setData(float(s->plusNNeutralAmount(ink)));
        _blackStartHueLikenessZid->setData(float(s->plusNHueLikeness(ink)));
    }
}

// ---- curve editing -----------------------------------------------------------------------------

void PrinterProfileSettingsView::onSwitch2CustomMode()
{
    if (_model->blackCurveType() != kCustomCurveType)
        _model->setBlackCurveType(kCustomCurveType);
}

void PrinterProfileSettingsView::onAddPoint(int newXvalue, int newYvalue)
{
    onSwitch2CustomMode();
    // The picker gives tone first and the model wants black first: a click at tone 60 and black 30
    // calls addCurvePoint(30, 60). The type is switched to custom beforehand, and the redraw
    // afterwards picks up the new point.
    _model->addCurvePoint(newYvalue, newXvalue);
    _model->updateBlackCurve(0);
}

void PrinterProfileSettingsView::onPointChanged(int index, int newXvalue, int newYvalue)
{
    // The ends of the curve are tied down. Point 0 does not move, point 1 keeps black at 0 and
    // slides along the tone axis, and the last point keeps tone at 100 and moves up and down. With
    // five points, index 4 dragged to tone 80 stays at 100.
    if (index <= 0)
        return;
    if (index == 1)
        newYvalue = 0;
    if (index == _model->curvePoints().size() - 1)
        newXvalue = 100;
    _model->changeCurvePoint(index, newYvalue, newXvalue);
    _model->updateBlackCurve(0);
}

void PrinterProfileSettingsView::onRemovePoint(int index)
{
    // The first two points hold the start of the curve, which onPointChanged() relies on, so they
    // cannot be removed.
    if (index <= 1)
        return;
    _model->removeCurvePoint(index);
    _model->updateBlackCurve(0);
}

// ---- white point -------------------------------------------------------------------------------

void PrinterProfileSettingsView::showInformation(const QString& text)
{
    PromptService::information(window(), Customization::getInstance()->applicationName(), text);
}

void PrinterProfileSettingsView::setWhitePointType(int type)
{
    if (settings())
        settings()->setProfileWhitePointType(type);
}

void PrinterProfileSettingsView::storeWhitePoint(const ZVCT::LabColorValue& white)
{
    if (settings())
        settings()->setProfileWhitePoint(white);
}

// Finds the paper white in the patches and converts it to Lab for the light and adaptation in use.
// The averaged patch stays in _whitePointPatch, from which showWhitePoint() later converts again;
// calling this therefore changes what is shown next, even if the conversion then fails.
bool PrinterProfileSettingsView::paperWhite(
    const QList<ZVCT::Patch>& patches, eIlluminationMode mode, ZVCT::LabColorValue& white)
{
    // The averaging works on a PatchVec built from a non-const list, so it gets a copy and the
    // caller's list stays const.
    QList<ZVCT::Patch> copy = patches;
    ZVCT::PatchVec vec(copy);
    if (!averageWhitePointTellingUser(vec, _whitePointPatch, colorSpaceFromIndex(chartColorSpace())))
        return false;
    ZVCT::MeasuredColorValue* measured = nullptr;
    if (!_whitePointPatch.measuredColor(mode, measured) || !measured)
        return false;
    return measured->convertToCustomLab(
        white, viewingLight(), ChromaticAdaptationType(settings() ? settings()->chromaticAdaptation() : 0));
}

// Takes the white from the current chart. It returns 1 when a white was stored and -1 otherwise.
// The type becomes 0 before anything is tried, so after a failure the settings still name the
// default source.
int PrinterProfileSettingsView::computeDefaultWhitePoint()
{
    setWhitePointType(0);
    TestChartInfo* chart = workflowChart(_model);
    if (!chart)
        return -1;
    QList<ZVCT::Patch> patches = chart->patchListCopy();
    eIlluminationMode mode = eIlluminationMode(chart->selectedMeasurementCondition());
    if (isOBCWorkflow()) {
        QList<ZVCT::Patch> corrected;
        if (!_model->loadWhitePointFromCurrentMeasurement(patches, corrected))
            return -1;
        // From here on the corrected patches stand in for the chart's, and they carry their values
        // under M2, so the chart's selected condition no longer applies.
        patches = corrected;
        mode = eIlluminationM2;
    } else if (!hasMeasurementFor(patches, mode)) {
        return -1;
    }
    ZVCT::LabColorValue white;
    if (!paperWhite(patches, mode, white))
        return -1;
    // The white now comes from a measurement, so the display has to use _whitePointPatch and not
    // the value stored by a settings file.
    _useFileWhitePoint = false;
    storeWhitePoint(white);
    return 1;
}

// The sliders hold a Lab value taken as D50 with the 2 degree observer; no adaptation is applied
// to it.
int PrinterProfileSettingsView::takeCustomWhitePoint()
{
    storeWhitePoint(ZVCT::LabColorValue(double(_LSlider->data()), double(_ASlider->data()), double(_BSlider->data()),
        kZVIlluminantD50, kZVObserver2Degree));
    setWhitePointType(1);
    return 1;
}

// Returns 0 when the choice is cancelled, 1 when a white was stored, -1 on failure and 2 when the
// profile is of the wrong kind. The settings change just before the 1.
int PrinterProfileSettingsView::loadWhitePointFromProfile()
{
    const QString file = FileChoiceService::getOpenFileName(this, tr("Select printer profile"),
        WorkspaceUtilities::getColorSyncProfilesFolder(true),
        tr("ICC Profiles (*%1 *%2)").arg(QStringLiteral(".icm"), QStringLiteral(".icc")));
    if (file.isEmpty())
        return 0;
    if (!QFileInfo::exists(file)) {
        clearWhitePointValues();
        return -1;
    }
    KaleonSDKWrapper* engine = KaleonSDKWrapper::instance();
    if (engine->profileDeviceClass(file) <= 3) {
        showInformation(tr("Only printer profiles may be used for white point extraction."));
        // After the message the selection runs again. The box still stands on the same entry, so
        // the file choice reopens. The 2 tells onHandleWhitePointSelection() to leave the box and
        // the values alone until then.
        QTimer::singleShot(
            kWhitePointDelayMs, this, qOverload<>(&PrinterProfileSettingsView::onHandleWhitePointSelection));
        return 2;
    }
    ZVCT::LabColorValue white;
    if (!engine->getProfileWhitePoint(file, white))
        return -1;
    storeWhitePoint(white);
    setWhitePointType(2);
    return 1;
}

// Reads a saved measurement into a chart of its own, leaving the workflow's chart untouched, and
// takes the white from that. The results are those of the profile source, without the 2.
int PrinterProfileSettingsView::loadWhitePointFromSavedMeasurement()
{
    const QString file = FileChoiceService::getOpenFileName(this, tr("Select measurement"),
        WorkspaceUtilities::getMeasurementsFolder(chartColorSpace()),
        tr("Measurement files (*%1);; CGATS files (*%2)").arg(QStringLiteral(".mxf"), QStringLiteral(".txt")));
    if (file.isEmpty())
        return 0;
    if (!QFileInfo::exists(file))
        return -1;
    TestChartInfo chart;
    QList<ZVCT::Patch> patches;
    const MeasurementModelServices& services = MeasurementModel::services();
    if (file.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) {
        OverrideCursor wait(Qt::WaitCursor);
        int headerColorSpace = -1;
        QString refusal;
        // Reading counts as good when the service returns 0. The service itself may be unset, and
        // that is treated as a failed read.
        if (!services.readCGATS || services.readCGATS(file, chart, headerColorSpace, refusal) != 0) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("PrinterProfileSettingsView::loadWhitePointFromSavedMeasurement() Error opening CGATS "
                               "file: %1")
                    .arg(file));
            return -1;
        }
        patches = chart.patchListCopy();
    } else if (file.endsWith(QLatin1String(".mxf"), Qt::CaseInsensitive)) {
        OverrideCursor wait(Qt::WaitCursor);
        Cxf3MeasurementFile* cxf = services.openMeasurementFile ? services.openMeasurementFile(file) : nullptr;
        MeasurementFileContent content;
        if (cxf && services.readMeasurementFile)
            services.readMeasurementFile(*cxf, chart, WorkflowModel::getCurrentWorkflowType(), content);
        // The opened file is released whether or not the reading worked; content.chartRead tells
        // afterwards if the chart can be used.
        if (cxf && services.releaseFile)
            services.releaseFile(cxf);
        if (!cxf || !content.chartRead) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("PrinterProfileSettingsView::loadWhitePointFromSavedMeasurement(): CxF load() failed."));
            return -1;
        }
        patches = chart.patchListCopy();
    } else {
        return -1;
    }

    ZVCT::IlluminationModeList offered;
    chart.measurementConditions(offered);
    if (offered.isEmpty()) {
        WorkFlow::showCriticalMessage(QStringLiteral("No measurements found. \n\n%1").arg(file));
        return -1;
    }
    // The first condition the file offers is used to begin with; the user can change it in the
    // illumination widget later.
    eIlluminationMode mode = offered.first();
    if (isOBCWorkflow()) {
        // The corrected patches carry their values under M2: the white is read and kept there.
        QList<ZVCT::Patch> corrected;
        if (!_model->loadWhitePointFromCurrentMeasurement(patches, corrected))
            return -1;
        patches = corrected;
        mode = eIlluminationM2;
        offered = { eIlluminationM2 };
    } else if (!hasMeasurementFor(patches, mode)) {
        return -1;
    }
    ZVCT::LabColorValue white;
    if (!paperWhite(patches, mode, white))
        return -1;
    // The failures above have returned by now, so the stored white point and its type change just
    // when a white was found. The condition is kept in the model because the display of type 3
    // reads it from there.
    _illuminationWidget->show();
    _illuminationWidget->setMeasurementConditions(offered);
    _illuminationWidget->setMeasurementConditionSelection(mode);
    _useFileWhitePoint = false;
    _model->whitePointIlluminationMode = mode;
    storeWhitePoint(white);
    setWhitePointType(3);
    return 1;
}

// Runs the source for one entry of the box. The codes are shared: 1 stored, 0 cancelled, 2 refused
// and to be asked again, -1 failed or unknown type.
int PrinterProfileSettingsView::runWhitePointSource(int type)
{
    switch (type) {
    case 0:
        return computeDefaultWhitePoint();
    case 1:
        return takeCustomWhitePoint();
    case 2:
        return loadWhitePointFromProfile();
    case 3:
        return loadWhitePointFromSavedMeasurement();
    default:
        return -1;
    }
}

void PrinterProfileSettingsView::on__whitePointComboBox_activated(int index)
{
    if (index < 0 || index > 3)
        return;
    // The index is checked here but not passed on, because the handler reads the box afresh when
    // the timer fires.
    QTimer::singleShot(kWhitePointDelayMs, this, qOverload<>(&PrinterProfileSettingsView::onHandleWhitePointSelection));
}

void PrinterProfileSettingsView::onHandleWhitePointSelection()
{
    onHandleWhitePointSelection(_whitePointComboBox->currentIndex());
}

void PrinterProfileSettingsView::onHandleWhitePointSelection(int index)
{
    if (!settings() || index < 0 || index > 3)
        return;
    // Kept before a source runs, because the sources overwrite the type and the box has to go back
    // to this entry on a cancel or a failure.
    const int previous = settings()->profileWhitePointType();
    if (index == 1) {
        takeCustomWhitePoint();
        emit sgUpdateWhitePointValues();
        return;
    }
    const int result = runWhitePointSource(index);
    if (result == 2)
        return;
    if (result == 0) {
        _whitePointComboBox->setCurrentIndex(previous);
        emit sgUpdateWhitePointValues();
        return;
    }
    if (result == 1) {
        emit sgUpdateWhitePointValues();
        return;
    }
    // The default source has no earlier entry to return to, as its type is already set. Without a
    // measurement a failure is the normal state, so the message appears just when the chart has
    // one.
    if (index == 0) {
        TestChartInfo* chart = workflowChart(_model);
        if (chart && chart->hasAnyMeasurement())
            showInformation(tr("Unable to extract the white point"));
        emit sgUpdateWhitePointValues();
        return;
    }
    _whitePointComboBox->setCurrentIndex(previous);
    showInformation(tr("Unable to extract the white point"));
    emit sgUpdateWhitePointValues();
}

// The moved slider's value comes from the signal and the other two are read from their sliders, so
// the stored white is complete after each move. The box is set from code, which emits no
// activated, so no delayed selection follows.
void PrinterProfileSettingsView::on__LSlider_dataChanged(float data)
{
    storeWhitePoint(ZVCT::LabColorValue(
        double(data), double(_ASlider->data()), double(_BSlider->data()), kZVIlluminantD50, kZVObserver2Degree));
    _whitePointComboBox->setCurrentIndex(1);
    _loadWhitePointButton->hide();
}

void PrinterProfileSettingsView::on__ASlider_dataChanged(float data)
{
    storeWhitePoint(ZVCT::LabColorValue(
        double(_LSlider->data()), double(data), double(_BSlider->data()), kZVIlluminantD50, kZVObserver2Degree));
    _whitePointComboBox->setCurrentIndex(1);
    _loadWhitePointButton->hide();
}

void PrinterProfileSettingsView::on__BSlider_dataChanged(float data)
{
    storeWhitePoint(ZVCT::LabColorValue(
        double(_LSlider->data()), double(_ASlider->data()), double(data), kZVIlluminantD50, kZVObserver2Degree));
    _whitePointComboBox->setCurrentIndex(1);
    _loadWhitePointButton->hide();
}

// Runs the current source again, for instance to pick another file. The type comes from the
// settings, not from the box. A cancel leaves the white point as it is, and a failure is reported
// without changing the shown values.
void PrinterProfileSettingsView::on__loadWhitePointButton_clicked()
{
    if (!settings())
        return;
    const int type = settings()->profileWhitePointType();
    if (type == 1) {
        takeCustomWhitePoint();
        emit sgUpdateWhitePointValues();
        return;
    }
    const int result = type >= 0 && type <= 3 ? runWhitePointSource(type) : -1;
    if (result == 0)
        _whitePointComboBox->setCurrentIndex(type);
    else if (result == -1)
        showInformation(tr("Unable to extract the white point"));
    else
        emit sgUpdateWhitePointValues();
}

// The mode is stored before the refresh because, for a white taken from a saved measurement, the
// refresh reads it from the model.
void PrinterProfileSettingsView::onUpdateWhitePointValues(eIlluminationMode mode)
{
    if (_model)
        _model->whitePointIlluminationMode = mode;
    onUpdateWhitePointValues();
}

// Brings the white point section in line with the stored type. The default type hides the detail
// area, the custom type shows sliders, and the others show labels. It also closes a settings push,
// which is why the wait cursor is lifted here.
void PrinterProfileSettingsView::onUpdateWhitePointValues()
{
    if (!_built || !settings())
        return;
    const int type = settings()->profileWhitePointType();
    _whitePointComboBox->setCurrentIndex(type);
    _whitePointWidget->setVisible(type != 0);
    WorkflowSettings::instance()->setWhitePointNodeExpanded(type != 0);
    bool loadShown = false;
    switch (type) {
    case 0: {
        TestChartInfo* chart = workflowChart(_model);
        QList<eIlluminationMode> modes;
        _model->measurementConditions(modes);
        const ZVCT::IlluminationModeList offered(modes.begin(), modes.end());
        _illuminationWidget->setMeasurementConditions(offered);
        // A chart without a chosen condition holds -1. The first one offered is then chosen, so
        // that the look-up below asks for a condition that exists.
        if (chart && chart->selectedMeasurementCondition() == -1 && !offered.isEmpty())
            chart->setSelectedMeasurementCondition(offered.first());
        // With no measurement there is nothing to compute from, so the white stored in the
        // settings is shown instead.
        _useFileWhitePoint = !chart || !chart->hasAnyMeasurement();
        if (chart)
            _illuminationWidget->setMeasurementConditionSelection(
                eIlluminationMode(chart->selectedMeasurementCondition()));
        showDefaultWhitePoint(_useFileWhitePoint);
        break;
    }
    case 1: {
        const ZVCT::LabColorValue& white = settings()->profileWhitePoint();
        _LSlider->setData(float(white.L()));
        _ASlider->setData(float(white.a()));
        _BSlider->setData(float(white.b()));
        _illuminationWidget->hide();
        break;
    }
    case 2:
        writeWhitePointLabels(settings()->profileWhitePoint());
        _illuminationWidget->hide();
        loadShown = true;
        break;
    case 3:
        // The patch is filled by a measurement or a loaded settings file. When it is empty, as
        // when the type was stored earlier but nothing has been read, the labels show dashes.
        if (!_whitePointPatch.measuredColors().isEmpty())
            showWhitePoint(_useFileWhitePoint, _model->whitePointIlluminationMode);
        else
            clearWhitePointValues();
        loadShown = true;
        break;
    default:
        _illuminationWidget->hide();
        break;
    }
    _loadWhitePointButton->setVisible(loadShown);
    // The box gives up 17 pixels, from 232 to 215, while the load button stands beside it.
    _whitePointComboBox->setFixedSize(loadShown ? 215 : 232, 22);
    for (QWidget* slider : { _LSlider, _ASlider, _BSlider })
        slider->setVisible(type == 1);
    for (QWidget* label : { _Llabel, _Alabel, _Blabel })
        label->setVisible(type != 1);
    updatePreviewLayout();
    // The wait cursor of the show event, once.
    if (_showCursorSet) {
        _showCursorSet = false;
        QApplication::restoreOverrideCursor();
    }
}

// Decides whether a default white can be shown. Without a chart, a measurement for the condition
// or a successful correction, the labels get dashes.
void PrinterProfileSettingsView::showDefaultWhitePoint(bool useFileWhitePoint)
{
    TestChartInfo* chart = workflowChart(_model);
    if (!chart) {
        clearWhitePointValues();
        return;
    }
    const QList<ZVCT::Patch> patches = chart->patchListCopy();
    if (isOBCWorkflow()) {
        QList<ZVCT::Patch> corrected;
        // The corrected list serves as a test here. The value shown comes from _whitePointPatch or
        // from the settings, through showWhitePoint().
        if (_model->loadWhitePointFromCurrentMeasurement(patches, corrected))
            showWhitePoint(useFileWhitePoint, eIlluminationM2);
        else
            clearWhitePointValues();
        return;
    }
    const eIlluminationMode mode = eIlluminationMode(chart->selectedMeasurementCondition());
    if (hasMeasurementFor(patches, mode))
        showWhitePoint(useFileWhitePoint, mode);
    else
        clearWhitePointValues();
}

// Shows a white from one of two places: the settings, when it came with a file, or the averaged
// patch. The second way converts the patch again under the current light and adaptation and stores
// the result, so a change of adaptation reaches the settings through this display.
void PrinterProfileSettingsView::showWhitePoint(bool useFileWhitePoint, eIlluminationMode mode)
{
    if (!settings())
        return;
    if (useFileWhitePoint) {
        const ZVCT::LabColorValue& white = settings()->profileWhitePoint();
        // Comparisons fail for a value that is not a number.
        const bool valid = white.L() >= 0 && white.a() >= -120 && white.b() >= -120;
        if (valid) {
            _illuminationWidget->hide();
            writeWhitePointLabels(white);
        } else {
            WorkFlow::showCriticalMessage(QStringLiteral("White point loaded from settings is not valid. \n\nL = %1, a "
                                                         "= %2, b = %3")
                                              .arg(white.L(), 0, 'g', 6)
                                              .arg(white.a(), 0, 'g', 6)
                                              .arg(white.b(), 0, 'g', 6));
            clearWhitePointValues();
        }
        return;
    }
    // An empty patch means that no white has been taken yet, which is no error, so dashes are
    // shown without a message.
    if (_whitePointPatch.measuredColors().isEmpty()) {
        clearWhitePointValues();
        return;
    }
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::LabColorValue white;
    if (_whitePointPatch.measuredColor(mode, measured) && measured
        && measured->convertToCustomLab(
            white, viewingLight(), ChromaticAdaptationType(settings()->chromaticAdaptation()))) {
        storeWhitePoint(white);
        _illuminationWidget->show();
        writeWhitePointLabels(white);
        return;
    }
    WorkFlow::showCriticalMessage(QStringLiteral("Could not compute white point for measurement condition %1.")
                                      .arg(ZVCT::IlluminationModeList { mode }.toString(eIllumStringLong)));
    clearWhitePointValues();
}

void PrinterProfileSettingsView::writeWhitePointLabels(const ZVCT::LabColorValue& white)
{
    _Llabel->setText(whitePointText(white.L()));
    _Alabel->setText(whitePointText(white.a()));
    _Blabel->setText(whitePointText(white.b()));
}

void PrinterProfileSettingsView::clearWhitePointValues()
{
    if (!_built)
        return;
    _illuminationWidget->hide();
    for (QLabel* label : { _Llabel, _Alabel, _Blabel })
        label->setText(QStringLiteral("-"));
}

void PrinterProfileSettingsView::onMeasurementFileLoaded()
{
    // The tests run from left to right: a white chosen by hand or from a file is kept, and the
    // display is refreshed just when the new measurement gave a white.
    if (settings() && settings()->profileWhitePointType() == 0 && computeDefaultWhitePoint() == 1)
        onUpdateWhitePointValues();
}

// ---- files -------------------------------------------------------------------------------------

bool PrinterProfileSettingsView::onLoadInProfileSettingsPage(const QString& path)
{
    // Only the part after the last dot counts, without regard to case: "a.b.SXF" goes to the
    // settings loader, ICC and ICM files to the profile loader. Other files return false without a
    // message.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("sxf"), Qt::CaseInsensitive) == 0)
        return onProfileSettingsDropped(path);
    if (suffix.compare(QLatin1String("icc"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("icm"), Qt::CaseInsensitive) == 0)
        return onIccProfileDropped(path);
    return false;
}

// Loads a settings file in a fixed order: open, ask about the white point, load from the open
// file, offer a copy to the assets, show the white. The file stays open throughout so that the
// copy can be made from the bytes the load read.
bool PrinterProfileSettingsView::onProfileSettingsDropped(const QString& path)
{
    if (!_model)
        return false;
    QString file = rooted(path);
    // One open, before any question: the settings read and the copy in the assets are the same
    // bytes, and what cannot be read is refused at once.
    QFile opened;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    if (!filesave::openPlainFile(opened, file, QIODevice::ReadOnly, status)) {
        const QString refusal = filesave::plainFileRefusal(status, file);
        mainLog()->error(VELQUOR_LOCATION,
            refusal.isEmpty() ? QStringLiteral("Profile Configuration file not found - %1").arg(file) : refusal);
        // Without a specific reason the general failure message is shown by finishSettingsLoad();
        // with one, the reason itself is shown here.
        if (refusal.isEmpty())
            return finishSettingsLoad(false, file);
        PromptService::warning(window(), Customization::getInstance()->applicationName(), refusal);
        return false;
    }
    _useFileWhitePoint = false;
    // The answer does double duty: it is passed to the load as its resetWhitePoint argument, and
    // it stays in the flag to tell the display where to take the white from.
    _useFileWhitePoint = PromptService::instance()->prompt(window(), QMessageBox::Question, tr("White Point"),
                             tr("Would you like to use the white point settings from the file that you selected to "
                                "load?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
    bool ok = false;
    {
        OverrideCursor wait(Qt::WaitCursor);
        ok = _model->loadProfileSettingsFile(opened, file, _useFileWhitePoint);
    }
    // Only what the load took is kept among the assets: the bytes it read.
    QString folder = WorkspaceUtilities::getProfileSettingsFolder(chartColorSpace());
    if (ok && WorkspaceUtilities::offerCopyToAssets(folder, file, filesave::bytesRead(opened)))
        emit sgRebuildAssetView(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
    if (ok && _built && settings()) {
        const ZVCT::LabColorValue& white = settings()->profileWhitePoint();
        // A value that is not a number fails these comparisons, so it is not shown.
        if (white.L() >= 0 && white.L() <= 100 && white.a() >= -120 && white.b() >= -120) {
            _whitePointPatch.clearMeasurements();
            // The stored white becomes the patch's sole measurement, under M2, and the display
            // asks for M2 next. This way both answers to the question find a value.
            _whitePointPatch.addMeasuredColor(eIlluminationM2, new ZVCT::LabColorValue(white));
            showWhitePoint(_useFileWhitePoint, eIlluminationM2);
        }
    }
    return finishSettingsLoad(ok, file, filesave::refusalNoted(opened));
}

bool PrinterProfileSettingsView::onIccProfileDropped(const QString& path)
{
    if (!_model)
        return false;
    // The check warns the user itself.
    if (!KaleonSDKWrapper::instance()->checkProfileModifiable(
            path, WorkflowModel::getCurrentColorSpace(), WorkflowModel::getCurrentWorkflowType()))
        return false;
    const QString file = rooted(path);
    OverrideCursor wait(Qt::WaitCursor);
    return finishSettingsLoad(_model->updateFromProfile(file), file);
}

// Closes both kinds of load. On success the title becomes the file name without its last suffix,
// so "matte.v2.sxf" gives "matte.v2", and the defaults box is unticked because the settings no
// longer come from it. On failure the old title stays and the user is told.
bool PrinterProfileSettingsView::finishSettingsLoad(bool ok, const QString& path, const QString& refusal)
{
    if (ok) {
        _titleString = QFileInfo(path).completeBaseName();
        if (_built) {
            _printerProfileSettingsLabel->setText(_titleString);
            _defaultSeparationsCheckBox->setChecked(false);
        }
        _defaultSeparationsApplied = false;
        return true;
    }
    PromptService::warning(window(), Customization::getInstance()->applicationName(),
        refusal.isEmpty() ? tr("Failed to load %1 Profile Settings file.").arg(path) : refusal);
    return false;
}

void PrinterProfileSettingsView::onImportButtonPressed(eWorkflowStep step)
{
    if (step != kProfileSettingsStep)
        return;
    const QString file = FileChoiceService::getOpenFileName(this, tr("Select Profile Settings"),
        WorkspaceUtilities::getProfileSettingsFolder(chartColorSpace()), tr("Profile Settings (*.sxf )"));
    if (!file.isEmpty())
        onProfileSettingsDropped(file);
}

// Proposes the shown title as the file name: "Matte" gives "Matte.sxf", and an empty title gives a
// default name. A cancelled choice or a failed save ends here without changing the headline or the
// asset view.
void PrinterProfileSettingsView::onSaveButtonPressed(eWorkflowStep step)
{
    if (step != kProfileSettingsStep || !_model)
        return;
    const QString shown = shownTitle();
    const QString proposed = (shown.isEmpty() ? tr("My profile settings") : shown) + QStringLiteral(".sxf");
    const QString file = FileChoiceService::getSaveFileName(this, tr("Save profile settings"),
        WorkspaceUtilities::getProfileSettingsFolder(chartColorSpace()) + proposed,
        tr("Profile setting files (*.sxf)"));
    if (file.isEmpty() || !_model->saveProfileSettingsFile(file))
        return;
    // The headline names the file until the settings are shown again.
    if (_built)
        _printerProfileSettingsLabel->setText(QFileInfo(file).completeBaseName());
    emit sgRebuildAssetView(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
}

void PrinterProfileSettingsView::onSetProfileSettingsTitleString(const QString& title)
{
    // The label is not touched; it takes the new title with the next settings push.
    // showDefaultTitle() updates both at once.
    _titleString = title;
}

void PrinterProfileSettingsView::showDefaultTitle()
{
    _titleString = tr("Default Settings");
    if (_built)
        _printerProfileSettingsLabel->setText(_titleString);
}

// ---- preview -----------------------------------------------------------------------------------

void PrinterProfileSettingsView::fillPreviewImageList()
{
    _cbPreviewImages->clear();
    const QStringList files = WorkspaceUtilities::getPreviewImageFiles();
    if (!files.isEmpty()) {
        _cbPreviewImages->addItems(files);
        // Qt limits the position to the number of entries, so for a list of up to 100 files the
        // separator lands after the last one. "Custom..." follows it and is the last entry, which
        // the other methods find as count() - 1.
        _cbPreviewImages->insertSeparator(100);
    }
    _cbPreviewImages->addItem(tr("Custom..."));
}

// Restores the picture of the last session. A stored path that is empty or no longer exists is
// replaced by the first standard picture.
void PrinterProfileSettingsView::setupPreviewImage()
{
    fillPreviewImageList();
    _imageStackedWidget->setCurrentWidget(_standardImagePage);
    WorkflowSettings* store = WorkflowSettings::instance();
    const bool custom = store->lastPrintPreviewImageTypeCustom();
    QString path = custom ? store->lastPrintPreviewCustomImageName() : store->lastPrintPreviewStandardImageName();
    int index = 0;
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        if (custom)
            index = _cbPreviewImages->count() - 1;
        else
            index = std::max(
                0, _cbPreviewImages->findText(QFileInfo(path).fileName(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else {
        path = WorkspaceUtilities::getPreviewImagesFolder() + QLatin1Char('/') + _cbPreviewImages->itemText(0);
        index = 0;
    }
    _cbPreviewImages->setCurrentIndex(index);
    _loadResetBtnWidget->setVisible(custom);
    if (_model->loadPreviewImage(path)) {
        rememberPreviewImage(custom, path);
        onRefreshPreviewImage();
    } else {
        // With no picture to show, the load page is opened. The empty custom name makes a later
        // pick of the custom entry lead to that page as well.
        _imageStackedWidget->setCurrentWidget(_customImagePage);
        _loadResetBtnWidget->show();
        rememberPreviewImage(true, QString());
    }
}

// Stores the picture under the custom or the standard key, so the other one keeps its value. It
// also sets the three foldable sections to their stored state, which is how they are restored when
// the page is built.
void PrinterProfileSettingsView::rememberPreviewImage(bool custom, const QString& path)
{
    WorkflowSettings* store = WorkflowSettings::instance();
    store->setLastPrintPreviewImageTypeCustom(custom);
    if (custom)
        store->setLastPrintPreviewCustomImageName(path);
    else
        store->setLastPrintPreviewStandardImageName(path);
    const bool perceptual = store->perceptualNodeExpanded();
    _perceptualRenderingButton->setChecked(perceptual);
    _perceptualRenderingWidget->setVisible(perceptual);
    const bool tables = store->tablesNodeExpanded();
    _tablesButton->setChecked(tables);
    _tablesWidget->setVisible(tables);
    const bool advanced = store->advancedNodeExpanded();
    _advancedSettingsButton->setChecked(advanced);
    _advancedSettingsWidget->setVisible(advanced);
}

void PrinterProfileSettingsView::setChannelButtonsEnabled(bool enabled)
{
    for (QWidget* w : { _combinedButton, _cyanButton, _magentaButton, _yellowButton, _blackButton })
        w->setEnabled(enabled);
}

void PrinterProfileSettingsView::on__cbPreviewImages_activated(int index)
{
    const bool custom = index == _cbPreviewImages->count() - 1;
    _loadResetBtnWidget->setVisible(custom);
    const QString stored = WorkflowSettings::instance()->lastPrintPreviewCustomImageName();
    // The custom entry was picked but no picture was loaded before: the load page is shown, and
    // the channel buttons are off because there is nothing for them to switch.
    if (custom && stored.isEmpty()) {
        _imageStackedWidget->setCurrentWidget(_customImagePage);
        btnResetImage->setEnabled(false);
        setChannelButtonsEnabled(false);
        return;
    }
    _imageStackedWidget->setCurrentWidget(_standardImagePage);
    setChannelButtonsEnabled(true);
    btnResetImage->setEnabled(true);
    const QString path = custom
        ? stored
        : WorkspaceUtilities::getPreviewImagesFolder() + QLatin1Char('/') + _cbPreviewImages->itemText(index);
    if (_model->loadPreviewImage(path)) {
        rememberPreviewImage(custom, path);
        onRefreshPreviewImage();
    } else {
        PromptService::instance()->prompt(window(), QMessageBox::Critical, tr("Loading image"),
            previewLoadFailure(path), QMessageBox::Ok, QMessageBox::Ok);
    }
}

void PrinterProfileSettingsView::on_btnLoadImage_clicked()
{
    updateImage(
        FileChoiceService::getOpenFileName(this, tr("Select Image"), QDir::homePath(), tr("Images (*.tif *.tiff)")));
}

void PrinterProfileSettingsView::updateImage(const QString& fileName)
{
    // Tests for a null name, as a cancelled file choice in Qt gives, not for an empty one.
    if (fileName.isNull() || !_built)
        return;
    // A file named as a TIFF that holds something else says so before any reader sees it.
    QString why;
    if (pictureformat::formatOf(fileName, &why).isEmpty()) {
        PromptService::instance()->prompt(
            window(), QMessageBox::Critical, tr("Loading image"), why, QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    OverrideCursor wait(Qt::WaitCursor);
    if (_model->loadPreviewImage(fileName)) {
        btnResetImage->setEnabled(true);
        setChannelButtonsEnabled(true);
        rememberPreviewImage(true, fileName);
        onRefreshPreviewImage();
        _imageStackedWidget->setCurrentWidget(_standardImagePage);
        return;
    }
    // The wait cursor has to go before the message opens; otherwise it would stay over the dialog
    // until the function ends. The picture remembered in the workflow settings is not changed by a
    // failed load.
    wait.release();
    PromptService::instance()->prompt(window(), QMessageBox::Critical, tr("Loading image"),
        previewLoadFailure(fileName), QMessageBox::Ok, QMessageBox::Ok);
}

// Forgets the custom picture. With the custom mark and the name cleared, the next start goes by
// the standard picture, and the custom entry leads to the load page again.
void PrinterProfileSettingsView::on_btnResetImage_clicked()
{
    _imageStackedWidget->setCurrentWidget(_customImagePage);
    setChannelButtonsEnabled(false);
    btnResetImage->setEnabled(false);
    WorkflowSettings::instance()->setLastPrintPreviewImageTypeCustom(false);
    WorkflowSettings::instance()->setLastPrintPreviewCustomImageName(QString());
}

// Accepts whatever is dragged in; what it is gets examined in dropEvent().
void PrinterProfileSettingsView::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void PrinterProfileSettingsView::dropEvent(QDropEvent* event)
{
    // A drop counts just while the load page is open and when it carries at least one URL. The
    // mime data is tested for null before it is used. Other drops are ignored without a message.
    if (!_built || _imageStackedWidget->currentWidget() != _customImagePage || !event->mimeData()
        || !event->mimeData()->hasUrls() || event->mimeData()->urls().isEmpty())
        return;
    const QString path = PathUtilities::droppedFilePath(event);
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("tif"), Qt::CaseInsensitive) != 0
        && suffix.compare(QLatin1String("tiff"), Qt::CaseInsensitive) != 0) {
        PromptService::instance()->prompt(window(), QMessageBox::Critical, tr("Loading image"),
            tr("There was an error loading the specified image. Only tiff images are supported."), QMessageBox::Ok,
            QMessageBox::Ok);
        return;
    }
    if (!path.isEmpty())
        updateImage(path);
}

// Switching channels makes two toggled calls, one for the button that goes off and one for the
// button that comes on. Leaving at the first means that the preview is computed once.
void PrinterProfileSettingsView::showPreviewChannel(int channel, bool checked)
{
    if (!checked)
        return;
    _previewChannel = channel;
    onRefreshPreviewImage();
}

void PrinterProfileSettingsView::on__combinedButton_toggled(bool checked)
{
    showPreviewChannel(0, checked);
}

void PrinterProfileSettingsView::on__cyanButton_toggled(bool checked)
{
    showPreviewChannel(1, checked);
}

void PrinterProfileSettingsView::on__magentaButton_toggled(bool checked)
{
    showPreviewChannel(2, checked);
}

void PrinterProfileSettingsView::on__yellowButton_toggled(bool checked)
{
    showPreviewChannel(3, checked);
}

void PrinterProfileSettingsView::on__blackButton_toggled(bool checked)
{
    showPreviewChannel(4, checked);
}

// Draws the preview for the chosen channel, in CMYK only, so the many callers of refresh() need
// not test the colour space. The pixmap is kept at the size the model delivers, and
// updatePreviewLayout() scales it for display.
void PrinterProfileSettingsView::onRefreshPreviewImage()
{
    if (!_built || currentColorSpace() != 1)
        return;
    OverrideCursor wait(Qt::WaitCursor);
    // The model receives the image by reference and starts from this small transparent picture.
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    _model->refreshPreviewImage(image, _previewChannel);
    delete _previewPixmap;
    _previewPixmap = new QPixmap(QPixmap::fromImage(image));
    updatePreviewLayout();
    repaint();
}

// Unlike applyExtraInkSwatches(), this takes all five colours from the model, black included as
// ink 0, so label and button n stand for ink n with no shift.
void PrinterProfileSettingsView::updateInkSwatches()
{
    QPushButton* const buttons[] = { _cmyk0Button, _cmyk1Button, _cmyk2Button, _cmyk3Button, _cmyk4Button };
    QLabel* const labels[] = { _KLabel, _5Label, _6Label, _7Label, _8Label };
    for (int n = 0; n <= 4; ++n) {
        const QColor colour = inkColour(_model->plusNColor(n));
        buttons[n]->setIcon(filledIcon(colour));
        labels[n]->setStyleSheet(swatchStyle(colour));
        if (n == 0)
            _inkCurveImageLabel->setStyleSheet(swatchStyle(colour));
    }
}

// Brings the page up to date each time it is shown: the settings push first, then the curve, the
// ink colours and the section states. The curve and the colours come after the push because the
// push may switch the shown ink back to black.
void PrinterProfileSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!_built || !settings())
        return;
    // Lifted by the white point refresh at the end of the settings push.
    if (!_showCursorSet) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        _showCursorSet = true;
    }
    emit _model->sgProfileSettingsUpdated(*settings());
    // The push runs to its end inside the emit, and normally onUpdateWhitePointValues() has
    // lowered the flag by now. If the push returned early, the cursor is taken down here instead.
    if (_showCursorSet) {
        _showCursorSet = false;
        QApplication::restoreOverrideCursor();
    }
    // Asked for explicitly, because the check below emits nothing when the black button is already
    // checked.
    if (currentColorSpace() > 0)
        _model->updateBlackCurve(0);
    _cmyk0Button->setChecked(true);
    updateInkSwatches();
    _separationSettingsButton->setChecked(true);
    // RGB has no separations: its section stays hidden.
    _separationSettingsWidget->setVisible(currentColorSpace() > 0);
    // CMYK opens on the preview with the composite channel, as onColorSpaceChanged() also does for
    // the page.
    if (currentColorSpace() == 1) {
        _previewButton->setChecked(true);
        _combinedButton->setChecked(true);
    }
    _separationSettingsButton->setFocus(Qt::OtherFocusReason);
}
