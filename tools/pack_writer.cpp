// Builds a game pack from a folder: pack_writer <folder> <output.pack>
#include <cstdio>
#include <string>

#include "core/GamePackWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> <output.pack>\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!bf::WriteGamePack(argv[1], argv[2], &error)) {
        std::fprintf(stderr, "pack_writer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
