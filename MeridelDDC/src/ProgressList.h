// One overall percentage from a calibration made of weighted steps: finished steps count whole,
// the active one with the fraction its current stage reports.
#ifndef MERIDEL_PROGRESSLIST_H
#define MERIDEL_PROGRESSLIST_H

#include <cstdint>

namespace meridel {

enum PROGRESSLIST_STATE : int32_t {
    PROGRESSLIST_NOT_DONE = 2,
    PROGRESSLIST_FINISHED = 3,
    PROGRESSLIST_DONE = 4,
};

struct ProgressStep {
    int32_t id = 0;
    int32_t state = PROGRESSLIST_NOT_DONE;
    int32_t weight = 0;
};

class CProgressList {
public:
    static constexpr int kMaxSteps = 10;

    void UpdatePercentages();
    int FindStepByID(int id) const;
    // 0 while the total weight is 0 (an empty list has nothing to show).
    int GetProgressPercentDone() const;
    void SetStagePercent(int percent);
    void IncrementActiveStep();
    void SetActiveStep(int index);
    int SetActiveStepByID(int id);

    // Filled by the owner.
    int32_t totalWeight = 0;
    int32_t completedWeight = 0;
    int32_t stagePercent = 0;
    int32_t stepCount = 0;
    int32_t activeIndex = 0;
    ProgressStep steps[kMaxSteps];

private:
    int count() const;
};

} // namespace meridel

#endif
