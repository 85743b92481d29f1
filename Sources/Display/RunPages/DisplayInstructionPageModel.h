// The model of the instruction page, the first full-screen page of a display or projector run: the
// display controls the user can adjust, and the test that the instrument looks at the screen (black
// and then white measured; the white must be clearly brighter), which also records the display's
// white luminance and white point.
#ifndef VELQUOR_DISPLAYINSTRUCTIONPAGEMODEL_H
#define VELQUOR_DISPLAYINSTRUCTIONPAGEMODEL_H

#include <QColor>
#include <QList>
#include <QObject>

#include "Patch.h"

class DisplayProfileOptionsInfo;
class DisplayQAReferenceInfo;

namespace ZVCT {
class MeasuredColorValue;
}

class DisplayInstructionPageModel : public QObject {
    Q_OBJECT
public:
    // Neither record is owned.
    DisplayInstructionPageModel(DisplayProfileOptionsInfo* options, DisplayQAReferenceInfo* qaReference);

    // A black and then a white patch, from the first.
    void prepareDeviceOnScreenTest();
    // The current patch's RGB target; black without one.
    QColor currentPatchColor() const;
    // Stores the reading on the current patch and moves on; true while another patch is wanted.
    bool addMeasurement(const ZVCT::MeasuredColorValue& value);
    // Compares the white reading with the black one and announces the answer.
    void checkDeviceOnScreen();
    // The display of the QA reference in display and projector QA, else that of the options.
    int displayId() const;

    bool isBrightnessAdjustable() const;
    bool isContrastAdjustable() const;
    bool isRGBGainsAdjustable() const;
    // An Apple display always counts as having a brightness control.
    void setBrightnessAdjustable(bool on);
    void setContrastAdjustable(bool on);
    void setRGBGainsAdjustable(bool on);
    void loadDisplayControls();
    // "RGBGains", "Contrast" and "Brightness" into the display's device record, in this order.
    void saveDisplayControls();
    // Reinstalls the display's profile from before the run (display and projector profiling only).
    void restoreDisplayProfile();

    DisplayProfileOptionsInfo* options() const { return m_options; }
    void setRecordLuminance(bool on) { m_recordLuminance = on; }
    bool recordLuminance() const { return m_recordLuminance; }
    const QList<ZVCT::Patch>& testPatches() const { return m_patches; }
    int currentIndex() const { return m_index; }

signals:
    void sgDeviceOnScreen(bool onScreen);

private:
    DisplayProfileOptionsInfo* m_options = nullptr;
    DisplayQAReferenceInfo* m_qaReference = nullptr;
    QList<ZVCT::Patch> m_patches;
    int m_index = 0;
    bool m_recordLuminance = true;
};

#endif
