// The one record of the choices made for profiling a display or projector: target white,
// luminance, tone curve, contrast, colour space and primaries, the profile's version, type and
// adaptation, the display being profiled, the pre-calibration switches, and the engine's
// display-profile object built from all of this. Every display page reads and writes the
// process-wide instance; further instances are short-lived copies of the attribute reader.
#ifndef VELQUOR_DISPLAYPROFILEOPTIONSINFO_H
#define VELQUOR_DISPLAYPROFILEOPTIONSINFO_H

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

#include "DisplayOptionsView.h"
#include "Kaleon/KLDisplayProfile.h"
#include "Kaleon/KLString.h"

class DisplayColorSpace;
struct DisplayEntry;

class DisplayProfileOptionsInfo : public QObject, public DisplayOptionsView {
    Q_OBJECT
public:
    enum DisplayWhitePointType {
        Daylight = 0,
        CustomXy = 1,
        CustomUpVp = 2,
        StandardIlluminant = 3,
        NativeWhite = 4,
        SavedWhiteMeasurement = 5,
        WhiteMeasurement = 6
    };
    enum DisplayLuminanceType {
        StandardLuminance = 0,
        CustomLuminance = 1,
        SavedLuminanceMeasurement = 2,
        NativeLuminance = 3,
        SameAsWhite = 4,
        LuminanceMeasurement = 5
    };
    enum DisplayContrastRatioType {
        NativeContrast = 0,
        CustomContrast = 1,
        IccPcsBlackPoint = 2,
        FromPrinterProfile = 3,
        CustomBlackPoint = 4,
        MeasuredBlackPoint = 5
    };
    enum DisplayGammaType { StandardGamma = 0, CustomGamma = 1, SrgbGamma = 2 };

    // The kinds that mean "the display as it is".
    static constexpr int kNativeWhitePointType = NativeWhite;
    static constexpr int kNativeLuminanceType = NativeLuminance;
    static constexpr int kNativeDisplayColorSpace = 6;
    // Red, green and blue (x, y each) of a standard colour space by its identifier: Adobe RGB,
    // DCI-P3 and the sRGB-primaried ones. False for the display's own and the custom spaces.
    static bool standardPrimaries(int colorSpaceId, double xy[6]);

    // Fills the class-wide contrast tables, then gives the record its defaults.
    DisplayProfileOptionsInfo();
    // Starts without defaults, colour space or engine object, then assigns.
    DisplayProfileOptionsInfo(const DisplayProfileOptionsInfo& other);
    // Copies the option set; keeps this record's hit-target and defaults switches, display
    // controls, serial number, manufacturer id, profile-ready flag, engine object, colour space
    // and primaries (they belong to the display and the run, not to the option set).
    DisplayProfileOptionsInfo& operator=(const DisplayProfileOptionsInfo& other);
    ~DisplayProfileOptionsInfo() override;

    // The process-wide options, made on first use and kept for the run.
    static DisplayProfileOptionsInfo* getInstance();
    // For tests: the next getInstance makes a fresh record.
    static void resetInstance();

    virtual void resetToDefaults();
    // The defaults of a workflow type: projectors (2 and 4) aim at the native white and
    // luminance and take their stored profile choices from the "Projector" keys.
    void setDefaults(int workflowType);

    // Class-wide: contrast kind to its stored name (kind 3 has none), and the numeric forms the
    // reader accepts.
    static const QMap<int, QString>& contrastRatioNames();
    static const QMap<int, QString>& contrastRatioNumbers();

    // --- White point
    int whitePointType() const { return m_whitePointType; }
    void setWhitePointType(int type) { m_whitePointType = type; }
    int illuminantIndex() const { return m_illuminantIndex; }
    void setIlluminantIndex(int index) { m_illuminantIndex = index; }
    int colorTemperature() const { return m_colorTemperature; }
    void setColorTemperature(int kelvin) { m_colorTemperature = kelvin; }
    QList<double> whitePointYxy() const { return m_whitePointYxy; }
    void setWhitePointValues(double Y, double x, double y) { m_whitePointYxy = { Y, x, y }; }
    QList<double> whitePointUpVp() const { return m_whitePointUpVp; }
    void setWhitePointUpVp(double up, double vp) { m_whitePointUpVp = { up, vp }; }
    // (u', v'), the first two values of whitePointUpVp.
    QList<double> getCustomWhitePoint() const { return m_whitePointUpVp.mid(0, 2); }
    // The target white as (1, x, y): daylight and illuminant kinds converted, empty for the
    // native white and for an illuminant index outside 0..3, the stored (Y, x, y) otherwise.
    QList<double> getWhitePointYxy() const;
    bool isNativeWhitePoint() const { return m_whitePointType == kNativeWhitePointType; }
    QList<double> measuredWhite;
    QString measuredWhiteName;
    int whitePointSource = 0;

    // --- Luminance
    int luminanceType() const { return m_luminanceType; }
    void setLuminanceType(int type) { m_luminanceType = type; }
    bool isNativeLuminance() const { return m_luminanceType == kNativeLuminanceType; }
    bool isNativeLuminanceWithNativeColorSpace() const;
    double luminance = 120;
    // Measured before calibration (cd/m2, -1 while unknown); the run aims at it for a native kind.
    int nativeLuminance = -1;
    int preCalibratedLuminance = -1;
    double getTargetLuminance() const { return isNativeLuminance() ? nativeLuminance : luminance; }
    double ambientLux = -1;
    QList<double> measuredLuminance;
    QString measuredLuminanceName;
    int luminanceSource = 0;
    // The build clears it for a native luminance, also while it reads a const record.
    mutable bool hitTargetLuminance = true;

    // --- Tone curve, contrast, rendering
    bool flareCompensation = false;
    bool useCiecam02 = false;
    int contrastRatioType = 0;
    QString contrastProfilePath;
    int contrastRatio = -1;
    double customBlackLuminance = double(0.3f);
    double measuredBlackLuminance = double(0.3f);
    int gammaType = 0;
    double gamma = 2.2;

    // --- Profile settings
    bool useDefaults = true;
    int profileVersion = 1;
    int chromaticAdaptation = 0;
    int profileType = 1;
    bool embedMeasurementData = true;
    QString profileName() const { return m_profileName; }
    // Stores the name without < > : " / | ? * and backslash.
    void setProfileName(const QString& name);
    // The option set's name, shown by the settings page and titling the display QA report.
    QString settingsName() const { return m_settingsName; }
    void setSettingsName(const QString& name) { m_settingsName = name; }

    // --- Patch set
    QString extractedImageFilePath;
    int patchSetSize = 0;
    // X, Y, Z of the display white and black measured at the end of the run; empty until then.
    QList<double> measuredWhiteXyz() const { return m_measuredWhiteXyz; }
    void setMeasuredWhiteXyz(const QList<double>& xyz) { m_measuredWhiteXyz = xyz; }
    QList<double> measuredBlackXyz() const { return m_measuredBlackXyz; }
    void setMeasuredBlackXyz(const QList<double>& xyz) { m_measuredBlackXyz = xyz; }

    // --- Colour space and primaries
    // Owned by the record; null when none could be made.
    DisplayColorSpace* colorSpace() const { return m_colorSpace; }
    // The colour space's identifier; -1 without one.
    int colorSpaceIdentifier() const;
    // Replaces the colour space by the one of identifier; null (and none kept) when it fails.
    DisplayColorSpace* setColorSpace(int identifier);
    bool setRedPrimary(double x, double y);
    bool setGreenPrimary(double x, double y);
    bool setBluePrimary(double x, double y);
    bool getRedPrimary(double& x, double& y) const;
    bool getGreenPrimary(double& x, double& y) const;
    bool getBluePrimary(double& x, double& y) const;
    QPair<double, double> redPrimaryPoint() const { return m_redPrimary; }
    QPair<double, double> greenPrimaryPoint() const { return m_greenPrimary; }
    QPair<double, double> bluePrimaryPoint() const { return m_bluePrimary; }
    bool applyLinearVideoLuts = false;

    // --- The display and the run
    QString displayName;
    int displayId() const override { return m_displayId; }
    void setDisplayId(int id) { m_displayId = id; }
    bool isAppleDisplay = false;
    QString displaySerialNumber;
    QString displayManufacturerId;
    QString displayNameForRecords() const override { return displayName; }
    // Makes the display the one profiled: id, name, manufacturer id, serial number and Apple flag
    // here, and the display selector's current index.
    void selectDisplay(const DisplayEntry& display);
    // When no display is selected or the selected one is not among the offered displays, selects
    // the first of them; false when none is offered (nothing changes then).
    bool selectOfferedDisplay(const QList<DisplayEntry>& offered);
    bool contrastClipDetected = false;
    bool performDdc = false;
    bool performPreCalibration = true;
    bool ddcCalibrated = false;
    // The target primaries the monitor's own calibration set as near as its panel's gamut allows
    // (1 red, 2 green, 4 blue); 0 when it reached them all.
    int ddcLimitedPrimaries = 0;
    // The profile the display had when the last run began, and the one built and installed.
    QString beforeProfilePath;
    QString installedProfilePath;
    // The display's own controls, from its device record.
    bool hasBrightnessControl = true;
    bool hasContrastControl = true;
    bool hasRgbGainControl = false;
    bool hasBrightnessControlValue() const override { return hasBrightnessControl; }
    bool hasContrastControlValue() const override { return hasContrastControl; }
    bool hasRgbGainControlValue() const override { return hasRgbGainControl; }
    // What the run's first pages found: -1 while not measured.
    int measuredWhiteLuminance = -1;
    bool ddcCalibrationFailed = false;
    bool eizoMonitor = false;
    bool contrastClipTestPassed = false;
    void loadDisplayControls();
    static int getCalibrationPreset();
    static void setCalibrationPreset(int preset);
    static bool isFastMode();
    static void setFastMode(bool on);

    // --- The engine's display-profile object
    bool profileReady() const { return m_profileReady; }
    void setProfileReady(bool ready) { m_profileReady = ready; }
    ZVDisplayProfileObjectRef profileObject() const { return m_profileObject; }

    // New parameters from the record, which the caller releases; null after a logged failure.
    ZVProfileDisplayParamsRef createProfileDisplayParams(int workflowType) const;
    // Brings the engine object up to date with fresh parameters (creating it the first time).
    ZVDisplayProfileObjectRef updateProfileObject(int workflowType);
    void releaseProfileObject();
    // Releases the object and takes one made elsewhere (the measurement loader's).
    void adoptProfileObject(ZVDisplayProfileObjectRef object);
    // Hands the object to the caller, who releases or adopts it; the record keeps none.
    ZVDisplayProfileObjectRef takeProfileObject();

    // --- The stored form
    bool writeCustomAttributes(ZVProfileDisplayParamsRef params) const;
    bool setLuminance(ZVProfileDisplayParamsRef params, ZVNameValueMapRef map, int& status) const;
    bool setWhitePoint(ZVProfileDisplayParamsRef params, ZVNameValueMapRef map, int& status) const;
    bool setMeasuredColorParam(ZVProfileDisplayParamsRef params, bool white) const;
    void addContrastRatioAttributes(ZVNameValueMapRef map) const;
    void setNativeLuminanceParams(ZVProfileDisplayParamsRef params) const;
    int attachDisplayProfileMetaData(ZVNameValueMapRef map, int workflowType, int& status) const;

    // Restores the share of a step (16 display settings, 17 profile settings, 18 patch set, any
    // other all three) from stored parameters; false, with the record unchanged apart from the
    // colour space and primaries, when any read fails.
    bool loadFromAttributes(ZVProfileDisplayParamsRef params, int step);
    bool readDisplaySettings(DisplayProfileOptionsInfo& copy, ZVProfileDisplayParamsRef params);
    static bool readProfileSettings(DisplayProfileOptionsInfo& copy, ZVProfileDisplayParamsRef params);
    static bool readPatchSetOptions(DisplayProfileOptionsInfo& copy, ZVProfileDisplayParamsRef params);

private:
    struct NoDefaults { };
    explicit DisplayProfileOptionsInfo(NoDefaults);
    static void fillTables();
    void buildParams(ZVProfileDisplayParamsRef params, int workflowType) const;
    bool writeNormalMode(ZVProfileDisplayParamsRef params, ZVNameValueMapRef map) const;
    bool writeLutMode(ZVProfileDisplayParamsRef params) const;
    bool readLuminance(DisplayProfileOptionsInfo& copy, ZVProfileDisplayParamsRef params, ZVNameValueMapRef map);
    bool readRgbPrimaries(ZVNameValueMapRef map);
    static bool readWhitePoint(
        DisplayProfileOptionsInfo& copy, ZVProfileDisplayParamsRef params, ZVNameValueMapRef map);
    static bool readGamma(DisplayProfileOptionsInfo& copy, ZVProfileDisplayParamsRef params);
    static void readContrastKind(DisplayProfileOptionsInfo& copy, ZVNameValueMapRef map);

    QString m_settingsName;
    int m_whitePointType = 3;
    int m_illuminantIndex = 2;
    int m_colorTemperature = 5000;
    QList<double> m_whitePointYxy { 1.0, 0.313, 0.329 };
    QList<double> m_whitePointUpVp { 0.198, 0.468 };
    int m_luminanceType = 0;
    QString m_profileName;
    QList<double> m_measuredWhiteXyz;
    QList<double> m_measuredBlackXyz;
    int m_displayId = 0;
    DisplayColorSpace* m_colorSpace = nullptr;
    QPair<double, double> m_redPrimary { 0, 0 };
    QPair<double, double> m_greenPrimary { 0, 0 };
    QPair<double, double> m_bluePrimary { 0, 0 };
    bool m_profileReady = false;
    ZVDisplayProfileObjectRef m_profileObject = nullptr;
};

#endif
