// Chart page TIFFs through the printing path's readers: the PostScript and EPS converter, with its
// level-3 and Level 1 forms, and the chart PDF writer.
#include <QFile>
#include <QSizeF>

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "HostPrinting/ChartPdfWriter.h"
#include "HostPrinting/TiffToPostScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const QString tiff = VelquorFuzz::writeInput(data, size, QStringLiteral("page.tif"));
    const QString out = VelquorFuzz::privateFolder() + QStringLiteral("/page.out");
    QStringList messages;
    HostPrinting::tiffToPostScript(out, tiff, 612, 792, false, QStringLiteral("Chart"), &messages);
    HostPrinting::tiffToPostScript(out, tiff, 595.28, 841.89, true, QString(), &messages);
    // Buffers refused: the Level 1 form reads the same data by scanlines.
    const std::size_t limit = HostPrinting::converterBufferLimit();
    HostPrinting::setConverterBufferLimit(8);
    HostPrinting::tiffToPostScript(out, tiff, 612, 792, false, QString(), &messages);
    HostPrinting::setConverterBufferLimit(limit);
    QString why;
    HostPrinting::writeChartPdfFile(out, { tiff }, QSizeF(612, 792), QStringLiteral("Chart"), &why);
    QFile::remove(out);
    return 0;
}
