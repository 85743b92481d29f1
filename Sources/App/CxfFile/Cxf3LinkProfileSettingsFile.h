// Device-link settings files (".lsxf", and the ".lwxf" workflow file): a CxF3 document of the
// placeholder target group and custom attributes only, the link settings and, when asked for, the
// device-link workflow's state.
#ifndef VELQUOR_CXF3LINKPROFILESETTINGSFILE_H
#define VELQUOR_CXF3LINKPROFILESETTINGSFILE_H

#include "Cxf3PatchSetFile.h"

class LinkProfileWorkflow;

class Cxf3LinkProfileSettingsFile : public Cxf3PatchSetFile1_1 {
public:
    // Never null; the path is stored.
    static Cxf3LinkProfileSettingsFile* create(const QString& path);

    explicit Cxf3LinkProfileSettingsFile(LogStream* logStream);

    // Fills the document; the caller writes it with write(path).
    virtual bool saveProfileSettings(LinkProfileWorkflow* workflow, bool withState);
    // Reads the file at the path; a file that cannot be read changes nothing in the workflow.
    virtual bool loadProfileSettings(LinkProfileWorkflow* workflow, bool withState);
    // The same of file, open on the path through the plain-file door: the path is not opened again.
    bool loadProfileSettings(LinkProfileWorkflow* workflow, QFile& file, bool withState);

private:
    // What a load does once the file is read, or says it was not.
    bool takeSettings(LinkProfileWorkflow* workflow, bool read, bool withState);

    LogStream* m_log = nullptr;
};

#endif
