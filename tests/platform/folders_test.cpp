// folders_test.cpp - where the per-user folders come from.
//
// Each test sets the environment to folders inside QUARIX_HOME and puts the
// previous values back afterwards.
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using namespace platform;

namespace {

class FoldersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* v : Variables) {
            const char* value = std::getenv(v);
            saved_[v] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        base_ = fs::path(*saved_["QUARIX_HOME"]) / "folders";
        fs::remove_all(base_);
        fs::create_directories(base_ / "home");
        // The XDG rules apply when QUARIX_HOME is not set.
        unsetenv("QUARIX_HOME");
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "TMPDIR"})
            unsetenv(v);
        setenv("HOME", (base_ / "home").c_str(), 1);
    }
    void TearDown() override {
        for (auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        fs::remove_all(base_);
    }
    std::string at(const std::string& relative) const { return (base_ / relative).string(); }

    static constexpr const char* Variables[] = {"QUARIX_HOME",   "HOME",   "XDG_CONFIG_HOME",
                                                "XDG_DATA_HOME", "TMPDIR", "XDG_DOCUMENTS_DIR"};
    std::map<std::string, std::optional<std::string>> saved_;
    fs::path base_;
};

TEST_F(FoldersTest, QuarixHomeHoldsEveryFolder) {
    setenv("QUARIX_HOME", at("qh/").c_str(), 1);
    setenv("XDG_CONFIG_HOME", at("elsewhere").c_str(), 1);
    struct Case {
        SpecialFolder which;
        const char* sub;
    } cases[] = {{SpecialFolder::ApplicationData, "qh/config"},
                 {SpecialFolder::LocalData, "qh/data"},
                 {SpecialFolder::Documents, "qh/Documents"},
                 {SpecialFolder::Temporary, "qh/temp"}};
    for (const auto& c : cases) {
        EXPECT_EQ(specialFolder(c.which), at(c.sub));
        EXPECT_TRUE(fs::is_directory(at(c.sub))) << c.sub;
    }
    EXPECT_FALSE(fs::exists(at("elsewhere")));
}

TEST_F(FoldersTest, BaseDirectoriesFollowTheXdgRules) {
    EXPECT_EQ(specialFolder(SpecialFolder::ApplicationData), at("home/.config"));
    EXPECT_TRUE(fs::is_directory(at("home/.config")));
    EXPECT_EQ(specialFolder(SpecialFolder::LocalData), at("home/.local/share"));
    setenv("XDG_CONFIG_HOME", at("cfg/").c_str(), 1);
    setenv("XDG_DATA_HOME", at("dat").c_str(), 1);
    EXPECT_EQ(specialFolder(SpecialFolder::ApplicationData), at("cfg"));
    EXPECT_EQ(specialFolder(SpecialFolder::LocalData), at("dat"));
    setenv("XDG_CONFIG_HOME", "relative/cfg", 1); // not absolute: ignored
    EXPECT_EQ(specialFolder(SpecialFolder::ApplicationData), at("home/.config"));
}

TEST_F(FoldersTest, DocumentsFallBackStepByStep) {
    EXPECT_EQ(specialFolder(SpecialFolder::Documents), at("home"));
    fs::create_directories(at("home/Documents"));
    EXPECT_EQ(specialFolder(SpecialFolder::Documents), at("home/Documents"));

    fs::create_directories(at("home/Papers"));
    fs::create_directories(at("home/.config"));
    std::ofstream(at("home/.config/user-dirs.dirs"))
        << "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    EXPECT_EQ(specialFolder(SpecialFolder::Documents), at("home/Papers"));

    // An entry naming a folder that is missing falls through.
    std::ofstream(at("home/.config/user-dirs.dirs")) << "XDG_DOCUMENTS_DIR=\"/nonexistent/x\"\n";
    EXPECT_EQ(specialFolder(SpecialFolder::Documents), at("home/Documents"));

    fs::create_directories(at("docs"));
    setenv("XDG_DOCUMENTS_DIR", at("docs").c_str(), 1);
    EXPECT_EQ(specialFolder(SpecialFolder::Documents), at("docs"));
}

TEST_F(FoldersTest, TemporaryFolderFromTmpdirWhenItExists) {
    fs::create_directories(at("t"));
    setenv("TMPDIR", at("t/").c_str(), 1);
    EXPECT_EQ(specialFolder(SpecialFolder::Temporary), at("t"));
    setenv("TMPDIR", at("missing").c_str(), 1);
    EXPECT_EQ(specialFolder(SpecialFolder::Temporary), "/tmp");
}

TEST_F(FoldersTest, ProgramFolderHoldsTheRunningTest) {
    std::string path = executablePath();
    const std::string binary = "platform_folders_test";
    ASSERT_GT(path.size(), binary.size());
    EXPECT_EQ(path.substr(path.size() - binary.size() - 1), "/" + binary);
    EXPECT_EQ(executableFolder() + "/" + binary, path);
    EXPECT_EQ(homeFolder(), at("home"));
}

} // namespace
