// The older product's XML chart layouts.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "MainLog.h"
#include "TestChartInfo.h"
#include "XMLPortavelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const QString path = VelquorFuzz::writeInput(data, size, QStringLiteral("layout.xml"));

    TestChartInfo settings;
    XMLPortavelFile file(settings, mainLog());
    if (file.loadFile(path))
        file.testChartInfo();
    return 0;
}
