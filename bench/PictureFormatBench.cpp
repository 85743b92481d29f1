// What refusing a drawing named as a photo costs: an SVG of 240 bytes declaring 8192 x 4096,
// named photo.tif, photo.png and photo.jpg, through the engine's reader (print preview, display
// preview) and the patch set's thumbnail. Before the readers took only the format the name and
// content agree on, the vector plug-in rendered it whole (34 s and more).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "Kaleon/KLImage.h"
#include "Kaleon/KLString.h"
#include "OutsidePicture.h"
#include "ThreadSeconds.h"

namespace {

const char* const kNames[] = { "photo.tif", "photo.png", "photo.jpg" };

QString drawingNamed(QTemporaryDir& dir, const char* name)
{
    const QString file = dir.filePath(QString::fromLatin1(name));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    out.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8192\" height=\"4096\">"
              "<rect width=\"8192\" height=\"4096\" fill=\"red\"/>"
              "<circle cx=\"4096\" cy=\"2048\" r=\"2000\" fill=\"blue\"/></svg>");
    return file;
}

void BM_DrawingNamedAsPhoto(benchmark::State& state)
{
    const char* name = kNames[state.range(0)];
    const bool engine = state.range(1) == 0;
    state.SetLabel(std::string(name) + (engine ? ", engine reader" : ", thumbnail"));
    QTemporaryDir dir;
    const QString file = drawingNamed(dir, name);
    if (file.isEmpty()) {
        state.SkipWithError("the drawing could not be written");
        return;
    }
    double worst = 0;
    bool refused = true;
    for (auto _ : state) {
        const double start = threadSeconds();
        if (engine) {
            KLStatus st = -1;
            ZVUniStringRef path = ZVUniStringCreate(file.toUtf8().constData());
            ZVKaleonImageRef image = ZVKaleonImageCreateFromFile(path, 0, &st);
            refused = refused && !image;
            ZVKaleonImageRelease(image);
            ZVUniStringRelease(path);
        } else {
            QString why;
            refused = refused && OutsidePicture::readAtHeight(file, 80, &why).isNull();
        }
        worst = std::max(worst, threadSeconds() - start);
    }
    state.counters["worst_ms"] = worst * 1000;
    state.counters["refused"] = refused ? 1 : 0;
}
BENCHMARK(BM_DrawingNamedAsPhoto)->ArgsProduct({ { 0, 1, 2 }, { 0, 1 } })->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The image plug-ins are found through the application's library paths.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
