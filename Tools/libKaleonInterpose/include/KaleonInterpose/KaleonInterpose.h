// The display-profile install library: puts a profile into the user's ICC folder (unless it lies
// in an ICC folder already) and runs the install tool "kaleon_profile_install", found beside the
// running executable, which makes it the display's current profile. The result code is 0 on
// success and 76 on any failure; the pointer may be null.
#ifndef KALEONINTERPOSE_KALEONINTERPOSE_H
#define KALEONINTERPOSE_KALEONINTERPOSE_H

#include <stdint.h>

#include "Kaleon/KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KALEON_INTERPOSE_FAILED 76

// path stays the caller's; displayIndex is the registry's display number.
__attribute__((visibility("default"))) void KaleonInterposeInstallActivateDisplayProfile(
    ZVUniStringRef path, int32_t displayIndex, int32_t* result);
// The engine's name for the same work: the same checks and placement, then the maker's launcher's
// tool when the build names one, else the program's own tool beside the running executable.
__attribute__((visibility("default"))) void ZVInstallActivateDisplayProfile(
    ZVUniStringRef path, int32_t displayIndex, int32_t* result);
// The next definition of ZVInstallActivateDisplayProfile after this library (null when none),
// looked up by its first call; never called here.
typedef void (*ZVInstallActivateDisplayProfileFunction)(ZVUniStringRef, int32_t, int32_t*);
__attribute__((
    visibility("default"))) extern ZVInstallActivateDisplayProfileFunction original_ZVInstallActivateDisplayProfile;

#ifdef __cplusplus
}

#include <string>

namespace KaleonInterpose {
// Where the profile goes: in place when it lies (after cleaning, by whole path components) in
// $XDG_DATA_HOME/icc or a "color/icc" folder of $XDG_DATA_DIRS, else copied into
// $XDG_DATA_HOME/icc under its own file name, replacing a file of that name. Empty on failure.
__attribute__((visibility("default"))) std::string installProfileAtPath(const std::string& path);
// The user's ICC folder; empty without an absolute XDG_DATA_HOME or HOME.
__attribute__((visibility("default"))) std::string userIccFolder();
} // namespace KaleonInterpose
#endif

#endif
