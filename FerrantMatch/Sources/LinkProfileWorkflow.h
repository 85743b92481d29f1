// The workflow object of device-link profiles: the settings record, and for each side (0 the
// source, 1 the destination printer profile) the profile path, colour space, measured chart and
// the perceptual settings read from the profile. The link build reads them through the accessors.
#ifndef VELQUOR_LINKPROFILEWORKFLOW_H
#define VELQUOR_LINKPROFILEWORKFLOW_H

#include <functional>
#include <memory>
#include <mutex>

#include <QPointer>

#include "Kaleon/KLProgress.h"
#include "LinkProfileInfo.h"
#include "LinkProfileModel.h"
#include "LinkProfileSettingsModel.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"

class GamutDescription;
class QFile;
class LinkProfileWorkflow;

// What the workflow uses of the CxF3 files, which lie above it: the link writer and the settings
// file. The profile-build start-up installs them; unset, each use fails with an error line.
struct LinkWorkflowFiles {
    // Builds the link of inputs (a build's own copy of the workflow) into output.
    std::function<bool(LinkProfileWorkflow& inputs, const QString& output, int sourceMode, int destinationMode,
        KLStatus& status, ZVProgressControlRef progress)>
        buildLink;
    // The ".lsxf"/".lwxf" file at path: the link parameters, and with withWorkflow the workflow part.
    std::function<bool(LinkProfileWorkflow& workflow, const QString& path, bool withWorkflow)> saveSettings;
    std::function<bool(LinkProfileWorkflow& workflow, const QString& path, bool withWorkflow)> loadSettings;
    // The same of file, open on path through the plain-file door: the path is not opened again.
    std::function<bool(LinkProfileWorkflow& workflow, QFile& file, const QString& path, bool withWorkflow)>
        loadOpenedSettings;
    // The CxF3 data a printer profile embeds: kProfileDataRead with the chart, its colour space and
    // whether it is this program's own profile data, else the first thing that failed.
    std::function<int(const QString& path, int workflowType, TestChartInfo& chart, int& colorSpace, bool& ownData)>
        readProfileData;
};

// The device-link profile page as its workflow sees it: the active workflow lends the page its own
// profile model and takes it back before it goes.
class LinkProfileModelPage {
public:
    virtual ~LinkProfileModelPage() = default;
    virtual void lendModel(LinkProfileModel* model) = 0;
    // Back to the page's own model; a model that is not the lent one changes nothing.
    virtual void returnModel(LinkProfileModel* model) = 0;
};

// The main window's objects that the active workflow talks to, joined by signature since they lie
// above this library; each stays null until the window builds it.
struct LinkWorkflowViews {
    // The step bar (onWorkflowStepSetGreen) and its source, destination and link step buttons.
    QPointer<QObject> stepBar;
    QPointer<QObject> sourceButton;
    QPointer<QObject> destinationButton;
    QPointer<QObject> linkButton;
    // The source and destination profile pages (onIlluminationChanged).
    QPointer<QObject> sourcePage;
    QPointer<QObject> destinationPage;
};

enum { kProfileDataRead = 0, kProfileDataMissing = 1, kProfileDataNoChart = 2, kProfileDataNoColorSpace = 3 };

class LinkProfileWorkflow : public WorkFlow {
    Q_OBJECT
public:
    explicit LinkProfileWorkflow(eWorkflowType type);
    ~LinkProfileWorkflow() override;

    static LinkWorkflowFiles& files();
    // The main window's device-link profile page; null while there is none.
    static LinkProfileModelPage*& profilePage();
    static LinkWorkflowViews& views();

    // The ".lwxf" workflow file: the workflow part and every link parameter. The load answers
    // false when a profile it names is missing, and says so a second later (onProfileMissing).
    // The link parameters of the last device-link workflow carry over to the next through
    // "lastSettings.lsxf" in the per-user application data folder.
    void connectViews() override;
    void disconnectViews() override;
    static QString lastSettingsPath();

    bool saveWorkflow(const QString& path, QMap<QString, QString> attributes) override;
    bool loadWorkflow(const QString& path, QMap<QString, QString>& attributes) override;

    // Takes a printer profile (of any printer colour space) with this program's measurements for
    // a side; false, with a message for a profile it cannot read, and the side unchanged.
    bool loadProfile(int side, const QString& path);

    // A copy of everything a build reads (record, both charts, conditions, the profiles' own
    // parameters), taken on the GUI thread when the build starts: the build never reads this
    // object's live data.
    std::unique_ptr<LinkProfileWorkflow> buildInputs() const;
    // On the profile-creation thread: builds the link of inputs into output, through this
    // workflow's progress control. True for a written or a cancelled build (status 53).
    bool createDeviceLinkProfile(int& status, LinkProfileWorkflow& inputs, const QString& output);
    // The same from a copy taken now, into the temporary path (set with setTemporaryProfilePath).
    bool createDeviceLinkProfile(int& status);
    // The engine's stop of the running build; false with none.
    bool cancelProfileCreation();
    void setTemporaryProfilePath(const QString& path) { m_temporaryProfilePath = path; }
    QString temporaryProfilePath() const { return m_temporaryProfilePath; }
    // Also writes the mode into the side's chart (key 1 the destination, else the source).
    void setMeasurementCondition(int dataSet, eIlluminationMode mode) override;

    void setCurrentStep(eWorkflowStep step) { m_info.step = step; }
    eWorkflowStep currentStep() const { return m_info.step; }

    // Per side; other sides read neutrally and are ignored when written.
    QString profilePath(int side) const;
    void setProfilePath(int side, const QString& path);
    TestChartInfo* testChartInfo(int side);
    void setTestChartInfo(int side, const TestChartInfo& chart);
    // False, writing nothing, for an unset (29) space or another side.
    bool colorSpace(int side, int& space) const;
    void setColorSpace(int side, int space);
    int calibrationStandard(int side) const;
    void setCalibrationStandard(int side, int standard);
    double perceptualSaturation(int side) const;
    void setPerceptualSaturation(int side, double value);
    double perceptualContrast(int side) const;
    void setPerceptualContrast(int side, double value);
    bool printerParametersFound(int side) const;
    void setPrinterParametersFound(int side, bool found);
    bool bothPrinterParametersFound() const;
    double smoothing(int side) const;
    void setSmoothing(int side, double value);
    bool isSourceRgb() const { return m_info.sourceColorSpace == 5; }
    bool isDestinationRgb() const { return m_info.destinationColorSpace == 5; }
    bool isSourceColorSpaceUnset() const { return m_info.sourceColorSpace == 29; }
    bool isDestinationColorSpaceUnset() const { return m_info.destinationColorSpace == 29; }
    static int dataSetIndex(int side) { return side == 1 ? 1 : 0; }

    // Per channel: 0 cyan, 1 magenta, 2 yellow, 3 black, 4 red, 5 green, 6 blue.
    bool preserveChannel(int channel) const;
    void setPreserveChannel(int channel, bool on);
    int toneRange(int channel) const;
    void setToneRange(int channel, int value);
    int colorRange(int channel) const;
    void setColorRange(int channel, int value);
    int solidInkMapping(int channel) const;
    void setSolidInkMapping(int channel, int value);

    const LinkProfileInfo& linkProfileInfo() const { return m_info; }
    void setLinkProfileInfo(const LinkProfileInfo& info) { m_info = info; }
    int linkBlackGenerationType() const { return m_info.linkBlackGenerationType; }
    void workflowInfoToMap(QMap<QString, QString>& map) const { m_info.toWorkflowMap(map); }
    void linkSettingsToMap(QMap<QString, QString>& map) const { m_info.toLinkSettingsMap(map); }
    // A value outside its choices or limits keeps the current one, with a line in the link log.
    bool linkSettingsFromMap(const QMap<QString, QString>& map);
    bool workflowInfoFromMap(const QMap<QString, QString>& map);
    // Grid points per input channel from the destination space and LinkTableSize; 0 when unknown.
    int linkGridPoints() const;
    // The upper bound offered for TotalInkCoverage.
    int maximumInkCoverage() const;

    // The settings page's model: the black curve of this workflow's record.
    LinkProfileSettingsModel* settingsModel() { return &m_settingsModel; }
    // The profile page's model while this workflow is active; its builds write where it says.
    LinkProfileModel* profileModel() { return &m_profileModel; }

    // The two sides' gamuts, owned here (the profile pages' gamut view replaces them) and whether
    // each is drawn.
    GamutDescription* sourceGamut = nullptr;
    GamutDescription* destinationGamut = nullptr;
    bool showSourceGamut = true;
    bool showDestinationGamut = true;

signals:
    void sgUpdateProgressValue(int value);
    void sgUpdateMetaInfo(const QString& text);
    void sgUpdateView();
    void sgUpdateMetaInfoSource(const QString& text);
    void sgUpdateMetaInfoDestination(const QString& text);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);
    void sgClearLinkProfileResults();
    // The gamuts are about to be deleted: every view listing them lets them go.
    void sgGamutsReleased();

public slots:
    // The progress poll: the running build's value and "%1%"; nothing without a build.
    void onProfileTimeout();
    void onProfileMissing();

protected:
    LinkProfileWorkflow* asLinkProfileWorkflow() override { return this; }

private:
    void logLink(const QString& text) const;
    void logLinkError(const QString& location, const QString& text) const;

    // The running build's control; the build thread sets and takes it, the poll and the cancel use
    // it, all under the mutex (a standard one, whose locking thread checkers see, unlike QMutex's
    // inside Qt).
    mutable std::mutex m_progressMutex;
    ZVProgressControlRef m_progress = nullptr;
    QString m_temporaryProfilePath;

    LinkProfileInfo m_info;
    LinkProfileSettingsModel m_settingsModel;
    LinkProfileModel m_profileModel;
    TestChartInfo m_sourceChart;
    TestChartInfo m_destinationChart;
    bool m_sourceHasPrinterParams = false;
    bool m_destinationHasPrinterParams = false;
    double m_sourceContrast = 0.0;
    double m_destinationContrast = 0.0;
    double m_sourceSaturation = 0.0;
    double m_destinationSaturation = 0.0;
};

#endif
