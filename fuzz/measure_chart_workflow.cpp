// The chart-measuring workflows' files as the program opens them: a measure-chart workflow file
// (".cwxf"), a reference-chart workflow file, and the reference imports (CGATS, reference
// measurement, Portavel XML) of the reference workflow. The first byte chooses the road.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Exception.h"
#include "FuzzSupport.h"
#include "MeasureReferenceChartWorkflow.h"
#include "PromptService.h"
#include "WorkFlow.h"
#include "WorkflowFactory.h"
#include "Customization.h"
#include "WorkflowModel.h"

namespace {

// Every box answered, none shown.
class Quiet : public PromptService {
public:
    // Answers Ok whichever buttons the caller offered, so a load or import never waits here for a
    // user.
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString&,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return QMessageBox::Ok;
    }
};

// Picks the workflow class for a type: the reference type gets its own class, and every other
// value falls through to the print-chart class.
class ChartEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override
    {
        if (type == eWorkflowMeasureReferenceChart)
            return new MeasureReferenceChartWorkflow(type);
        return new MeasurePrintChartWorkflow(type);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    VelquorFuzz::prepare();
    // The initialiser runs on the first input only, so the prompt service, the edition and the
    // file hooks are set up once per process. The two objects made with new are not deleted here,
    // so the pointers handed over stay valid for later inputs.
    static Quiet* quiet = [] {
        auto* q = new Quiet;
        PromptService::setInstance(q);
        Customization::setInstanceForTests(new ChartEdition);
        installMeasureChartFiles();
        WorkFlow::createInstance(eWorkflowMeasureChart);
        return q;
    }();
    (void)quiet;
    // A first byte of 7 gives road 2: the file is named reference.txt, the type is the reference
    // one and the import runs.
    const int road = data[0] % 5;
    static const char* const names[] = { "chart.cwxf", "reference.rwxf", "reference.txt", "reference.rmxf",
        "reference.xml" };
    const eWorkflowType type = road == 0 ? eWorkflowMeasureChart : eWorkflowMeasureReferenceChart;
    WorkflowModel::setCurrentWorkflowType(type, 1);
    // The selector byte stays out of the file, so a one-byte input writes an empty one.
    const QString path = VelquorFuzz::writeInput(data + 1, size - 1, QString::fromLatin1(names[road]));
    try {
        std::unique_ptr<WorkFlow> candidate = WorkFlow::createCandidate(type);
        auto* workflow = dynamic_cast<MeasurePrintChartWorkflow*>(candidate.get());
        if (!workflow)
            return 0;
        QMap<QString, QString> attributes;
        // Roads 0 and 1 load a workflow file; 2 to 4 import, which needs the reference class,
        // hence the second cast.
        if (road <= 1)
            workflow->loadWorkflow(path, attributes);
        else if (auto* reference = dynamic_cast<MeasureReferenceChartWorkflow*>(workflow))
            reference->importReferenceFile(path);
    } catch (const Exception&) {
    }
    return 0;
}
