/*
 * Fills the link workflow's shared table with functions that build a link, save and load link
 * settings and read a profile's embedded data. Each function creates the file object it needs and
 * destroys it before returning, so no file object lasts from one call to the next. The settings
 * functions report failure as false, the profile reader as a kProfileData code.
 */
#include "LinkWorkflowFiles.h"

#include <memory>

#include "ColorToolsLogger.h"
#include "Cxf3LinkProfileFile.h"
#include "Cxf3LinkProfileSettingsFile.h"
#include "Cxf3ProfileFile.h"
#include "CxfWrapper.h"
#include "LinkProfileWorkflow.h"

void installLinkWorkflowFiles()
{
    LinkWorkflowFiles& files = LinkProfileWorkflow::files();
    files.buildLink = [](LinkProfileWorkflow& inputs, const QString& output, int sourceMode, int destinationMode,
                          KLStatus& status, ZVProgressControlRef progress) {
        Cxf3LinkProfileFile1_1 writer(ZVCT::ColorToolsLogger::getStream(0));
        writer.setInputs(&inputs);
        return writer.createLinkProfile(output, sourceMode, destinationMode, status, progress);
    };
    files.saveSettings = [](LinkProfileWorkflow& workflow, const QString& path, bool withWorkflow) {
        const std::unique_ptr<Cxf3LinkProfileSettingsFile> file(Cxf3LinkProfileSettingsFile::create(path));
        // write() runs only when the settings were stored in the document, so a failed save does
        // not reach the path.
        return file && file->saveProfileSettings(&workflow, withWorkflow) && file->write(path);
    };
    files.loadSettings = [](LinkProfileWorkflow& workflow, const QString& path, bool withWorkflow) {
        const std::unique_ptr<Cxf3LinkProfileSettingsFile> file(Cxf3LinkProfileSettingsFile::create(path));
        return file && file->loadProfileSettings(&workflow, withWorkflow);
    };
    files.loadOpenedSettings
        = [](LinkProfileWorkflow& workflow, QFile& opened, const QString& path, bool withWorkflow) {
              const std::unique_ptr<Cxf3LinkProfileSettingsFile> file(Cxf3LinkProfileSettingsFile::create(path));
              return file && file->loadProfileSettings(&workflow, opened, withWorkflow);
          };
    files.readProfileData
        = [](const QString& path, int workflowType, TestChartInfo& chart, int& colorSpace, bool& ownData) {
              CxfWrapper* cxf = CxfWrapper::getInstance();
              // This test has to come before openFromProfile(), which answers with the external
              // class for a profile without an embedded document; load() would then take its
              // samples from the AToB0 table in a condition the user picks.
              if (!cxf || cxf->profileCxfData(path).isEmpty())
                  return int(kProfileDataMissing);
              int version = 0;
              const std::unique_ptr<Cxf3ProfileFile> file(Cxf3ProfileFile::openFromProfile(path, version));
              if (!file)
                  return int(kProfileDataMissing);
              if (!file->load(chart, workflowType))
                  return int(kProfileDataNoChart);
              ZVColorSpace space = kZVColorSpaceUnset;
              if (!file->getColorSpace(space))
                  return int(kProfileDataNoColorSpace);
              // Both outputs are set only on the way to kProfileDataRead. The chart may already be
              // changed when kProfileDataNoColorSpace is returned.
              colorSpace = int(space);
              ownData = file->carriesProfileSettings();
              return int(kProfileDataRead);
          };
}
