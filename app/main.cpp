// main.cpp - the quarix executable.
//
// `quarix -b FILE [args]` runs a program without a display and prints every
// view and message as text; the program runner arrives with the command
// language. Until then the executable starts the engine and says what it
// can do.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "-b") == 0) {
        std::fprintf(stderr, "quarix: the program runner is not built yet\n");
        return 2;
    }
    std::fprintf(stderr, "usage: quarix -b program.prg [args...]\n");
    return 2;
}
