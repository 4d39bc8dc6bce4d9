// replay_main.cpp - feeds saved fuzz inputs to a fuzz target without the fuzzing engine.
//
// The ordinary build links a fuzz target's `LLVMFuzzerTestOneInput` with
// this main: every file named on the command line (or found in a folder
// named there) is read and handed to the target once. It checks nothing
// itself; a crash, a hang (the test's timeout) or a sanitizer report fails
// the run. Each saved input runs as a test of its own.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int replayFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
        return 1;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // A campaign over many inputs (QUARIX_FUZZ_REFUSALS) reads what the
    // target reports of each one under its name.
    static const bool named = std::getenv("QUARIX_FUZZ_REFUSALS") != nullptr;
    if (named) std::fprintf(stderr, "input: %s\n", file.filename().string().c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The engine's clock is fixed in tests; replays are tests too.
    setenv("QUARIX_FIXED_TIME", "2000-01-01T12:00:00", 0);
    int failures = 0;
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path given(argv[i]);
        if (std::filesystem::is_directory(given)) {
            for (const auto& entry : std::filesystem::directory_iterator(given)) {
                if (!entry.is_regular_file()) continue;
                failures += replayFile(entry.path());
                ++replayed;
            }
        } else {
            failures += replayFile(given);
            ++replayed;
        }
    }
    std::printf("replayed %d input(s)\n", replayed);
    return failures == 0 ? 0 : 1;
}
