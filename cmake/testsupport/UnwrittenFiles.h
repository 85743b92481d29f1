// Files a reader must neither wait on nor follow: a FIFO that nobody writes, a file that a
// writer keeps appending to from the moment it is first read, and a path another program keeps
// turning between a plain file and such a FIFO. Run the reader in a child
// (ChildPeakMemory.h): a reader that waits is killed on the child's timeout, not left hanging.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <string>
#include <thread>

namespace VelquorTest {

// Bytes this process has read through read(2) and its kind so far (/proc/self/io), -1 if unknown.
inline long long bytesReadSoFar()
{
    FILE* io = std::fopen("/proc/self/io", "r");
    if (!io)
        return -1;
    long long value = -1;
    char key[32] = {};
    long long number = 0;
    while (std::fscanf(io, "%31s %lld", key, &number) == 2) {
        if (std::string(key) == "rchar:") {
            value = number;
            break;
        }
    }
    std::fclose(io);
    return value;
}

// A FIFO at path that nobody writes; removed with the object.
class UnwrittenFifo {
public:
    explicit UnwrittenFifo(std::string path)
        : m_path(std::move(path))
        , m_made(::mkfifo(m_path.c_str(), 0600) == 0)
    {
    }
    ~UnwrittenFifo() { ::unlink(m_path.c_str()); }
    UnwrittenFifo(const UnwrittenFifo&) = delete;
    UnwrittenFifo& operator=(const UnwrittenFifo&) = delete;
    bool made() const { return m_made; }

private:
    std::string m_path;
    bool m_made;
};

// The file at path holds start; from its first read on, a writer appends piece after piece until
// stop() or until the file holds cap bytes. Removed with the object.
class GrowingFile {
public:
    GrowingFile(std::string path, const std::string& start, const std::string& piece, size_t cap)
        : m_path(std::move(path))
        , m_cap(cap)
    {
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        const bool written = ::write(fd, start.data(), start.size()) == ssize_t(start.size());
        ::close(fd);
        m_size = start.size();
        // The watch is in place before any reader: its first read is never missed.
        m_watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (!written || m_watch < 0 || ::inotify_add_watch(m_watch, m_path.c_str(), IN_ACCESS) < 0
            || ::pipe2(m_stop, O_CLOEXEC) != 0)
            return;
        while (m_chunk.size() < (1u << 20))
            m_chunk += piece;
        m_writer = std::thread([this] { run(); });
        m_ready = true;
    }
    ~GrowingFile()
    {
        stop();
        if (m_watch >= 0)
            ::close(m_watch);
        for (int fd : m_stop) {
            if (fd >= 0)
                ::close(fd);
        }
        ::unlink(m_path.c_str());
    }
    GrowingFile(const GrowingFile&) = delete;
    GrowingFile& operator=(const GrowingFile&) = delete;

    bool ready() const { return m_ready; }
    size_t startSize() const { return m_size; }
    // Whether the writer had begun: the file was read while it grew.
    bool grew() const { return m_began; }

    void stop()
    {
        if (!m_writer.joinable())
            return;
        m_stopping = true;
        const char byte = 0;
        (void)!::write(m_stop[1], &byte, 1);
        m_writer.join();
    }

private:
    void run()
    {
        pollfd waits[2] = { { m_watch, POLLIN, 0 }, { m_stop[0], POLLIN, 0 } };
        while (!m_stopping) {
            if (::poll(waits, 2, -1) < 0)
                continue;
            // A read that came before stop() is seen first: its event was queued first.
            if (waits[0].revents)
                break;
            if (waits[1].revents)
                return;
        }
        m_began = true;
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0)
            return;
        size_t size = m_size;
        while (!m_stopping && size < m_cap) {
            const ssize_t n = ::write(fd, m_chunk.data(), m_chunk.size());
            if (n <= 0)
                break;
            size += size_t(n);
        }
        ::close(fd);
    }

    std::string m_path;
    size_t m_cap;
    size_t m_size = 0;
    std::string m_chunk;
    int m_watch = -1;
    int m_stop[2] = { -1, -1 };
    std::thread m_writer;
    std::atomic<bool> m_stopping { false };
    std::atomic<bool> m_began { false };
    bool m_ready = false;
};

// The path at path turned, again and again on a thread, between a plain file holding content and
// a FIFO that nobody writes, as another program could: a hard link of each renamed over it in
// turn, nothing waited for between them. A reader that looks at the path and then opens it again
// meets the FIFO at its second open sooner or later. The path is the plain file from the start;
// it has turned once when the object is made, and turns on until stop(). All three are removed
// with it.
class TurningPath {
public:
    TurningPath(std::string path, const std::string& content)
        : m_path(std::move(path))
        , m_plain(m_path + ".plain")
        , m_fifo(m_path + ".fifo")
        , m_next(m_path + ".next")
    {
        const int fd = ::open(m_plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        const bool written = ::write(fd, content.data(), content.size()) == ssize_t(content.size());
        ::close(fd);
        if (!written || ::mkfifo(m_fifo.c_str(), 0600) != 0 || !turnTo(m_plain))
            return;
        std::promise<bool> first;
        std::future<bool> turned = first.get_future();
        m_turner = std::thread([this, &first] {
            bool told = false;
            while (!m_stopping) {
                const bool ok = turnTo(m_fifo) && turnTo(m_plain);
                if (!told) {
                    first.set_value(ok);
                    told = true;
                }
                if (!ok)
                    break;
                ++m_turns;
            }
        });
        // The reader comes once the path has turned: its look and its open meet the turning.
        m_ready = turned.get();
    }
    ~TurningPath()
    {
        stop();
        for (const std::string& name : { m_path, m_plain, m_fifo, m_next })
            ::unlink(name.c_str());
    }
    TurningPath(const TurningPath&) = delete;
    TurningPath& operator=(const TurningPath&) = delete;

    bool ready() const { return m_ready; }
    // Each turn puts the FIFO in place and then the plain file back.
    long turns() const { return m_turns; }
    void stop()
    {
        m_stopping = true;
        if (m_turner.joinable())
            m_turner.join();
    }

private:
    bool turnTo(const std::string& kind)
    {
        ::unlink(m_next.c_str());
        return ::link(kind.c_str(), m_next.c_str()) == 0 && ::rename(m_next.c_str(), m_path.c_str()) == 0;
    }

    std::string m_path, m_plain, m_fifo, m_next;
    std::thread m_turner;
    std::atomic<bool> m_stopping { false };
    std::atomic<long> m_turns { 0 };
    bool m_ready = false;
};

// Counts the opens of the file at path, by this process or any other, from the object's making on
// (inotify's IN_OPEN on the file itself, whatever path names it): a road that reads a file once
// opens it once.
class OpenWatch {
public:
    explicit OpenWatch(const std::string& path)
        : m_watch(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        // Reads and closes are watched too: inotify folds an event into an identical one still
        // unread, so only two opens with nothing done between them count as one.
        m_ready = m_watch >= 0
            && ::inotify_add_watch(m_watch, path.c_str(), IN_OPEN | IN_ACCESS | IN_CLOSE) >= 0;
    }
    ~OpenWatch()
    {
        if (m_watch >= 0)
            ::close(m_watch);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool ready() const { return m_ready; }
    // The opens seen so far; -1 when the watch could not be set.
    int opens()
    {
        if (!m_ready)
            return -1;
        alignas(inotify_event) char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(m_watch, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_OPEN)
                    ++m_opens;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return m_opens;
    }

private:
    int m_watch = -1;
    bool m_ready = false;
    int m_opens = 0;
};

} // namespace VelquorTest
