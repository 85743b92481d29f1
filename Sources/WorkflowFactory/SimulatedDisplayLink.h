// The link of the simulated monitor: while simulation is on, the scene's displays that carry the
// edition's manufacturer code answer the display connection check in place of a monitor library.
#ifndef VELQUOR_SIMULATEDDISPLAYLINK_H
#define VELQUOR_SIMULATEDDISPLAYLINK_H

// Whether the display connection check asks the scene (simulation is on).
bool simulatedDisplayLinks();
// Opens the scene's display of that number: true with code 0 when the scene holds it with the
// edition's manufacturer code; otherwise false with code 1 (no matching display), or 3 when the
// scene cannot be read.
bool probeSimulatedDisplay(int displayId, int& resultCode);

#endif
