// Receives the library's log lines and status codes.
#pragma once

#include <string>

#include "ColorCalibrationGlobal.h"

namespace ColorCalibration {

class CC_EXPORT IMessageObserver {
public:
    enum {
        CAL_EMPTY = 0,
        CAL_SET_CONTRAST = 1,
        CAL_SET_LUMINANCE = 2,
        CAL_MEASURE_PATCHES_1 = 3,
        CAL_MEASURE_PATCHES_2 = 4,
        CAL_BUILD_COLOR_TRANSFORM = 5,
        CAL_LOAD_PRELUT_DATA = 6,
        CAL_LOAD_COLOR_MATRIX = 7,
        CAL_LOAD_POSTLUT_DATA = 8,
        CAL_LUT_DATA_BLOCK = 9,
        CAL_WARN_LUMINANCE_ACCURACY = 10,
        CAL_SET_PRESET = 11,
        CAL_DISABLE_OSD = 12,
        CAL_INIT_PIPELINE = 13,
        CAL_SET_UNIFORMITY = 14,
        CAL_UPDATE_PIPELINE = 15,
        // The factory tables go to the monitor so that the panel is measured as it is.
        CAL_FACTORY_PIPELINE = 16,
        // The calibration's end is decided: a cancel no longer changes it, what is left only puts
        // the monitor back or closes its colour state.
        CAL_FINISHING = 17
    };

    virtual ~IMessageObserver();
    virtual void update(const std::string& text) = 0;
    virtual void statusUpdate(int code) = 0;
};

} // namespace ColorCalibration
