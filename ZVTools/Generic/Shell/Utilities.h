// The program-wide service object: small services that many pages need and that talk to the
// desktop or to the device services. GUI thread only.
#ifndef VELQUOR_UTILITIES_H
#define VELQUOR_UTILITIES_H

#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;
class QWidget;

namespace Host {
class KeepAwakeTimer;
}

namespace ZVCT {
class DensityColorValue;
class Patch;
} // namespace ZVCT

// Appended to "cd/m" and other unit labels.
extern const QString kSuperscriptTwo;
// Appended to product and trade names.
extern const QString kRegisteredSign;

class Utilities : public QObject {
    Q_OBJECT
public:
    static Utilities* instance();
    // Stops keeping awake and deletes the object, so a test starts from a fresh run.
    static void resetForTests();

    // One pass of the device services' run loop, then the window updates and layouts that are due,
    // so that what a measuring window shows is on screen. Returns the framework's result.
    static int processDeviceEvents();
    static void sleepMilliseconds(unsigned milliseconds);
    static void playAlertSound();
    // Waits 250 ms before each of the three sounds.
    static void playAlertSoundThreeTimes();

    int osVersionKind();
    static QString languageCode();
    static bool isTraditionalChinese();
    // The user's languages in order of preference: the LANGUAGE list, then the first of LC_ALL,
    // LC_MESSAGES and LANG that is set.
    static QStringList preferredLanguages();
    static QString resolveChineseLocale(const QString& locale);
    static bool useMetricUnits();
    // Opens the address with the user's programs; text that is no address is ignored.
    static void openUrl(const QString& address);
    static bool isInternetConnected() { return true; }

    static QWidget* screenWidget();
    static QRect screenGeometry();
    static QWidget* topLevelWindow();
    static int activeScreenNumber();

    // Milliseconds to measure that many patches with the default display instrument; -1 for an
    // instrument that cannot measure displays.
    static double estimateDisplayMeasuringTime(int patches);
    // Milliseconds per patch of the hand-held spectrophotometer: second-generation instruments of
    // revision E or later without adaptive measurements are slower.
    static double spectrelMillisecondsPerPatch(bool secondGeneration, bool adaptiveMeasurements, bool revisionEOrLater);
    // What the spectrophotometer's controller tells the estimate: false when there is none. The
    // instrument controllers sit above the shell and install it (installMeasuringTimeEstimate).
    using SpectrelStateSource = bool (*)(bool& secondGeneration, bool& adaptiveMeasurements, bool& revisionEOrLater);
    static void setSpectrelStateSource(SpectrelStateSource source);

    // Starts the tray program beside the running program unless it already runs for this user.
    void launchTrayApplication();
    // The same beside another program file.
    void launchTrayApplicationBeside(const QString& programFile);
    static QString trayProgramPath(const QString& programFile);
    // Processes of this user whose program file is named exactly name.
    static int countRunningProcesses(const QString& name);
    static QString environmentUserName();

    // In a private temporary folder of this run.
    static QString tempProfilePath(const QString& name, int number);
    static QString tempVersionedProfilePath(const QString& name, const QString& version, int number);
    // The run's own folder, 0700 and marked, in TMPDIR; where TMPDIR cannot be used (said once in the
    // main log), in the user's cache folder instead.
    static QString temporaryFolder();
    // A new folder of one use whose name begins with prefix, inside temporaryFolder(): removed with
    // the object, at the run's end, or by the next start after a kill. Not isValid() (and logged)
    // when it cannot be made.
    static std::unique_ptr<QTemporaryDir> newRunSubfolder(const QString& prefix);
    static bool removeFile(const QString& path);
    static QSize fitToAspectRatio(int width, int height, int refWidth, int refHeight);

    static double inchesToMm(double x) { return x * 25.4; }
    static double mmToInches(double x) { return x / 25.4; }
    static double inchesToCm(double x) { return x * 2.54; }
    static double cmToInches(double x) { return x / 2.54; }
    static double mmToCm(double x) { return x / 10; }
    static double cmToMm(double x) { return x * 10; }

    // Paper white and density of patches: ZVCT::findPaperWhitePatch and ZVCT::lookupDensity
    // (PaperWhite.h, with the colour model).
    static bool findPaperWhitePatch(ZVCT::Patch& out, const QList<ZVCT::Patch>& patches);
    static bool lookupDensity(const ZVCT::Patch& patch, int illuminationMode, ZVCT::DensityColorValue& density);

    // The video that onVideoRequestFinished opens; plain members, filled by whoever connects it.
    QString videoName;
    QString videoUrl;

    virtual void stopKeepAwake();
    // Keeps the computer from idle sleep until stopped; a second start replaces the first.
    virtual void startKeepAwake();
    // Platform hooks without behaviour on this system.
    virtual int platformHookValue() { return 0; }
    virtual bool isPlatformEffectActive() { return false; }
    virtual void setPlatformEffectActive(bool) { }
    virtual bool platformFlag();

    bool isKeepingAwake() const { return m_keepAwake != nullptr; }

public slots:
    void onVideoRequestFinished(bool success);

private:
    Utilities();
    ~Utilities() override;

    bool m_platformFlag = false;
    int m_cachedOsVersionKind = 5;
    Host::KeepAwakeTimer* m_keepAwake = nullptr;
};

#endif
