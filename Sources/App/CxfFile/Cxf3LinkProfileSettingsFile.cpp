/*
 * Moves device-link settings between a workflow and the custom attributes of a CxF3 document,
 * using one string map in each direction. Saving fills the document in memory and leaves the
 * writing to the caller. Both load overloads read the file first and hand the outcome to
 * takeSettings(), which applies it.
 */
#include "Cxf3LinkProfileSettingsFile.h"

#include "ColorToolsLogger.h"
#include "Exception.h"
#include "LinkProfileWorkflow.h"
#include "LogStream.h"
#include "Logger.h"

Cxf3LinkProfileSettingsFile* Cxf3LinkProfileSettingsFile::create(const QString& path)
{
    auto* file = new Cxf3LinkProfileSettingsFile(ZVCT::ColorToolsLogger::getStream(0));
    file->filePath = path;
    return file;
}

Cxf3LinkProfileSettingsFile::Cxf3LinkProfileSettingsFile(LogStream* logStream)
    : Cxf3PatchSetFile1_1(logStream)
    , m_log(logStream)
{
}

bool Cxf3LinkProfileSettingsFile::saveProfileSettings(LinkProfileWorkflow* workflow, bool withState)
{
    if (!workflow)
        return false;
    try {
        // The placeholder target group goes in before the attributes; a false return stops the
        // save without a log entry here.
        if (!addTargetNotYetDefined())
            return false;
    } catch (const Exception& e) {
        // The version stamp refused: the document cannot be written as ours.
        if (m_log)
            m_log->error(VELQUOR_LOCATION, e.text());
        return false;
    }
    QMap<QString, QString> map;
    if (withState)
        workflow->workflowInfoToMap(map);
    workflow->linkSettingsToMap(map);
    if (!addCustomAttributes(map)) {
        if (m_log)
            m_log->error(VELQUOR_LOCATION,
                QStringLiteral("Cxf3LinkProfileSettingsFile::saveProfileSettings(): Error saving custom attributes."));
        return false;
    }
    return true;
}

bool Cxf3LinkProfileSettingsFile::loadProfileSettings(LinkProfileWorkflow* workflow, bool withState)
{
    // A null workflow ends the expression before the file is touched.
    return workflow && takeSettings(workflow, readFile(filePath), withState);
}

bool Cxf3LinkProfileSettingsFile::loadProfileSettings(LinkProfileWorkflow* workflow, QFile& file, bool withState)
{
    return workflow && takeSettings(workflow, readFile(file, filePath), withState);
}

bool Cxf3LinkProfileSettingsFile::takeSettings(LinkProfileWorkflow* workflow, bool read, bool withState)
{
    if (!read) {
        if (m_log)
            m_log->error(VELQUOR_LOCATION,
                QStringLiteral("Cxf3LinkProfileSettingsFile::loadProfileSettings(): Error in readFile()"));
        return false;
    }
    QMap<QString, QString> map;
    if (!loadCustomAttributes(map)) {
        if (m_log)
            m_log->error(VELQUOR_LOCATION,
                QStringLiteral("Cxf3LinkProfileSettingsFile::loadProfileSettings(): Error loading custom attributes."));
        return false;
    }
    // The workflow is changed only from here on, after both the read and the attribute load have
    // succeeded. The link settings go in before the workflow state.
    workflow->linkSettingsFromMap(map);
    if (withState)
        workflow->workflowInfoFromMap(map);
    return true;
}
