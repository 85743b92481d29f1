// Writes a chart's patches as tab-delimited text and reads them back (TabDelimitedFileReader does
// the work). Before writing, the dialog lets the user leave out the measured fields; before
// reading, it asks for the measurement condition when told to.
#ifndef VELQUOR_TABDELIMITEDFILEDIALOG_H
#define VELQUOR_TABDELIMITEDFILEDIALOG_H

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

#include "TabDelimitedFileReader.h"
#include "TabDelimitedInfo.h"

class QTextStream;
class TestChartInfo;

namespace Ui {
class TabDelimitedFileForm;
}

class TabDelimitedFileDialog : public QDialog {
    Q_OBJECT
public:
    // Results of loadFile.
    static constexpr int kLoaded = TabDelimitedFileReader::kLoaded;
    static constexpr int kNotLoaded = TabDelimitedFileReader::kNotLoaded;

    // The chart is not taken over; the info is copied.
    TabDelimitedFileDialog(TestChartInfo* chart, const TabDelimitedInfo& info, QWidget* parent = nullptr);
    ~TabDelimitedFileDialog() override;

    // Asks for the fields when there is a choice. True when written or when the user cancelled;
    // false when writing failed, and then an existing file is left as it was.
    bool saveFile(const QString& path);
    // The file's rows in place of the chart's patches; the reference chart's colour space says how many
    // device values start a row. kLoaded, or kNotLoaded with the chart unchanged.
    int loadFile(const QString& path, TestChartInfo& reference, bool askMeasurementCondition);
    // The same of file, opened on path through the plain-file door: the path is not opened again.
    int loadFile(QFile& file, const QString& path, TestChartInfo& reference, bool askMeasurementCondition);
    // The sentence for the user when the last loadFile refused a file beyond the reader's bounds.
    const QString& refusal() const { return m_reader.refusal(); }

    bool writeTabDelimitedData(QTextStream& stream);
    bool canExportInkColors() const;
    bool canExportLab() const;
    bool canExportSpectrum() const;
    // Reads the stream from its current position.
    static bool hasAtMostOneLine(QTextStream& stream);
    // A copy of the file with each run of carriage returns made one line feed, in this run's private
    // temporary folder; empty on failure. The file itself is never touched.
    static QString convertLineEnds(const QString& path);
    // One patch from the values of a line, appended to the chart's patch list; false when the
    // device values cannot form a colour.
    bool parseRow(const QStringList& values);

    const TabDelimitedInfo& info() const { return m_reader.info(); }

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on__inkColorsCheckBox_stateChanged(int state);
    void on__LabCheckBox_stateChanged(int state);
    void on__spectrumCheckBox_stateChanged(int state);
    void on__inkColorSpaceComboBox_activated(int index);

private:
    // Lifts the callers' wait cursor once, so it does not stay over the dialog.
    void releaseOverrideCursor();

    std::unique_ptr<Ui::TabDelimitedFileForm> m_ui;
    TabDelimitedFileReader m_reader;
    bool m_cursorReleased = false;
};

#endif
