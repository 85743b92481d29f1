// Installing and activating a display profile on the virtual display through the install library
// and its tool (placement, the tool's process, the ramps), 50 times, beside a bare posix_spawn and
// wait of /bin/true: the median of each and their ratio. Then the ICC Profile step's preview of a
// 3000 x 2000 8-bit TIFF through the installed profile, beside LittleCMS's own 8-bit transform of
// the same pixels.
#include <lcms2.h>
#include <tiffio.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "DisplayIccProfileModel.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "Instruments/VirtualScene.h"
#include "Kaleon/KLString.h"
#include "KaleonInterpose/KaleonInterpose.h"

extern "C" char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 50;
constexpr int kPreviewRuns = 10;
constexpr uint32_t kPreviewWidth = 3000;
constexpr uint32_t kPreviewHeight = 2000;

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

// The picture's pixels, RGB 8-bit, and the file holding them with an embedded sRGB profile.
std::vector<unsigned char> previewPixels()
{
    std::vector<unsigned char> pixels(size_t(kPreviewWidth) * kPreviewHeight * 3);
    for (uint32_t y = 0; y < kPreviewHeight; ++y)
        for (uint32_t x = 0; x < kPreviewWidth; ++x) {
            unsigned char* at = &pixels[(size_t(y) * kPreviewWidth + x) * 3];
            at[0] = static_cast<unsigned char>(x * 255 / kPreviewWidth);
            at[1] = static_cast<unsigned char>(y * 255 / kPreviewHeight);
            at[2] = static_cast<unsigned char>((x + y) & 0xFF);
        }
    return pixels;
}

bool writePreviewTiff(const QString& path, const std::vector<unsigned char>& pixels)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(srgb, nullptr, &size);
    std::vector<unsigned char> icc(size);
    cmsSaveProfileToMem(srgb, icc.data(), &size);
    cmsCloseProfile(srgb);
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!t)
        return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kPreviewWidth);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, kPreviewHeight);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(64));
    TIFFSetField(t, TIFFTAG_ICCPROFILE, uint32_t(icc.size()), icc.data());
    bool ok = true;
    for (uint32_t y = 0; y < kPreviewHeight && ok; ++y)
        ok = TIFFWriteScanline(t, const_cast<unsigned char*>(&pixels[size_t(y) * kPreviewWidth * 3]), y, 0) == 1;
    TIFFClose(t);
    return ok;
}

// The step's preview through the display's installed profile; each run asks for another path, so
// none is answered from the step's cache.
bool benchPreview(const QString& displayProfile)
{
    const std::vector<unsigned char> pixels = previewPixels();
    const QString first = QDir::home().filePath(QStringLiteral("preview-a.tif"));
    const QString second = QDir::home().filePath(QStringLiteral("preview-b.tif"));
    if (!writePreviewTiff(first, pixels) || !QFile::copy(first, second))
        return false;
    DisplayMeasurementInfo measurement;
    DisplayIccProfileModel model(DisplayProfileOptionsInfo::getInstance(), &measurement);
    std::vector<double> previews, transforms;
    for (int i = 0; i < kPreviewRuns; ++i) {
        const auto start = Clock::now();
        const QPixmap shown = model.previewImage(i % 2 ? second : first, true, false);
        previews.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (shown.isNull()) {
            std::fprintf(stderr, "no preview\n");
            return false;
        }
    }
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE display = cmsOpenProfileFromFile(QFile::encodeName(displayProfile).constData(), "r");
    if (!display) {
        cmsCloseProfile(srgb);
        return false;
    }
    cmsHTRANSFORM transform = cmsCreateTransform(srgb, TYPE_RGB_8, display, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    std::vector<unsigned char> out(pixels.size());
    for (int i = 0; transform && i < kPreviewRuns; ++i) {
        const auto start = Clock::now();
        cmsDoTransform(transform, pixels.data(), out.data(), kPreviewWidth * kPreviewHeight);
        transforms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    if (transform)
        cmsDeleteTransform(transform);
    cmsCloseProfile(display);
    cmsCloseProfile(srgb);
    const double preview = medianMs(previews), lcms = medianMs(transforms);
    std::printf("preview of a %ux%u 8-bit TIFF, median of %d: %.2f ms (budget 250 ms)\n", kPreviewWidth, kPreviewHeight,
        kPreviewRuns, preview);
    std::printf("LittleCMS 8-bit transform of the same pixels, median of %d: %.2f ms; ratio %.1f\n", kPreviewRuns, lcms,
        lcms > 0 ? preview / lcms : 0.0);
    return preview < 250;
}

} // namespace

int main(int argc, char** argv)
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

    // The preview needs a GUI application for its pixmap.
    useOffscreenPlatform();
    QApplication application(argc, argv);
    const QString installed
        = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("icc/Bench Display.icc"));
    const bool previewInBudget = benchPreview(QFileInfo::exists(installed) ? installed : profile);
    return install < 100 && previewInBudget ? 0 : 1;
}
