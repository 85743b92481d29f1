// What the device records read of the display profiling options: the display and its controls.
// The options record lives above the record store and implements this.
#ifndef VELQUOR_DISPLAYOPTIONSVIEW_H
#define VELQUOR_DISPLAYOPTIONSVIEW_H

#include <QString>

class DisplayOptionsView {
public:
    virtual ~DisplayOptionsView() = default;
    virtual int displayId() const = 0;
    virtual QString displayNameForRecords() const = 0;
    virtual bool hasBrightnessControlValue() const = 0;
    virtual bool hasContrastControlValue() const = 0;
    virtual bool hasRgbGainControlValue() const = 0;

protected:
    DisplayOptionsView() = default;
    DisplayOptionsView(const DisplayOptionsView&) = default;
    DisplayOptionsView& operator=(const DisplayOptionsView&) = default;
};

#endif
