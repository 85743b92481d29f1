// Tab-delimited measurement files, read as the dialog reads them for each chart colour space; then
// the same file grown (sparse) past the size bound, which must be refused unread.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QFile>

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

    if (!QFile::resize(path, TabDelimitedFileReader::kMaxFileSize + 1))
        return 0;
    TestChartInfo chart;
    chart.setColorSpace(0);
    TabDelimitedFileDialog dialog(&chart, TabDelimitedInfo());
    if (dialog.loadFile(path, chart, false) != TabDelimitedFileDialog::kNotLoaded || dialog.refusal().isEmpty()
        || !chart.patches().isEmpty())
        std::abort();
    return 0;
}
