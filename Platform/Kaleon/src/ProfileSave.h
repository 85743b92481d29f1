// The one way the engine saves a profile: an unnamed file beside the path, put in its place whole.
#ifndef KALEON_PROFILESAVE_H
#define KALEON_PROFILESAVE_H

#include <lcms2.h>

#include <functional>
#include <string>
#include <vector>

#include "Internal.h"

namespace kaleon {

// Writes bytes to a file beside path with the replacement mode, which then takes path's place;
// keepGoing (when given) is asked last, and a false answer drops the new file and leaves the old
// file as it was (KL_STOPPED).
KLStatus writeFileReplacing(
    const std::string& path, const std::vector<char>& bytes, const std::function<bool()>& keepGoing = {});
// The profile serialised by LittleCMS, then written as above.
KLStatus saveProfileReplacing(
    cmsHPROFILE profile, const std::string& path, const std::function<bool()>& keepGoing = {});

} // namespace kaleon

#endif
