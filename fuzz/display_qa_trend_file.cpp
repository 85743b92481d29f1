// A display's QA trend file, "<hardware id>.xml" in the trend folder: read, and a removal that must
// never rewrite a file it cannot parse. Then the file grown (sparse) past the size bound: said,
// shown as no trend, and never rewritten by a new measurement.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QFile>

#include "DisplayQATrendingFile.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const QString id = QStringLiteral("fuzz-display");
    QFile out(DisplayQATrendingFile::trendFilePath(id));
    if (!out.open(QIODevice::WriteOnly))
        return 0;
    out.write(reinterpret_cast<const char*>(data), qint64(size));
    out.close();
    DisplayQATrendingFile::readTrendData(id);
    DisplayQATrendingFile::removeMeasurements(id, QStringLiteral("2015 03 07"));
    DisplayQATrendingFile::readTrendData(id);

    const QString path = DisplayQATrendingFile::trendFilePath(id);
    if (!QFile::resize(path, DisplayQATrendingFile::kMaxFileSize + 1))
        return 0;
    if (DisplayQATrendingFile::beyondBoundText(id).isEmpty() || !DisplayQATrendingFile::readTrendData(id).isEmpty()
        || DisplayQATrendingFile::addMeasurement(id, 1.0)
        || QFile(path).size() != DisplayQATrendingFile::kMaxFileSize + 1)
        std::abort();
    return 0;
}
