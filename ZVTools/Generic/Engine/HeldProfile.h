// A profile file opened once for one task: while a HeldProfile lives, the engine reads the file at
// its path from the bytes read here, so a page's check, loads and asset copy of a dropped profile
// all see the one file the page opened, even when another file is renamed over the path meanwhile.
#ifndef VELQUOR_HELDPROFILE_H
#define VELQUOR_HELDPROFILE_H

#include <QByteArray>
#include <QFile>
#include <QString>

#include "FileSave/PlainFileQt.h"
#include "Kaleon/KLTypes.h"

class HeldProfile {
public:
    // Opens the file at path through the plain-file door and holds its bytes, read whole within the
    // engine's bound for a profile. A file that is not there is neither held nor refused: the
    // engine's reads find it missing, as they would without the hold.
    explicit HeldProfile(const QString& path);
    ~HeldProfile();
    HeldProfile(const HeldProfile&) = delete;
    HeldProfile& operator=(const HeldProfile&) = delete;

    // The bytes the engine reads for the path while this lives, for the assets' copy of what the
    // page used; null unless the profile is held.
    QByteArray bytes() const { return isHeld() ? m_bytes : QByteArray(); }
    bool isHeld() const { return m_hold != nullptr; }
    // Why the file is refused, for the user: the door's sentence for a FIFO, a folder or a file that
    // grew while it was read, else the bound's or the read's; empty for a held or a missing file.
    QString refusal() const;

private:
    QString m_path;
    QFile m_file;
    QByteArray m_bytes;
    filesave::PlainRead m_read = filesave::PlainRead::Unopened;
    ZVProfileHoldRef m_hold = nullptr;
};

#endif
