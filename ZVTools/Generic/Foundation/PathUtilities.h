// The program's folders and file-name helpers.
#ifndef VELQUOR_PATHUTILITIES_H
#define VELQUOR_PATHUTILITIES_H

#include <QString>

#include "Kaleon/KLTypes.h"

class QDropEvent;
class QFileDevice;
namespace filesave {
class SaveFile;
}

class PathUtilities {
public:
    static PathUtilities* instance();

    // Folder results end with "/", except the pictures folder.
    static QString logFolder();
    static QString localApplicationSupportFolder();
    static QString organizationSupportFolder();
    // Where the settings stores, program profiles and workspace live.
    static QString applicationSupportFolder();
    static QString picturesFolder();
    static bool makePath(const QString& folder);
    // Every folder made on the way is 0700, and the folder itself, when it is the user's and lets
    // others in (as earlier versions made it), is closed to them.
    static bool makePrivatePath(const QString& folder);
    // A folder of the program's: made private when it lies in the program's own folders, else as
    // makePath makes it (a support root an install shares stays open to its users).
    static bool makeProgramPath(const QString& folder);
    // Whether path lies in one of the program's own folders: its support folder (unless an install
    // shares it), its log folder and its settings folders. Installed profiles and print files do not.
    static bool isInProgramFolder(const QString& path);
    // A file of the program's own folders, open or not yet renamed into place (a save), is made
    // for its user alone (0600); any other file keeps what the umask gives. False when that fails.
    static bool keepPrivate(QFileDevice& file);
    static bool keepPrivate(filesave::SaveFile& file);
    static bool keepPrivate(const QString& path);
    static bool isWritable(const QString& folder);
    static QString droppedFilePath(const QDropEvent* event);

private:
    PathUtilities() = default;
};

QString sanitizeFileName(const QString& name);
QString stripIllegalCharacters(const QString& name);
QString colorSyncProfilesFolder(bool userDomain);
QString profileFileNameWithExtension(const QString& name);

// The caller deletes the buffer with delete[].
char* toUtf8CString(const QString& text);
char* qStringToNewCString(const QString& text);
QString fromUtf8CString(const char* text);
// The caller releases the handle with ZVUniStringRelease.
ZVUniStringRef toZVUniString(const QString& text);
ZVUniStringRef createZVUniString(const QString& text);
QString fromZVUniString(ZVUniStringRef handle);

#endif
