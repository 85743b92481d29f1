// The build's two programs: the suite's own edition and the monitor maker's. Each executable's
// main() picks its edition before anything asks Customization::getInstance for one.
#ifndef VELQUOR_PROGRAMEDITION_H
#define VELQUOR_PROGRAMEDITION_H

class Customization;

enum class ProgramEdition {
    // Every workflow of the landing page and the selector, under the suite's own names.
    Suite,
    // The monitor maker's: its monitors' hardware calibration, without the printer, scanner and tool groups.
    MonitorMaker,
};

// The edition Customization::getInstance makes while none is in place; the monitor maker's until
// a program chooses.
void chooseProgramEdition(ProgramEdition edition);
ProgramEdition chosenProgramEdition();

// A new edition object of the kind, owned by the caller.
Customization* makeEdition(ProgramEdition edition);

#endif
