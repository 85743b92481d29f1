// The asset browser's profile listing over a folder of 500 small profiles, beside LittleCMS opening
// the same files once each; and an 8 MiB gzip-compressed CGATS text read whole, beside a bare zlib
// read loop over the same file.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <lcms2.h>
#include <zlib.h>

#include "BenchSupport.h"
#include "GzipText.h"
#include "KaleonSDKWrapper.h"
#include "WorkspaceUtilities.h"

namespace {

QTemporaryDir& scratch()
{
    static QTemporaryDir folder;
    return folder;
}

QString profileFolder()
{
    static const QString folder = [] {
        const QString path = scratch().filePath(QStringLiteral("profiles"));
        QDir().mkpath(path);
        for (int i = 0; i < 500; ++i) {
            cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
            cmsSetProfileVersion(profile, 4.3);
            cmsSetDeviceClass(profile, cmsSigOutputClass);
            cmsSetColorSpace(profile, cmsSigCmykData);
            cmsSetPCS(profile, cmsSigLabData);
            cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
            cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
            cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 2, 4, 3, nullptr));
            cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
            cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
            cmsPipelineFree(pipeline);
            cmsHANDLE dict = cmsDictAlloc(nullptr);
            cmsDictAddEntry(dict, L"CreatorApp", i % 2 ? L"Velquor" : L"Other", nullptr, nullptr);
            cmsWriteTag(profile, cmsSigMetaTag, dict);
            cmsDictFree(dict);
            cmsSaveProfileToFile(profile, QStringLiteral("%1/p%2.icc").arg(path).arg(i).toUtf8().constData());
            cmsCloseProfile(profile);
        }
        return path;
    }();
    return folder;
}

QString gzipFile()
{
    static const QString file = [] {
        const QString path = scratch().filePath(QStringLiteral("reference.txt"));
        QByteArray text
            = "CGATS.17\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_ID LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\n";
        text.reserve(8 << 20);
        for (int row = 0; text.size() < (8 << 20) - 64; ++row)
            text += QByteArray::number(row) + "\t" + QByteArray::number(row % 100) + ".25\t-3.125\t"
                + QByteArray::number(row % 37) + ".5\n";
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(text);
        out.close();
        QProcess::execute(QStringLiteral("gzip"), { QStringLiteral("-kf"), path });
        return path + QStringLiteral(".gz");
    }();
    return file;
}

void BM_ProfileList_Workspace(benchmark::State& state)
{
    const QString folder = profileFolder();
    for (auto _ : state) {
        QMap<QString, QFileInfo> found;
        benchmark::DoNotOptimize(
            WorkspaceUtilities::getProfileFiles(folder, kProfileKindCMYKPrinter, found, true, false));
        if (found.size() != 250)
            state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_ProfileList_Workspace)->Unit(benchmark::kMillisecond);

void BM_ProfileList_LittleCms(benchmark::State& state)
{
    const QString folder = profileFolder();
    for (auto _ : state) {
        int own = 0;
        const QStringList names = QDir(folder).entryList({ QStringLiteral("*.icc") }, QDir::Files);
        for (const QString& name : names) {
            cmsHPROFILE profile = cmsOpenProfileFromFile(QDir(folder).filePath(name).toUtf8().constData(), "r");
            if (!profile)
                continue;
            if (cmsGetDeviceClass(profile) == cmsSigOutputClass && cmsIsTag(profile, cmsSigMetaTag)) {
                cmsHANDLE dict = cmsReadTag(profile, cmsSigMetaTag);
                for (const cmsDICTentry* entry = cmsDictGetEntryList(dict); entry; entry = cmsDictNextEntry(entry))
                    own += entry->Value && wcscmp(entry->Value, L"Velquor") == 0;
            }
            cmsCloseProfile(profile);
        }
        benchmark::DoNotOptimize(own);
    }
}
BENCHMARK(BM_ProfileList_LittleCms)->Unit(benchmark::kMillisecond);

void BM_GzipText_Read(benchmark::State& state)
{
    const QString file = gzipFile();
    for (auto _ : state) {
        QString text;
        if (!readGzipText(file, text))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_GzipText_Read)->Unit(benchmark::kMillisecond);

void BM_GzipText_BareZlib(benchmark::State& state)
{
    const QByteArray file = gzipFile().toUtf8();
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        gzFile in = gzopen(file.constData(), "rb");
        long total = 0;
        int got = 0;
        while ((got = gzread(in, buffer.data(), unsigned(buffer.size()))) > 0)
            total += got;
        gzclose(in);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_GzipText_BareZlib)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    QCoreApplication application(argc, argv);
    const int result = runRegisteredBenchmarks(argc, argv);
    KaleonSDKWrapper::resetForTests();
    return result;
}
