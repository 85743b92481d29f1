/*
 * Keeps an options record and a form of check boxes, lists and radio buttons in step. The
 * constructor copies the caller's record, first sets the controls to what the chart's first patch
 * can supply, then lays the record over them. Slots are connected by widget name, and those
 * listening to state or index changes also run when code sets a control, so the order of these
 * passes decides what the record ends up holding. A separate path converts each patch's
 * measurement through an ICC profile into a new device target and then updates the chart's colour
 * space.
 */
#include "CGATSOptionsDialog.h"

#include <QButtonGroup>
#include <QFileDialog>

#include "ColorValue.h"
#include "FirstMeasuredValue.h"
#include "IlluminationModeList.h"
#include "LabColorValue.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "OptionNameTables.h"
#include "OverrideCursor.h"
#include "Patch.h"
#include "PathUtilities.h"
#include "PromptService.h"
#include "TestChartInfo.h"
#include "VelquorSettings.h"
#include "ViewingIlluminant.h"
#include "ui_CGATSOptionsForm.h"

namespace {

// A partially checked box counts as not checked.
bool isChecked(int state)
{
    return state == Qt::Checked;
}

// Judges the whole chart by its first patch, so the chart must hold at least one. The value found
// is not used, only whether there is one.
bool firstPatchMeasures(const TestChartInfo& chart, ZVColorSpace space)
{
    ZVCT::MeasuredColorValue* found = nullptr;
    return ZVCT::firstColorValueInSpaces(chart.patches().first(), QVector<ZVColorSpace> { space }, &found);
}

} // namespace

CGATSOptionsDialog::CGATSOptionsDialog(TestChartInfo* chart, const CGATSOptionsInfo& callerOptions, QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::CGATSOptionsForm)
    , chart(chart)
{
    // The record must be filled before setupUi, which connects the slots by name; from then on a
    // change to a control can write into it.
    options = callerOptions;
    m_ui->setupUi(this);
    // Overrides the caller's choice: a record that came in with 0 leaves with 2 when the dialog is
    // accepted.
    options.SelectedCGATSVersion = 2;

    // Radio buttons under one parent exclude each other by default. The groups make each pair
    // independent, so picking a separator cannot clear the scale. The dialog is their parent and
    // deletes them.
    m_scaleGroup = new QButtonGroup(this);
    m_scaleGroup->addButton(m_ui->_zeroToOneRadioButton);
    m_scaleGroup->addButton(m_ui->_zeroToHundredRadioButton);
    m_rangeGroup = new QButtonGroup(this);
    m_rangeGroup->addButton(m_ui->_380To730RadioButton);
    m_rangeGroup->addButton(m_ui->_400To700RadioButton);
    m_separatorGroup = new QButtonGroup(this);
    m_separatorGroup->addButton(m_ui->_periodRadioButton);
    m_separatorGroup->addButton(m_ui->_commaRadioButton);
    m_ui->_zeroToOneRadioButton->setChecked(true);
    m_ui->_380To730RadioButton->setChecked(true);
    m_ui->_periodRadioButton->setChecked(true);

    // Replaces the three default radio choices above with those of the record.
    updateControlsFromOptions();
    fillDensityStandards();
    fillCieIlluminants();
}

// Defined here because unique_ptr needs the complete Ui::CGATSOptionsForm to delete it, and the
// header only declares that type.
CGATSOptionsDialog::~CGATSOptionsDialog() = default;

// Enables and presets the controls by what the first patch measures. Setting a check box runs its
// slot only if the state really changes: then the chart's preset replaces the record's field,
// otherwise the field keeps the caller's value for updateControlsFromOptions to show.
void CGATSOptionsDialog::updateControlsFromChart()
{
    m_ui->_measurementConditionComboBox->clear();
    m_ui->_measurementConditionComboBox->addItem(tr("Save all available data sets"));
    // With no patches there is nothing to judge by, so the other controls stay as the form defines
    // them.
    if (!chart || chart->patches().isEmpty())
        return;

    const ZVCT::Patch& first = chart->patches().first();
    m_ui->_measurementConditionComboBox->addItems(first.mConditionList().toStringList(eIllumStringLong));
    m_ui->_measurementConditionComboBox->setCurrentIndex(0);

    updateColorSpaceLabel();

    // While ink values are written the check box is usable and the generate button hidden.
    // Otherwise the button is offered, and the box stays disabled until target colours have been
    // generated.
    const bool ink = options.WriteInkColorValues;
    m_ui->lblColorSpace->setEnabled(ink);
    m_ui->_inkColorsCheckBox->setEnabled(ink);
    m_ui->_inkColorsCheckBox->setChecked(ink);
    m_ui->_generateTargetColorsButton->setVisible(!ink);

    // A spectrum can stand in for either Lab or XYZ below, but Lab and XYZ do not replace each
    // other: a chart with Lab alone leaves the XYZ and xyY boxes disabled.
    const bool spectrum = firstPatchMeasures(*chart, kZVColorSpaceSpectral);
    const bool lab = firstPatchMeasures(*chart, kZVColorSpaceLab);
    const bool xyz = firstPatchMeasures(*chart, kZVColorSpaceXYZ);

    m_ui->_xyzCheckBox->setChecked(false);
    m_ui->_xyYCheckBox->setChecked(false);
    for (QWidget* widget : { static_cast<QWidget*>(m_ui->_xyzCheckBox), static_cast<QWidget*>(m_ui->_xyzLabel),
             static_cast<QWidget*>(m_ui->_xyYCheckBox), static_cast<QWidget*>(m_ui->_xyYLabel) })
        widget->setEnabled(xyz || spectrum);

    const bool labOrSpectrum = lab || spectrum;
    m_ui->_LabCheckBox->setEnabled(labOrSpectrum);
    m_ui->_LabLabel->setEnabled(labOrSpectrum);
    m_ui->_LabCheckBox->setChecked(labOrSpectrum);
    m_ui->_LchCheckBox->setEnabled(labOrSpectrum);
    m_ui->_LchLabel->setEnabled(labOrSpectrum);
    m_ui->_LchCheckBox->setChecked(false);

    m_ui->_spectrumCheckBox->setChecked(spectrum);
    m_ui->_spectrumCheckBox->setEnabled(spectrum);
    // If the box was on, its slot also clears WriteDensity in the record and the stored density
    // setting.
    m_ui->_densityCheckBox->setChecked(false);
    for (QWidget* widget : { static_cast<QWidget*>(m_ui->_spectrumLabel),
             static_cast<QWidget*>(m_ui->_cbCieIlluminants), static_cast<QWidget*>(m_ui->_label_Illuminant),
             static_cast<QWidget*>(m_ui->_cbCieObservers), static_cast<QWidget*>(m_ui->_label_Observer),
             static_cast<QWidget*>(m_ui->_label_Density), static_cast<QWidget*>(m_ui->_densityCheckBox),
             static_cast<QWidget*>(m_ui->_densityStandardsComboBox), static_cast<QWidget*>(m_ui->_minusPaperCheckBox),
             static_cast<QWidget*>(m_ui->_minusPaperLabel), static_cast<QWidget*>(m_ui->_label_Range),
             static_cast<QWidget*>(m_ui->_380To730RadioButton), static_cast<QWidget*>(m_ui->_400To700RadioButton) })
        widget->setEnabled(spectrum);
    // setChecked does not emit clicked, so the record's range is untouched here and
    // updateControlsFromOptions can still restore it.
    m_ui->_380To730RadioButton->setChecked(true);

    if (!spectrum) {
        // The slots of these two lists listen to activated, which a change from code does not
        // emit. The record's illuminant and observer therefore stay as the caller gave them.
        m_ui->_cbCieIlluminants->setCurrentIndex(0);
        m_ui->_cbCieObservers->setCurrentIndex(0);
    }
}

// Runs the chart pass first and then shows the record as that pass left it, so a box can be
// checked and disabled at once when the caller asked for something the chart lacks.
void CGATSOptionsDialog::updateControlsFromOptions()
{
    // The data-set list is rebuilt below, and its slot overwrites the field on the way.
    const int condition = options.SelectedMeasurementCondition;
    updateControlsFromChart();

    // Maps the condition number to the text searched for in the list. With rows for all sets, M0
    // and M2, condition 2 finds row 2; condition 1 finds nothing and falls back to row 0, which
    // the slot records as -1. A number outside the map, such as 5, ends the same way.
    static const QMap<int, QString> conditionTexts { { 0, QStringLiteral("M0 (UV Included)") },
        { 1, QStringLiteral("M1 (D50)") }, { 2, QStringLiteral("M2 (UV Excluded)") } };
    int selected = 0;
    const auto text = conditionTexts.constFind(condition);
    if (text != conditionTexts.constEnd()) {
        const int found = m_ui->_measurementConditionComboBox->findText(text.value(), Qt::MatchContains);
        if (found >= 0)
            selected = found;
    }
    m_ui->_measurementConditionComboBox->setCurrentIndex(selected);

    m_ui->_idCheckBox->setChecked(options.WriteSampleID);
    m_ui->_nameCheckBox->setChecked(options.WriteSAMPLE_NAME);
    m_ui->_xyzCheckBox->setChecked(options.WriteXYZ);
    m_ui->_xyYCheckBox->setChecked(options.WritexyY);
    m_ui->_inkColorsCheckBox->setChecked(options.WriteInkColorValues);
    m_ui->_LabCheckBox->setChecked(options.WriteLab);
    m_ui->_LchCheckBox->setChecked(options.WriteLch);
    m_ui->_spectrumCheckBox->setChecked(options.WriteSpectrum);
    m_ui->_densityCheckBox->setChecked(options.WriteDensity);
    m_ui->_minusPaperCheckBox->setChecked(options.WriteMinusPaper);
    // The record's flag is the row number, 0 or 1. This list's slot listens to activated, so
    // nothing is written back.
    m_ui->_sampleNameComboBox->setCurrentIndex(options.WriteSAMPLE_NAMELocationCode ? 1 : 0);
    (options.Use0_1Scale ? m_ui->_zeroToOneRadioButton : m_ui->_zeroToHundredRadioButton)->setChecked(true);
    (options.Use380_730Range ? m_ui->_380To730RadioButton : m_ui->_400To700RadioButton)->setChecked(true);
    (options.UsePeriodSeparator ? m_ui->_periodRadioButton : m_ui->_commaRadioButton)->setChecked(true);
}

// Shows the first colour space in the table for which the first patch has a target, or an empty
// text if it has none of them. Without patches the label keeps its present text.
void CGATSOptionsDialog::updateColorSpaceLabel()
{
    if (!chart || chart->patches().isEmpty())
        return;
    static const QVector<QPair<ZVColorSpace, QString>> names { { kZVColorSpaceRGB, QStringLiteral("RGB") },
        { kZVColorSpaceCMYK, QStringLiteral("CMYK") }, { kZVColorSpace5Color, QStringLiteral("5Color") },
        { kZVColorSpace6Color, QStringLiteral("6Color") }, { kZVColorSpace7Color, QStringLiteral("7Color") },
        { kZVColorSpace8Color, QStringLiteral("8Color") } };
    const ZVCT::Patch& first = chart->patches().first();
    for (const auto& name : names) {
        ZVCT::ColorValue* target = nullptr;
        if (first.targetColor(name.first, target)) {
            m_ui->lblColorSpace->setText(name.second);
            return;
        }
    }
    m_ui->lblColorSpace->setText(QString());
}

void CGATSOptionsDialog::fillDensityStandards()
{
    m_ui->_densityStandardsComboBox->clear();
    const QMap<int, QString> names = densityStatusNames();
    m_ui->_densityStandardsComboBox->addItems(names.values());
    const QString stored = VelquorSettings::instance()->selectedDensityType();
    // The map lists its names by ascending key, and the key found is used as the row, so the keys
    // must run from 0 without gaps. An unknown stored name gives 0, the first entry.
    m_ui->_densityStandardsComboBox->setCurrentIndex(qMax(0, names.key(stored, 0)));
}

void CGATSOptionsDialog::fillCieIlluminants()
{
    m_ui->_cbCieIlluminants->clear();
    // The lighting model's illuminant map; the model itself lives in a library above this one.
    const QMap<int, ViewingIlluminant> illuminants = standardViewingIlluminants();
    // The map key travels as item data because rows and keys differ: the third row can carry 7.
    for (auto it = illuminants.constBegin(); it != illuminants.constEnd(); ++it)
        m_ui->_cbCieIlluminants->addItem(it.value().name(), it.key());
}

void CGATSOptionsDialog::extractImageColors()
{
    QFileDialog chooser(this, tr("Select Profile"), colorSyncProfilesFolder(false), tr("Profiles (*.icc *.icm)"));
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::ExistingFile);
    // Cancelling, or accepting without a file, leaves chart and controls alone.
    if (PromptService::run(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    extractImageColorsFrom(chooser.selectedFiles().first());
}

// Checks the profile before touching the chart, then replaces the targets patch by patch. The
// first patch that fails ends the run: patches before it keep their new targets, while the chart's
// colour space and the ink check box are not updated.
void CGATSOptionsDialog::extractImageColorsFrom(const QString& profilePath)
{
    Logger* log = mainLog();
    // The index returned here is the one handed to setColorSpace at the end; -1 means the profile
    // gave no usable colour space.
    const int space = ZVCT::ColorValue::getProfileColorSpace(profilePath);
    OverrideCursor waitCursor(Qt::WaitCursor);
    if (space == -1) {
        log->error(
            VELQUOR_LOCATION, QStringLiteral("CGATSOptionsDialog::extractImageColors(): colorspace is undefined."));
        return;
    }
    if (!chart)
        return;

    for (ZVCT::Patch& patch : chart->patches()) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        ZVCT::LabColorValue lab;
        ZVCT::ColorValue* device = nullptr;
        // The device value is computed completely before the old targets are cleared, so a failing
        // patch keeps the targets it had. The steps depend on each other: the measurement gives
        // Lab, and Lab gives the device value.
        if (!ZVCT::firstColorValueInSpaces(patch, ZVCT::ColorValue::printMeasurementColorSpaces(), &measured)
            || !measured->convertToDefaultLab(lab) || !lab.convertWithProfile(profilePath, device) || !device) {
            log->error(VELQUOR_LOCATION,
                QStringLiteral("Failed to convert LAB values to profile color space. Profiler[ %1 ]").arg(profilePath));
            return;
        }
        // The new device value is the patch's only target; the patch owns it.
        patch.clearTargets();
        patch.addTargetColor(device);
    }

    // The box becomes available but is not checked, so ink values are written only once the user
    // asks for them.
    m_ui->_inkColorsCheckBox->setEnabled(true);
    updateColorSpaceLabel();
    // Reached only when no patch failed, so the chart's space is not changed after a partial run.
    chart->setColorSpace(space);
}

// The name follows Qt's on_object_signal pattern; the doubled underscore comes from the widget's
// own leading one. Renaming the widget or the slot breaks the connection without a compile error.
// The QString parameter picks the text form of the signal. A text naming none of M0, M1 and M2,
// such as the entry for all data sets, gives -1.
void CGATSOptionsDialog::on__measurementConditionComboBox_currentIndexChanged(const QString& text)
{
    if (text.contains(QLatin1String("M0"), Qt::CaseInsensitive))
        options.SelectedMeasurementCondition = 0;
    else if (text.contains(QLatin1String("M1"), Qt::CaseInsensitive))
        options.SelectedMeasurementCondition = 1;
    else if (text.contains(QLatin1String("M2"), Qt::CaseInsensitive))
        options.SelectedMeasurementCondition = 2;
    else
        options.SelectedMeasurementCondition = -1;
}

void CGATSOptionsDialog::on__idCheckBox_stateChanged(int state)
{
    options.WriteSampleID = isChecked(state);
}

void CGATSOptionsDialog::on__nameCheckBox_stateChanged(int state)
{
    options.WriteSAMPLE_NAME = isChecked(state);
}

void CGATSOptionsDialog::on__sampleNameComboBox_activated(int index)
{
    options.WriteSAMPLE_NAMELocationCode = index != 0;
}

void CGATSOptionsDialog::on__xyzCheckBox_stateChanged(int state)
{
    options.WriteXYZ = isChecked(state);
}

void CGATSOptionsDialog::on__xyYCheckBox_stateChanged(int state)
{
    options.WritexyY = isChecked(state);
}

void CGATSOptionsDialog::on__inkColorsCheckBox_stateChanged(int state)
{
    options.WriteInkColorValues = isChecked(state);
}

void CGATSOptionsDialog::on__LabCheckBox_stateChanged(int state)
{
    options.WriteLab = isChecked(state);
}

void CGATSOptionsDialog::on__LchCheckBox_stateChanged(int state)
{
    options.WriteLch = isChecked(state);
}

// Also keeps the wavelength range buttons usable only while a spectrum is to be written.
void CGATSOptionsDialog::on__spectrumCheckBox_stateChanged(int state)
{
    options.WriteSpectrum = isChecked(state);
    m_ui->_380To730RadioButton->setEnabled(options.WriteSpectrum);
    m_ui->_400To700RadioButton->setEnabled(options.WriteSpectrum);
}

// The setting is stored at once, also when the constructor changes the box, and cancelling the
// dialog does not take it back.
void CGATSOptionsDialog::on__densityCheckBox_stateChanged(int state)
{
    options.WriteDensity = isChecked(state);
    VelquorSettings::instance()->setIncludeDensity(options.WriteDensity);
}

void CGATSOptionsDialog::on__densityStandardsComboBox_activated(const QString& densitySelected)
{
    VelquorSettings::instance()->setSelectedDensityType(densitySelected);
}

// Reads the illuminant's key from the item data; the row number itself would name a different
// illuminant.
void CGATSOptionsDialog::on__cbCieIlluminants_activated(int index)
{
    options.cieIlluminant = m_ui->_cbCieIlluminants->itemData(index).toInt();
}

// Row 1 gives 1 and any other row gives 0.
void CGATSOptionsDialog::on__cbCieObservers_activated(int index)
{
    options.cieObserver = index == 1 ? 1 : 0;
}

void CGATSOptionsDialog::on__minusPaperCheckBox_stateChanged(int state)
{
    options.WriteMinusPaper = isChecked(state);
    VelquorSettings::instance()->setMinusPaper(options.WriteMinusPaper);
}

// The radio slots use clicked, which comes from the user or click() but not from setChecked. A
// clicked button in an exclusive pair ends up checked, so this one stores true and its partner
// stores the negation, false.
void CGATSOptionsDialog::on__zeroToOneRadioButton_clicked(bool checked)
{
    options.Use0_1Scale = checked;
}

void CGATSOptionsDialog::on__zeroToHundredRadioButton_clicked(bool checked)
{
    options.Use0_1Scale = !checked;
}

void CGATSOptionsDialog::on__380To730RadioButton_clicked(bool checked)
{
    options.Use380_730Range = checked;
}

void CGATSOptionsDialog::on__400To700RadioButton_clicked(bool checked)
{
    options.Use380_730Range = !checked;
}

void CGATSOptionsDialog::on__periodRadioButton_clicked(bool checked)
{
    options.UsePeriodSeparator = checked;
}

void CGATSOptionsDialog::on__commaRadioButton_clicked(bool checked)
{
    options.UsePeriodSeparator = !checked;
}

void CGATSOptionsDialog::on__generateTargetColorsButton_clicked()
{
    extractImageColors();
}
