// The colorimeter pods' driver calls the colorimeter plug-ins make, on the driver's default device,
// and what both plug-ins make of a reading.
#ifndef DEVICEPLUGINS_COLORIMETER_COLORIMETERDRIVER_H
#define DEVICEPLUGINS_COLORIMETER_COLORIMETERDRIVER_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "QipDevicePath.h"
#include "CalibrationSlots.h"
#include "QipFrame.h"
#include "QipMeasure.h"

namespace meridel::pod {
// Measuring calls of the driver that a driver build may still lack: resolved weakly, so the
// plug-in answers a clear failure instead of failing to load.
int qipAutoMeasureYxy(uint16_t unit, double Yxy[4]) __attribute__((weak));
int qipMeasureAmbient(uint16_t unit, double Yxy[4]) __attribute__((weak));
} // namespace meridel::pod

namespace colorimeter {

// The driver status of a call the driver build does not have.
constexpr int kMissingDriverCall = -504;
// No light: what a reading with y <= 0 is answered with instead of infinite XYZ.
constexpr int kNoLight = -501;

int autoMeasureYxy(uint16_t unit, double result[4]);
int measureAmbient(uint16_t unit, double result[4]);

struct Representation {
    std::string space;
    std::vector<double> values;
};

// The colour representations of a reading Y, x, y for a measurement mode name ("Emissive",
// "Ambient", anything else: none); false for y <= 0.
bool representationsFor(const std::string& measurementMode, double Y, double x, double y,
    std::vector<Representation>& out);

} // namespace colorimeter

#endif
