// The desktop's small services: the alert sound, opening addresses with the user's programs and
// the keyboard a bare X server leaves on nothing.
#ifndef VELQUOR_HOST_HOSTDESKTOP_H
#define VELQUOR_HOST_HOSTDESKTOP_H

#include <vector>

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
// Gives the X server's keyboard focus to window when it stands on no window of another program: on
// none, the root window (where a bare server puts it back when the window that had it goes) or one
// of the program's own windows that are gone from the screen (passed), at the server's own time.
// True when window has it afterwards; false without an X server or while another program's window
// has it.
bool takeLeftKeyboardFocus(unsigned long window, const std::vector<unsigned long>& gone);

} // namespace Host

#endif
