// A private home with its XDG folders for one test, and a catcher for Qt's messages.
#ifndef VELQUOR_PATHTESTSUPPORT_H
#define VELQUOR_PATHTESTSUPPORT_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <QtGlobal>

#include <optional>
#include <utility>

// Points HOME and every folder variable the program reads into a fresh temporary folder, so the test
// runs the same under ctest and by hand, and puts the variables back afterwards.
class PrivateHome {
public:
    PrivateHome()
    {
        // Only the home folder itself is created; the XDG folders below it are left for the code
        // under test to make.
        QDir().mkpath(home());
        setEnv("HOME", home());
        setEnv("XDG_CONFIG_HOME", configHome());
        setEnv("XDG_DATA_HOME", dataHome());
        setEnv("XDG_STATE_HOME", stateHome());
        setEnv("XDG_CACHE_HOME", home() + "/.cache");
        setEnv("XDG_DATA_DIRS", root() + "/system-data");
        // A value inherited from the calling shell must not reach the test.
        unsetEnv("VELQUOR_SUPPORT_ROOT");
    }

    // A variable that was unset before is unset again, not left empty, as programs can tell the
    // two apart. Only changes made through setEnv() and unsetEnv() are undone. The temporary
    // folder is deleted after this body has run.
    ~PrivateHome()
    {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }

    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString root() const { return m_dir.path(); }
    QString home() const { return root() + "/home"; }
    QString configHome() const { return home() + "/.config"; }
    QString dataHome() const { return home() + "/.local/share"; }
    QString stateHome() const { return home() + "/.local/state"; }

    void setEnv(const char* name, const QString& value)
    {
        save(name);
        qputenv(name, value.toUtf8());
    }

    void unsetEnv(const char* name)
    {
        save(name);
        qunsetenv(name);
    }

    // A regular file: nothing can be made below it, not even by root.
    QString blocker() const
    {
        // The file is written on the first call; later calls find it and return the same path.
        const QString path = root() + "/blocker";
        QFile file(path);
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write("not a folder");
        return path;
    }

private:
    void save(const char* name)
    {
        // Keeps the value from before the first change. Setting HOME twice must not record the
        // first test value as the one to restore.
        if (m_saved.contains(name))
            return;
        m_saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
    }

    QTemporaryDir m_dir;
    QMap<QByteArray, std::optional<QByteArray>> m_saved;
};

// Catches Qt's messages while it lives, from any thread, and keeps them off the console.
class MessageCapture {
public:
    MessageCapture()
    {
        // Set before the handler is installed, so that the very first message has somewhere to go.
        // There is one such pointer, so only one capture may live at a time.
        s_active = this;
        m_previous = qInstallMessageHandler(&MessageCapture::handler);
    }

    ~MessageCapture()
    {
        // The old handler returns first. Taking the lock then waits for a message still being
        // stored by another thread, and a later one finds the null pointer and is dropped.
        qInstallMessageHandler(m_previous);
        QMutexLocker locker(&s_mutex);
        s_active = nullptr;
    }

    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    QStringList messages(QtMsgType type) const
    {
        QMutexLocker locker(&s_mutex);
        QStringList texts;
        for (const auto& [messageType, text] : m_messages)
            if (messageType == type)
                texts << text;
        return texts;
    }

private:
    // Qt takes a plain function here, so the object is reached through s_active. The mutex is not
    // recursive: code holding it must not emit a Qt message.
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        QMutexLocker locker(&s_mutex);
        if (s_active)
            s_active->m_messages.append({ type, text });
    }

    inline static QMutex s_mutex;
    inline static MessageCapture* s_active = nullptr;
    QtMessageHandler m_previous = nullptr;
    QVector<std::pair<QtMsgType, QString>> m_messages;
};

inline QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // "a\nb\n" splits into three parts, the last one empty, and gives two lines. An empty file
    // gives none, just like one that cannot be opened.
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    // Replaces existing content. The parent folder must already exist, or opening fails and the
    // result is false.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QStringList folderEntries(const QString& folder)
{
    // Hidden and system entries count too, so a stray dot file or dangling link shows up. Sorting
    // by name lets tests compare the list directly.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

#endif
