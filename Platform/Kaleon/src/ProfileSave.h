// The one way the engine saves a profile: a unique temporary file beside the path, renamed over it.
#ifndef KALEON_PROFILESAVE_H
#define KALEON_PROFILESAVE_H

#include <lcms2.h>

#include <functional>
#include <string>
#include <vector>

#include "Internal.h"

namespace kaleon {

// Writes bytes to a temporary file beside path with the replacement mode, then renames it over
// path; keepGoing (when given) is asked last, and a false answer removes the temporary file and
// leaves the old file as it was (KL_STOPPED).
KLStatus writeFileReplacing(
    const std::string& path, const std::vector<char>& bytes, const std::function<bool()>& keepGoing = {});
// The profile serialised by LittleCMS, then written as above.
KLStatus saveProfileReplacing(
    cmsHPROFILE profile, const std::string& path, const std::function<bool()>& keepGoing = {});

} // namespace kaleon

#endif
