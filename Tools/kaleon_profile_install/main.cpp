// kaleon_profile_install <profile path> <display index>: makes the profile the display's current
// one. It must open as an RGB display profile; its 'vcgt' (identity without one) goes into the
// display's gamma ramp, its bytes into the X server's _ICC_PROFILE properties, and when the colour
// daemon runs it is imported there and made the default of the display's device. The per-user
// record of current profiles names it for the engine's look-up either way.
//
// Exit status 0 on success, 1 otherwise; nothing is written to standard output or error, which
// point at /dev/null from the start (the libraries below may want to speak).
#include <fcntl.h>
#include <unistd.h>

#include <lcms2.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FileSave/PlainFile.h"
#include "Host/DisplayActivation.h"
#include "Host/HostDisplays.h"

namespace {

constexpr int kFailed = 1;

void silence()
{
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0)
        return;
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::close(null);
}

void quietLittleCms(cmsContext, cmsUInt32Number, const char*) { }

// Leading digits with an optional sign, 0 without any, taken as unsigned: "-1" is no display.
uint32_t displayIndexOf(const char* text)
{
    return static_cast<uint32_t>(std::strtoll(text, nullptr, 10));
}

struct ProfileClose {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};

// The 'vcgt' at 256 inputs per channel; identity without one.
std::vector<uint16_t> rampOf(cmsHPROFILE profile)
{
    std::vector<uint16_t> ramp(Host::kGammaRampValues);
    auto* const* curves = static_cast<cmsToneCurve* const*>(cmsReadTag(profile, cmsSigVcgtTag));
    const bool has = curves && curves[0] && curves[1] && curves[2];
    for (size_t c = 0; c < 3; ++c) {
        for (size_t i = 0; i < Host::kGammaRampEntries; ++i) {
            const auto input = static_cast<cmsUInt16Number>(i * 257);
            ramp[c * Host::kGammaRampEntries + i] = has ? cmsEvalToneCurve16(curves[c], input) : input;
        }
    }
    return ramp;
}

bool waylandOnly()
{
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x = std::getenv("DISPLAY");
    return wayland && *wayland && !(x && *x);
}

} // namespace

int main(int argc, char** argv)
{
    silence();
    if (argc != 3)
        return kFailed;
    cmsSetLogErrorHandler(quietLittleCms);

    const uint32_t index = displayIndexOf(argv[2]);
    const std::vector<Host::HostDisplay> displays = Host::hostDisplays();
    if (index >= displays.size() || index > uint32_t(INT32_MAX))
        return kFailed;
    const int display = int(index);
    std::error_code error;
    const std::string path = std::filesystem::absolute(argv[1], error).lexically_normal().string();
    if (error)
        return kFailed;

    // Through the plain-file door, within the engine's bound for a profile: a FIFO or a device is
    // refused at once.
    std::string read;
    if (filesave::readPlainFile(path, std::size_t(256) << 20, read) != filesave::PlainRead::Read)
        return kFailed;
    const std::vector<uint8_t> bytes(read.begin(), read.end());
    const std::unique_ptr<void, ProfileClose> profile(
        bytes.empty() ? nullptr : cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
    if (!profile || cmsGetDeviceClass(profile.get()) != cmsSigDisplayClass
        || cmsGetColorSpace(profile.get()) != cmsSigRgbData)
        return kFailed;

    const std::vector<uint16_t> ramp = rampOf(profile.get());
    std::string why;
    // Wayland gives clients no gamma interface: there the daemon alone applies the profile.
    if (!Host::setDisplayGammaRamp(display, ramp.data(), ramp.size(), &why) && !waylandOnly())
        return kFailed;
    if (!displays[index].withoutOutput)
        Host::setDisplayIccProfileProperty(display, bytes, &why);

    if (Host::installProfileWithColord(display, path, &why) == Host::ColordResult::Refused)
        return kFailed;
    if (!Host::recordDisplayProfile(display, path, &why))
        return kFailed;
    return 0;
}
