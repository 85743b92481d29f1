// Helpers of the measurement-model tests: outside reference programs and scratch files.
#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

// Runs a program with an argument list (no shell), standard input and output from and to files;
// its exit status, or -1 when it could not start.
inline int runProgram(const std::vector<std::string>& args, const std::string& input = std::string(),
    const std::string& output = std::string())
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!input.empty())
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(
        &actions, 1, output.empty() ? "/dev/null" : output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

inline std::string scratchFolder(const std::string& name)
{
    const std::string folder = std::string(std::getenv("HOME")) + "/" + name;
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

inline std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<double> numbersOfLine(const std::string& line)
{
    std::vector<double> out;
    std::istringstream in(line);
    in.imbue(std::locale::classic());
    double v;
    while (in >> v)
        out.push_back(v);
    return out;
}
