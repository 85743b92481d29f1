#include "CalibrationState.h"

#include <QDir>

#include "Logger.h"

namespace ColorCalibration {

CalibrationState::CalibrationState() = default;

CalibrationState::~CalibrationState() = default;

bool CalibrationState::setColorSpace(ColorCalibrator::eDisplayColorSpace space)
{
    _colorSpace.reset();
    if (space >= 0 && space <= 9)
        _colorSpace = std::make_unique<DisplayColorSpace>(space);
    else if (space != -1)
        Logger::getInstance()->message(QStringLiteral("Unsupported colorspace %1.").arg(int(space)));
    return true;
}

void CalibrationState::setCalibrationPath(const QString& folder)
{
    _calibrationPath = folder.trimmed();
    if (!_calibrationPath.isEmpty() && !_calibrationPath.endsWith(QLatin1Char('/')))
        _calibrationPath += QLatin1Char('/');
}

} // namespace ColorCalibration
