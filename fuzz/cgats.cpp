// CGATS files as the program meets them: the facade's version detection and load, the detection of
// the other roads, and every dialect's reader on the same bytes (the program's own three, the older
// product's two, the IT8.7 and HCT reference readers).
#include <QList>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "CGATSFile.h"
#include "CGATSHeaderInfo.h"
#include "CGATSOptionsInfo.h"
#include "CGATSWrapper.h"
#include "FuzzSupport.h"
#include "Patch.h"
#include "TestChartInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    // Data without a stated condition is read as M0, so its body is fuzzed too.
    CGATSFile::setMeasurementConditionQuestion([] { return 0; });
    const QString path = VelquorFuzz::writeInput(data, size, QStringLiteral("measurements.txt"));

    {
        CGATSWrapper wrapper;
        TestChartInfo chart;
        wrapper.loadFile(path, &chart);
    }
    {
        CGATSOptionsInfo options;
        std::unique_ptr<CGATSFile> file(CGATSFile::createFromFile(path, options));
        if (file) {
            TestChartInfo chart;
            file->read(path, chart, nullptr);
        }
    }
    for (int version = 0; version <= 6; ++version) {
        CGATSOptionsInfo options;
        options.SelectedCGATSVersion = version;
        std::unique_ptr<CGATSFile> file(CGATSFile::createForVersion(options));
        if (!file)
            continue;
        CGATSHeaderInfo header;
        QList<ZVCT::Patch> patches;
        file->readPatches(path, header, patches);
        QList<ZVCT::Patch> reference;
        file->readReference(path, reference);
        file->targetDate();
    }
    return 0;
}
