/*
 * Checks values before they enter the state of one calibration and writes an error line for those
 * it refuses. A refused contrast or matrix leaves the old value in place, whereas a refused colour
 * space leaves none.
 */
#include "CalibrationState.h"

#include <QDir>

#include <cmath>

#include "Logger.h"

namespace ColorCalibration {

CalibrationState::CalibrationState() = default;

CalibrationState::~CalibrationState() = default;

bool CalibrationState::setColorSpace(ColorCalibrator::eDisplayColorSpace space)
{
    // Dropped before the check, so -1 or an unsupported value leaves no colour space and
    // colorSpace() returns null.
    _colorSpace.reset();
    if (space >= 0 && space <= 9)
        _colorSpace = std::make_unique<DisplayColorSpace>(space);
    else if (space != -1)
        Logger::getInstance()->error(QLatin1String(CC_LOCATION), QStringLiteral("Unsupported colorspace %1.").arg(int(space)));
    return true;
}

bool CalibrationState::setOptimumContrast(double value)
{
    // NaN compares false with both bounds, so it needs its own test.
    if (value < 0 || value > 100 || std::isnan(value)) {
        Logger::getInstance()->error(
            QLatin1String(CC_LOCATION), QStringLiteral("Contrast setting %1 is out-of-range.").arg(value, 0, 'g'));
        return false;
    }
    optimumContrast = value;
    return true;
}

namespace {
bool matrixSizeFits(const char* location, size_t size)
{
    if (size == 9)
        return true;
    Logger::getInstance()->error(
        QLatin1String(location), QStringLiteral("Color matrix size error: expected %1, got %2.").arg(9).arg(size));
    return false;
}
} // namespace

bool CalibrationState::setColorMatrix(const std::vector<double>& coefficients)
{
    if (!matrixSizeFits(CC_LOCATION, coefficients.size()))
        return false;
    matrix = coefficients;
    return true;
}

bool CalibrationState::colorMatrix(std::vector<double>& out) const
{
    // The matrix starts empty, so reading fails until nine coefficients are stored.
    if (!matrixSizeFits(CC_LOCATION, matrix.size()))
        return false;
    out = matrix;
    return true;
}

void CalibrationState::setCalibrationPath(const QString& folder)
{
    _calibrationPath = folder.trimmed();
    // A blank folder stays empty instead of turning into "/"; " /a " ends up as "/a/".
    if (!_calibrationPath.isEmpty() && !_calibrationPath.endsWith(QLatin1Char('/')))
        _calibrationPath += QLatin1Char('/');
}

} // namespace ColorCalibration
