// Installing and activating a display profile on the virtual display through the install library
// and its tool (placement, the tool's process, the ramps), 50 times, beside a bare posix_spawn and
// wait of /bin/true: the median of each and their ratio.
#include <lcms2.h>

#include <QDir>
#include <QFile>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "Instruments/VirtualScene.h"
#include "Kaleon/KLString.h"
#include "KaleonInterpose/KaleonInterpose.h"

extern "C" char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 50;

double medianMs(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[samples.size() / 2];
}

bool writeProfile(const QString& path)
{
    cmsCIExyY d65 { 0.3127, 0.3290, 1.0 };
    const cmsCIExyYTRIPLE primaries { { 0.64, 0.33, 1.0 }, { 0.30, 0.60, 1.0 }, { 0.15, 0.06, 1.0 } };
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = { curve, curve, curve };
    cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
    cmsToneCurve* ramp = cmsBuildGamma(nullptr, 0.9);
    const cmsToneCurve* ramps[3] = { ramp, ramp, ramp };
    const bool ok = profile && cmsWriteTag(profile, cmsSigVcgtTag, ramps)
        && cmsSaveProfileToFile(profile, QFile::encodeName(path).constData());
    cmsFreeToneCurve(ramp);
    cmsFreeToneCurve(curve);
    if (profile)
        cmsCloseProfile(profile);
    return ok;
}

} // namespace

int main()
{
    PrivateBenchHome home;
    const QString runtime = QDir::home().filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    qputenv("VELQUOR_SIMULATION", "1");
    qunsetenv("DISPLAY");
    // Never the machine's colour daemon.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/velquor-bench/system_bus_socket");
    std::string why;
    if (!home.isValid() || !Instruments::ensureDefaultScene(why)) {
        std::fprintf(stderr, "no virtual scene: %s\n", why.c_str());
        return 1;
    }
    const QString profile = QDir::home().filePath(QStringLiteral("Bench Display.icc"));
    if (!writeProfile(profile))
        return 1;

    std::vector<double> installs, spawns;
    ZVUniStringRef path = ZVUniStringCreate(profile.toUtf8().constData());
    for (int i = 0; i < kRuns; ++i) {
        int32_t result = -1;
        const auto start = Clock::now();
        KaleonInterposeInstallActivateDisplayProfile(path, 0, &result);
        installs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (result != 0) {
            std::fprintf(stderr, "install failed: %d\n", result);
            return 1;
        }
    }
    ZVUniStringRelease(path);
    for (int i = 0; i < kRuns; ++i) {
        char program[] = "/bin/true";
        char* argv[] = { program, nullptr };
        pid_t child = 0;
        int status = 0;
        const auto start = Clock::now();
        if (posix_spawn(&child, program, nullptr, nullptr, argv, environ) != 0 || waitpid(child, &status, 0) < 0)
            return 1;
        spawns.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const double install = medianMs(installs), spawn = medianMs(spawns);
    std::printf("install and activate on the virtual display, median of %d: %.2f ms (budget 100 ms)\n", kRuns, install);
    std::printf("posix_spawn and wait of /bin/true, median of %d: %.2f ms; ratio %.1f\n", kRuns, spawn,
        spawn > 0 ? install / spawn : 0.0);
    return install < 100 ? 0 : 1;
}
