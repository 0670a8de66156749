#include "Levels.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: korvane-levels ASSETS_FOLDER\n", stderr);
        return 2;
    }
    try {
        levels::writeStages(argv[1]);
        levels::writeMissions(argv[1]);
        levels::writeHundredBallMaps(argv[1]);
        levels::writeLiveStages(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvane-levels: %s\n", error.what());
        return 1;
    }
    return 0;
}
