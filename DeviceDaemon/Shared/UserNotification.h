// A question to the user as a desktop notification with two buttons; run() waits for the answer up to
// two minutes and is true only for the default button.
#ifndef ZEVRINDEVICEDAEMON_USERNOTIFICATION_H
#define ZEVRINDEVICEDAEMON_USERNOTIFICATION_H

#include <string>

class UserNotification {
public:
    static constexpr int kTimeoutSeconds = 120;

    UserNotification() = default;

    void setDefaultButtonTitle(std::string title) { mDefaultButtonTitle = std::move(title); }
    void setAlternateButtonTitle(std::string title) { mAlternateButtonTitle = std::move(title); }
    void setTitle(std::string title) { mTitle = std::move(title); }
    void setIconPath(std::string path) { mIconPath = std::move(path); }
    void setMessage(std::string message) { mMessage = std::move(message); }
    void setLocalizationPath(std::string path) { mLocalizationPath = std::move(path); }

    // False also when no notification server answers: nothing was asked.
    bool run();

private:
    std::string mDefaultButtonTitle = "OK";
    std::string mAlternateButtonTitle = "Cancel";
    std::string mTitle = "Title";
    std::string mMessage = "Message";
    std::string mIconPath;
    // Translations come from the notification server's locale; kept for callers that set it.
    std::string mLocalizationPath;
};

#endif
