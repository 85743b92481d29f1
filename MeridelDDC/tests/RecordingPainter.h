// The patch painter of the library's road tests, in the shape of the program's own: it shows the
// drive values the library wrote on a scene display (its "shown" colour, which the simulated
// instruments measure), waits as the program's painter does (500 ms, scaled by VELQUOR_PACING),
// and records every patch.
#ifndef MERIDEL_TESTS_RECORDINGPAINTER_H
#define MERIDEL_TESTS_RECORDINGPAINTER_H

#include "MeridelDDC/MeridelDDC.h"

#include <Instruments/VirtualScene.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace meridel::testing {

class RecordingPainter : public CCalTargetDisplayBase {
public:
    explicit RecordingPainter(int sceneDisplay)
        : display(sceneDisplay)
    {
    }

    void DisplayColor(int) override
    {
        patches.push_back({ red, green, blue });
        Instruments::SceneWriter writer;
        writer.update([&](Instruments::Scene& scene) {
            scene.displayForUpdate(display).shown = { red / 255.0, green / 255.0, blue / 255.0 };
        });
        settle();
    }
    void ShowTarget() override {}
    void HideTarget() override {}

    std::vector<std::array<int16_t, 3>> patches;

    // The scene display it paints on.
    int display;

private:
    static void settle()
    {
        double pacing = 1;
        if (const char* text = std::getenv("VELQUOR_PACING"))
            std::from_chars(text, text + std::strlen(text), pacing);
        const double seconds = 0.5 * pacing;
        if (seconds <= 0)
            return;
        timespec wait { static_cast<time_t>(seconds), static_cast<long>((seconds - static_cast<time_t>(seconds)) * 1e9) };
        ::nanosleep(&wait, nullptr);
    }
};

} // namespace meridel::testing

#endif
