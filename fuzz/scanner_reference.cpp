// Scanner reference files as the reference page meets them: the bytes as plain text and as the
// gzip-packed ".mrf", against an IT8 and an HCT target, paired into a 288-patch scan.
#include <QList>

#include <cstddef>
#include <cstdint>

#include "Customization.h"
#include "FuzzSupport.h"
#include "PromptService.h"
#include "RgbColorValue.h"
#include "ScannerProfileWorkflow.h"
#include "TargetImage.h"
#include "WorkFlow.h"

namespace {

class ScannerEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override { return new ScannerProfileWorkflow(type); }
};

class Silent : public PromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString&,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return QMessageBox::Ok;
    }
    int exec(QDialog&) override { return QMessageBox::Ok; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    static Silent silent;
    PromptService::setInstance(&silent);
    static bool edition = false;
    if (!edition) {
        Customization::setInstanceForTests(new ScannerEdition);
        edition = true;
    }
    const QString plain = VelquorFuzz::writeInput(data, size, QStringLiteral("reference.txt"));
    const QString packed = VelquorFuzz::writeInput(data, size, QStringLiteral("reference.mrf"));
    for (int type : { 2, 13 }) {
        ScannerProfileWorkflow* workflow = static_cast<ScannerProfileWorkflow*>(WorkFlow::createInstance(eWorkflowType(16)));
        if (!workflow)
            return 0;
        workflow->targetImage = TargetImage::create(VelquorFuzz::privateFolder() + QStringLiteral("/none.tif"), type);
        for (int i = 0; i < 288; ++i) {
            ZVCT::Patch patch;
            patch.addTargetColor(ZVCT::RgbColorValue(QVector<double> { double(i % 256), 10, 20 }));
            workflow->patches << patch;
        }
        for (const QString& path : { plain, packed }) {
            QString error;
            workflow->referenceModel.loadReferenceFile(path, error);
        }
    }
    WorkFlow::createInstance(eWorkflowType(16));
    return 0;
}
