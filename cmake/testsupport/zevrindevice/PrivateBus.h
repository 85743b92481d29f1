// A D-Bus daemon of the test's own and services on it, Qt-free (sd-bus): the daemon's tests give its
// address to zvdd-server as the session or the system bus. The test links libsystemd.
#ifndef VELQUOR_TESTSUPPORT_PRIVATEBUS_H
#define VELQUOR_TESTSUPPORT_PRIVATEBUS_H

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestFolder.h"

extern char** environ;

namespace daemontest {

class PrivateBus {
public:
    PrivateBus() = default;
    ~PrivateBus()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // False, with the reason, when no dbus-daemon could be started. Open to every user of the machine,
    // so a daemon that runs as another user (tests as root run it as nobody) may connect.
    bool start(std::string* why)
    {
        if (!m_made.isValid()) {
            *why = "no folder for the bus";
            return false;
        }
        m_folder = m_made.path();
        chmod(m_folder.c_str(), 0755);
        {
            std::ofstream conf(m_folder + "/bus.conf");
            conf << "<busconfig><type>session</type><listen>unix:dir=" << m_folder << "</listen>"
                 << "<auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/>"
                 << "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/><allow own=\"*\"/>"
                 << "</policy></busconfig>\n";
        }
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) {
            *why = "no pipe";
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        const std::string config = "--config-file=" + m_folder + "/bus.conf";
        std::vector<std::string> args = { "dbus-daemon", "--nofork", "--nopidfile", "--print-address=1", config };
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        const int r = posix_spawnp(&m_pid, "dbus-daemon", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (r != 0) {
            close(out[0]);
            m_pid = -1;
            *why = "dbus-daemon could not be started";
            return false;
        }
        std::string line;
        char c = 0;
        pollfd p { out[0], POLLIN, 0 };
        while (poll(&p, 1, 10000) > 0 && read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        if (line.empty()) {
            *why = "dbus-daemon gave no address";
            return false;
        }
        m_address = line;
        return true;
    }
    const std::string& address() const { return m_address; }

private:
    // The short place: the socket's path stays within its length, and nobody may pass.
    VelquorTest::TestFolder m_made { "zvdd-bus", VelquorTest::TestFolder::Place::Short };
    std::string m_folder;
    std::string m_address;
    pid_t m_pid = -1;
};

// One object with its vtable on a bus, served on a thread of its own; everything that touches its bus
// connection runs there.
class BusService {
public:
    BusService() = default;
    ~BusService() { stop(); }
    BusService(const BusService&) = delete;
    BusService& operator=(const BusService&) = delete;

    bool start(const std::string& address, const char* name, const char* path, const char* interface,
        const sd_bus_vtable* vtable, void* userdata, std::string* why)
    {
        if (sd_bus_new(&m_bus) < 0 || sd_bus_set_address(m_bus, address.c_str()) < 0
            || sd_bus_set_bus_client(m_bus, 1) < 0 || sd_bus_start(m_bus) < 0) {
            *why = "no connection to the private bus";
            return false;
        }
        if (sd_bus_add_object_vtable(m_bus, nullptr, path, interface, vtable, userdata) < 0
            || sd_bus_request_name(m_bus, name, 0) < 0) {
            *why = std::string("cannot serve ") + name;
            return false;
        }
        m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        m_thread = std::thread([this] { serve(); });
        return true;
    }
    void stop()
    {
        if (m_thread.joinable()) {
            m_stopping = true;
            wake();
            m_thread.join();
        }
        if (m_bus)
            sd_bus_flush_close_unref(m_bus);
        m_bus = nullptr;
        if (m_wake >= 0)
            close(m_wake);
        m_wake = -1;
    }
    // Runs work with the connection on the service's thread, soon.
    void post(std::function<void(sd_bus*)> work)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_work.push_back(std::move(work));
        }
        wake();
    }

private:
    void wake()
    {
        const uint64_t one = 1;
        if (write(m_wake, &one, sizeof one) < 0) {
        }
    }
    void serve()
    {
        while (!m_stopping) {
            std::vector<std::function<void(sd_bus*)>> work;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                work.swap(m_work);
            }
            for (auto& w : work)
                w(m_bus);
            while (sd_bus_process(m_bus, nullptr) > 0) {
            }
            sd_bus_flush(m_bus);
            pollfd p[2] = { { sd_bus_get_fd(m_bus), short(sd_bus_get_events(m_bus)), 0 }, { m_wake, POLLIN, 0 } };
            poll(p, 2, 200);
            uint64_t count = 0;
            if (read(m_wake, &count, sizeof count) < 0) {
            }
        }
    }

    sd_bus* m_bus = nullptr;
    int m_wake = -1;
    std::atomic<bool> m_stopping { false };
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::function<void(sd_bus*)>> m_work;
};

} // namespace daemontest

#endif
