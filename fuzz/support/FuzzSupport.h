// What every fuzz target and corpus replay shares: a private home and temporary folder, the
// offscreen widget application the readers' dialogs need, dialogs that refuse themselves, and the
// input written to a file for the readers that take a path.
#ifndef VELQUOR_FUZZSUPPORT_H
#define VELQUOR_FUZZSUPPORT_H

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

namespace VelquorFuzz {

// Once per process: HOME, the XDG folders and TMPDIR in a private folder removed at exit, the
// application, and every modal dialog rejected as soon as it is shown.
void prepare();
// The bytes in the private file of that name, replaced on every call; its path.
QString writeInput(const std::uint8_t* data, std::size_t size, const QString& name);
// The private folder of this process.
QString privateFolder();
// For the targets without the application: a fresh folder <TMPDIR>/<prefix>-XXXXXX, removed at exit.
// Aborts when none can be made.
std::string scratchFolder(const char* prefix);

} // namespace VelquorFuzz

#endif
