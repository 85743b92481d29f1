// The workflow object of loading a stored calibration into a monitor.
#ifndef VELQUOR_LOADCALIBRATIONWORKFLOW_H
#define VELQUOR_LOADCALIBRATIONWORKFLOW_H

#include <memory>

#include "DisplayEntry.h"
#include "WorkFlow.h"

class LoadCalibrationWorkflow : public WorkFlow {
    Q_OBJECT
public:
    explicit LoadCalibrationWorkflow(eWorkflowType type);
    ~LoadCalibrationWorkflow() override;

    // The display chosen last (a copy), null before the first choice.
    const DisplayEntry* selectedDisplay() const { return m_selectedDisplay.get(); }
    // True until the first display choice reaches the page while this workflow is current.
    bool isFirstSelectionPending() const { return m_firstSelectionPending; }
    void clearFirstSelectionPending() { m_firstSelectionPending = false; }
    // Whether a stored calibration has been read for the chosen display.
    bool isCalibrationLoaded() const { return m_calibrationLoaded; }
    void setCalibrationLoaded(bool loaded) { m_calibrationLoaded = loaded; }
    // The ICC profile the loaded calibration names, and whether a file is there.
    const QString& associatedProfilePath() const { return m_associatedProfilePath; }
    bool associatedProfileExists() const { return m_associatedProfileExists; }
    void checkAssociatedProfile();
    // Whether the associated profile is a display profile in the workspace or an ICC profile folder
    // of this machine: only such a file is installed or read for what the calibration achieved.
    bool associatedProfileIsInstallable() const;

public slots:
    // Keeps a copy of the display and makes it the current display of the process-wide options,
    // from which the edition picks the monitor's controller.
    void onSelectDisplay(const DisplayEntry& di);
    // Stores the monitor preset the calibration is sent into.
    void onSelectPreset(int preset);
    // Loads the stored calibration of that file for the selected display.
    void onSelectFile(QString path);
    // A sending that succeeded installs and activates the calibration's associated profile for the
    // selected display; a box says when that fails.
    void onLoadCalibrationFinished(bool success);

protected:
    LoadCalibrationWorkflow* asLoadCalibrationWorkflow() override { return this; }

private:
    std::unique_ptr<DisplayEntry> m_selectedDisplay;
    bool m_firstSelectionPending = true;
    bool m_calibrationLoaded = false;
    QString m_associatedProfilePath;
    bool m_associatedProfileExists = false;
};

#endif
