// program_text_fuzz.cpp - fuzz target of program text: statement scanner, parser and line runner.
//
// Each input is the text of a program file, run as `quarix -b` runs one: an
// engine started for the input and shut down after it, the headless window
// layer printing into a stream that keeps nothing, and the program compiled
// and run by `Program::run`. The run must end with success or an error
// message; a crash, a hang, a sanitizer report or an allocation out of
// proportion to the input is a finding.
//
// Limits: inputs above MaxInputBytes are skipped and a program is cut after
// MaxLines lines. The language has no loops that run yet, so a run ends
// after its last line. EXIT ends the run, as it does for `quarix -b`.
// With QUARIX_FUZZ_SHOW set, what the run prints goes to standard output,
// which helps when reducing a finding.
//
// The program works in a scratch folder that is its data folder, its
// current folder and QUARIX_HOME (in the temporary folder; under libFuzzer
// beside the crash files). Under libFuzzer (which calls
// LLVMFuzzerInitialize) the process may write only there and in the
// folders of its command line (corpus, artifacts): made-up file commands
// must not touch the machine. Without Landlock the session refuses to start
// unless QUARIX_FUZZ_UNCONFINED=1 says to go on. The replay of saved inputs
// runs unconfined; those inputs are reviewed.
#include "command/command_dispatch.h"
#include "command/command_interpreter.h"
#include "command/program_runner.h"
#include "command/startup.h"
#include "core/engine_services.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "ui/headless_ui.h"

#include "confine_writes.h"
#include "scratch_folder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t MaxInputBytes = 1 << 16;
constexpr int MaxLines = 256;

using Scratch = ScratchFolder;

std::unique_ptr<Scratch>& scratchSlot() {
    static std::unique_ptr<Scratch> folder;
    return folder;
}

// The scratch folder; the first call makes it in the base (the temporary
// folder unless LLVMFuzzerInitialize chose another).
Scratch& scratch(const fs::path& base = fs::temp_directory_path()) {
    std::unique_ptr<Scratch>& folder = scratchSlot();
    if (!folder) folder = std::make_unique<Scratch>(base, "quarix-fuzz-program-");
    return *folder;
}

std::string scratchFolder() {
    return scratch().path;
}

// The first MaxLines lines of the input.
std::size_t programLength(const std::uint8_t* data, std::size_t size) {
    int lines = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] != '\n' && data[i] != '\r') continue;
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
        if (++lines == MaxLines) return i + 1;
    }
    return size;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    std::vector<std::string> writable;
    std::string artifacts;
    for (int i = 1; i < *argc; ++i) {
        const char* arg = (*argv)[i];
        std::error_code ec;
        const char* artifact = nullptr;
        if (std::strncmp(arg, "-artifact_prefix=", 17) == 0) artifact = arg + 17;
        if (std::strncmp(arg, "-exact_artifact_path=", 21) == 0) artifact = arg + 21;
        if (artifact != nullptr) {
            // The folder of the prefix (a prefix ending in "/" is one).
            const fs::path folder = fs::path(artifact).parent_path();
            artifacts = fs::absolute(folder.empty() ? "." : folder, ec).string();
            writable.push_back(artifacts);
        } else if (arg[0] != '-' && fs::is_directory(arg, ec)) {
            writable.push_back(fs::absolute(arg, ec).string()); // a corpus folder
        }
    }
    // Without a prefix, crash files go to the current folder; never the
    // whole file system.
    const std::string start = fs::current_path().string();
    if (artifacts.empty() && start != "/") artifacts = start;
    if (!artifacts.empty()) writable.push_back(artifacts);
    // The scratch folder goes where the process may remove it again: beside
    // the crash files (the corpus folder would read it as inputs).
    writable.push_back(
        scratch(artifacts.empty() ? fs::temp_directory_path() : fs::path(artifacts)).path);
    if (!confineWrites(writable)) {
        const char* unconfined = std::getenv("QUARIX_FUZZ_UNCONFINED");
        if (unconfined == nullptr || std::strcmp(unconfined, "1") != 0) {
            std::fprintf(stderr, "program_text_fuzz: cannot confine file writes (no Landlock); "
                                 "set QUARIX_FUZZ_UNCONFINED=1 to fuzz anyway\n");
            std::exit(1);
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInputBytes) return 0;
    Scratch& folder = scratch();
    const std::size_t length = programLength(data, size);

    std::ostream discard(nullptr);
    ui::HeadlessUi headless(std::getenv("QUARIX_FUZZ_SHOW") ? &std::cout : &discard);
    ui::install(&headless);
    startEngine(nullptr);
    commandServices().dataFolder = scratchFolder;
    platform::setCurrentFolder(folder.path);

    Program program;
    program.setNameText("FUZZ.PRG");
    program.setText(reinterpret_cast<const char*>(data), static_cast<int>(length));
    program.run(vstring());

    platform::takeBreakSignal();
    int exitCode = 0;
    takeExitRequest(exitCode); // EXIT ended the run; the next input starts afresh
    shutdownEngine();
    clearError();
    resetErrorLog();
    commandServices().dataFolder = nullptr;
    ui::install(nullptr);
    platform::setCurrentFolder(folder.startFolder);
    folder.empty();
    return 0;
}
