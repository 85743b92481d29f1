// The program linked without its style sheet.
#include "ProgramMain.h"

int main(int argc, char** argv)
{
    return program_main(argc, argv);
}
