// The two small widgets every page of printed-chart measurements embeds: the illumination
// condition of a set of measurements (a choice when there are several), and the instrument
// calibration standard with a mismatch note against the reference.
#ifndef VELQUOR_CONDITIONWIDGETS_H
#define VELQUOR_CONDITIONWIDGETS_H

#include <QMap>
#include <QString>
#include <QWidget>

#include <memory>

#include "CalibrationStandardTables.h"
#include "IlluminationModeList.h"

class TestChartInfo;

namespace Ui {
class IlluminationConditionWidget;
class MeasurementConditionWidget;
} // namespace Ui

class IlluminationConditionWidget : public QWidget {
    Q_OBJECT
public:
    explicit IlluminationConditionWidget(QWidget* parent = nullptr);
    ~IlluminationConditionWidget() override;

    // The offered conditions in display order; the selection stays.
    void setMeasurementConditions(const ZVCT::IlluminationModeList& modes);
    const ZVCT::IlluminationModeList& measurementConditions() const { return m_modes; }
    int selectedCondition() const { return m_selected; }
    // "?" alone, whatever is stored.
    void showUnknownCondition();
    // Before any reading: the conditions the instrument is about to measure in, as text (one by its
    // long name, several by their short names; "?" for none), with nothing to choose or warn of.
    void showConditionsToMeasure(const ZVCT::IlluminationModeList& modes);

    Ui::IlluminationConditionWidget& form() { return *m_ui; }

public slots:
    // No signal: only the user's choice is announced.
    void setMeasurementConditionSelection(eIlluminationMode mode);
    void setWarning(const QString& message, const QString& labelA, const QString& valueA, const QString& labelB,
        const QString& valueB);
    void clearWarning();
    void onUpdateWidget();
    void on__dualConditionCbx_activated(int index);

signals:
    void sgActiveIllumination(eIlluminationMode mode);

private:
    std::unique_ptr<Ui::IlluminationConditionWidget> m_ui;
    QString m_warning;
    QString m_labelA;
    QString m_valueA;
    QString m_labelB;
    QString m_valueB;
    ZVCT::IlluminationModeList m_modes;
    int m_selected = -1;
    QMap<int, QString> m_names;
};

class MeasurementConditionWidget : public QWidget {
    Q_OBJECT
public:
    explicit MeasurementConditionWidget(QWidget* parent = nullptr);
    ~MeasurementConditionWidget() override;

    // The chart's standards and whether it holds measured patches.
    void setTestChartInfo(const TestChartInfo& chart);
    void setMeasurementCalibration(eDeviceCalibrationStandard standard);
    void setReferenceCalibration(eDeviceCalibrationStandard standard);
    void setMismatchCheckEnabled(bool enabled) { m_mismatchCheck = enabled; }
    // 0 always shows the measurement's standard, 1 the reference's; other values keep the choice.
    void setDisplayedCalibration(int which);
    void resetDisplay();

    Ui::MeasurementConditionWidget& form() { return *m_ui; }

public slots:
    void onUpdateWidget();

private:
    QString longName(int standard) const;
    void showStandard(int given);

    std::unique_ptr<Ui::MeasurementConditionWidget> m_ui;
    int m_measurement = -1;
    int m_reference = -1;
    bool m_hasData = false;
    bool m_mismatchCheck = true;
    QString m_measurementRole;
    QString m_referenceRole;
    bool m_fixedDisplay = false;
    bool m_showMeasurement = false;
};

#endif
