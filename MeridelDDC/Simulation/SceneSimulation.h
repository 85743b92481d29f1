// The simulated monitors behind the virtual scene: with VELQUOR_SIMULATION on, every scene display
// whose controls hold "ddc" = "1" gets a DDC/CI monitor on a simulated bus, answering with the
// EDID of the display's identity; what the monitor stores goes back into the display's controls as
// "vcp:XX" = decimal value, so the simulated instruments measure what the library set.
#ifndef MERIDEL_SCENESIMULATION_H
#define MERIDEL_SCENESIMULATION_H

#include "Backends.h"

#include <string>

namespace meridel::sim {

// The first simulated bus: display n is on bus kFirstSceneBus + n.
constexpr int kFirstSceneBus = 20;

// Fills the backends from the scene file: outputs (one per display with an identity, side by side,
// 1920 x 1080 each), the simulated buses and a private sysfs tree that links each output to its
// bus. False (backends untouched) while simulation is off or without a readable scene.
bool fillSceneBackends(Backends& out);
// The key of a control in the scene ("vcp:10").
std::string sceneControlKey(int code);

} // namespace meridel::sim

#endif
