/*
 * Puts a form in front of one reader, which holds the chart and the field choices and does the
 * reading and writing. The form's slots write straight into the reader's info, so the choice needs
 * no copy step before the file is written. Saving first sets the fields from what the chart can
 * give, shows the form only when something can be left out, then writes. Loading shows at most the
 * condition chooser.
 */
#include "TabDelimitedFileDialog.h"

#include <QApplication>

#include "PromptService.h"
#include "SelectMeasurementConditionDialog.h"
#include "ui_TabDelimitedFileForm.h"

TabDelimitedFileDialog::TabDelimitedFileDialog(TestChartInfo* chart, const TabDelimitedInfo& info, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TabDelimitedFileForm>())
    , m_reader(chart, info)
{
    m_ui->setupUi(this);
    // Setting the index in code does not fire activated, so the info keeps the value it was given.
    m_ui->_inkColorSpaceComboBox->setCurrentIndex(m_reader.info().inkColorSpace);
}

TabDelimitedFileDialog::~TabDelimitedFileDialog() = default;

void TabDelimitedFileDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    releaseOverrideCursor();
}

void TabDelimitedFileDialog::releaseOverrideCursor()
{
    // saveFile and the showEvent that follows both come here; the flag makes them lift one cursor
    // level between them, not two. It stays clear while there is no override cursor.
    if (m_cursorReleased || !QApplication::overrideCursor())
        return;
    QApplication::restoreOverrideCursor();
    m_cursorReleased = true;
}

bool TabDelimitedFileDialog::canExportInkColors() const
{
    return m_reader.canExportInkColors();
}

bool TabDelimitedFileDialog::canExportLab() const
{
    return m_reader.canExportLab();
}

bool TabDelimitedFileDialog::canExportSpectrum() const
{
    return m_reader.canExportSpectrum();
}

bool TabDelimitedFileDialog::saveFile(const QString& path)
{
    // The device columns follow the chart, not the user.
    m_reader.info().inkColors = canExportInkColors();
    // setChecked may fire stateChanged; the slot then stores the value the info already has.
    m_ui->_inkColorsCheckBox->setChecked(m_reader.info().inkColors);
    m_ui->_inkColorsCheckBox->setEnabled(false);
    m_ui->_inkColorSpaceComboBox->setEnabled(false);

    m_reader.info().lab = canExportLab();
    m_ui->_LabCheckBox->setChecked(m_reader.info().lab);
    m_ui->_LabCheckBox->setEnabled(m_reader.info().lab);
    m_ui->_LabLabel->setEnabled(m_reader.info().lab);

    m_reader.info().spectrum = canExportSpectrum();
    m_ui->_spectrumCheckBox->setChecked(m_reader.info().spectrum);
    m_ui->_spectrumCheckBox->setEnabled(m_reader.info().spectrum);
    m_ui->_spectrumLabel->setEnabled(m_reader.info().spectrum);

    // A chart with device values alone, or with measured values alone, has nothing to choose and
    // is written without a question.
    if (m_reader.info().inkColors && (m_reader.info().lab || m_reader.info().spectrum)) {
        releaseOverrideCursor();
        if (PromptService::run(*this) != QDialog::Accepted)
            return true;
    }

    return m_reader.writeFile(path);
}

bool TabDelimitedFileDialog::writeTabDelimitedData(QTextStream& stream)
{
    return m_reader.writeTabDelimitedData(stream);
}

bool TabDelimitedFileDialog::hasAtMostOneLine(QTextStream& stream)
{
    return TabDelimitedFileReader::hasAtMostOneLine(stream);
}

QString TabDelimitedFileDialog::convertLineEnds(const QString& path)
{
    return TabDelimitedFileReader::convertLineEnds(path);
}

bool TabDelimitedFileDialog::parseRow(const QStringList& values)
{
    return m_reader.parseRow(values);
}

namespace {

TabDelimitedFileReader::ConditionQuestion conditionQuestion(bool askMeasurementCondition)
{
    // Left empty, the function means no question: the reader tests it and keeps the chart's
    // selected condition.
    TabDelimitedFileReader::ConditionQuestion question;
    if (askMeasurementCondition) {
        question = [] {
            SelectMeasurementConditionDialog chooser;
            PromptService::run(chooser); // Escape also gives the chooser's current choice
            return chooser.measurementCondition();
        };
    }
    return question;
}

} // namespace

int TabDelimitedFileDialog::loadFile(const QString& path, TestChartInfo& reference, bool askMeasurementCondition)
{
    return m_reader.loadFile(path, reference, conditionQuestion(askMeasurementCondition));
}

int TabDelimitedFileDialog::loadFile(
    QFile& file, const QString& path, TestChartInfo& reference, bool askMeasurementCondition)
{
    return m_reader.loadFile(file, path, reference, conditionQuestion(askMeasurementCondition));
}

void TabDelimitedFileDialog::on__inkColorsCheckBox_stateChanged(int state)
{
    m_reader.info().inkColors = state == Qt::Checked;
}

void TabDelimitedFileDialog::on__LabCheckBox_stateChanged(int state)
{
    m_reader.info().lab = state == Qt::Checked;
}

void TabDelimitedFileDialog::on__spectrumCheckBox_stateChanged(int state)
{
    m_reader.info().spectrum = state == Qt::Checked;
}

void TabDelimitedFileDialog::on__inkColorSpaceComboBox_activated(int index)
{
    // The index is also the number the reader counts with: index 1 stands for 1 + 3 = 4 device
    // values.
    m_reader.info().inkColorSpace = index;
}
