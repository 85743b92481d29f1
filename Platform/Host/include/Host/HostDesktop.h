// The desktop's small services: the alert sound and opening addresses with the user's programs.
#ifndef VELQUOR_HOST_HOSTDESKTOP_H
#define VELQUOR_HOST_HOSTDESKTOP_H

class QUrl;

namespace Host {

// The user's alert sound, once.
void playAlertSound();
// What plays it: the desktop's beep unless another player is set (a test counts the alerts); null
// puts the beep back. Returns the player replaced.
using AlertSoundPlayer = void (*)();
AlertSoundPlayer setAlertSoundPlayer(AlertSoundPlayer player);
// Opens a web address in the user's browser, or a local file with its default program. False when
// nothing could open it.
bool openUrl(const QUrl& url);

} // namespace Host

#endif
