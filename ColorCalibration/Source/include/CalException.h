// The library's exceptions: thrown and caught inside it, never passed to the program.
#pragma once

#include <QString>

#include "ColorCalibrationGlobal.h"

namespace ColorCalibration {

class CC_EXPORT CalException {
public:
    explicit CalException(const QString& message)
        : _message(message)
    {
    }
    virtual ~CalException();
    const QString& message() const { return _message; }

private:
    QString _message;
};

// Ends a calibration run with a completion code.
class MeasureException {
public:
    explicit MeasureException(int code)
        : _code(code)
    {
    }
    virtual ~MeasureException();
    int code() const { return _code; }

private:
    int _code;
};

} // namespace ColorCalibration
