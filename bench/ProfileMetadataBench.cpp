// What reading a profile's metadata costs as the listings read it (open, the map, every name looked
// up), on the crafted profiles that once cost tens of seconds: a version 2 'ZVmd' text of 110,000
// entries, a version 4 'meta' dictionary of 60,000 entries on shared strings (within the 1 MiB cap),
// and one of 60,000 distinct entries (1.8 MB, refused); and 4,000 records that name overlapping
// stretches of 65,536 characters of one pool (204 KB, 262 million characters named, refused before
// a string is copied; peakMiB is the read's peak resident growth, taken in a child). LittleCMS's dictionary reader runs
// on the same 'meta' files in the same run; the counter lcms_over_engine is its time over the engine's.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <QTemporaryDir>

#include <string>

#include "ChildPeakMemory.h"
#include "Kaleon/Kaleon.h"
#include "MetadataProfiles.h"
#include "ThreadSeconds.h"

namespace {

struct Case {
    const char* name;
    int kind; // 0 'ZVmd', 1 shared 'meta', 2 distinct 'meta', 3 overlapping 'meta'
    int entries;
    std::string path;
};

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

Case g_cases[] = {
    { "ZVmd 110000 entries", 0, 110000, {} },
    { "meta 60000 entries, shared strings", 1, 60000, {} },
    { "meta 60000 distinct entries (over the cap)", 2, 60000, {} },
    { "meta 4000 overlapping records of 65536 characters", 3, 4000, {} },
};

bool prepare(Case& c)
{
    if (!c.path.empty())
        return true;
    const std::string file = folder().filePath(QString::number(c.kind) + QStringLiteral(".icc")).toStdString();
    if (c.kind == 3) {
        if (!metadataprofiles::writeOverlappingDict(file, c.entries))
            return false;
        c.path = file;
        return true;
    }
    const auto written = c.kind == 0 ? metadataprofiles::writeLargeText(file, c.entries)
        : c.kind == 1                ? metadataprofiles::writeSharedStringDict(file, c.entries)
                                     : metadataprofiles::writeDistinctDict(file, c.entries);
    if (int(written.size()) != c.entries)
        return false;
    c.path = file;
    return true;
}

// The engine as a listing reads it; the number of values found.
long engineRead(const std::string& path, KLStatus& mapStatus)
{
    KLStatus st = -1;
    ZVUniStringRef name = ZVUniStringCreate(path.c_str());
    ZVProfileRef profile = ZVProfileFromPathCreate(name, &st);
    ZVNameValueMapRef map = ZVProfileGetMetaDataMap(profile, &mapStatus);
    long found = 0;
    if (map) {
        unsigned long count = 0;
        ZVUniStringRef* names = ZVNameValueMapGetNames(map, &count, &st);
        for (unsigned long i = 0; i < count; ++i)
            found += ZVNameValueMapGetValue(map, names[i], &st) != nullptr;
        ZVNameValueMapNamesRelease(names, count);
    }
    ZVNameValueMapRelease(map);
    ZVProfileRelease(profile);
    ZVUniStringRelease(name);
    return found;
}

// LittleCMS's own dictionary reader on the same file: open, read the tag, walk its entries.
long lcmsRead(const std::string& path)
{
    cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
    long found = 0;
    if (profile) {
        if (auto dict = static_cast<cmsHANDLE>(cmsReadTag(profile, cmsSigMetaTag)))
            for (const cmsDICTentry* e = cmsDictGetEntryList(dict); e; e = cmsDictNextEntry(e))
                found += e->Value != nullptr;
        cmsCloseProfile(profile);
    }
    return found;
}

void BM_ProfileMetadata(benchmark::State& state)
{
    Case& c = g_cases[state.range(0)];
    state.SetLabel(c.name);
    if (!folder().isValid() || !prepare(c)) {
        state.SkipWithError("the profile could not be made");
        return;
    }
    double best = 1e9, bestLcms = 1e9;
    long found = 0, lcmsFound = 0;
    KLStatus mapStatus = -1;
    for (auto _ : state) {
        double start = threadSeconds();
        found = engineRead(c.path, mapStatus);
        best = std::min(best, threadSeconds() - start);
        if (c.kind != 0) {
            start = threadSeconds();
            lcmsFound = lcmsRead(c.path);
            bestLcms = std::min(bestLcms, threadSeconds() - start);
        }
    }
    state.counters["engine_ms"] = best * 1000;
    state.counters["entries_found"] = double(found);
    state.counters["refused"] = mapStatus == KL_OUT_OF_RANGE ? 1 : 0;
    if (c.kind == 3) {
        const std::string file = c.path;
        const ChildPeakMemory child = runInChild(
            [&file] {
                KLStatus st = -1;
                return int(engineRead(file, st));
            },
            120);
        state.counters["peakMiB"] = child.finished ? double(child.peakGrowthKiB) / 1024.0 : -1;
    }
    if (c.kind != 0) {
        state.counters["lcms_ms"] = bestLcms * 1000;
        state.counters["lcms_entries"] = double(lcmsFound);
        state.counters["lcms_over_engine"] = best > 0 ? bestLcms / best : 0;
    }
}
BENCHMARK(BM_ProfileMetadata)->DenseRange(0, 3)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
