// The program's folders and file-name helpers.
#ifndef VELQUOR_PATHUTILITIES_H
#define VELQUOR_PATHUTILITIES_H

#include <QString>

#include "Kaleon/KLTypes.h"

class QDropEvent;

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
