// process_test.cpp - the child process runner: arguments, folders, files, break, limit.
//
// The children are small system programs (/bin/cat, /bin/pwd, /bin/sleep,
// /bin/sh for an exit status); each test works in its own folder under
// QUARIX_HOME.
#include "platform/process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iterator>
#include <string>

#include <csignal>
#include <unistd.h>
#include <sys/wait.h>

namespace fs = std::filesystem;
using namespace platform;

namespace {

class ProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::path(std::getenv("QUARIX_HOME")) /
                ("process-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string at(const std::string& name) const { return (root_ / name).string(); }
    std::string read(const std::string& name) const {
        std::ifstream in(root_ / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path root_;
};

TEST_F(ProcessTest, ArgumentsReachTheProgramUninterpreted) {
    // Each argument arrives as one word, with no shell to split, expand or
    // redirect it.
    ProcessSpec spec;
    spec.program = "/bin/sh";
    spec.arguments = {"-c", "printf '%s|' \"$@\"", "sh", "a b", "$HOME", "*", "x;y>z"};
    spec.stdoutFile = at("out.txt");
    ProcessResult result = runProcess(spec, {});
    ASSERT_EQ(result.outcome, ProcessOutcome::Exited);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(read("out.txt"), "a b|$HOME|*|x;y>z|");
    EXPECT_FALSE(fs::exists(root_ / "z"));
}

TEST_F(ProcessTest, StandardInputAndOutputFilesAndWorkingFolder) {
    std::ofstream(root_ / "in.txt", std::ios::binary) << "line one\r\nline two\r\n";
    ProcessSpec cat;
    cat.program = "/bin/cat";
    cat.stdinFile = at("in.txt");
    cat.stdoutFile = at("copy.txt");
    ASSERT_EQ(runProcess(cat, {}).outcome, ProcessOutcome::Exited);
    EXPECT_EQ(read("copy.txt"), "line one\r\nline two\r\n");

    fs::create_directories(root_ / "work");
    ProcessSpec pwd;
    pwd.program = "/bin/pwd";
    pwd.workingFolder = at("work");
    pwd.stdoutFile = at("where.txt");
    ASSERT_EQ(runProcess(pwd, {}).outcome, ProcessOutcome::Exited);
    EXPECT_EQ(read("where.txt"), fs::canonical(root_ / "work").string() + "\n");
}

TEST_F(ProcessTest, ExitStatusAndSignalAreReported) {
    ProcessSpec spec;
    spec.program = "/bin/sh";
    spec.arguments = {"-c", "exit 7"};
    ProcessResult exited = runProcess(spec, {});
    EXPECT_EQ(exited.outcome, ProcessOutcome::Exited);
    EXPECT_EQ(exited.exitCode, 7);

    spec.arguments = {"-c", "kill -TERM $$"};
    ProcessResult signalled = runProcess(spec, {});
    EXPECT_EQ(signalled.outcome, ProcessOutcome::Signalled);
    EXPECT_EQ(signalled.exitCode, SIGTERM);
}

TEST_F(ProcessTest, FailedStartsAreReported) {
    struct Case {
        const char* what;
        ProcessSpec spec;
        int systemError;
    };
    std::ofstream(root_ / "plain.txt") << "not a program";
    const Case cases[] = {
        {"missing program", {at("NOPROGRAM.EXE"), {}, "", "", "", ""}, ENOENT},
        {"file that is not executable", {at("plain.txt"), {}, "", "", "", ""}, EACCES},
        {"missing working folder", {"/bin/true", {}, at("nofolder"), "", "", ""}, ENOENT},
        {"missing input file", {"/bin/cat", {}, "", at("noinput.txt"), "", ""}, ENOENT},
        {"empty program name", {"", {}, "", "", "", ""}, ENOENT},
    };
    for (const Case& c : cases) {
        bool pumped = false;
        ProcessResult result = runProcess(c.spec, [&] { return pumped = true; });
        EXPECT_EQ(result.outcome, ProcessOutcome::StartFailed) << c.what;
        EXPECT_EQ(result.systemError, c.systemError) << c.what;
        EXPECT_FALSE(pumped) << c.what;
    }
}

TEST_F(ProcessTest, BreakFromThePumpKillsAndReapsTheChild) {
    // The child starts a grandchild in its group; both must go.
    ProcessSpec spec;
    spec.program = "/bin/sh";
    spec.arguments = {"-c", "sleep 30 & echo $! > grandchild.txt; wait"};
    spec.workingFolder = at("");
    int pumps = 0;
    const auto start = std::chrono::steady_clock::now();
    ProcessResult result = runProcess(spec, [&] { return ++pumps < 3; });
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.outcome, ProcessOutcome::Stopped);
    EXPECT_EQ(pumps, 3);
    // Three slices of 250 ms, and well short of the child's 30 seconds.
    EXPECT_GE(took, std::chrono::milliseconds(3 * ProcessWaitSliceMs));
    EXPECT_LT(took, std::chrono::seconds(10));
    // The child was reaped: there is no child of ours left to wait for.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    std::string grandchild = read("grandchild.txt");
    ASSERT_FALSE(grandchild.empty());
    const pid_t id = static_cast<pid_t>(std::stol(grandchild));
    // Killed means gone, or a zombie waiting for the reaper that inherited it.
    auto ended = [id] {
        if (::kill(id, 0) != 0) return true;
        std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')');
        return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
    };
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = ended();
        if (!gone) ::usleep(10000);
    }
    EXPECT_TRUE(gone);
}

TEST_F(ProcessTest, TimeLimitKillsTheChild) {
    ProcessSpec spec;
    spec.program = "/bin/sleep";
    spec.arguments = {"30"};
    const auto start = std::chrono::steady_clock::now();
    ProcessResult result = runProcess(spec, [] { return true; }, 300);
    EXPECT_EQ(result.outcome, ProcessOutcome::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

} // namespace
