/*
 * Keeps the program's chosen edition in one variable and builds edition objects by kind; choosing
 * only sets the variable and leaves an edition object that already exists as it is.
 */
#include "ProgramEdition.h"

#include "Customization.h"
#include "OrdvaneCustomization.h"

namespace {

// The suite answers every edition question with the policy's own defaults.
class SuiteCustomization : public Customization { };

ProgramEdition s_chosen = ProgramEdition::MonitorMaker;

} // namespace

void chooseProgramEdition(ProgramEdition edition)
{
    s_chosen = edition;
}

ProgramEdition chosenProgramEdition()
{
    return s_chosen;
}

Customization* makeEdition(ProgramEdition edition)
{
    switch (edition) {
    case ProgramEdition::Suite:
        return new SuiteCustomization;
    case ProgramEdition::MonitorMaker:
        break;
    }
    // Stands after the switch, so a value without a case still yields an edition.
    return new OrdvaneCustomization;
}
