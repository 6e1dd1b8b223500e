// Writes the seed databases of database_open_fuzz into a folder:
//   storage_fuzz_seeds <folder>
// giving "plain-seed", "encrypted-seed" (password in seed_database.h) and
// "plain-metadata-seed".

#include <cstdio>
#include <exception>
#include <filesystem>

#include "dbengine/storage/fuzz/seed_database.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        kvarnis::engine::BuildPlainSeed((folder / "plain-seed").string());
        kvarnis::engine::BuildEncryptedSeed((folder / "encrypted-seed").string());
        kvarnis::engine::BuildPlainMetadataSeed((folder / "plain-metadata-seed").string());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
