// What the probes do with the program's simulated instruments, as a user would with the real ones.
#ifndef VELQUOR_PROBEINSTRUMENTS_H
#define VELQUOR_PROBEINSTRUMENTS_H

#include <QStringList>

#include "Instruments/InstrumentClient.h"
#include "Instruments/SimulatedInstrument.h"
#include "ProgramSimulation.h"

// The colorimeter reads the room: the user turns its diffuser over the lens. False when the
// program has no simulated colorimeter of its own (through the daemon the run has no room reading).
inline bool turnTheDiffuser(QStringList& report)
{
    Instruments::InstrumentClient* lm3 = simulatedInstrument("lm3");
    if (!lm3)
        return false;
    Instruments::SensorPlacement room;
    room.target = Instruments::SensorPlacement::Target::Ambient;
    lm3->instrument().placeSensor(room);
    lm3->instrument().setMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    report << QStringLiteral("diffuser=ambient");
    return true;
}

#endif
