#include "DesktopNotification.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

} // namespace

std::string escapeNotificationMarkup(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool sendDesktopNotification(sd_bus* bus, const DesktopNotification& notification, uint32_t* id, std::string* why)
{
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int r = sd_bus_message_new_method_call(bus, &call, kService, kPath, kService, "Notify");
    if (r >= 0)
        r = sd_bus_message_append(call, "susss", notification.application.c_str(), uint32_t(0), "",
            notification.summary.c_str(), escapeNotificationMarkup(notification.body).c_str());
    if (r >= 0)
        r = sd_bus_message_open_container(call, 'a', "s");
    for (size_t i = 0; r >= 0 && i < notification.actions.size(); ++i)
        r = sd_bus_message_append(
            call, "ss", notification.actions[i].first.c_str(), notification.actions[i].second.c_str());
    if (r >= 0)
        r = sd_bus_message_close_container(call);
    if (r >= 0)
        r = sd_bus_message_append(call, "a{sv}i", 0, notification.expireMilliseconds);
    if (r < 0) {
        *why = std::string("cannot build the notification: ") + std::strerror(-r);
        sd_bus_message_unref(call);
        return false;
    }
    r = sd_bus_call(bus, call, 10 * 1000 * 1000, &error, &reply);
    sd_bus_message_unref(call);
    if (r < 0) {
        *why = std::string("the notification server did not take it: ")
            + (error.message ? error.message : std::strerror(-r));
        sd_bus_error_free(&error);
        return false;
    }
    uint32_t value = 0;
    r = sd_bus_message_read(reply, "u", &value);
    sd_bus_message_unref(reply);
    if (r < 0) {
        *why = "the notification server gave no id";
        return false;
    }
    if (id)
        *id = value;
    return true;
}
