/*
 * Turns a list of weighted steps into one percentage: the weight of finished steps is kept in
 * completedWeight, and the active step adds its own weight scaled by stagePercent. The methods
 * that move the active step change step states first and end in UpdatePercentages, which recounts
 * that sum and clears the stage. An owner that writes states or weights directly has to call
 * UpdatePercentages before the percentage follows.
 */
#include "ProgressList.h"

#include <algorithm>

namespace meridel {

namespace {
bool finished(int32_t state)
{
    return state == PROGRESSLIST_FINISHED || state == PROGRESSLIST_DONE;
}
} // namespace

// The owner writes the count directly; never walk past the ten steps.
int CProgressList::count() const
{
    return std::clamp<int>(stepCount, 0, kMaxSteps);
}

void CProgressList::UpdatePercentages()
{
    // Recounted from zero instead of adjusted, so repeated moves cannot add a step twice.
    completedWeight = 0;
    for (int i = 0; i < count(); ++i)
        if (finished(steps[i].state))
            completedWeight += steps[i].weight;
    // SetStagePercent refuses to go backwards, so the next step could not start low without this
    // reset.
    stagePercent = 0;
}

int CProgressList::FindStepByID(int id) const
{
    for (int i = 0; i < count(); ++i)
        if (steps[i].id == id)
            return i;
    return -1;
}

int CProgressList::GetProgressPercentDone() const
{
    if (totalWeight == 0)
        return 0;
    const double active = activeIndex >= 0 && activeIndex < count() ? steps[activeIndex].weight : 0;
    return static_cast<int>((completedWeight + stagePercent / 100.0 * active) / totalWeight * 100.0);
}

void CProgressList::SetStagePercent(int percent)
{
    if (percent < 0 || percent > 100 || percent < stagePercent)
        return;
    stagePercent = percent;
}

void CProgressList::IncrementActiveStep()
{
    const int n = count();
    if (activeIndex >= 0 && activeIndex < n) {
        if (steps[activeIndex].state != PROGRESSLIST_FINISHED)
            steps[activeIndex].state = PROGRESSLIST_DONE;
        int i = activeIndex;
        // Starts on the step just marked, so it moves on at least once unless that step is the
        // last.
        while (i < n - 1 && finished(steps[i].state))
            ++i;
        activeIndex = i;
        // Stopped before the last step: on an unfinished one. The last step keeps its state.
        if (i < n - 1)
            steps[i].state = PROGRESSLIST_NOT_DONE;
    }
    UpdatePercentages();
}

void CProgressList::SetActiveStep(int index)
{
    const int n = count();
    if (index >= 0 && index < n) {
        for (int i = 0; i < index; ++i)
            if (steps[i].state != PROGRESSLIST_FINISHED)
                steps[i].state = PROGRESSLIST_DONE;
        if (index < n - 1) {
            activeIndex = index;
            if (steps[index].state != PROGRESSLIST_FINISHED)
                steps[index].state = PROGRESSLIST_NOT_DONE;
        }
    }
    UpdatePercentages();
}

int CProgressList::SetActiveStepByID(int id)
{
    const int at = FindStepByID(id);
    if (at >= 0) {
        for (int i = 0; i < at; ++i)
            steps[i].state = PROGRESSLIST_DONE;
        activeIndex = at;
    }
    UpdatePercentages();
    // An unknown id gives back the unchanged index, not -1.
    return activeIndex;
}

} // namespace meridel
