// The displays the user excluded from DDC/CI control: "DDC-BlockedDisplays.txt" in the program's
// application-support folder, one display name per line. The program never writes it.
#ifndef VELQUOR_DDCBLOCKEDDISPLAYS_H
#define VELQUOR_DDCBLOCKEDDISPLAYS_H

#include <QString>

class DDCBlockedDisplays {
public:
    // True when the name is one whole line of the file (line ends removed, nothing trimmed); false
    // when the file is missing or unreadable.
    static bool isBlocked(const QString& displayName);
    static QString filePath();
    // The same test against the list at path.
    static bool isBlockedIn(const QString& path, const QString& displayName);
};

#endif
