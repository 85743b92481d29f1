// The model of the flare page: readings of a black screen, five of which go with the ambient
// illuminance to the engine's display-profile object and into the run's measurement record.
#ifndef VELQUOR_DISPLAYFLAREPAGEMODEL_H
#define VELQUOR_DISPLAYFLAREPAGEMODEL_H

#include <QObject>
#include <QVector>

class DisplayMeasurementInfo;
class DisplayProfileOptionsInfo;

namespace ZVCT {
class MeasuredColorValue;
}

class DisplayFlarePageModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kReadings = 5;

    // Neither record is owned.
    DisplayFlarePageModel(DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement);
    // Deletes the readings the model still holds.
    ~DisplayFlarePageModel() override;

    // The engine object the readings go to (not owned); without one they only reach the record.

    // Starts a new measurement; the readings handed to the record stay valid.
    void reset();
    // Keeps a copy of the reading; true while another reading is wanted. The reading after the fifth
    // closes the measurement and is not kept.
    bool processFlareMeasurement(const ZVCT::MeasuredColorValue& reading);

    int count() const { return m_count; }
    const QVector<ZVCT::MeasuredColorValue*>& readings() const { return m_readings; }

signals:
    void sgFlareMeasurementCompleted(bool success);
    void sgMeasureInProgress(int done, int wanted);

private:
    DisplayProfileOptionsInfo* m_options = nullptr;
    DisplayMeasurementInfo* m_measurement = nullptr;
    QVector<ZVCT::MeasuredColorValue*> m_readings;
    // Every reading this model made, deleted with it: the record shares them.
    QVector<ZVCT::MeasuredColorValue*> m_owned;
    int m_count = 0;
};

#endif
