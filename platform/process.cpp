// process.cpp - the child process runner on posix_spawn and waitpid.
//
// The child is spawned into a process group of its own (its id is the
// group's), so killing the group also ends whatever the program started.
// The wait polls waitpid without blocking in short naps, which keeps the
// 250 ms slices exact enough and needs nothing beyond POSIX.
#include "platform/process.h"

#include "platform/files.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Kills the child's group and reaps the child; a lost child (already reaped
// elsewhere) is not waited for.
void killAndReap(pid_t pid) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Non-blocking look at the child: true when it ended, with its status.
bool childEnded(pid_t pid, int& status, bool& lost) {
    for (;;) {
        pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid) return true;
        if (got == 0) return false;
        if (errno == EINTR) continue;
        lost = true;  // ECHILD: nobody to wait for
        return true;
    }
}

class FileActions {
public:
    FileActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
    ~FileActions() {
        if (ok_) ::posix_spawn_file_actions_destroy(&actions_);
    }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    bool ok() const { return ok_; }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

class SpawnAttributes {
public:
    SpawnAttributes() { ok_ = ::posix_spawnattr_init(&attributes_) == 0; }
    ~SpawnAttributes() {
        if (ok_) ::posix_spawnattr_destroy(&attributes_);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    bool ok() const { return ok_; }
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_{};
    bool ok_ = false;
};

ProcessResult startFailure(int systemError) {
    ProcessResult result;
    result.outcome = ProcessOutcome::StartFailed;
    result.systemError = systemError == 0 ? EINVAL : systemError;
    return result;
}

} // namespace

ProcessResult runProcess(const ProcessSpec& spec, const std::function<bool()>& pump,
                         std::int64_t timeLimitMs) {
    if (spec.program.empty()) return startFailure(ENOENT);
    const std::string program = toSystemName(spec.program);
    const std::string folder = spec.workingFolder.empty() ? std::string() : toSystemName(spec.workingFolder);
    const std::string input = spec.stdinFile.empty() ? std::string("/dev/null") : toSystemName(spec.stdinFile);
    const std::string output = spec.stdoutFile.empty() ? std::string("/dev/null") : toSystemName(spec.stdoutFile);

    // A missing working folder or input file is a failed start, found here
    // rather than as a child that dies before its program runs.
    if (!folder.empty() && ::access(folder.c_str(), X_OK) != 0) return startFailure(errno);
    if (::access(input.c_str(), R_OK) != 0) return startFailure(errno);

    FileActions actions;
    SpawnAttributes attributes;
    if (!actions.ok() || !attributes.ok()) return startFailure(ENOMEM);
    // Relative file names are taken from the caller's folder, before the
    // child changes to its own.
    int rc = ::posix_spawn_file_actions_addopen(actions.get(), 0, input.c_str(), O_RDONLY, 0);
    if (rc == 0)
        rc = ::posix_spawn_file_actions_addopen(actions.get(), 1, output.c_str(),
                                                O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (rc == 0) rc = ::posix_spawn_file_actions_adddup2(actions.get(), 1, 2);
    if (rc == 0 && !folder.empty()) rc = ::posix_spawn_file_actions_addchdir_np(actions.get(), folder.c_str());
    if (rc == 0) rc = ::posix_spawnattr_setpgroup(attributes.get(), 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    sigset_t none;
    sigemptyset(&none);
    if (rc == 0) rc = ::posix_spawnattr_setsigdefault(attributes.get(), &defaults);
    if (rc == 0) rc = ::posix_spawnattr_setsigmask(attributes.get(), &none);
    if (rc == 0)
        rc = ::posix_spawnattr_setflags(attributes.get(),
                                        POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    if (rc != 0) return startFailure(rc);

    // Arguments are plain text, not file names: they keep their bytes.
    std::vector<std::string> texts;
    texts.reserve(spec.arguments.size() + 1);
    texts.push_back(spec.argument0.empty() ? program : spec.argument0);
    for (const std::string& argument : spec.arguments) texts.push_back(argument);
    std::vector<char*> argv;
    argv.reserve(texts.size() + 1);
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    rc = ::posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(), argv.data(), environ);
    if (rc != 0) return startFailure(rc);

    const Clock::time_point start = Clock::now();
    const auto slice = std::chrono::milliseconds(ProcessWaitSliceMs);
    const auto nap = std::chrono::milliseconds(5);
    Clock::time_point sliceEnd = start + slice;
    ProcessResult result;
    for (;;) {
        int status = 0;
        bool lost = false;
        if (childEnded(pid, status, lost)) {
            if (lost) {
                result.outcome = ProcessOutcome::Exited;
            } else if (WIFEXITED(status)) {
                result.outcome = ProcessOutcome::Exited;
                result.exitCode = WEXITSTATUS(status);
            } else {
                result.outcome = ProcessOutcome::Signalled;
                result.exitCode = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            }
            return result;
        }
        const Clock::time_point now = Clock::now();
        if (timeLimitMs > 0 && now - start >= std::chrono::milliseconds(timeLimitMs)) {
            killAndReap(pid);
            result.outcome = ProcessOutcome::TimedOut;
            return result;
        }
        if (now >= sliceEnd) {
            sliceEnd = now + slice;
            if (pump && !pump()) {
                killAndReap(pid);
                result.outcome = ProcessOutcome::Stopped;
                return result;
            }
            continue;
        }
        std::this_thread::sleep_for(nap);
    }
}

const char* processOutcomeText(ProcessOutcome outcome) {
    switch (outcome) {
    case ProcessOutcome::Exited: return "exited";
    case ProcessOutcome::Signalled: return "ended by a signal";
    case ProcessOutcome::StartFailed: return "could not be started";
    case ProcessOutcome::Stopped: return "stopped";
    case ProcessOutcome::TimedOut: return "timed out";
    }
    return "unknown";
}

} // namespace platform
