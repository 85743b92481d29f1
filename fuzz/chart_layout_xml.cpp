// The older product's XML chart layouts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
    else if (file.refusal().isEmpty())
        std::abort(); // every refused layout says why in the user's box
    return 0;
}
