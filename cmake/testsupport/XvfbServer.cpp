/*
 * Runs Xvfb as a child process and configures or inspects it as an ordinary X client. start()
 * comes first: it keeps the display name, which setOutput() and crtcGamma() use to open a
 * connection of their own for each call, and the identity of the server's socket. That identity
 * decides at a forced end whether the socket file may be removed. The destructor asks the server
 * to exit and uses force only when that takes too long.
 */
#include "XvfbServer.h"

#include "ServerStart.h"

#include <QFile>

#include <algorithm>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

XvfbServer::~XvfbServer()
{
    // True before a successful start and after kill(), when there is no process left to end.
    if (m_server.state() == QProcess::NotRunning)
        return;
    // Ended so, the server removes its socket itself.
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
        killAndRemoveSocket();
}

void XvfbServer::kill()
{
    if (m_server.state() != QProcess::NotRunning)
        killAndRemoveSocket();
}

void XvfbServer::killAndRemoveSocket()
{
    // A killed process runs no cleanup, so its socket file stays behind.
    m_server.kill();
    // Waiting also brings the QProcess to NotRunning, which makes a later kill() or the destructor
    // do nothing.
    m_server.waitForFinished(10000);
    struct stat status {};
    // Inode 0 means start() recorded no socket. Device and inode are compared together, since an
    // inode number is unique only within one file system.
    if (m_socketInode != 0 && ::lstat(QFile::encodeName(m_socketPath).constData(), &status) == 0
        && quint64(status.st_dev) == m_socketDevice && quint64(status.st_ino) == m_socketInode)
        ::unlink(QFile::encodeName(m_socketPath).constData());
}

bool XvfbServer::start(QString* why, const QStringList& extraArguments)
{
    // -displayfd 1: the server takes a free display number and writes it on standard output once
    // it accepts connections. -noreset: what a test sets stays when its connection closes.
    QStringList arguments { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
        QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("640x480x24"), QStringLiteral("-nolisten"),
        QStringLiteral("tcp") };
    arguments += extraArguments;
    QString number;
    if (!VelquorTest::startForFirstLine(m_server, QStringLiteral("Xvfb"), arguments, &number, why))
        return false;
    // A first line of 99 gives display :99 and the socket /tmp/.X11-unix/X99.
    m_displayName = QStringLiteral(":") + number;
    // -displayfd makes a socket and no lock.
    m_socketPath = QStringLiteral("/tmp/.X11-unix/X") + number;
    struct stat status {};
    // Without a socket at that path the identity is not recorded.
    if (::lstat(QFile::encodeName(m_socketPath).constData(), &status) == 0 && S_ISSOCK(status.st_mode)) {
        m_socketDevice = quint64(status.st_dev);
        m_socketInode = quint64(status.st_ino);
    }
    // scripts/test counts what the run's X servers leave: it learns of each from a note "<display>.<pid>".
    const QByteArray notes = qgetenv("VELQUOR_TEST_X_SERVERS");
    // The variable names a folder. Display 99 run by process 4321 leaves an empty file 99.4321
    // there; the name carries all the information.
    if (!notes.isEmpty()) {
        QFile note(QFile::decodeName(notes) + QLatin1Char('/') + number + QLatin1Char('.')
            + QString::number(m_server.processId()));
        // A missing note only warns, because the server itself is up and usable.
        if (!note.open(QIODevice::WriteOnly))
            qWarning("XvfbServer: the run's note of display %s could not be written", qPrintable(number));
    }
    return true;
}

bool XvfbServer::setOutput(const QString& outputName, const QByteArray& edid, bool primary)
{
    // Declared before the resources, the connection is destroyed after them, on each return path.
    std::unique_ptr<Display, int (*)(Display*)> display(
        XOpenDisplay(m_displayName.toLatin1().constData()), XCloseDisplay);
    if (!display)
        return false;
    Display* x = display.get();
    const Window root = DefaultRootWindow(x);
    // The Current variant returns the configuration the server already holds, without polling for
    // hardware changes.
    std::unique_ptr<XRRScreenResources, void (*)(XRRScreenResources*)> resources(
        XRRGetScreenResourcesCurrent(x, root), XRRFreeScreenResources);
    if (!resources)
        return false;
    for (int i = 0; i < resources->noutput; ++i) {
        XRROutputInfo* info = XRRGetOutputInfo(x, resources.get(), resources->outputs[i]);
        // The name is compared before the info is freed, by its given length.
        const bool match = info && outputName == QString::fromUtf8(info->name, info->nameLen);
        XRRFreeOutputInfo(info);
        if (!match)
            continue;
        const RROutput output = resources->outputs[i];
        const Atom edidAtom = XInternAtom(x, RR_PROPERTY_RANDR_EDID, False);
        if (edid.isEmpty()) {
            // Deleting a property the output does not have is an error, which would end the test.
            int count = 0;
            Atom* properties = XRRListOutputProperties(x, output, &count);
            // The list is null for an output without properties. The answer is taken before the
            // list is freed.
            const bool present
                = properties && std::find(properties, properties + count, edidAtom) != properties + count;
            XFree(properties);
            if (present)
                XRRDeleteOutputProperty(x, output, edidAtom);
        } else {
            // Format 8 makes the length a count of bytes: a 128-byte EDID is 128 items. Replace
            // mode drops the earlier value.
            XRRChangeOutputProperty(x, output, edidAtom, XA_INTEGER, 8, PropModeReplace,
                reinterpret_cast<const unsigned char*>(edid.constData()), edid.size());
        }
        // Passing None leaves the screen with no primary output, even if another one held that
        // role.
        XRRSetOutputPrimary(x, root, primary ? output : None);
        // Xlib buffers requests; the sync returns once the server has processed them, so a client
        // that connects afterwards sees the new state.
        XSync(x, False);
        return true;
    }
    return false;
}

bool XvfbServer::crtcGamma(const QString& outputName, std::array<std::vector<uint16_t>, 3>& ramp) const
{
    std::unique_ptr<Display, int (*)(Display*)> display(
        XOpenDisplay(m_displayName.toLatin1().constData()), XCloseDisplay);
    if (!display)
        return false;
    Display* x = display.get();
    std::unique_ptr<XRRScreenResources, void (*)(XRRScreenResources*)> resources(
        XRRGetScreenResourcesCurrent(x, DefaultRootWindow(x)), XRRFreeScreenResources);
    if (!resources)
        return false;
    for (int i = 0; i < resources->noutput; ++i) {
        XRROutputInfo* info = XRRGetOutputInfo(x, resources.get(), resources->outputs[i]);
        const bool match = info && outputName == QString::fromUtf8(info->name, info->nameLen);
        // Copied out because the info is freed before the CRTC is used.
        const RRCrtc crtc = info ? info->crtc : None;
        XRRFreeOutputInfo(info);
        if (!match)
            continue;
        // An output that no CRTC drives has no ramp to report.
        if (crtc == None)
            return false;
        std::unique_ptr<XRRCrtcGamma, void (*)(XRRCrtcGamma*)> gamma(XRRGetCrtcGamma(x, crtc), XRRFreeGamma);
        // The caller's ramp is untouched on this and every other false return.
        if (!gamma || gamma->size < 2)
            return false;
        const unsigned short* channels[3] = { gamma->red, gamma->green, gamma->blue };
        // The values are copied, as the gamma structure is freed on return; a size of 256 gives
        // three vectors of 256 entries.
        for (size_t c = 0; c < 3; ++c)
            ramp[c].assign(channels[c], channels[c] + gamma->size);
        return true;
    }
    return false;
}
