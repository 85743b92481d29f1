// The program's side of the update check: hands the feed address to the update-check framework,
// asks it to check, and tells the user what it found.
#ifndef VELQUOR_AUTOUPDATER_H
#define VELQUOR_AUTOUPDATER_H

#include <QByteArray>

#include <functional>

class AutoUpdater {
public:
    // An "UpdateServer" address must be shorter than this, in UTF-8 bytes, to be taken.
    static constexpr int kLongestUpdateServer = 10240;

    AutoUpdater() = default;
    virtual ~AutoUpdater() = default;

    // False, after an error line in the main log, when the framework refuses the feed address.
    bool initialize();
    // Returns at once; the answer comes through the event loop. interactive: the user asked.
    void checkForUpdates(bool interactive);

    // The "UpdateServer" setting when it is set and short enough, else the edition's feed.
    static QByteArray feedAddress();
    // The background check of the start-up, only when the user wants it; announce runs right
    // before it. True when a check was asked for.
    static bool checkAtStartup(const std::function<void()>& announce = {});
};

#endif
