// Tab-delimited measurement files, read as the dialog reads them for each chart colour space.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "TabDelimitedFileDialog.h"
#include "TabDelimitedInfo.h"
#include "TestChartInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const QString path = VelquorFuzz::writeInput(data, size, QStringLiteral("measurements.txt"));

    // RGB, CMYK and CMYK with one to four extra inks; the first also asks for the condition.
    for (int space = 0; space <= 5; ++space) {
        TestChartInfo chart;
        chart.setColorSpace(space);
        TabDelimitedInfo info;
        info.inkColorSpace = space;
        TabDelimitedFileDialog dialog(&chart, info);
        dialog.loadFile(path, chart, space == 0);
    }
    return 0;
}
