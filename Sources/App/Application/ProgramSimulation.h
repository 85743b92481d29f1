// The program's simulation mode (VELQUOR_SIMULATION on): the virtual scene with its simulated
// monitor, and the simulated colorimeter and spectrophotometer on the device bus for the run. With
// simulation off nothing here runs and no file is written.
#ifndef VELQUOR_PROGRAMSIMULATION_H
#define VELQUOR_PROGRAMSIMULATION_H

#include <string>

#include <sys/types.h>

class QString;

namespace Instruments {
class InstrumentClient;
}

// The simulated instruments' device paths.
extern const char* const kSimulatedColorimeterPath;
extern const char* const kSimulatedSpectrophotometerPath;
// Where logind writes seat0's state, its active user as ACTIVE_UID.
extern const char* const kSeat0File;

// Whether a device daemon running as daemonUid runs the plug-ins of the simulated instruments. One of a
// user does; root's only as ZVDD_PLUGIN_USER (a name or uid) or, without it, as seat0's active user
// (seatFile as logind writes it), either a known user other than root.
bool daemonRunsPlugins(uid_t daemonUid, const QString& seatFile);

// With simulation on: makes the scene folder, writes the default scene when the scene holds no
// display, and plugs in the simulated instruments. With ZV_DEVICE_TRANSPORT unset they go through
// the device daemon (started when nothing answers): the descriptors of the families named in
// VELQUOR_SIMULATED_INSTRUMENTS ("lm3,Spectrel" when unset) are written to its hardware folder and its
// plug-in processes serve them; when that daemon would run none (root's with no user to run them as,
// daemonRunsPlugins), they run in this process as on the hub. With a bus named ("hub" for this
// process) the same families run here (those the simulated instruments' library has: "lm3", the
// second-generation "Spectrel", "Railvo", "Sheetra", "Pocketa"; the others are logged and skipped),
// with their sensors on display 0, each a client of its own on the bus. Runs before the program's
// first device center is used. False, with nothing done, while simulation is off; false with a log
// line when it cannot start.
bool startSimulation();
// Why the last startSimulation() could not start the simulation, as one sentence for the user;
// empty when it started or was not asked for.
QString simulationNotStartedReason();
// Unplugs the simulated instruments (their departures are posted; through the daemon, their
// descriptors are removed) and lets them go; nothing when none is plugged. Before the program's
// device wrapper goes.
void stopSimulation();
// A simulated instrument of this process by its device name ("lm3", "Spectrel", "Railvo"); null when none is
// plugged here (also when they run in the daemon's plug-in processes).
Instruments::InstrumentClient* simulatedInstrument(const std::string& name);

#endif
