// Files the engine saves are written to a unique temporary file and renamed over the target.
#pragma once

#include <sys/types.h>

#include <string>

namespace kaleon {

// The mode the renamed file must carry: that of the file it replaces, else what a newly created
// file gets (0666 less the process umask). mkstemp and QTemporaryFile create 0600, which would hide
// saved charts and profiles from the print spooler and the profile service.
mode_t replacementMode(const std::string& path);

// Gives the open or named temporary file the replacement mode of path; false when it cannot.
bool applyReplacementMode(int fd, const std::string& path);
bool applyReplacementMode(const std::string& temporary, const std::string& path);

} // namespace kaleon
