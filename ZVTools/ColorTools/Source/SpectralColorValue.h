#pragma once

#include "CalibrationStandardTables.h"
#include "ColorValue.h"
#include "OptionTables.h"

class LightingInfo;

namespace ZVCT {
class DensityColorValue;
class LabColorValue;
class XYZColorValue;

// Wavelengths of spectral samples in nm: count samples from first, interval apart.
struct SpectralRange {
    SpectralRange(int count, double first, double interval);

    // A whole number, kept as a double.
    double count;
    double first;
    double interval;
    // (count - 1) x interval + first.
    double last;
};

// A colour as spectral samples, lowest wavelength first, normally on the 0..1 scale. Unless set
// otherwise the samples are 36 from 380 to 730 nm every 10 nm. Every checked path keeps the
// number of samples equal to the range's count (or holds no samples).
class SpectralColorValue : public ColorValue {
public:
    using ColorValue::checkColorSpace;
    using ColorValue::coordinates;
    using ColorValue::setCoordinates;
    using ColorValue::setDisplayRGB;

    // No samples, the default range and no calibration standard (Unknown).
    SpectralColorValue();
    // Samples in percent are scaled to 0..1; a refused vector leaves the value without samples.
    SpectralColorValue(const QVector<double>& samples, eDeviceCalibrationStandard standard);
    SpectralColorValue(const QVector<double>& samples, const SpectralRange& range, eDeviceCalibrationStandard standard);
    SpectralColorValue(const SpectralColorValue& other);

    SpectralColorValue& operator=(const SpectralColorValue& other);
    // Samples, range and calibration standard ZVGA from a spectral colour; any other colour is
    // logged and leaves the value unchanged.
    SpectralColorValue& operator=(_ZVColor* colour);
    // Range and samples of a device measurement, stored as delivered; the standard stays.
    // A refused spectrum leaves the value unchanged. Throws ZevrinDevice::DeviceException.
    SpectralColorValue& operator=(const ZevrinDevice::MeasurementRep& rep) override;
    void assignMeasured(const ZevrinDevice::MeasurementRep& rep, const QVector<double>& values) override;

    // Copies range, calibration standard and display method only.
    void copy(const SpectralColorValue& other);
    // Range and calibration standard of a spectral colour; the samples are not taken.
    void init(_ZVColor* colour);

    const SpectralRange& spectralRange() const { return m_range; }
    eDeviceCalibrationStandard calibrationStandard() const { return m_calibrationStandard; }

    // Scales samples given in percent (largest above 2.0) to 0..1 and stores them when their
    // count fits the range.
    bool normalizeCoordinates(const QVector<double>& samples);
    // The standard is set only when the samples are taken.
    bool setCoordinates(const QVector<double>& samples, eDeviceCalibrationStandard standard);
    // A refused vector leaves range, samples and standard as they were.
    bool setCoordinates(
        const QVector<double>& samples, const SpectralRange& range, eDeviceCalibrationStandard standard);
    // Appends the samples fitted to range by position, without resampling; samples outside the
    // value's wavelengths repeat the first or last sample. The samples must span 400 to 700 nm.
    bool coordinates(const SpectralRange& range, QVector<double>& out) const;

    // Converts the samples through the calibration-standard library; a refused or failed
    // conversion leaves samples and standard unchanged.
    bool convertCalibration(eDeviceCalibrationStandard target);
    // out becomes this colour on range under target; out may be this value.
    bool convertTo(SpectralColorValue& out, const SpectralRange& range, eDeviceCalibrationStandard target) const;

    // Lab for a standard illuminant and observer, labelled with both.
    bool convertTo(LabColorValue& lab, ZVIlluminantType illuminant, ZVObserverType observer) const;
    // Seen under the lighting's illuminant and adapted to D50 by the chosen method; the samples
    // are fitted to 36 from 380 nm every 10 nm first.
    bool convertTo(LabColorValue& lab, const LightingInfo& lighting, ChromaticAdaptationType adaptation) const;
    // ISO density of the density value's own standard (its colour space).
    bool convertTo(DensityColorValue& density) const;
    bool convertTo(XYZColorValue& xyz, ZVMeasurementType measurementType) const;
    // Under D50 and the 2 degree observer.
    bool convertToSrgb(RgbColorValue& out) override;
    // Through the engine's sRGB definition, as the display methods 1 and 2 and the sRGB
    // previews use it.
    bool convertToSRGB(QColor& out);
    // Through Lab D50 and the screen's profile.
    bool convertToDisplayRGB(int screen, QColor& out);
    // Illuminance of an emissive spectrum; 0 after a logged failure.
    double lux();
    // Correlated colour temperature of an emissive spectrum; out is what the engine gave.
    bool colorTemperature(double& out);
    // Lab D50 of a display measurement relative to white, through a 3x3 adaptation matrix given
    // row by row, or none for the engine's Bradford adaptation.
    bool convertToD50(LabColorValue& lab, XYZColorValue& white, QVector<double>& values);

    QString inputProfile() const override;
    // Always false: a spectral value is never shown through a profile transform.
    bool setDisplayRGB(_ZVTransform* transform, RgbColorValue& out) override;
    // Opaque white when the display colour cannot be made.
    bool setDisplayRGB(int screen, QColor& out) override;
    bool checkColorSpace(ZVColorSpace space) const override;
    // Only the count is checked, against the range.
    bool checkCoordinates(const QVector<double>& samples) const override;
    // The engine colour carries the value's wavelengths.
    _ZVColor* zvUpdate() override;

    // 0 through Lab and the screen's profile, 1 or 2 through the engine's sRGB definition. Every
    // construction sets 0; copies carry it.
    int displayRgbMethod = 0;

private:
    // Whether the samples are present and agree with the wavelengths the engine is given.
    bool checkEngineSamples(const QString& caller) const;
    // The samples as 36 from 380 nm every 10 nm, fitted when the value has another range.
    bool samplesFor36(const QString& caller, QVector<double>& out) const;
    // The samples as the engine's 31- or 36-sample layouts take them, else fitted to 36.
    bool samplesForEngineLayout(const QString& caller, QVector<double>& out) const;

    SpectralRange m_range;
    eDeviceCalibrationStandard m_calibrationStandard = eCalibrationStandardUnknown;
};
} // namespace ZVCT
