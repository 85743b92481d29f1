// A display's QA trend file, "<hardware id>.xml" in the trend folder: read, and a removal that must
// never rewrite a file it cannot parse.
#include <cstddef>
#include <cstdint>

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
    return 0;
}
