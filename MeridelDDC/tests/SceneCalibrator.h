// The instrument of the library's road tests, in the shape of the program's own: it measures the
// scene display's shown colour with the simulated colorimeter, after the painter wrote it. A fault
// switch makes it read what an instrument that does not see the screen reads.
#ifndef MERIDEL_TESTS_SCENECALIBRATOR_H
#define MERIDEL_TESTS_SCENECALIBRATOR_H

#include "MeridelDDC/MeridelDDC.h"

#include <Instruments/MeasurementModels.h>
#include <Instruments/VirtualScene.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace meridel::testing {

class SceneCalibrator : public CGenericCalibrator {
public:
    enum class Reading { Scene, Zero, NotANumber };

    explicit SceneCalibrator(int sceneDisplay)
        : display(sceneDisplay)
    {
    }

    bool InitializeCalibrator(void*) override
    {
        ++initialized;
        return true;
    }
    bool CloseCalibrator() override { return true; }
    bool AutoAttach() override { return true; }
    bool AddExisting(void*) override { return true; }
    bool MeasureYxy(dYxy* out, short) override
    {
        ++measurements;
        // As the program's instrument, it always answers true: the library uses what the record holds.
        if (reading == Reading::Zero) {
            *out = dYxy {};
            return true;
        }
        if (reading == Reading::NotANumber) {
            const double nan = std::numeric_limits<double>::quiet_NaN();
            *out = dYxy { nan, nan, nan, nan };
            return true;
        }
        Instruments::Scene scene;
        std::string error;
        const Instruments::SceneDisplay* shown = nullptr;
        if (Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error))
            shown = scene.display(this->display);
        Instruments::Vec3 xyz {};
        if (!shown || !m_meter.measureShown(*shown, xyz, error))
            return true; // the record stays as it was
        controlsAtReading.push_back(shown->controls);
        const double sum = xyz[0] + xyz[1] + xyz[2];
        out->Y = xyz[1];
        out->x = sum > 0 ? xyz[0] / sum : 0;
        out->y = sum > 0 ? xyz[1] / sum : 0;
        out->z = 1 - out->x - out->y;
        return true;
    }
    bool SupportsTechnology(CAL_DISPLAY_TECHNOLOGY) override { return true; }
    bool SetDisplayTechnologyType(CAL_DISPLAY_TECHNOLOGY) override { return true; }
    bool GetRGBfromYxy(dYxy*, dRGB*) override { return false; }
    bool GetRGB2XYZmatrix(double*) override { return false; }
    int GetCalibratorType() override { return 9999; }

    // The scene display it measures.
    int display;
    Reading reading = Reading::Scene;
    int initialized = 0;
    int measurements = 0;
    // The monitor's controls as the scene held them at each reading.
    std::vector<std::vector<std::pair<std::string, std::string>>> controlsAtReading;

private:
    Instruments::DisplayColorimeter m_meter;
};

} // namespace meridel::testing

#endif
