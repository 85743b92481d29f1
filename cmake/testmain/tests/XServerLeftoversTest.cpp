// The run's X servers leave nothing behind: the tests' X server class notes each display for the
// run's check and removes the socket of a server it kills; the run's last test removes the socket
// of a noted server killed outright, as ctest kills one on a test's timeout.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ScopedEnv.h"
#include "ServerStart.h"
#include "TestFolder.h"
#include "XvfbServer.h"

namespace {

bool exists(const std::string& path)
{
    struct stat status { };
    return ::lstat(path.c_str(), &status) == 0;
}

std::string socketOf(const QString& displayName)
{
    return "/tmp/.X11-unix/X" + displayName.mid(1).toStdString();
}

// Removes the socket at the end also when the test fails, unless the test found it gone.
struct SocketGuard {
    ~SocketGuard()
    {
        if (!path.empty())
            ::unlink(path.c_str());
    }
    std::string path;
};

} // namespace

TEST(XServerLeftovers, AKilledServerOfTheTestsLeavesNoSocketAndIsNotedForTheRun)
{
    const VelquorTest::TestFolder notes("x-server-notes");
    ASSERT_TRUE(notes.isValid());
    const ScopedEnv noted("VELQUOR_TEST_X_SERVERS", notes.path().c_str());
    XvfbServer server;
    QString why;
    ASSERT_TRUE(server.start(&why)) << "no Xvfb: " << why.toStdString();
    SocketGuard guard { socketOf(server.displayName()) };
    ASSERT_TRUE(exists(guard.path)) << guard.path;
    int notesFound = 0;
    for (const auto& entry : std::filesystem::directory_iterator(notes.path())) {
        EXPECT_EQ(entry.path().filename().string().rfind(server.displayName().mid(1).toStdString() + ".", 0), 0u)
            << entry.path();
        ++notesFound;
    }
    EXPECT_EQ(notesFound, 1);

    server.kill();
    EXPECT_FALSE(exists(guard.path)) << "a killed server's socket stays: " << guard.path;
}

TEST(XServerLeftovers, TheRunsLastTestRemovesTheSocketOfANotedServerKilledOutright)
{
    const VelquorTest::TestFolder run("x-server-run");
    ASSERT_TRUE(run.isValid());
    const std::string notes = run.filePath("notes");
    ASSERT_EQ(::mkdir(notes.c_str(), 0700), 0);

    // A server killed as ctest kills a test on its timeout: nothing removes what it made.
    QProcess server;
    QString number;
    QString why;
    ASSERT_TRUE(VelquorTest::startForFirstLine(server, QStringLiteral("Xvfb"),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp") },
        &number, &why))
        << why.toStdString();
    SocketGuard guard { socketOf(QStringLiteral(":") + number) };
    std::ofstream(notes + "/" + number.toStdString() + "." + std::to_string(server.processId()));
    server.kill();
    server.waitForFinished(10000);
    ASSERT_TRUE(exists(guard.path)) << "the killed server removed its socket itself";

    const std::string stamp = run.filePath("run-start");
    std::ofstream(run.filePath("CTestTestfile.cmake"))
        << "add_test(Start \"" VELQUOR_CLEANUP "\" start \"" << stamp << "\")\n"
        << "set_tests_properties(Start PROPERTIES FIXTURES_SETUP Short)\n"
        << "add_test(Clean \"" VELQUOR_CLEANUP "\" clean \"" << stamp << "\")\n"
        << "set_tests_properties(Clean PROPERTIES FIXTURES_CLEANUP Short)\n";
    const std::string command = "VELQUOR_TEST_X_SERVERS='" + notes + "' \"" VELQUOR_CTEST "\" --test-dir '"
        + run.path() + "' --verbose 2>&1";
    std::string text;
    int status = -1;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        status = ::pclose(pipe);
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    EXPECT_NE(text.find("removed the socket of a gone X server: " + guard.path), std::string::npos) << text;
    EXPECT_FALSE(exists(guard.path)) << text;
}
