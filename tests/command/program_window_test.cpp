// program_window_test.cpp - the program window: caption, backup save, run, print and encrypt.
//
// Program windows run on the headless layer: a case types into the
// window's editor, presses the window's buttons (their command ids) and
// reads the files, the workfiles and the pending error afterwards.
#include "shell/window_fixture.h"

#include "command/program_runner.h"
#include "command/program_window.h"
#include "core/byte_buffer.h"
#include "core/error_codes.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using windowtest::WindowTest;

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

class ProgramWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        dir_ = fs::temp_directory_path() /
               ("quarix-progwin-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        closeAllWindows();
        WindowTest::TearDown();
        fs::remove_all(dir_);
    }
    TProgramWindow* open(const char* name, const std::string& contents) {
        writeBytes(dir_ / name, contents);
        TProgramWindow* window = openProgramWindow(vstring((dir_ / name).c_str()));
        EXPECT_NE(window, nullptr) << pendingErrorCode();
        return window;
    }
    fs::path dir_;
};

TEST_F(ProgramWindowTest, CaptionNamesTheProgramAndRunFindsItByItsPath) {
    TProgramWindow* window = open("TEST.PRG", "' nothing\r\n");
    ASSERT_NE(window, nullptr);
    // The path as the file system spells it: its letter case is part of it.
    const std::string path = (dir_ / "TEST.PRG").string();
    EXPECT_EQ(std::string(window->caption().text()), "Program: TEST - (" + path + ")");
    std::string upper = path;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(std::string(window->program()->name().text()), upper);
    EXPECT_EQ(findProgram(vstring(path.c_str())), window->program());
    // The path upper-cased names another file.
    EXPECT_EQ(findProgram(vstring(upper.c_str())), nullptr);

    TProgramWindow* untitled = openProgramWindow(vstring());
    ASSERT_NE(untitled, nullptr);
    EXPECT_STREQ(untitled->caption().text(), "Program: UNTITLED");
    EXPECT_STREQ(untitled->program()->name().text(), "");
    // The program windows keep their own untitled slot.
    EXPECT_EQ(untitled->untitledWindow(), untitled);
}

TEST_F(ProgramWindowTest, ProgramStripHasItsButtons) {
    TProgramWindow* window = openProgramWindow(vstring());
    ASSERT_NE(window, nullptr);
    const std::vector<ui::StripButton>& strip = ui_.strip(window->windowId());
    ASSERT_EQ(strip.size(), 11u);
    EXPECT_EQ(strip.front().caption, "Run");
    EXPECT_EQ(strip.back().caption, "Encrypt");
    EXPECT_EQ(strip.back().id, 250);
}

TEST_F(ProgramWindowTest, BackupKeepsTheOldFileAndAFailedSaveRestoresIt) {
    ini_.backupPrograms = 1;
    TProgramWindow* window = open("TEST.PRG", "old text\r\n");
    ASSERT_NE(window, nullptr);
    ui_.typeIntoEditor(window->windowId(), "genr x = 1");
    ASSERT_TRUE(window->saveFile()) << pendingErrorCode();
    EXPECT_EQ(bytesOf(dir_ / "TEST.PRG"), "genr x = 1\r\n\r\n");
    EXPECT_EQ(bytesOf(dir_ / "TEST.~RG"), "old text\r\n");
    EXPECT_FALSE(window->isModified());

    // A save that cannot write (the file size limit is below the text):
    // the old file stays under its own name.
    ui_.typeIntoEditor(window->windowId(), std::string(200, 'a'));
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit low = saved;
    low.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    const bool saved2 = window->saveFile();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved2);
    EXPECT_TRUE(errorPending());
    clearError();
    EXPECT_EQ(bytesOf(dir_ / "TEST.PRG"), "genr x = 1\r\n\r\n");
    EXPECT_TRUE(window->isModified());
}

TEST_F(ProgramWindowTest, WithoutBackupNoBackupFileIsMade) {
    ini_.backupPrograms = 0;
    TProgramWindow* window = open("P.PRG", "a\r\n");
    ASSERT_NE(window, nullptr);
    ui_.typeIntoEditor(window->windowId(), "b");
    ASSERT_TRUE(window->saveFile());
    EXPECT_FALSE(fs::exists(dir_ / "P.~RG"));
}

TEST_F(ProgramWindowTest, RunRunsTheTextInTheEditor) {
    TProgramWindow* window = open("MAKE.PRG", "' typed below\r\n");
    ASSERT_NE(window, nullptr);
    ui_.typeIntoEditor(window->windowId(), "create u 10\r\n");
    const int before = WorkfileList::count();
    window->handleCommand(228);
    EXPECT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(WorkfileList::count(), before + 1);
    EXPECT_EQ(window->program()->text(), "create u 10\r\n\r\n");
    EXPECT_FALSE(programRunning());
}

TEST_F(ProgramWindowTest, EncryptOpensAnEncryptedCopyThatRefusesToPrint) {
    TProgramWindow* window = open("SECRET.PRG", "genr y = 2\r\n");
    ASSERT_NE(window, nullptr);
    const int before = openWindowCount();
    TProgramWindow* copy = window->encrypt();
    ASSERT_NE(copy, nullptr) << pendingErrorCode();
    EXPECT_EQ(openWindowCount(), before + 1);
    EXPECT_TRUE(copy->program()->isEncrypted());
    EXPECT_FALSE(window->program()->isEncrypted());
    EXPECT_EQ(ui_.editorText(copy->windowId()), "Encrypted program\r\n");
    EXPECT_EQ(copy->program()->text(), "genr y = 2\r\n");
    EXPECT_TRUE(copy->isModified());
    // Encrypt on an encrypted window does nothing; twice on the plain one
    // makes a second copy.
    EXPECT_EQ(copy->encrypt(), nullptr);
    ASSERT_NE(window->encrypt(), nullptr);
    EXPECT_EQ(openWindowCount(), before + 2);

    // Print of the encrypted program: error 1001.
    copy->handleCommand(229);
    EXPECT_EQ(pendingErrorCode(), err::EncryptedFileReadOnly);
    clearError();

    // Typing over the placeholder never reaches the program.
    ui_.typeIntoEditor(copy->windowId(), "changed");
    copy->program()->commitEdits();
    EXPECT_EQ(copy->program()->text(), "genr y = 2\r\n");
    EXPECT_EQ(ui_.editorText(copy->windowId()), "Encrypted program\r\n");

    // Saved, it is the encrypted form; read back, the same text.
    ui_.queueFileAnswer({(dir_ / "SEALED").string()}, 0);
    ASSERT_TRUE(copy->saveAs(vstring())) << pendingErrorCode();
    // Program files first; the program type's extension is appended (in lower case).
    EXPECT_EQ(ui_.lastFileFilters(), "Program(*.prg)|*.prg|Text-ASCII(*.*)|*.*|");
    const std::string sealed = bytesOf(dir_ / "SEALED.prg");
    EXPECT_EQ(sealed.size(), 8u + 12u);
    EXPECT_EQ(sealed.find("genr"), std::string::npos);
    Program back;
    ASSERT_TRUE(back.loadFile(vstring((dir_ / "SEALED.prg").c_str())));
    EXPECT_TRUE(back.isEncrypted());
    EXPECT_EQ(back.text(), "genr y = 2\r\n");
    // The first window's file stays plain.
    EXPECT_EQ(bytesOf(dir_ / "SECRET.PRG"), "genr y = 2\r\n");

    // Opened in a window, the encrypted file shows only the placeholder
    // and keeps its real text for running and saving.
    TProgramWindow* reopened = openProgramWindow(vstring((dir_ / "SEALED.prg").c_str()));
    ASSERT_NE(reopened, nullptr) << pendingErrorCode();
    EXPECT_EQ(ui_.editorText(reopened->windowId()), "Encrypted program\r\n");
    EXPECT_TRUE(reopened->program()->isEncrypted());
    EXPECT_EQ(reopened->program()->text(), "genr y = 2\r\n");
    EXPECT_FALSE(reopened->isModified());
}

TEST_F(ProgramWindowTest, PlainProgramPrintsItsText) {
    TProgramWindow* window = open("SHOW.PRG", "genr z = 3\r\n");
    ASSERT_NE(window, nullptr);
    printed();
    window->handleCommand(229);
    EXPECT_FALSE(errorPending());
    EXPECT_NE(printed().find("genr z = 3"), std::string::npos);
}

} // namespace
