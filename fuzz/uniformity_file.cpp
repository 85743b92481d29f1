// Uniformity files as the results view opens and loads them into a 3 x 3 grid, and as the
// measurement page imports a format 1.0 set.
#include <cstddef>
#include <cstdint>

#include <memory>

#include "Customization.h"
#include "Cxf3UniformityFile.h"
#include "DisplayUniformityInfo.h"
#include "DisplayUniformityMeasurementModel.h"
#include "Exception.h"
#include "FuzzSupport.h"
#include "PromptService.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"

namespace {

class PlainEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override { return new WorkFlow(type); }
};

class Quiet : public PromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString&,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return QMessageBox::Ok;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    static const bool ready = [] {
        static Quiet quiet;
        PromptService::setInstance(&quiet);
        Customization::setInstanceForTests(new PlainEdition);
        WorkFlow::createInstance(eWorkflowDisplayUniformity);
        WorkflowModel::setCurrentWorkflowType(eWorkflowDisplayUniformity, 1);
        return true;
    }();
    (void)ready;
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
