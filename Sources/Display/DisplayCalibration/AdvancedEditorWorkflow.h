// The workflow object of the monitor's advanced editor.
#ifndef VELQUOR_ADVANCEDEDITORWORKFLOW_H
#define VELQUOR_ADVANCEDEDITORWORKFLOW_H

#include <QPointer>

#include <memory>
#include <vector>

#include "DisplayEntry.h"
#include "WorkFlow.h"

class AdvancedEditorWorkflow : public WorkFlow {
    Q_OBJECT
public:
    explicit AdvancedEditorWorkflow(eWorkflowType type);
    ~AdvancedEditorWorkflow() override;

    // The display chosen last (a copy), null before the first choice.
    const DisplayEntry* selectedDisplay() const { return m_selectedDisplay.get(); }
    // True until the first display choice reaches the page while this workflow is current.
    bool isFirstSelectionPending() const { return m_firstSelectionPending; }
    void clearFirstSelectionPending() { m_firstSelectionPending = false; }

public slots:
    // Keeps a copy of the display and makes it the current display of the process-wide options,
    // from which the edition picks the monitor's controller.
    void onSelectDisplay(const DisplayEntry& di);
    // Selects the preset in the monitor and reads its twelve hue and saturation values.
    void onSelectPreset(int preset);
    void onSetHue(int color, float gain);
    void onSetSaturation(int color, float gain);
    void onGetHueSaturation(std::vector<unsigned char>& gains);
    // Stores the values and sends them one command at a time, hue then saturation per axis, each
    // followed by 500 ms (scaled by VELQUOR_PACING); sgHueSaturationSent ends the sequence.
    void onSetHueSaturation(std::vector<unsigned char>& gains);
    void onGetFeatureSupport(bool& supported);
    // Gives the monitor's on-screen controls back; sgEditingDoneFinished tells whether it could.
    void onEditingDone();

signals:
    void sgHueSaturationSent(bool success);
    void sgEditingDoneFinished(bool controlsGivenBack);

public:
    bool isSendingHueSaturation() const { return !m_sequence.isNull(); }

    // Whether the current monitor's firmware takes the hue and saturation commands (1.2 or
    // later); the controller comes from the edition. Also run on the firmware-check thread.
    static bool isHueSaturationSupported();

protected:
    AdvancedEditorWorkflow* asAdvancedEditorWorkflow() override { return this; }

private:
    std::unique_ptr<DisplayEntry> m_selectedDisplay;
    bool m_firstSelectionPending = true;
    std::vector<unsigned char> m_hueSaturation;
    QPointer<QObject> m_sequence;
};

#endif
