// What the scene's writers share inside the library.
#ifndef VELQUOR_INSTRUMENTS_SCENEFILES_H
#define VELQUOR_INSTRUMENTS_SCENEFILES_H

#include <string>

namespace Instruments {

// Writes bytes to path through a temporary file in the same folder and a rename, so a reader sees
// the old file or the new one, never a part. False with the reason; the old file is then untouched.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

} // namespace Instruments

#endif
