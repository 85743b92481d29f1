// The display profiling options as far as their CxF3 storage reads them: whether linear video
// lookup tables stand in for gamma settings, and the build of the engine's display parameters,
// which the display workflow installs.
#ifndef VELQUOR_DISPLAYPROFILEOPTIONSINFO_H
#define VELQUOR_DISPLAYPROFILEOPTIONSINFO_H

#include <functional>

#include <QList>
#include <QString>

#include "Kaleon/KLDisplayProfile.h"

struct DisplayEntry;

class DisplayProfileOptionsInfo {
public:
    DisplayProfileOptionsInfo() = default;
    // A copy starts with the display's serial number and manufacturer id empty; the assignment
    // leaves them as they are (they belong to the display this record describes, not to the
    // option set). A member added to the record is added to the assignment too.
    DisplayProfileOptionsInfo(const DisplayProfileOptionsInfo& other);
    DisplayProfileOptionsInfo& operator=(const DisplayProfileOptionsInfo& other);

    // The kinds that mean "the display as it is".
    static constexpr int kNativeWhitePointType = 4;
    static constexpr int kNativeLuminanceType = 3;
    static constexpr int kNativeDisplayColorSpace = 6;

    // The process-wide options, made on first use and kept for the run.
    static DisplayProfileOptionsInfo* getInstance();
    // For tests: the next getInstance makes a fresh record.
    static void resetInstance();

    // How the target white is given: 0 daylight, 1 custom xy, 2 custom u'v', 3 standard
    // illuminant, 4 native, 5 saved measurement, 6 measurement.
    int whitePointType() const { return m_whitePointType; }
    void setWhitePointType(int type) { m_whitePointType = type; }
    // How the target luminance is given; 3 is native.
    int luminanceType() const { return m_luminanceType; }
    void setLuminanceType(int type) { m_luminanceType = type; }
    // The number of the target display colour space; 6 is native.
    int displayColorSpace() const { return m_displayColorSpace; }
    void setDisplayColorSpace(int number) { m_displayColorSpace = number; }
    bool isNativeWhitePoint() const { return m_whitePointType == kNativeWhitePointType; }
    bool isNativeLuminance() const { return m_luminanceType == kNativeLuminanceType; }

    // The standard illuminant of white-point kind 3: 0 D50, 1 D55, 2 D65, 3 D75.
    int cieIlluminant() const { return m_cieIlluminant; }
    void setCieIlluminant(int index) { m_cieIlluminant = index; }
    // The daylight temperature of white-point kind 0, in kelvin.
    int colorTemperature() const { return m_colorTemperature; }
    void setColorTemperature(int kelvin) { m_colorTemperature = kelvin; }
    // The custom white (Y, x, y) of the other kinds.
    QList<double> customWhite() const { return m_customWhite; }
    void setWhitePointValues(double Y, double x, double y) { m_customWhite = { Y, x, y }; }
    // The target white as (1, x, y): daylight for kinds 0 and 3, empty for the native white (and
    // when the engine refuses the temperature), the custom white otherwise.
    QList<double> getWhitePointYxy() const;

    // The run: the index of the display under calibration, the profile's name, the white and
    // black measured after the profile build (X, Y, Z; empty until measured) and whether the
    // last build made a profile.
    int displayId() const { return m_displayId; }
    void setDisplayId(int index) { m_displayId = index; }
    QString profileName() const { return m_profileName; }
    void setProfileName(const QString& name) { m_profileName = name; }
    QList<double> measuredWhitePoint() const { return m_measuredWhitePoint; }
    void setMeasuredWhitePoint(const QList<double>& xyz) { m_measuredWhitePoint = xyz; }
    QList<double> measuredBlackPoint() const { return m_measuredBlackPoint; }
    void setMeasuredBlackPoint(const QList<double>& xyz) { m_measuredBlackPoint = xyz; }
    bool isProfileCreated() const { return m_profileCreated; }
    void setProfileCreated(bool created) { m_profileCreated = created; }

    using ParamsMaker = std::function<ZVProfileDisplayParamsRef(const DisplayProfileOptionsInfo&, int workflowType)>;

    // The name of the measurement the options belong to; the display QA report is titled with it.
    QString measurementName() const { return m_measurementName; }
    void setMeasurementName(const QString& name) { m_measurementName = name; }

    bool useLinearVideoLUT() const { return m_useLinearVideoLUT; }
    void setUseLinearVideoLUT(bool on) { m_useLinearVideoLUT = on; }

    // The measuring run's choices and the display they are for, as the Measurement step sets them.
    bool measureFlare = false;
    bool ambientLightSmartControl = false;
    QString displayName;
    int displayIndex = 0;
    bool isAppleDisplay = false;
    QString displaySerialNumber;
    QString displayManufacturerId;
    // Makes the display the one profiled: id, index, name, manufacturer id, serial number and
    // Apple flag here, and the display selector's current index.
    void selectDisplay(const DisplayEntry& display);
    // When no display is selected or the selected one is not among the offered displays, selects
    // the first of them; false when none is offered (nothing changes then).
    bool selectOfferedDisplay(const QList<DisplayEntry>& offered);
    bool performDDC = false;
    bool performPreCalibration = false;
    // The profile the display had when the last run began; restored when the run ends.
    QString beforeRunProfilePath;
    // The display's own controls the user can adjust, as the run's instruction page records them.
    bool displayHasBrightnessControl = false;
    bool displayHasContrastControl = false;
    bool displayHasRGBGainControl = false;
    // What the run's first pages found: -1 while not measured.
    int measuredWhiteLuminance = -1;
    // The target white luminance of the non-native kinds and the display's own (cd/m2, -1 while
    // unknown); the run's pages aim at getTargetLuminance.
    double luminance = 120;
    int nativeLuminance = -1;
    double getTargetLuminance() const { return isNativeLuminance() ? nativeLuminance : luminance; }
    double ambientLux = -1;
    bool ddcCalibrationFailed = false;
    bool contrastClipTestPassed = false;
    // The three control flags from the device record of the display name.
    void loadDisplayControls();
    // The monitor's calibration preset (1 to 3), kept in the workflow settings.
    static int getCalibrationPreset();
    static void setCalibrationPreset(int preset);

    void setParamsMaker(ParamsMaker maker) { m_maker = std::move(maker); }
    // New parameters the caller releases; null, with a line in the display log, without a maker or
    // when the maker fails.
    ZVProfileDisplayParamsRef createProfileDisplayParams(int workflowType) const;
    // Restores the options of a load kind (16 display, 17 profile, 18 patch set, else all) from
    // stored parameters; false and nothing changed while the profiling options are not built.
    bool loadFromAttributes(ZVProfileDisplayParamsRef params, int kind);

private:
    int m_whitePointType = 3;
    int m_luminanceType = 0;
    int m_displayColorSpace = 0;
    int m_cieIlluminant = 2;
    int m_colorTemperature = 5000;
    QList<double> m_customWhite { 1.0, 0.313, 0.329 };
    int m_displayId = 0;
    QString m_profileName;
    QList<double> m_measuredWhitePoint;
    QList<double> m_measuredBlackPoint;
    bool m_profileCreated = false;
    bool m_useLinearVideoLUT = false;
    QString m_measurementName;
    ParamsMaker m_maker;
};

#endif
