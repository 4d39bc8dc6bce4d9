// make_urctab.cpp - the build step that writes "urctab.bin" beside the program: the unit root
// response surfaces in the layout of stats/unit_root_table.h.
// Usage: make_urctab OUTPUT
#include "app/urctab/published_blocks.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_urctab OUTPUT\n");
        return 2;
    }
    const std::string bytes = encodeUnitRootTable(publishedUnitRootBlocks());
    std::FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
