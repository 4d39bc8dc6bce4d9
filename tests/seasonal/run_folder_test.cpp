// run_folder_test.cpp - the run folder checks: missing folders, levels, network paths, blanks,
// and the program file found without regard to letter case.
#include "seasonal/run_folder.h"

#include "core/error_codes.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string message() {
    return std::string(errorMessageText().text());
}

TEST(RunFolder, FolderChecks) {
    clearError();
    std::string empty;
    EXPECT_FALSE(seasonal::checkRunFolder(empty));
    EXPECT_FALSE(errorPending());

    // An existing folder of one level passes and loses its trailing separator.
    std::string tmp = "/tmp/";
    EXPECT_TRUE(seasonal::checkRunFolder(tmp));
    EXPECT_EQ(tmp, "/tmp");
    EXPECT_FALSE(errorPending());

    std::string missing = "/tmp/no-such-folder-of-x12-tests";
    EXPECT_FALSE(seasonal::checkRunFolder(missing));
    EXPECT_EQ(pendingErrorCode(), err::MessageInArgument);
    EXPECT_EQ(std::string(pendingError.argument1.text()),
              "Specified directory /tmp/no-such-folder-of-x12-tests does not exist.");
    clearError();

    // Four levels below the root pass, five are refused; "\" counts as "/".
    // A short folder of its own under /tmp: the test home is too deep.
    const std::string top = "/tmp/x12rf" + std::to_string(::getpid());
    fs::create_directories(top + "/a/b/c");
    std::string four = top + "/a/b";
    EXPECT_TRUE(seasonal::checkRunFolder(four));
    std::string five = top + "/a/b/c";
    EXPECT_FALSE(seasonal::checkRunFolder(five));
    EXPECT_EQ(pendingErrorCode(), err::InvalidX12Path);
    EXPECT_EQ(message(), top + "/a/b/c is not a valid path for X12. A valid path name must begin with a "
                         "mapped letter drive and should not have more than four subdirectories.");
    clearError();
    std::string mixed = top + "/a\\b/c/";
    EXPECT_FALSE(seasonal::checkRunFolder(mixed));
    EXPECT_EQ(pendingErrorCode(), err::InvalidX12Path);
    clearError();
    std::string network = "//tmp";
    EXPECT_FALSE(seasonal::checkRunFolder(network));
    EXPECT_EQ(pendingErrorCode(), err::InvalidX12Path);
    clearError();
    fs::remove_all(top);

    EXPECT_TRUE(seasonal::pathHasBlank("/opt/my programs"));
    EXPECT_FALSE(seasonal::pathHasBlank("/opt/programs"));
}

TEST(RunFolder, EachRunHasAFolderOfItsOwnThatGoesWithIt) {
    clearError();
    const std::string top = "/tmp/x12rn" + std::to_string(::getpid());
    fs::create_directories(top + "/a/b");
    std::string first, second;
    {
        seasonal::RunFolder a, b;
        ASSERT_TRUE(a.create(top));
        ASSERT_TRUE(b.create(top));
        first = a.path();
        second = b.path();
        EXPECT_NE(first, second);
        EXPECT_EQ(fs::path(first).parent_path(), fs::path(top));
        EXPECT_EQ(fs::path(first).filename().string().size(), std::size_t(seasonal::RunFolderNameLength));
        EXPECT_TRUE(fs::is_directory(first));
        // What a run leaves in its folder goes with it, folders and all.
        fs::create_directories(first + "/TRAMO/OUTPUT");
        std::ofstream(first + "/TRAMO/OUTPUT/QXTRAMO.OUT") << "x";
        std::ofstream(first + "/QXX12TMP.SPC") << "x";
        fs::create_symlink(top + "/a", first + "/link");
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(fs::is_directory(top + "/a/b")); // a link is removed, not followed

    // The run folder is one level below the temporary folder and must pass
    // the four-level limit too: a temporary folder of four levels has no
    // room for it (1129), one of three has.
    std::string checked;
    EXPECT_TRUE(seasonal::prepareRunFolders(top + "/a", "/opt/x12", checked));
    EXPECT_EQ(checked, top + "/a");
    EXPECT_FALSE(seasonal::prepareRunFolders(top + "/a/b", "/opt/x12", checked));
    EXPECT_EQ(pendingErrorCode(), err::TempPathTooLong);
    clearError();

    // A folder that cannot be made is reported with the temporary folder.
    seasonal::RunFolder missing;
    EXPECT_FALSE(missing.create(top + "/none"));
    EXPECT_EQ(pendingErrorCode(), err::CannotCreateTemporaryFolder);
    EXPECT_TRUE(missing.path().empty());
    clearError();
    fs::remove_all(top);
}

TEST(RunFolder, ProgramFileIsFoundWithoutRegardToCase) {
    const fs::path folder = fs::path(std::getenv("QUARIX_HOME")) / "progcase";
    fs::create_directories(folder);
    std::ofstream(folder / "x12a.exe") << "x";
    EXPECT_EQ(seasonal::programFilePath(folder.string(), "X12A.EXE"), (folder / "x12a.exe").string());
    EXPECT_EQ(seasonal::programFilePath(folder.string() + "/", "X12A.EXE"), (folder / "x12a.exe").string());
    EXPECT_EQ(seasonal::programFilePath(folder.string(), "X11SS.EXE"), (folder / "X11SS.EXE").string());
    fs::remove_all(folder);
}

} // namespace
