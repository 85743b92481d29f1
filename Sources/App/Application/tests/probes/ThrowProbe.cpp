// Throws inside the start-up guard: Exception("boom"), or with an argument "other" something else.
#include <cstring>
#include <stdexcept>

#include "Exception.h"
#include "ProgramMain.h"

int main(int argc, char** argv)
{
    const bool other = argc > 1 && std::strcmp(argv[1], "other") == 0;
    ProgramHooks hooks;
    hooks.beforeWindow = [other] {
        if (other)
            throw std::runtime_error("other");
        throw Exception(QStringLiteral("boom"));
    };
    return program_main(argc, argv, &hooks);
}
