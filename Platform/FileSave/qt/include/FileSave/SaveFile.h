// A save for the Qt writers (text streams, image, PDF and XML writers): a device over a
// PendingFile, so that nothing but a whole file ever takes the target's place, as with Qt's own,
// while a save killed on the way leaves no visible copy and the next save clears what it left.
#ifndef FILESAVE_SAVEFILE_H
#define FILESAVE_SAVEFILE_H

#include <QFileDevice>
#include <QIODevice>
#include <QString>

#include <sys/types.h>

#include <memory>

namespace filesave {

class PendingFile;

class SaveFile : public QIODevice {
public:
    explicit SaveFile(const QString& name = QString(), QObject* parent = nullptr);
    // A save not committed is gone with the object.
    ~SaveFile() override;

    QString fileName() const { return m_name; }
    // Only while closed.
    void setFileName(const QString& name);

    // Write-only, with Text, Truncate or Unbuffered if asked; reading and appending are refused. A
    // link is saved through to the file it names; an existing file that its user may not write is
    // refused. The new file takes the mode of the one it replaces, else 0666 less the umask.
    bool open(OpenMode mode) override;
    // Until commit: the mode the file is saved with.
    QFileDevice::Permissions permissions() const;
    bool setPermissions(QFileDevice::Permissions permissions);
    mode_t mode() const { return m_mode; }

    // Puts the file in place and closes the device; false (with errorString) after a failed write,
    // after cancelWriting, or when the file cannot be synced or renamed.
    bool commit();
    // Drops what was written: the target stays as it was, and commit returns false.
    void cancelWriting();
    // Without commit: the save is dropped.
    void close() override;

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void failWith(int error);

    QString m_name;
    std::unique_ptr<PendingFile> m_pending;
    mode_t m_mode = 0600;
    qint64 m_size = 0;
    bool m_failed = false;
};

} // namespace filesave

#endif
