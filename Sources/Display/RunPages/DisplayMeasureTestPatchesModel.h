// The profiling measurement of a display or projector: the engine proposes the patches, the page
// paints them and feeds back each reading, and after two passes (the initial patches, then the
// optimization patches with the user's spot and image colours) the measurements go to the
// engine, the profile is built on a worker and its video LUTs are loaded into the display.
#ifndef VELQUOR_DISPLAYMEASURETESTPATCHESMODEL_H
#define VELQUOR_DISPLAYMEASURETESTPATCHESMODEL_H

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "DisplayProfileWrapper.h"
#include "Patch.h"

class DisplayMeasurementInfo;
class QTemporaryDir;
class DisplayProfileOptionsInfo;
class KaleonTarget;
class ProfileBuildThread;

namespace ZVCT {
class MeasuredColorValue;
}

class DisplayMeasureTestPatchesModel : public QObject {
    Q_OBJECT
public:
    // What the loop does next; the numbers are what the page switches on.
    enum PreCalStatus {
        PreCalStatus_Idle = -1,
        PreCalStatus_PatchesDone = 0,
        PreCalStatus_MeasurePatches = 1,
        PreCalStatus_MeasureWhite = 2,
        PreCalStatus_MeasureBlack = 3,
        PreCalStatus_UniformityDone = 5,
        PreCalStatus_UniformitySetLuminance = 7,
        PreCalStatus_ResultsDone = 8,
        PreCalStatus_NoXYZData = 9,
        PreCalStatus_SetMeasureError = 10,
        PreCalStatus_SetTargetError = 11,
    };

    // Serialises the measurement record with its measured values and the engine parameters into
    // CxF3 text. The display asset files sit above this library and install it at start-up.
    using CxfSerializer = std::function<bool(
        const DisplayProfileOptionsInfo&, DisplayMeasurementInfo&, ZVProfileDisplayParamsRef, QString&)>;
    static void setCxfSerializer(CxfSerializer serializer);

    // The records are shared and not owned.
    DisplayMeasureTestPatchesModel(
        DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement, QObject* parent = nullptr);
    ~DisplayMeasureTestPatchesModel() override;

    DisplayProfileOptionsInfo* options() const { return m_options; }
    DisplayMeasurementInfo* measurement() const { return m_measurement; }
    // The engine's display profile object of the run, made from the options' parameters.
    // Replaces the target source (taken over); the model starts with the engine's.
    void setTarget(KaleonTarget* target);

    bool nextTargets();
    QColor currentPatchColor();
    int processMeasurement(const ZVCT::MeasuredColorValue& measurement);
    bool setDisplayMeasurements(const QList<ZVCT::Patch>& patches);
    void startProfiling();
    void setUniformityPhase(int kind);
    void setState(int state) { m_state = state; }
    int state() const { return m_state; }
    int displayIndex() const;
    bool isDuplicateMeasurement();
    static QList<ZVCT::Patch> qualityPatches();
    void updateStatusMessage();
    void resetFirstPass();
    void releaseProfileObject();
    bool setUniformityMeasurements(const QList<ZVCT::Patch>& patches);

    const QList<ZVCT::Patch>& currentPatches() const { return m_currentPatches; }
    int patchIndex() const { return m_patchIndex; }
    bool isFirstPass() const { return m_firstPass; }
    int uniformityPhase() const { return m_uniformityPhase; }
    bool uniformityCorrection() const { return m_uniformityCorrection; }
    void setUniformityCorrection(bool on) { m_uniformityCorrection = on; }
    bool profileFinished() const { return m_profileFinished; }
    // The patches of the run's record (both passes and the user's colours), and how many of them
    // hold a reading.
    int recordPatchCount() const;
    int measuredRecordPatchCount() const;
    int errorCode() const { return m_errorCode; }
    QString profilePath() const { return m_profilePath; }
    // The code of a build whose profile could not be written, with profileError() saying why.
    static constexpr int kProfileNotWritten = 39;
    QString profileError() const { return m_profileError; }
    ProfileBuildThread* profileThread() const { return m_profileThread; }

signals:
    void sgMeasurementsDone(bool ok);
    void sgStatusMessage(const QString& message);
    void sgProfilingDone(int errCode);

public slots:
    // Starts a run; false when the first targets could not be had.
    virtual bool onPageShown();

private slots:
    void onProfilingThreadFinished(bool profileCreationResult, int zvStatus);

private:
    int processPatchMeasurement(const ZVCT::MeasuredColorValue& measurement);
    bool storeMeasuredPoint(const ZVCT::MeasuredColorValue& measurement, bool white);
    void logMeasurementTables();
    int workflowType() const;

    DisplayProfileOptionsInfo* m_options = nullptr;
    DisplayMeasurementInfo* m_measurement = nullptr;
    ProfileBuildThread* m_profileThread = nullptr;
    QList<ZVCT::Patch> m_currentPatches;
    int m_estimatedTotalMs = 0;
    int m_totalPatchCount = 0;
    int m_patchIndex = 0;
    int m_measuredCount = 0;
    bool m_firstPass = true;
    QString m_profilePath;
    int m_errorCode = 53;
    QString m_profileError;
    bool m_profileFinished = false;
    int m_state = PreCalStatus_Idle;
    bool m_uniformityCorrection = false;
    int m_uniformityPhase = 0;
    std::unique_ptr<KaleonTarget> m_target;
    // The run's own folder (mode 0700) for the built profile; kept until the next run starts.
    std::unique_ptr<QTemporaryDir> m_runFolder;
};

#endif
