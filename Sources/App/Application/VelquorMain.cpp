#include "ProgramEdition.h"
#include "ProgramMain.h"

// Each program of the build is one edition: its build names it.
int main(int argc, char** argv)
{
    chooseProgramEdition(ProgramEdition::VELQUOR_PROGRAM_EDITION);
    return program_main(argc, argv);
}
