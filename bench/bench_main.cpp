// bench_main.cpp - the entry of every benchmark binary: the engine's services
// are installed, as the program's start-up installs them, before any
// benchmark runs.
#include "command/startup.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    installEngineServices();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
