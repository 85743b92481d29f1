// Uniformity files as the results view opens and loads them into a 3 x 3 grid, and as the
// measurement page imports a format 1.0 set.
#include <cstddef>
#include <cstdint>

#include <memory>

#include "Cxf3UniformityFile.h"
#include "DisplayUniformityInfo.h"
#include "DisplayUniformityMeasurementModel.h"
#include "Exception.h"
#include "FuzzSupport.h"
#include "WorkflowFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    VelquorFuzz::prepareWorkflow(eWorkflowDisplayUniformity);
    const QString path = VelquorFuzz::writeInput(data, size, QStringLiteral("uniformity.duxf"));
    try {
        DisplayUniformityInfo info;
        info.gridSize = 3;
        for (int i = 0; i < 9; ++i)
            info.grid.append(QMap<int, ZVCT::Patch>());
        DisplayUniformityMeasurementModel model(&info);
        int version = 0;
        std::unique_ptr<Cxf3UniformityFile1_1> file(Cxf3UniformityFile1_1::open(path, version));
        if (file)
            file->loadAssetFile(path, &model);
        Cxf3UniformityFile import(nullptr);
        import.loadAssetFile(path, &model);
    } catch (const Exception&) {
    }
    return 0;
}
