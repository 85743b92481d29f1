// The calibration thread's calls into the colour engine's display matching: the target made
// into parameters, the targets to measure, the readings, the LUTs and the matrix.
#pragma once

#include <QList>

#include <atomic>
#include <vector>

#include "ColorCalibrator.h"
#include "ColorValue.h"
#include "Kaleon/KLDisplayMatching.h"

namespace ColorCalibration {

class DisplayController;

class MatchingEngine {
public:
    MatchingEngine();
    ~MatchingEngine();
    MatchingEngine(const MatchingEngine&) = delete;
    MatchingEngine& operator=(const MatchingEngine&) = delete;

    void setController(DisplayController* controller) { _controller = controller; }
    bool initMatchingObjects();
    bool initMatchingParameters();
    void releaseMatchingObjects();
    static int zvColorSpace(ColorCalibrator::eDisplayColorSpace space);
    static int zvIlluminant(ColorCalibrator::eCIEIlluminant illuminant);
    bool setWhitePoint(KLStatus& status);
    bool reportColorSpaceParameters();
    bool getTargetPatches(QList<CVAL::CalibrationPatch>& list);
    bool setMeasuredPatches(QList<CVAL::CalibrationPatch>& list);
    bool buildColorTransform(QList<CVAL::CalibrationPatch>& list);
    bool getPreLUT(std::vector<unsigned short>& red, std::vector<unsigned short>& green, std::vector<unsigned short>& blue);
    bool getPostLUT(
        std::vector<unsigned short>& red, std::vector<unsigned short>& green, std::vector<unsigned short>& blue);
    bool getColorMatrix(std::vector<double>& matrix);
    // An engine LUT value 0..1 as the monitor's 16-bit entry.
    static unsigned short lutEntry(double value);
    // After a build: the target primaries the panel could not show and the monitor was set to as
    // near as its gamut allows (1 red, 2 green, 4 blue); 0 before a build.
    int limitedPrimaries() const { return _limitedPrimaries; }

    ZVDisplayMatchingParamsRef matchingParams() const { return _matchingParams; }
    ZVDisplayMatchingObjectRef matchingObject() const { return _matchingObject; }

private:
    bool getLuts(bool pre, std::vector<unsigned short>& red, std::vector<unsigned short>& green,
        std::vector<unsigned short>& blue);

    DisplayController* _controller = nullptr;
    ZVDisplayMatchingParamsRef _matchingParams = nullptr;
    ZVDisplayMatchingObjectRef _matchingObject = nullptr;
    // Written by the calibration thread, read by the program's.
    std::atomic<int> _limitedPrimaries { 0 };
};

} // namespace ColorCalibration
