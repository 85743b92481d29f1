// The model of the Measurement step of display and projector profiling (steps 19 and 24). It
// keeps no data of its own: it works on the shared display profiling options and measurement
// record. It decides whether a run starts with hardware calibration (DDC) or manual
// pre-calibration, prepares the display and the record for a run, restores the display afterwards
// and keeps or discards the measurements, and saves and loads display measurement files.
#ifndef VELQUOR_DISPLAYMEASUREMENTMODEL_H
#define VELQUOR_DISPLAYMEASUREMENTMODEL_H

#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

#include "DisplayProfileUtil.h"
#include "DisplayProfileWrapper.h"
#include "Patch.h"
#include "WorkflowTypes.h"

class DisplayMeasurementInfo;
class DisplayProfileOptionsInfo;
struct _ZVColor;

// The display measurement files, which live above the pages: the program installs them at start-up
// (installDisplayMeasurementFiles). Each answers false when the file cannot be written or read.
struct DisplayMeasurementFileAccess {
    std::function<bool(const DisplayProfileOptionsInfo&, DisplayMeasurementInfo&, const QString& path)> save;
    // Reads file, open on path through the plain-file door: the path is not opened again.
    std::function<bool(QFile& file, const QString& path, DisplayProfileOptionsInfo&, DisplayMeasurementInfo&)> load;
    std::function<bool(const QString& path, DisplayProfileOptionsInfo&, DisplayMeasurementInfo&)> loadFromProfile;
    // The workflow files: everything with the workflow attributes.
    std::function<bool(
        const DisplayProfileOptionsInfo&, DisplayMeasurementInfo&, const QMap<QString, QString>&, const QString& path)>
        saveWorkflow;
    std::function<bool(
        const QString& path, DisplayProfileOptionsInfo&, DisplayMeasurementInfo&, QMap<QString, QString>&)>
        loadWorkflow;
    // The same of file, open on path through the plain-file door: the path is not opened again.
    std::function<bool(QFile& file, const QString& path, DisplayProfileOptionsInfo&, DisplayMeasurementInfo&,
        QMap<QString, QString>&)>
        loadOpenedWorkflow;
    // The measurements and the build's parameters as the CxF3 text a display profile embeds, with
    // the record of the display they are of.
    std::function<bool(
        const DisplayProfileOptionsInfo&, DisplayMeasurementInfo&, struct _ZVProfileDisplayParams*, QString& text)>
        toCxfString;
};

class DisplayMeasurementModel : public QObject {
    Q_OBJECT
public:
    // The records are shared and not owned.
    DisplayMeasurementModel(
        DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement, QObject* parent = nullptr);
    ~DisplayMeasurementModel() override;

    static void setFileAccess(const DisplayMeasurementFileAccess& access);
    static const DisplayMeasurementFileAccess& fileAccess();

    DisplayProfileOptionsInfo* options() const { return m_options; }
    DisplayMeasurementInfo* measurement() const { return m_measurement; }

    // Clears the flare and ambient options when the instrument cannot measure ambient light,
    // remembers the display's profile, installs the linear one and empties the record.
    void onStartMeasure(bool ambientAvailable);
    // Restores the display (its earlier profile, or without one the record, _ICC_PROFILE and ramp as
    // they were); a failed run leaves the record empty. False when the display could not be put back.
    bool onMeasurementsDone(bool success);

    // A new display workflow starts: what the page says of the last run's end is no longer its news,
    // and its heading is the new workflow's name.
    void startWorkflow();

    bool updatePerformDDC();
    bool updatePerformPreCal();
    void setPerformDDC(bool perform);
    void setPerformPreCal(bool perform);
    bool isDisplayBlockedForDDC() const;
    // Why the display controller cannot set this display's own controls, as the page was last
    // shown; empty when it can, or cannot tell.
    QString ddcRefusal() const { return m_ddcRefusal; }
    // Why Calibration Setup cannot serve this display, as the page was last shown: the reason ADC
    // cannot, else the edition's (its settings are its own monitors'); empty when it can.
    QString calibrationSetupRefusal() const { return m_calibrationSetupRefusal; }
    int displayIndex() const;
    // The workflow setting "FastModeOn".
    bool isAcceleratedMode() const;
    void setAcceleratedMode(bool on);
    // Complete measurements of the main patch set and of the optimisation patches.
    bool hasMeasurements() const;
    // The patches of the measurement types 0 to 3, in that order.
    QList<ZVCT::Patch> allMeasuredPatches() const;
    // The warning for an instrument that cannot measure ambient light; false and text unchanged
    // when no option needs it.
    bool ambientWarning(QString& text) const;

    bool saveMeasurements(const QString& path);
    bool loadMeasurements(const QString& path);
    // The same of file, open on path through the plain-file door: the path is not opened again.
    bool loadMeasurements(QFile& file, const QString& path);
    bool loadMeasurementsFromProfile(const QString& path);
    // Engine colours of the main patches' targets and emissive XYZ readings, for the monitor's
    // uniformity correction; the vectors hold what was converted so far after a failure.
    bool getCorrectionColors(QVector<_ZVColor*>& targets, QVector<_ZVColor*>& measurements);

    // The engine's display-profile object, rebuilt from loaded measurements.

signals:
    void sgUpdateView();
    // enable true locks the check box.
    void sgDDC(bool performDDC, bool enableDDC);
    void sgPreCal(bool performPrecal, bool enablePrecal);
    void sgDisplayMeasurementsUpdated(const QString& name);
    void sgUpdateIndependentTitleString(const QString& title);
    void sgAnimateUpdate(eWorkflowStep step);
    void sgWorkflowStarted();

public slots:
    virtual void onPageShown();

private:
    bool nativeTarget() const;
    void announceLoadedSteps();
    // False, with a line in the display log, when the engine object refuses the loaded measurements.
    bool onMeasurementsLoaded(const QString& path);

    DisplayProfileOptionsInfo* m_options = nullptr;
    DisplayMeasurementInfo* m_measurement = nullptr;
    // What the display had before the run, for a display that had no profile to install again.
    DisplayStateBeforeRun m_displayBefore;
    QString m_ddcRefusal;
    QString m_calibrationSetupRefusal;
};

#endif
