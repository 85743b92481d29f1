// The scene of a first simulated run: the edition's monitor and a generic display, each with the
// profile that says how it really shows colour.
#include "Instruments/VirtualScene.h"
#include "SceneFiles.h"

#include "ZevrinDevice/ZVLog.h"

#include <lcms2.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace Instruments {

namespace {

struct DefaultDisplay {
    SceneIdentity identity;
    double white; // cd/m2
    double black;
    double gamma;
    const char* profileName; // in the scene folder
    // Panels are dimmer and a little off-white toward their corners; the centre, where profiling
    // measures, is as the truth profile says.
    SpatialResponse response;
};

const DefaultDisplay& defaultDisplay(size_t number)
{
    static const DefaultDisplay displays[2] = {
        { { "Ordvane OA2512", "ODV", 0x2512, 2512001, "SIM2512001", 12, 2026, "Generic Type 18",
              SceneIdentity::kPrimaryOutput },
            // Headroom for its own calibration: the contrast the monitor settles on before it sets
            // its luminance can cost it a third of its white.
            250, 0.16, 2.2, "TruthDisplay0.icc", { 0.12, 0.002, 0.003 } },
        { { "Velquor Virtual 24", "VLQ", 0x0024, 2400001, "VLQ2400001", 1, 2026, "Generic Type 9", "" }, 120, 0.12, 2.4,
            "TruthDisplay1.icc", { 0.15, -0.003, -0.004 } },
    };
    return displays[number];
}

struct ProfileClose {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct CurveFree {
    void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
struct MluFree {
    void operator()(cmsMLU* mlu) const { cmsMLUfree(mlu); }
};

} // namespace

Scene defaultScene(const std::string& folder)
{
    Scene scene;
    for (size_t i = 0; i < 2; ++i) {
        const DefaultDisplay& made = defaultDisplay(i);
        SceneDisplay& d = scene.displayForUpdate(static_cast<int>(i));
        d.profilePath = folder + '/' + made.profileName;
        d.luminance = made.white;
        d.blackLuminance = made.black;
        d.identity = made.identity;
        d.response = made.response;
    }
    // A viewing booth lit as prints are judged: D50 at 2000 lx.
    scene.booth.illuminance = 2000;
    scene.booth.x = 0.3457;
    scene.booth.y = 0.3585;
    // The room around it lit as a viewing room is, so that the light can be measured there too:
    // D50 at 500 lx, a quarter of the booth's.
    scene.ambient.illuminance = 500;
    scene.ambient.x = 0.3457;
    scene.ambient.y = 0.3585;
    return scene;
}

bool writeTruthProfile(const std::string& path, const std::string& description, double gamma, std::string& error)
{
    const cmsCIExyY d65 { 0.3127, 0.3290, 1.0 };
    const cmsCIExyYTRIPLE primaries { { 0.64, 0.33, 1.0 }, { 0.30, 0.60, 1.0 }, { 0.15, 0.06, 1.0 } };
    const std::unique_ptr<cmsToneCurve, CurveFree> curve(cmsBuildGamma(nullptr, gamma));
    if (!curve) {
        error = "cannot make a tone curve of gamma " + std::to_string(gamma);
        return false;
    }
    cmsToneCurve* curves[3] = { curve.get(), curve.get(), curve.get() };
    const std::unique_ptr<void, ProfileClose> profile(cmsCreateRGBProfile(&d65, &primaries, curves));
    const std::unique_ptr<cmsMLU, MluFree> text(cmsMLUalloc(nullptr, 1));
    if (!profile || !text || !cmsMLUsetASCII(text.get(), "en", "US", description.c_str())
        || !cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, text.get())) {
        error = "cannot make the truth profile " + description;
        return false;
    }
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0) {
        error = "cannot encode the truth profile " + description;
        return false;
    }
    std::string bytes(size, '\0');
    if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size)) {
        error = "cannot encode the truth profile " + description;
        return false;
    }
    bytes.resize(size);
    return writeFileAtomically(path, bytes, error);
}

bool ensureDefaultScene(std::string& error)
{
    if (!simulationEnabled()) {
        error = "simulation is off";
        return false;
    }
    const std::string folder = sceneFolder();
    if (folder.empty()) {
        error = "no private folder for the virtual scene";
        return false;
    }
    const std::string path = folder + "/VirtualScene";
    Scene scene;
    bool fresh = false;
    struct stat info { };
    if (::lstat(path.c_str(), &info) == 0) {
        // A scene the instruments would refuse is the user's to mend, not ours to replace.
        std::string why;
        if (!readSceneFile(path, scene, why)) {
            error = "the scene " + path + " cannot be read: " + why;
            return false;
        }
        // A display only the patch window has written (a colour shown, no profile, no identity) is
        // no display of the user's.
        const bool named = std::any_of(scene.displays.begin(), scene.displays.end(),
            [](const SceneDisplay& d) { return !d.profilePath.empty() || d.identity; });
        if (named)
            return true;
    } else if (errno != ENOENT) {
        error = "cannot look at " + path + ": " + std::strerror(errno);
        return false;
    } else {
        fresh = true;
    }
    // The profiles first, so the scene never names a profile that is not there.
    const Scene made = defaultScene(folder);
    for (size_t i = 0; i < made.displays.size(); ++i) {
        const DefaultDisplay& d = defaultDisplay(i);
        if (!writeTruthProfile(made.displays[i].profilePath, d.identity.name + " truth", d.gamma, error))
            return false;
    }
    // A scene of the user's keeps its lights; a first one gets the default's.
    if (fresh)
        scene = made;
    else
        scene.displays = made.displays;
    if (!writeSceneFile(path, scene)) {
        error = "cannot write the scene " + path;
        return false;
    }
    ZVLogInfo("[Scene] wrote the default scene %s", path.c_str());
    return true;
}

} // namespace Instruments
