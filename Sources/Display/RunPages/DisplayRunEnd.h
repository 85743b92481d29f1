// Why a full-screen measuring run ended, as the page that ended it knows it: the Measurement step
// tells the user in one sentence once the display is back. GUI thread only.
#ifndef VELQUOR_DISPLAYRUNEND_H
#define VELQUOR_DISPLAYRUNEND_H

#include <QString>

// PatchesUnread: the loop came to its end with patches of the run's record not read.
enum class eRunEnd { Completed, Cancelled, InstrumentLost, StepFailed, PatchesUnread };
// BaseDisplayController.h: what a monitor's put back restored.
enum class eMonitorBack : int;

namespace DisplayRunEnd {

// The first reason noted in a run is kept: the later ends follow from it.
void note(eRunEnd why);
// Whether a reason is noted in this run.
bool isNoted();
// The noted reason, cleared for the next run; a failed run that noted none ended in a step.
eRunEnd take(bool success);
// For tests: nothing noted.
void reset();
// The page's sentence for a run that did not complete; empty for a completed one. restored tells
// whether the display got back what it had before the run; back, what a monitor's put back left
// in it where the program cannot know what the monitor held.
QString sentence(eRunEnd why, bool restored);
QString sentence(eRunEnd why, bool restored, eMonitorBack back);

} // namespace DisplayRunEnd

#endif
