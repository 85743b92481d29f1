// A profile file opened once for one task: while a HeldProfile lives, the engine reads the file at
// its path from the bytes read here, so a page's check, loads and asset copy of a dropped profile
// all see the one file the page opened, even when another file is renamed over the path meanwhile.
#ifndef VELQUOR_HELDPROFILE_H
#define VELQUOR_HELDPROFILE_H

#include <QFile>
#include <QString>

#include "FileSave/PlainFileQt.h"
#include "Kaleon/KLTypes.h"

class HeldProfile {
public:
    // Reads opened (the plain file at path, opened through filesave::openPlainFile) whole, within
    // the engine's bound for a profile, and holds its bytes for path. The file's position is left
    // anywhere: seek before reading it again.
    HeldProfile(const QString& path, QFile& opened);
    ~HeldProfile();
    HeldProfile(const HeldProfile&) = delete;
    HeldProfile& operator=(const HeldProfile&) = delete;

    bool isHeld() const { return m_hold != nullptr; }
    // Why the file is not held, for the user: the door's sentence for a file that grew while it
    // was read, else the bound's or the read's.
    QString refusal() const;

private:
    QString m_path;
    filesave::PlainRead m_read = filesave::PlainRead::Failed;
    ZVProfileHoldRef m_hold = nullptr;
};

#endif
