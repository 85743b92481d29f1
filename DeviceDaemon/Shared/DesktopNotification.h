// One desktop notification through org.freedesktop.Notifications on the session bus. Qt-free, so the
// daemon's user alert and the notifier application share it.
#ifndef ZEVRINDEVICEDAEMON_DESKTOPNOTIFICATION_H
#define ZEVRINDEVICEDAEMON_DESKTOPNOTIFICATION_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct sd_bus;

struct DesktopNotification {
    std::string application = "Zevrin Device Services";
    std::string summary;
    std::string body;
    // Action key and button label, in the order the buttons are shown.
    std::vector<std::pair<std::string, std::string>> actions;
    // Milliseconds; -1 leaves it to the notification server.
    int32_t expireMilliseconds = -1;
};

// Servers may read the body as markup: the characters that would start markup are escaped.
std::string escapeNotificationMarkup(const std::string& text);

// Sends the notification; true with its id, or false with the reason.
bool sendDesktopNotification(sd_bus* bus, const DesktopNotification& notification, uint32_t* id, std::string* why);

#endif
