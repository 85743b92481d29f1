// The values the pages of a full-screen display measuring run and its sequencer exchange.
#ifndef VELQUOR_DISPLAYRUNTYPES_H
#define VELQUOR_DISPLAYRUNTYPES_H

#include <QMetaType>

// What a page asks of the sequencer: 0 the next page, any other value the previous one.
enum ePageAction { ePageActionNext = 0, ePageActionPrevious = 1 };

// How a hardware calibration of the monitor ended: 1 success; 2 the monitor could not be reached;
// 3 and 4 failures the display controller talks over with the user.
enum eCalibrationResult {
    eCalibrationResultUnknown = 0,
    eCalibrationResultSuccess = 1,
    eCalibrationResultNoConnection = 2,
    eCalibrationResultFailed = 3,
    eCalibrationResultAborted = 4
};

Q_DECLARE_METATYPE(ePageAction)
Q_DECLARE_METATYPE(eCalibrationResult)

#endif
