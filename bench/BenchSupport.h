// What the benchmark programs share: a private home for the files the program writes, the
// program folder of the build, and the run itself.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <malloc.h>

#include "ThreadSeconds.h"

// Points HOME and the XDG folders at a temporary folder for the life of the object, so the logs
// and settings a benchmark writes stay out of the user's folders.
class PrivateBenchHome {
public:
    PrivateBenchHome()
    {
        const QDir home(m_folder.path());
        qputenv("HOME", home.absolutePath().toUtf8());
        qputenv("XDG_STATE_HOME", home.filePath(QStringLiteral("state")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    }
    bool isValid() const { return m_folder.isValid(); }

private:
    QTemporaryDir m_folder;
};

// The simulated monitor's scene file lives in the runtime folder: a private one in memory, as the
// session's own runtime folder is, so the scene's writes do not wait for a disk. Removed at the end.
class MemoryRuntimeFolder {
public:
    MemoryRuntimeFolder()
    {
        char pattern[] = "/dev/shm/velquor-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        m_inMemory = made != nullptr;
        m_path = made ? QString::fromLocal8Bit(made)
                      : QDir(QString::fromLocal8Bit(qgetenv("HOME"))).filePath(QStringLiteral("runtime"));
        QDir().mkpath(m_path);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", m_path.toLocal8Bit());
    }
    ~MemoryRuntimeFolder()
    {
        if (m_inMemory)
            QDir(m_path).removeRecursively();
    }
    MemoryRuntimeFolder(const MemoryRuntimeFolder&) = delete;
    MemoryRuntimeFolder& operator=(const MemoryRuntimeFolder&) = delete;

private:
    QString m_path;
    bool m_inMemory = false;
};

// A new user's environment for a program a benchmark starts: home in the folder, no XDG folders of
// the caller's, and a private runtime folder inside the home.
inline QProcessEnvironment newUserEnvironment(const QTemporaryDir& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys())
        if (name.startsWith(QLatin1String("XDG_")))
            env.remove(name);
    env.insert(QStringLiteral("HOME"), home.path());
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    return env;
}

#ifdef VELQUOR_BUILD_PROFILES_DIR
// The program's profiles are made into <build>/Profiles: the program folder is the one above.
inline void useBuildProgramFolder()
{
    if (qEnvironmentVariableIsEmpty("VELQUOR_APP_DIR"))
        qputenv("VELQUOR_APP_DIR", QDir(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/..")).absolutePath().toUtf8());
}
#endif

// Pixmaps and screen colours need a platform; benchmarks run without a display.
inline void useOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Keeps freed memory in the process: a benchmark that releases 100,000 values and makes them
// again would otherwise time the kernel mapping and clearing the same pages every iteration.
inline void keepFreedMemory()
{
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

inline int runRegisteredBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
