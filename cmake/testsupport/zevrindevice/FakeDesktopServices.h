// Stand-ins of the desktop's notification server and of logind on a private bus, recording what they
// were asked. Qt-free; the test links libsystemd.
#ifndef VELQUOR_TESTSUPPORT_FAKEDESKTOPSERVICES_H
#define VELQUOR_TESTSUPPORT_FAKEDESKTOPSERVICES_H

#include <poll.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include "PrivateBus.h"

namespace daemontest {

// Plays two desktop services on a test bus, each answering calls on its own BusService thread
// while the test reads the records from another. A call arrives through the vtable with the fake
// as userdata, is unpacked by a static handler, recorded under m_mutex and answered. Notify hands
// back an id and then signals the answer set beforehand with answerWith(). Inhibit hands out the
// write end of a pipe whose read end stays here, so a hangup on it shows the lock was dropped.
// Accessors return copies or plain values, so nothing they give out depends on the mutex
// afterwards.
class FakeNotifications {
public:
    struct Call {
        std::string application;
        std::string summary;
        std::string body;
        std::vector<std::string> actions;
        int32_t expire = 0;
        uint32_t id = 0;
    };
    // How the fake user answers each notification: not at all, a button, or the server closing it.
    enum class Answer { None, Default, Alternate, Closed };

    bool start(const std::string& address, std::string* why)
    {
        return m_service.start(address, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
            "org.freedesktop.Notifications", vtable(), this, why);
    }
    // Affects only notifications that arrive afterwards: notify() takes the answer at the moment
    // it records a call, so set it before the code under test sends one.
    void answerWith(Answer answer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answer = answer;
    }
    std::vector<Call> calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

private:
    static const sd_bus_vtable* vtable()
    {
        // Static because sd-bus keeps using the table after registration. The argument signature
        // has to match the order in which notify() reads: "susss", then "as", "a{sv}" and "i".
        static const sd_bus_vtable table[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", &FakeNotifications::notify, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_SIGNAL("ActionInvoked", "us", 0),
            SD_BUS_SIGNAL("NotificationClosed", "uu", 0),
            SD_BUS_VTABLE_END,
        };
        return table;
    }
    static int notify(sd_bus_message* message, void* self, sd_bus_error*)
    {
        auto* fake = static_cast<FakeNotifications*>(self);
        Call call;
        const char* application = nullptr;
        uint32_t replaces = 0;
        const char* icon = nullptr;
        const char* summary = nullptr;
        const char* body = nullptr;
        int r = sd_bus_message_read(message, "susss", &application, &replaces, &icon, &summary, &body);
        char** actions = nullptr;
        if (r >= 0)
            r = sd_bus_message_read_strv(message, &actions);
        // The hints are not recorded, but they have to be stepped over, or the read position would
        // not reach the expiry that follows them.
        if (r >= 0)
            r = sd_bus_message_skip(message, "a{sv}");
        if (r >= 0)
            r = sd_bus_message_read(message, "i", &call.expire);
        if (r < 0)
            return r;
        call.application = application;
        call.summary = summary;
        call.body = body;
        // sd_bus_message_read_strv() allocates the array and each string, so both are freed here
        // once copied. The pointer may still be null when there are no actions, hence the check on
        // a.
        for (char** a = actions; a && *a; ++a) {
            call.actions.push_back(*a);
            free(*a);
        }
        free(actions);
        Answer answer;
        {
            std::lock_guard<std::mutex> lock(fake->m_mutex);
            // Incremented before use, so the first notification gets id 1 and the second id 2. The
            // id, the record and the chosen answer are taken under one lock and belong together.
            call.id = ++fake->m_lastId;
            fake->m_calls.push_back(call);
            answer = fake->m_answer;
        }
        // The reply goes out first, so the caller knows the id before a signal names it. With
        // Default the first call gets 1 as reply, then ActionInvoked(1, "default"), then
        // NotificationClosed(1, 2); with Closed only NotificationClosed(1, 1) follows the reply.
        r = sd_bus_reply_method_return(message, "u", call.id);
        sd_bus* bus = sd_bus_message_get_bus(message);
        const char* path = "/org/freedesktop/Notifications";
        const char* interface = "org.freedesktop.Notifications";
        // After the reply, as a server answers a click that comes later.
        if (answer == Answer::Default || answer == Answer::Alternate)
            sd_bus_emit_signal(bus, path, interface, "ActionInvoked", "us", call.id,
                answer == Answer::Default ? "default" : "alternate");
        if (answer != Answer::None)
            sd_bus_emit_signal(bus, path, interface, "NotificationClosed", "uu", call.id,
                uint32_t(answer == Answer::Closed ? 1 : 2));
        return r;
    }

    BusService m_service;
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
    uint32_t m_lastId = 0;
    Answer m_answer = Answer::None;
};

// org.freedesktop.login1's manager as far as sleep goes: Inhibit hands out one end of a pipe as the
// lock, so the test sees when the caller lets it go.
class FakeLogind {
public:
    ~FakeLogind()
    {
        // Stopping joins the service thread, so no inhibit() can add to m_locks while the loop
        // walks it without the mutex.
        m_service.stop();
        for (const Lock& lock : m_locks)
            close(lock.heldEnd);
    }
    bool start(const std::string& address, std::string* why)
    {
        return m_service.start(address, "org.freedesktop.login1", "/org/freedesktop/login1",
            "org.freedesktop.login1.Manager", vtable(), this, why);
    }
    void prepareForSleep(bool sleeping)
    {
        // Posted because the connection belongs to the service's thread. The call returns before
        // the signal is sent, so a test has to wait for its effect.
        m_service.post([sleeping](sd_bus* bus) {
            sd_bus_emit_signal(bus, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
                "b", int(sleeping));
        });
    }
    size_t lockCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_locks.size();
    }
    // What and mode of lock n, as "sleep/delay".
    std::string lockKind(size_t n) const
    {
        // Entries are appended and stay until destruction, so n keeps naming the same lock,
        // counted from 0 in order of arrival. An index past the end gives an empty string.
        std::lock_guard<std::mutex> lock(m_mutex);
        return n < m_locks.size() ? m_locks[n].kind : std::string();
    }
    // True once every copy of lock n's descriptor is closed.
    bool lockReleased(size_t n) const
    {
        int fd = -1;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (n >= m_locks.size())
                return false;
            // The descriptor can be used after the mutex is let go, since it stays open until the
            // destructor runs.
            fd = m_locks[n].heldEnd;
        }
        pollfd p { fd, POLLIN, 0 };
        // A timeout of 0 asks for the present state without waiting. Nothing reads the pipe;
        // POLLHUP appears once its last write end is closed.
        return poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
    }

private:
    struct Lock {
        std::string kind;
        int heldEnd;
    };
    static const sd_bus_vtable* vtable()
    {
        static const sd_bus_vtable table[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("Inhibit", "ssss", "h", &FakeLogind::inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_SIGNAL("PrepareForSleep", "b", 0),
            SD_BUS_VTABLE_END,
        };
        return table;
    }
    static int inhibit(sd_bus_message* message, void* self, sd_bus_error*)
    {
        auto* fake = static_cast<FakeLogind*>(self);
        const char* what = nullptr;
        const char* who = nullptr;
        const char* why = nullptr;
        const char* mode = nullptr;
        int r = sd_bus_message_read(message, "ssss", &what, &who, &why, &mode);
        if (r < 0)
            return r;
        int ends[2];
        // Close-on-exec keeps a program started by the test from inheriting the write end, which
        // would hold the lock open after the caller dropped it.
        if (pipe2(ends, O_CLOEXEC) != 0)
            return -errno;
        r = sd_bus_reply_method_return(message, "h", ends[1]);
        close(ends[1]); // the reply holds its own copy until sent
        std::lock_guard<std::mutex> lock(fake->m_mutex);
        // Only the read end is kept. "sleep" and "delay" give the kind "sleep/delay".
        fake->m_locks.push_back({ std::string(what) + "/" + mode, ends[0] });
        return r;
    }

    BusService m_service;
    mutable std::mutex m_mutex;
    std::vector<Lock> m_locks;
};

} // namespace daemontest

#endif
