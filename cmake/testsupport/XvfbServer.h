// An X server of the test's own (Xvfb on a display number it picks itself), and the output
// properties a test gives its one XRandR output ("screen").
#ifndef VELQUOR_XVFBSERVER_H
#define VELQUOR_XVFBSERVER_H

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // False, with the reason, when no server could be started. Extra arguments go to Xvfb
    // ("-extension", "RANDR" to run without XRandR).
    bool start(QString* why, const QStringList& extraArguments = {});
    // ":<n>", for XOpenDisplay and $DISPLAY.
    QString displayName() const { return m_displayName; }
    // Kills the server, as a crash or a lost forwarded display ends it for its clients; waits for its
    // end and removes the socket it cannot remove itself.
    void kill();

    // Sets the EDID property of the output (an empty one deletes it) and, when asked, makes it the
    // primary output. False when the server or the output is not there.
    bool setOutput(const QString& outputName, const QByteArray& edid, bool primary);
    // The gamma ramp the server holds for the output's CRTC, red, green and blue at the CRTC's own
    // size. False when the server, the output or its CRTC is not there.
    bool crtcGamma(const QString& outputName, std::array<std::vector<uint16_t>, 3>& ramp) const;

private:
    void killAndRemoveSocket();

    QProcess m_server;
    QString m_displayName;
    // The socket the server made, known by its inode: after a kill only that file is removed, not
    // one another server has made at the same name since.
    QString m_socketPath;
    quint64 m_socketDevice = 0;
    quint64 m_socketInode = 0;
};

#endif
