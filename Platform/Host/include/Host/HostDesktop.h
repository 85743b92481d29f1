// The desktop's small services: the alert sound and opening addresses with the user's programs.
#ifndef VELQUOR_HOST_HOSTDESKTOP_H
#define VELQUOR_HOST_HOSTDESKTOP_H

class QUrl;

namespace Host {

// The user's alert sound, once.
void playAlertSound();
// Opens a web address in the user's browser, or a local file with its default program. False when
// nothing could open it.
bool openUrl(const QUrl& url);

} // namespace Host

#endif
