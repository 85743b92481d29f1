// The print preview of the profile-settings step: a 1000 x 750 image re-rendered on every slider
// change, with the settings' separation table kept, and the table rebuilt when a setting changes.
#include <benchmark/benchmark.h>

#include <QColorSpace>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "Kaleon/KLImage.h"
#include "Kaleon/KLString.h"
#include "KaleonSDKWrapper.h"
#include "ProfileSettingsInfo.h"

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A smooth sRGB picture with a few saturated regions, as a PNG with its profile.
QString rgbImage()
{
    static const QString file = [] {
        QImage image(1000, 750, QImage::Format_RGB888);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 255) / 999, (y * 255) / 749, ((x + y) % 256)));
        image.setColorSpace(QColorSpace::SRgb);
        const QString path = folder().filePath(QStringLiteral("preview.png"));
        image.save(path);
        return path;
    }();
    return file;
}

// The same picture separated into the program's CMYK profile, as a CMYK TIFF.
QString cmykImage()
{
    static const QString file = [] {
        const QString path = folder().filePath(QStringLiteral("preview-cmyk.tif"));
        KLStatus status = KL_FAILURE;
        ZVUniStringRef source = ZVUniStringCreate(rgbImage().toUtf8().constData());
        ZVUniStringRef profile = ZVUniStringCreate(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc");
        ZVUniStringRef output = ZVUniStringCreate(path.toUtf8().constData());
        ZVImageTransform(source, profile, output, &status);
        ZVUniStringRelease(source);
        ZVUniStringRelease(profile);
        ZVUniStringRelease(output);
        return status == KL_SUCCESS ? path : QString();
    }();
    return file;
}

void preview(benchmark::State& state, const QString& file, int channel)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    if (file.isEmpty() || !wrapper->loadPreviewImage(file)) {
        state.SkipWithError("the preview image did not load");
        return;
    }
    ProfileSettingsInfo settings;
    QImage image(1000, 750, QImage::Format_ARGB32);
    wrapper->updateProfileSettingsPreview(&settings, &image, channel); // builds the table once
    for (auto _ : state) {
        wrapper->updateProfileSettingsPreview(&settings, &image, channel);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PreviewRgbComposite(benchmark::State& state)
{
    preview(state, rgbImage(), 0);
}
BENCHMARK(BM_PreviewRgbComposite)->Unit(benchmark::kMillisecond);

void BM_PreviewCmykComposite(benchmark::State& state)
{
    preview(state, cmykImage(), 0);
}
BENCHMARK(BM_PreviewCmykComposite)->Unit(benchmark::kMillisecond);

void BM_PreviewCmykChannel(benchmark::State& state)
{
    preview(state, cmykImage(), 2);
}
BENCHMARK(BM_PreviewCmykChannel)->Unit(benchmark::kMillisecond);

// Every iteration changes the saturation, so the separation table is built again.
void BM_PreviewTableRebuild(benchmark::State& state)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    if (!wrapper->loadPreviewImage(rgbImage())) {
        state.SkipWithError("the preview image did not load");
        return;
    }
    ProfileSettingsInfo settings;
    QImage image(1000, 750, QImage::Format_ARGB32);
    int step = 0;
    for (auto _ : state) {
        settings.setSaturation(50 + (step++ % 2));
        wrapper->updateProfileSettingsPreview(&settings, &image, 1);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PreviewTableRebuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    useOffscreenPlatform();
    useBuildProgramFolder();
    QGuiApplication app(argc, argv);
    const int result = runRegisteredBenchmarks(argc, argv);
    KaleonSDKWrapper::resetForTests();
    return result;
}
