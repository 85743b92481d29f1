// The CMYK lists the print criteria judge by (the ISO 12642-2 chart and its outer gamut) and a
// display's QA trend file, which the QA page appends to.
#include <cstddef>
#include <cstdint>

#include <QDir>
#include <QFileInfo>

#include "DisplayQATrendingFile.h"
#include "FuzzSupport.h"
#include "PatchSubsetProxies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const QString path = VelquorFuzz::writeInput(data, size, QStringLiteral("patches.txt"));
    Iso12642ProxyModel iso;
    iso.loadPatchSet(path);
    OuterGamutProxyModel gamut;
    gamut.loadPatchSet(path);

    // The trend file is appended to in place: the input stands in the trend folder beside it.
    const QString folder = QFileInfo(path).dir().filePath(QStringLiteral("DisplayQATrending"));
    DisplayQATrendingFile::setTrendFolderForTests(folder);
    QDir().mkpath(folder);
    VelquorFuzz::writeInput(data, size, QStringLiteral("DisplayQATrending/display.xml"));
    DisplayQATrendingFile::addMeasurement(QStringLiteral("display"), 1.25);
    return 0;
}
