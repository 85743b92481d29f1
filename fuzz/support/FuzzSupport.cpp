#include "FuzzSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMetaObject>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace VelquorFuzz {

namespace {

std::string& folder()
{
    static std::string path;
    return path;
}

void removeFolder()
{
    std::error_code ignored;
    if (!folder().empty())
        std::filesystem::remove_all(folder(), ignored);
}

std::vector<std::string>& scratchFolders()
{
    static std::vector<std::string> folders;
    return folders;
}

void removeScratchFolders()
{
    std::error_code ignored;
    for (const std::string& path : scratchFolders())
        std::filesystem::remove_all(path, ignored);
    scratchFolders().clear();
}

void setFolder(const char* variable, const std::string& path)
{
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    ::setenv(variable, path.c_str(), 1);
}

// Nobody answers a dialog while fuzzing: each one is cancelled once its event loop runs.
class DialogRefuser : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isModal())
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

void prepare()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;

    // Inside a test process the home is already private; the fuzzer's is the user's own.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velquor-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("velquor fuzz: no private folder");
        std::abort();
    }
    folder() = pattern;
    std::atexit(removeFolder);
    setFolder("HOME", pattern);
    setFolder("XDG_CONFIG_HOME", pattern + "/.config");
    setFolder("XDG_DATA_HOME", pattern + "/.local/share");
    setFolder("XDG_STATE_HOME", pattern + "/.local/state");
    setFolder("XDG_CACHE_HOME", pattern + "/.cache");
    setFolder("XDG_RUNTIME_DIR", pattern + "/run");
    ::chmod((pattern + "/run").c_str(), 0700);
    setFolder("TMPDIR", pattern + "/tmp");
    // A shared support root set by the user's shell must not leak in.
    ::unsetenv("VELQUOR_SUPPORT_ROOT");
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("VELQUOR_PACING", "0.01", 1);
    std::error_code ignored;
    std::filesystem::create_directories(pattern + "/input", ignored);

    static int argc = 1;
    static char name[] = "velquor-fuzz";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance())
        new QApplication(argc, argv); // lives as long as the process
    qApp->installEventFilter(new DialogRefuser);
}

QString privateFolder()
{
    return QString::fromStdString(folder());
}

std::string scratchFolder(const char* prefix)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("velquor fuzz: no scratch folder");
        std::abort();
    }
    if (scratchFolders().empty())
        std::atexit(removeScratchFolders);
    scratchFolders().push_back(pattern);
    return pattern;
}

QString writeInput(const std::uint8_t* data, std::size_t size, const QString& name)
{
    const std::string path = folder() + "/input/" + name.toStdString();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (size > 0)
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        std::fprintf(stderr, "velquor fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
    return QString::fromStdString(path);
}

} // namespace VelquorFuzz
