// main.cpp - the quarix executable.
//
// `quarix -b FILE [args]` runs a program without a display and prints every
// view and message as text; the program runner arrives with the command
// language, so until then -b starts the engine and says that it cannot run
// programs yet (exit status 2, as for a file it cannot run).
#include "shell/startup.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    startEngine(argc > 0 ? argv[0] : nullptr);
    int status = 2;
    if (argc >= 3 && std::strcmp(argv[1], "-b") == 0) {
        std::fprintf(stderr, "quarix: cannot run %s: the program runner is not built yet\n",
                     argv[2]);
    } else {
        std::fprintf(stderr, "usage: quarix -b program.prg [args...]\n");
    }
    shutdownEngine();
    return status;
}
