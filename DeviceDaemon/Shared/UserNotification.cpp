#include "UserNotification.h"

#include <systemd/sd-bus.h>
#include <time.h>

#include <cstring>

#include "DesktopNotification.h"
#include "ZevrinDevice/ZVLog.h"

namespace {

constexpr const char* kDefaultKey = "default";
constexpr const char* kAlternateKey = "alternate";

struct Answer {
    uint32_t id = 0;
    bool answered = false;
    bool chosenDefault = false;
};

int onAction(sd_bus_message* message, void* context, sd_bus_error*)
{
    auto* answer = static_cast<Answer*>(context);
    uint32_t id = 0;
    const char* key = nullptr;
    if (sd_bus_message_read(message, "us", &id, &key) >= 0 && id == answer->id && !answer->answered) {
        answer->answered = true;
        answer->chosenDefault = key && std::strcmp(key, kDefaultKey) == 0;
    }
    return 0;
}

int onClosed(sd_bus_message* message, void* context, sd_bus_error*)
{
    auto* answer = static_cast<Answer*>(context);
    uint32_t id = 0;
    uint32_t reason = 0;
    if (sd_bus_message_read(message, "uu", &id, &reason) >= 0 && id == answer->id)
        answer->answered = true;
    return 0;
}

uint64_t nowMicroseconds()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * 1000000u + uint64_t(t.tv_nsec) / 1000u;
}

} // namespace

bool UserNotification::run()
{
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {
        ZVLogError("[UserNotification] - no session bus; \"%s\" was not asked\n", mTitle.c_str());
        return false;
    }
    Answer answer;
    sd_bus_slot* actionSlot = nullptr;
    sd_bus_slot* closedSlot = nullptr;
    // Matches first, so an answer that comes at once is not missed.
    sd_bus_match_signal(bus, &actionSlot, nullptr, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
        "ActionInvoked", &onAction, &answer);
    sd_bus_match_signal(bus, &closedSlot, nullptr, "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "NotificationClosed", &onClosed, &answer);
    DesktopNotification notification;
    notification.summary = mTitle;
    notification.body = mMessage;
    notification.actions = { { kDefaultKey, mDefaultButtonTitle }, { kAlternateKey, mAlternateButtonTitle } };
    notification.expireMilliseconds = kTimeoutSeconds * 1000;
    std::string why;
    bool result = false;
    if (!sendDesktopNotification(bus, notification, &answer.id, &why)) {
        ZVLogError("[UserNotification] - \"%s\" was not asked: %s\n", mTitle.c_str(), why.c_str());
    } else {
        const uint64_t end = nowMicroseconds() + uint64_t(kTimeoutSeconds) * 1000000u;
        while (!answer.answered) {
            const int r = sd_bus_process(bus, nullptr);
            if (r < 0)
                break;
            if (r > 0)
                continue;
            const uint64_t now = nowMicroseconds();
            if (now >= end)
                break;
            sd_bus_wait(bus, end - now);
        }
        result = answer.answered && answer.chosenDefault;
    }
    sd_bus_slot_unref(actionSlot);
    sd_bus_slot_unref(closedSlot);
    sd_bus_flush_close_unref(bus);
    return result;
}
