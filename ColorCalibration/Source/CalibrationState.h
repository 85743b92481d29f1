// What one calibration holds: the target colour space, the optimum contrast, the matrix and the
// six LUTs that were sent to the monitor.
#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "DisplayColorSpace.h"

namespace ColorCalibration {

class CalibrationState {
public:
    CalibrationState();
    virtual ~CalibrationState();

    bool setColorSpace(ColorCalibrator::eDisplayColorSpace space);
    DisplayColorSpace* colorSpace() const { return _colorSpace.get(); }
    void setCalibrationPath(const QString& folder);
    // 0 to 100; another value is refused with an error line and the old one kept.
    bool setOptimumContrast(double value);
    // Exactly nine coefficients, row by row; another count is refused with an error line.
    bool setColorMatrix(const std::vector<double>& coefficients);
    bool colorMatrix(std::vector<double>& out) const;
    const QString& calibrationPath() const { return _calibrationPath; }
    QString profilePath;
    QString displayIdentifier;
    double optimumContrast = 0;
    std::vector<double> matrix;
    bool uniformity = false;
    std::vector<unsigned short> preLut[3];
    std::vector<unsigned short> postLut[3];

private:
    QString _calibrationPath;
    std::unique_ptr<DisplayColorSpace> _colorSpace;
};

} // namespace ColorCalibration
