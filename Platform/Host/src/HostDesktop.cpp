/*
 * Plays alerts through a replaceable player or Qt's beep, and opens URLs on the desktop.
 */
#include "Host/HostDesktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

#include <atomic>

namespace Host {

namespace {

std::atomic<AlertSoundPlayer> installedPlayer { nullptr };

} // namespace

void playAlertSound()
{
    if (AlertSoundPlayer player = installedPlayer.load())
        player();
    else
        QApplication::beep();
}

// Returns the replaced player, so it can be put back; nullptr restores the beep.
AlertSoundPlayer setAlertSoundPlayer(AlertSoundPlayer player)
{
    return installedPlayer.exchange(player);
}

bool openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace Host
