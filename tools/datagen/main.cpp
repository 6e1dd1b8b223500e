// kvarnis-datagen DIR: writes the start, template and demo subdivision
// databases the program is delivered with below DIR (its executable's folder).
// The build runs it so that the program starts with its data in place.

#include <cstdio>
#include <exception>

#include "tools/datagen/program_databases.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kvarnis-datagen DIR\n");
        return 2;
    }
    try {
        kvarnis::datagen::writeProgramDatabases(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kvarnis-datagen: %s\n", e.what());
        return 1;
    }
    return 0;
}
