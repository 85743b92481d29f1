// The custom CGATS export options: which data set, which fields and which number format a custom
// export writes. It edits its own copy of the caller's options and offers only what the chart's
// measurements can supply; the caller copies options back when the dialog was accepted.
#ifndef VELQUOR_CGATSOPTIONSDIALOG_H
#define VELQUOR_CGATSOPTIONSDIALOG_H

#include <QDialog>

#include <memory>

#include "CGATSOptionsInfo.h"

class QButtonGroup;
class TestChartInfo;

namespace Ui {
class CGATSOptionsForm;
}

class CGATSOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // The chart is not taken over; Generate Target Colors changes its patches and colour space.
    CGATSOptionsDialog(TestChartInfo* chart, const CGATSOptionsInfo& options, QWidget* parent);
    ~CGATSOptionsDialog() override;

    // Asks for an ICC profile and gives every patch a target colour computed through it.
    void extractImageColors();
    // The same with a profile already chosen.
    void extractImageColorsFrom(const QString& profilePath);

    // The edited record, the dialog's result.
    CGATSOptionsInfo options;

private slots:
    void on__measurementConditionComboBox_currentIndexChanged(const QString& text);
    void on__idCheckBox_stateChanged(int state);
    void on__nameCheckBox_stateChanged(int state);
    void on__sampleNameComboBox_activated(int index);
    void on__xyzCheckBox_stateChanged(int state);
    void on__xyYCheckBox_stateChanged(int state);
    void on__inkColorsCheckBox_stateChanged(int state);
    void on__LabCheckBox_stateChanged(int state);
    void on__LchCheckBox_stateChanged(int state);
    void on__spectrumCheckBox_stateChanged(int state);
    void on__densityCheckBox_stateChanged(int state);
    void on__densityStandardsComboBox_activated(const QString& densitySelected);
    void on__cbCieIlluminants_activated(int index);
    void on__cbCieObservers_activated(int index);
    void on__minusPaperCheckBox_stateChanged(int state);
    void on__zeroToOneRadioButton_clicked(bool checked);
    void on__zeroToHundredRadioButton_clicked(bool checked);
    void on__380To730RadioButton_clicked(bool checked);
    void on__400To700RadioButton_clicked(bool checked);
    void on__periodRadioButton_clicked(bool checked);
    void on__commaRadioButton_clicked(bool checked);
    void on__generateTargetColorsButton_clicked();

private:
    void updateControlsFromChart();
    void updateControlsFromOptions();
    void updateColorSpaceLabel();
    void fillDensityStandards();
    void fillCieIlluminants();

    std::unique_ptr<Ui::CGATSOptionsForm> m_ui;
    TestChartInfo* chart;
    QButtonGroup* m_scaleGroup;
    QButtonGroup* m_rangeGroup;
    QButtonGroup* m_separatorGroup;
};

#endif
