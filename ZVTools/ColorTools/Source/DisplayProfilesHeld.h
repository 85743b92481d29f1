#pragma once

namespace ZVCT {

// While one lives (they nest), a display colour asks each screen's display profile once: on an X
// display the ask takes the X server's round trips, some 1 ms for every value of a page that draws
// thousands at once. Made where a page draws many values in one go, on the GUI thread.
class DisplayProfilesHeld {
public:
    DisplayProfilesHeld();
    ~DisplayProfilesHeld();
    DisplayProfilesHeld(const DisplayProfilesHeld&) = delete;
    DisplayProfilesHeld& operator=(const DisplayProfilesHeld&) = delete;
};

} // namespace ZVCT
