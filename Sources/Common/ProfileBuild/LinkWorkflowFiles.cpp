#include "LinkWorkflowFiles.h"

#include <memory>

#include "ColorToolsLogger.h"
#include "Cxf3LinkProfileFile.h"
#include "Cxf3LinkProfileSettingsFile.h"
#include "LinkProfileWorkflow.h"

void installLinkWorkflowFiles()
{
    LinkWorkflowFiles& files = LinkProfileWorkflow::files();
    files.buildLink = [](const QString& output, int sourceMode, int destinationMode, KLStatus& status,
                          ZVProgressControlRef progress) {
        Cxf3LinkProfileFile1_1 writer(ZVCT::ColorToolsLogger::getStream(0));
        return writer.createLinkProfile(output, sourceMode, destinationMode, status, progress);
    };
    files.saveSettings = [](LinkProfileWorkflow& workflow, const QString& path, bool withWorkflow) {
        const std::unique_ptr<Cxf3LinkProfileSettingsFile> file(Cxf3LinkProfileSettingsFile::create(path));
        return file && file->saveProfileSettings(&workflow, withWorkflow) && file->write(path);
    };
    files.loadSettings = [](LinkProfileWorkflow& workflow, const QString& path, bool withWorkflow) {
        const std::unique_ptr<Cxf3LinkProfileSettingsFile> file(Cxf3LinkProfileSettingsFile::create(path));
        return file && file->loadProfileSettings(&workflow, withWorkflow);
    };
}
