// The one object through which the program calls the colour engine.
#ifndef VELQUOR_KALEONSDKWRAPPER_H
#define VELQUOR_KALEONSDKWRAPPER_H

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <functional>
#include <limits>
#include <mutex>

#include "BlackCoordinate.h"
#include "DisplayEntry.h"
#include "Kaleon/KLBlackGeneration.h"
#include "Kaleon/KLColorSpace.h"
#include "Kaleon/KLImage.h"
#include "Kaleon/KLPrinterBuild.h"
#include "Kaleon/KLPrinterParams.h"
#include "Kaleon/KLProgress.h"
#include "Kaleon/KLTypes.h"
#include "KaleonEngine.h"

class DeviceMatrixSelector;
class QColor;
class QImage;
class QPixmap;
class KaleonString;
class LightingInfo;
class OBCInfo;
class PlusNColorInfo;
class ProfileSettingsInfo;
class TestChartInfo;
class ViewingIlluminant;
namespace ZVCT {
class LabColorValue;
class Patch;
} // namespace ZVCT

// The print preview's engine objects; the image and both transforms are released with the wrapper.
struct PrintPreviewState {
    ZVKaleonImageRef previewImage = nullptr;
    ZVPrintPreviewTransformRef cmykPreviewTransform = nullptr;
    ZVPrintPreviewTransformRef labPreviewTransform = nullptr;

    PrintPreviewState() = default;
    PrintPreviewState(const PrintPreviewState&) = delete;
    PrintPreviewState& operator=(const PrintPreviewState&) = delete;
    ~PrintPreviewState()
    {
        releaseTransforms();
        ZVKaleonImageRelease(previewImage);
    }
    void releaseTransforms()
    {
        ZVPrintPreviewTransformRelease(cmykPreviewTransform);
        ZVPrintPreviewTransformRelease(labPreviewTransform);
        cmykPreviewTransform = nullptr;
        labPreviewTransform = nullptr;
    }
};

class KaleonSDKWrapper : public QObject {
    Q_OBJECT
public:
    // Created on first call, on the GUI thread.
    static KaleonSDKWrapper* instance();
    // Deletes the wrapper when it exists (at shutdown); instance() makes a new one.
    static void deleteInstance();
    // Deletes the wrapper so a test starts afresh.
    static void resetForTests();
    ~KaleonSDKWrapper() override;

    static QString statusName(const KLStatus& status);
    // The display name of a colour space; "-Unknown-" for one without.
    QString colorSpaceName(ZVColorSpace space) const;
    // Profile-settings ICC version to the engine's profile version.
    static const QMap<int, int>& iccVersionMap();

    // The connected displays in the engine's order; GUI thread only.
    QList<DisplayEntry> displayList();

    ProfileKind profileDeviceClass(const QString& path);
    QDateTime profileCreationTime(const QString& path);
    // "0x" and the header's version in hexadecimal; "0x0" when it cannot be read.
    QString profileVersionString(const QString& path);
    bool profileCreatorMatches(const QString& path);
    bool isOBCPrinterProfile(const QString& path);
    // Adds what can be read of the profile's metadata to metadata.
    void profileMetadata(const QString& path, QMap<QString, QString>& metadata);

    void addProfileMetadata(ZVNameValueMapRef map, KLStatus& status);
    void attachOBCPrinterMetadata(ZVNameValueMapRef map, KLStatus& status);
    void addDeviceLinkMetadata(
        ZVNameValueMapRef map, const QString& sourceName, const QString& destinationName, KLStatus& status);

    // Lab vectors of L*, a*, b*; the output is untouched on failure.
    bool calculateDeltaE(const QVector<double>& lab1, const QVector<double>& lab2, double& deltaE);
    bool calculateDeltaE94(
        const QVector<double>& lab1, const QVector<double>& lab2, double kL, double kC, double kH, double& deltaE);
    bool calculateDeltaECMC(
        const QVector<double>& lab1, const QVector<double>& lab2, double lightness, double chroma, double& deltaE);
    bool calculateDeltaE2000(
        const QVector<double>& lab1, const QVector<double>& lab2, double kL, double kC, double kH, double& deltaE);

    // Tags that display quality control reads; false also for a profile that cannot be opened.
    bool hasLuminanceTag(const QString& path);
    bool hasChromaticAdaptationTag(const QString& path);
    // X, Y, Z of the 'lumi' tag in cd/m2; the list is untouched on failure.
    bool profileLuminanceXYZ(const QString& path, QList<double>& xyz);
    // The nine values of the 'chad' matrix, row by row; the list is untouched on failure.
    bool profileChromaticAdaptation(const QString& path, QList<double>& matrix);

    // The preset curve of a black curve type (0 to 8); empty when the engine gives none.
    QList<BlackCoordinate> presetBlackCurve(int maximumBlack, double blackStart, int curveType);
    // One value per query; the caller owns every array. Returns the engine's status.
    KLStatus blackCurveInterpolation(
        const double* x, const double* y, int count, const double* query, double* result, int queryCount);

    // Copies the profile the display uses now, for the before/after preview; removes the old copy first.
    void cacheBeforeProfile(int displayIndex);
    // In a folder of this user's own, removed with the wrapper.
    QString beforeProfilePath() const;

    // False for 2000 ms after the drop check refused a profile for its creator or as no OBC
    // profile: meanwhile the check skips those two tests.
    bool profileErrorDialogsEnabled() const { return now() >= m_profileErrorDialogsQuietUntil; }
    // Milliseconds of a monotonic clock, which the drop check's quiet time runs on. A test installs
    // a clock it advances itself; null restores the steady clock.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Appends one patch with a Lab target per extracted colour; false for no colours or a refused target.
    bool extractColorsFromImage(QList<ZVCT::Patch>& patches, const QString& imagePath, int maximumCount);

    // The screen colour of a Lab value through the program's sRGB profile; invalid on failure.
    QColor labToSrgbColor(double L, double a, double b);
    // Lab of 3 to 8 device coordinates through the program's profile of that many channels.
    bool convertTargetColorToEstimatedLab(const QVector<double>& target, ZVCT::LabColorValue& lab);
    // The same for targets of one channel count through one transform, Lab coordinates in their
    // order; false, and nothing written, when any of them is refused.
    bool convertTargetColorsToEstimatedLab(const QVector<QVector<double>>& targets, QVector<QVector<double>>& labs);
    // Appends count patches where the profile's round trip errs most.
    bool generateOptimizationPatchesFromProfile(KaleonString& profilePath, int count, QList<ZVCT::Patch>& patches);
    // Owned by the caller; null with status 47 for a black type other than 0 to 2.
    ZVBlackGenerationRef createBlackGen(const ProfileSettingsInfo& settings, KLStatus& status);
    // Owned by the caller; null when the illuminant cannot be made.
    ZVViewingEnvironmentRef createViewingEnvRef(const ViewingIlluminant& illuminant, KLStatus& status);

    // Printer profile parameters. Every handle returned belongs to the caller, who releases it
    // with ZVProfilePrinterParamsRelease; null on failure, which is logged.
    // On false the parameters have been released.
    bool fillPrinterProfileParams(ZVProfilePrinterParamsRef params, const ProfileSettingsInfo& settings);
    // The number of extra inks of an engine colour space given ink generation (1 to 4), or -1.
    int setExtraColorInkGeneration(
        int colorSpace, ZVProfilePrinterParamsRef params, const ProfileSettingsInfo& settings);
    // The parameters stay with the caller.
    bool setViewIlluminantAndAttributes(ZVProfilePrinterParamsRef params, const LightingInfo& lighting);
    // Custom attributes: the chart's, then the extra ones, then the lighting's; later keys win.
    ZVProfilePrinterParamsRef createPrinterProfileParams(const ProfileSettingsInfo& settings,
        const LightingInfo& lighting, const TestChartInfo& chart, const QMap<QString, QString>& extraAttributes);
    ZVProfilePrinterParamsRef createPrinterProfileParams(
        const ProfileSettingsInfo& settings, const LightingInfo& lighting, const TestChartInfo& chart);
    // Also the optical-brightener data: the grey patches, and the chart's spectra when it holds
    // both M0 and M2 measurements.
    ZVProfilePrinterParamsRef createPrinterProfileParams(const ProfileSettingsInfo& settings,
        const LightingInfo& lighting, const TestChartInfo& chart, const OBCInfo& obcInfo,
        const QMap<QString, QString>& extraAttributes);
    ZVProfilePrinterParamsRef createPrinterProfileParams(const ProfileSettingsInfo& settings,
        const LightingInfo& lighting, const TestChartInfo& chart, const OBCInfo& obcInfo);
    ZVProfilePrinterParamsRef createPrinterProfileParams(
        const ProfileSettingsInfo& settings, const LightingInfo& lighting);
    ZVProfilePrinterParamsRef createPrinterProfileParams(const ProfileSettingsInfo& settings);
    ZVProfilePrinterParamsRef createPrinterProfileParams(const LightingInfo& lighting);
    // Default settings for a colour-space choice (0 to 5) and its extra inks (may be null).
    ZVProfilePrinterParamsRef createDefaultPrinterProfileParams(int colorSpace, const PlusNColorInfo* extraInks);
    // Printer-profile parameters read back into the settings and the viewing illuminant; on false
    // (logged) the settings or the illuminant are as they were.
    bool populatePrinterProfileSettingsWithProfileParams(
        ZVProfilePrinterParamsRef params, ProfileSettingsInfo* settings, bool resetWhitePoint);
    bool populatePrinterProfileSettingsWithProfileParams(
        ZVProfilePrinterParamsRef params, ViewingIlluminant* illuminant);
    bool readPrinterProfileParams(ZVProfilePrinterParamsRef params, ProfileSettingsInfo& settings, bool resetWhitePoint)
    {
        return populatePrinterProfileSettingsWithProfileParams(params, &settings, resetWhitePoint);
    }
    bool readViewIlluminant(ZVProfilePrinterParamsRef params, LightingInfo& lighting);
    // The extra-ink generation type (0 to 4) of a stored curve, -1 for none of them.
    static int inkGenerationTypeFromCurve(const double* fractions, const double* positions, long count);
    // Adds one entry; the status is the engine's.
    void addNameValue(ZVNameValueMapRef map, const char* name, const QString& value, KLStatus& status);

    // Replaces output by copies of the measured patches (M0 and M2 each) whose only measurement is
    // their M2 corrected for optical brighteners, from the grey chart's patches and the rows of its
    // matched greys (N8, N6.5, N5, N3.5). On failure output is untouched, except when the corrected
    // values cannot be set: then it holds the copies without measurements.
    bool getOBCCorrectedMeasurements(const QList<ZVCT::Patch>& measured, const QList<ZVCT::Patch>& greys,
        const int* greyIndexes, int indexCount, QList<ZVCT::Patch>& output);
    // The media white point as Lab D50; the output is untouched on failure.
    bool getProfileWhitePoint(const QString& path, ZVCT::LabColorValue& white);
    // Appends the Lab colours of the profile's extra inks in the engine's order.
    bool getProfileExtraColors(const QString& path, QVector<ZVCT::LabColorValue>& colors);
    // The image converted into the profile and written to outputPath; null on failure.
    QPixmap transformImage(const QString& imagePath, const QString& outputPath, const QString& profilePath);
    bool getContrastRatio(const QString& path, double& ratio);
    // Whether a dropped profile may be used in the workflow; warns the user when not.
    bool checkProfileModifiable(const QString& path, int chartColorSpace, int workflowType);

    // Printer profile builds, run on the profile-build thread one at a time. The CxF3 profile
    // files they write through are installed from above (PrinterProfileFiles.h); without them a
    // build fails with a log line. A stopped build returns true with status 53 (KL_STOPPED).
    bool createPrinterProfile(const QString& outputPath, ProfileSettingsInfo& settings, LightingInfo& lighting,
        TestChartInfo& chart, const QList<ZVCT::Patch>& measurements, KLStatus& status);
    bool createOBCPrinterProfile(const QString& outputPath, TestChartInfo& chart, ProfileSettingsInfo& settings,
        LightingInfo& lighting, OBCInfo& obc, KLStatus& status);
    // Writes the source profile corrected by the measurements to outputPath; condition is the
    // source's measurement condition. userMessage gets a text for the user on some failures.
    bool optimizePrinterProfile(const QString& outputPath, const QString& sourcePath, ProfileSettingsInfo& settings,
        TestChartInfo& chart, const QList<ZVCT::Patch>& measurements, QString& userMessage, int condition,
        int workflowType, KLStatus& status);
    // Writes the Lab white point into the profile's 'wtpt' tag in place.
    bool setProfileWhitePoint(const QString& path, ZVCT::LabColorValue whitePoint);
    // Cancel and progress: safe from any thread while a build runs on another.
    bool cancelProfileBuild(ZVProgressControlRef control);
    bool cancelProfileBuild();
    bool cancelProfileCreation();
    bool cancelProfileOptimization();
    int profileBuildProgress();
    int profileOptimizationProgress();
    // -1 for a null control; otherwise the control's value when it lies in last..100, else last.
    int progressValue(ZVProgressControlRef control, int last);
    // The optical-brightener grey patches and attributes of a profile's embedded document.
    bool readOBCParamsFromProfile(const QString& path, OBCInfo* obc);
    // The colour-group names of this program's current profile documents; null for others.
    // The caller releases it with ZVCxf3ProcessFileParamsRelease.
    ZVCxf3ProcessFileParamsRef createCxfProcessParamsForProfile(const QString& path);

    // Print preview of the profile-settings step.
    bool loadPreviewImage(const QString& path);
    // Channel 0 the composite, 1 to 4 the coverage of one output channel.
    void updateProfileSettingsPreview(ProfileSettingsInfo* settings, QImage* image, int previewChannel);
    void releasePreviewTransforms();
    // Rebuilds the extra-ink reference profile for 6 to 9 patches (paper, C, M, Y, K, extra inks).
    bool createCmykPlusNProfile(QList<ZVCT::Patch>& patches, QString* errorText);
    QString profileDescription(const QString& path);
    QList<double> colorCoordinates(ZVColorRef color);
    void releaseColors(const QList<ZVColorRef>& colors);
    // Where the composite preview of a CMYK image is written, in this user's private folder.
    QString cmykPreviewImagePath() const;

public slots:
    void onEnableProfileErrorDialogs();

private:
    KaleonSDKWrapper();
    void fillTables();
    // The progress members are shared by the build thread and the GUI thread: each is read and
    // changed under m_progressLock, and a reader works on a reference of its own outside it.
    ZVProgressControlRef retainedControl(ZVProgressControlRef KaleonSDKWrapper::*member, int* last);
    void stopLeftOverControl(ZVProgressControlRef KaleonSDKWrapper::*member);
    ZVProgressControlRef makeControl(ZVProgressControlRef KaleonSDKWrapper::*member, KLStatus& status);
    void clearControl(ZVProgressControlRef KaleonSDKWrapper::*member, ZVProgressControlRef control);
    bool stopControl(ZVProgressControlRef control, const QString& success, const QString& failure);
    bool buildPrinterProfile(const QString& outputPath, ProfileSettingsInfo& settings, LightingInfo& lighting,
        TestChartInfo& chart, OBCInfo* obc, KLStatus& status);

    std::mutex m_progressLock;
    ZVProgressControlRef m_buildProgressControl = nullptr;
    ZVProgressControlRef m_optimizationProgressControl = nullptr;
    int m_lastProgress = 0;

    qint64 now() const;

    Clock m_clock;
    qint64 m_profileErrorDialogsQuietUntil = std::numeric_limits<qint64>::min();
    int m_unnamedDisplayCount = 0;
    // The edition's colorimeter correction selector; owned, may be null.
    DeviceMatrixSelector* m_matrixSelector = nullptr;
    // The run's private temporary folder: it goes with the run however the run ends, and a start
    // after a killed run removes the killed run's.
    QString m_privateFolder;
    PrintPreviewState m_preview;
};

#endif
