// The monitor controller of one display: the route through which the program drives the
// monitor's own calibration. A hidden widget for now; it moves onto the device-view base with
// the display measurement pages.
#ifndef VELQUOR_BASEDISPLAYCONTROLLER_H
#define VELQUOR_BASEDISPLAYCONTROLLER_H

#include <QString>
#include <QVector>
#include <QWidget>

#include <vector>

class DisplayProfileOptionsInfo;
struct _ZVColor;

class BaseDisplayController : public QWidget {
    Q_OBJECT
public:
    // The options stay their owner's.
    explicit BaseDisplayController(DisplayProfileOptionsInfo* options, QWidget* parent = nullptr);
    ~BaseDisplayController() override;

    DisplayProfileOptionsInfo* options() const { return m_options; }

    // Whether the controller can calibrate its display.
    virtual bool attach() = 0;
    // The end arrives as sgFinished.
    virtual void startCalibration() = 0;
    // Selects and opens the display of the options; the code says why it failed.
    virtual bool setCurrentDisplay(int& connectionCode);
    virtual bool closeCurrentDisplay();
    virtual bool firmwareVersion(int& major, int& minor);
    virtual bool scan(const QString& manufacturerId, std::vector<unsigned short>& connectionIndexes);
    virtual bool setCurrentDisplayDirect(const QString& manufacturerId, int connectionIndex);
    // Whether the controller keeps the monitor's calibration beside a profile (base: no).
    virtual bool isSaveCalibrationSupported() const;
    // Stores the monitor's present calibration for the profile (base: nothing to store, true).
    virtual bool saveCalibration(const QString& profilePath);
    // The folder of stored calibrations (base: true).
    virtual bool setCalibrationPath(const QString& folder);
    // The monitor's uniformity compensation from the primaries and the white of every grid cell
    // (engine colour handles, row-major); the base has no compensation and answers false.
    virtual bool setUniformityPrimaryMeasurements(
        const QVector<_ZVColor*>& targets, const QVector<_ZVColor*>& measurements);
    virtual bool setUniformityGridMeasurements(
        int rows, int columns, const QVector<_ZVColor*>& targets, const QVector<_ZVColor*>& measurements);
    virtual bool applyUniformityCorrection();

signals:
    void sgFinished(bool success, int statusCode);

private:
    DisplayProfileOptionsInfo* m_options = nullptr;
};

#endif
