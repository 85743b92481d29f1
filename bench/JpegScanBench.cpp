// What a JPEG that repeats a scan, or one cut short with its end marker put back, costs in the
// uses that read a picture from outside: the patch set's thumbnail (80 pixels high), the pages'
// view and the print preview. A flat 45 MP progressive 4:2:0 photo (8256 x 5504), as it is, with
// its smallest AC scan (of any component, and of the luma) given again up to the scan cap, 20,000
// and 100,000 times; and a baseline and a progressive one cut in half, each ended with FF D9. libjpeg decodes a
// repeated scan again over every block of its component: without a bound on the scans the 20,000 repeats took 49 s for
// the thumbnail. Each figure is the CPU time of one read and whether it was read or refused.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "FlatPhoto.h"
#include "JpegScans.h"
#include "Kaleon/KLImage.h"
#include "Kaleon/KLString.h"
#include "OutsidePicture.h"
#include "PictureFormat/ScaledPicture.h"
#include "ThreadSeconds.h"

namespace {

struct Case {
    std::string name;
    std::string path;
};

std::vector<Case> g_cases;

enum class Use { Thumbnail, View, PrintPreview };

const char* useName(Use use)
{
    switch (use) {
    case Use::Thumbnail:
        return "thumbnail";
    case Use::View:
        return "view";
    case Use::PrintPreview:
        return "print preview";
    }
    return "";
}

bool readOnce(const QString& file, Use use)
{
    switch (use) {
    case Use::Thumbnail:
        return !OutsidePicture::readAtHeight(file, 80, nullptr).isNull();
    case Use::View:
        return !OutsidePicture::readFitting(file, QSize(OutsidePicture::kViewSide, OutsidePicture::kViewSide), nullptr)
                    .isNull();
    case Use::PrintPreview: {
        KLStatus status = KL_FAILURE;
        ZVUniStringRef name = ZVUniStringCreate(file.toUtf8().constData());
        ZVKaleonImageRef image = ZVKaleonImageCreateFromFileFittingIn(name, 2000, 2000, 0, &status);
        ZVUniStringRelease(name);
        const bool read = image != nullptr;
        ZVKaleonImageRelease(image);
        return read;
    }
    }
    return false;
}

void BM_JpegRead(benchmark::State& state, std::size_t at, Use use)
{
    const Case& c = g_cases[at];
    if (c.path.empty()) {
        state.SkipWithError("the picture was not made");
        return;
    }
    const QString file = QString::fromStdString(c.path);
    BestSeconds best;
    bool read = false;
    for (auto _ : state) {
        const double start = threadSeconds();
        read = readOnce(file, use);
        best.add(threadSeconds() - start);
    }
    state.counters["seconds"] = best.seconds;
    state.counters["read"] = read ? 1 : 0;
    state.SetLabel(c.name + ", " + useName(use) + (read ? ": read" : ": refused"));
    std::printf("%-52s %-14s %-8s %.3f s\n", c.name.c_str(), useName(use), read ? "read" : "refused", best.seconds);
}

std::string bytesOf(const std::string& path)
{
    QFile in(QString::fromStdString(path));
    if (!in.open(QIODevice::ReadOnly))
        return std::string();
    const QByteArray all = in.readAll();
    return std::string(all.constData(), std::size_t(all.size()));
}

bool writeBytes(const std::string& path, const std::string& bytes)
{
    QFile out(QString::fromStdString(path));
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && out.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
    useOffscreenPlatform();
    PrivateBenchHome home;
    QGuiApplication app(argc, argv);
    int status = 0;
    {
        // The pictures go with the folder when the run ends.
        QTemporaryDir folder;
        if (!folder.isValid())
            return 1;
        using VelquorTest::PhotoFormat;
        const std::string progressive = folder.filePath(QStringLiteral("progressive.jpg")).toStdString();
        const std::string baseline = folder.filePath(QStringLiteral("baseline.jpg")).toStdString();
        if (!VelquorTest::writeFlatPhoto(VelquorTest::FlatPhoto(), PhotoFormat::ProgressiveJpeg, progressive)
            || !VelquorTest::writeFlatPhoto(VelquorTest::FlatPhoto(), PhotoFormat::Jpeg, baseline))
            return 1;
        const std::string progressiveBytes = bytesOf(progressive), baselineBytes = bytesOf(baseline);
        const int scans = int(VelquorTest::jpegScans(progressiveBytes).size());
        g_cases.push_back({ "45 MP progressive (" + std::to_string(scans) + " scans)", progressive });
        const auto add = [&folder](const std::string& name, const std::string& file, const std::string& bytes) {
            const std::string path = folder.filePath(QString::fromStdString(file)).toStdString();
            g_cases.push_back({ name + " (" + std::to_string(bytes.size() / 1024) + " KiB)",
                writeBytes(path, bytes) ? path : std::string() });
        };
        const int toCap = pictureformat::kMostJpegScans - scans;
        add("smallest AC scan repeated to the cap, " + std::to_string(toCap) + " times", "cap.jpg",
            VelquorTest::withSmallestAcScanRepeated(progressiveBytes, toCap));
        // The luma's: a scan over every block of the largest component.
        add("smallest luma AC scan repeated to the cap, " + std::to_string(toCap) + " times", "cap-luma.jpg",
            VelquorTest::withSmallestAcScanRepeated(progressiveBytes, toCap, 1));
        add("smallest AC scan repeated 20,000 times", "repeated-20000.jpg",
            VelquorTest::withSmallestAcScanRepeated(progressiveBytes, 20000));
        add("smallest luma AC scan repeated 20,000 times", "repeated-luma-20000.jpg",
            VelquorTest::withSmallestAcScanRepeated(progressiveBytes, 20000, 1));
        add("smallest AC scan repeated 100,000 times", "repeated-100000.jpg",
            VelquorTest::withSmallestAcScanRepeated(progressiveBytes, 100000));
        add("45 MP baseline cut in half, end marker put back", "baseline-half.jpg",
            VelquorTest::cutWithEndMarker(baselineBytes, baselineBytes.size() / 2));
        add("45 MP progressive cut in half, end marker put back", "progressive-half.jpg",
            VelquorTest::cutWithEndMarker(progressiveBytes, progressiveBytes.size() / 2));
        for (std::size_t i = 0; i < g_cases.size(); ++i)
            for (const Use use : { Use::Thumbnail, Use::View, Use::PrintPreview })
                benchmark::RegisterBenchmark((std::string("JpegRead/") + g_cases[i].name + "/" + useName(use)).c_str(),
                    [i, use](benchmark::State& state) { BM_JpegRead(state, i, use); })
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
        status = runRegisteredBenchmarks(argc, argv);
    }
    return status;
}
