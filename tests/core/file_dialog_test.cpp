// file_dialog_test.cpp - the file dialogs' answers as the engine takes them.
//
// The answer rules run on their own (finishFileDialogAnswer); the whole
// dialog runs on the headless layer, which answers with queued paths.
#include "core/file_dialog.h"

#include "core/dialogs.h"
#include "core/file_names.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "ui/headless_ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct AnswerCase {
    const char* what;
    std::vector<std::string> paths;
    const char* pattern;
    bool open;
    bool multiple;
    const char* result;
    const char* extension; // the default extension afterwards ("keep": as passed)
    const char* folder;
};

TEST(FileDialogAnswer, NamesQuotesAndDefaultExtensions) {
    const AnswerCase cases[] = {
        {"a blank gets quotes",
         {"/My Data/a.wf1"},
         "*.wf1",
         true,
         false,
         "\"/My Data/a.wf1\"",
         ".WF1",
         "/My Data/"},
        {"no blank, no quotes",
         {"/Data/b.wf1"},
         "*.wf1",
         true,
         false,
         "/Data/b.wf1",
         ".WF1",
         "/Data/"},
        {"two files",
         {"/Data/x.wf1", "/Data/y.wf1"},
         "*.wf1",
         true,
         true,
         " \"/Data/x.wf1\" \"/Data/y.wf1\"",
         "keep",
         "/Data/"},
        {"one file of a multiple selection",
         {"/Data/x.wf1"},
         "*.wf1",
         true,
         true,
         "/Data/x.wf1",
         "keep",
         "/Data/"},
        {"save appends the type's extension in lower case, as SAVE does",
         {"/d/test"},
         "*.wf1",
         false,
         false,
         "/d/test.wf1",
         ".WF1",
         "/d/"},
        {"a program name keeps its own",
         {"/d/test.prg"},
         "*.wf1",
         false,
         false,
         "/d/test.prg",
         ".PRG",
         "/d/"},
        {"old Macintosh workfiles", {"/d/mac"}, "*.*?", true, false, "/d/mac", "macw", "/d/"},
        {"spreadsheets default to .WK1",
         {"/d/s"},
         "*.wk?",
         false,
         false,
         "/d/s.wk1",
         ".WK1",
         "/d/"},
        {"a .WKS name stays", {"/d/s.wks"}, "*.wk?", false, false, "/d/s.wks", ".WKS", "/d/"},
        {"any file: no extension", {"/d/notes"}, "*.*", false, false, "/d/notes", "", "/d/"},
        {"several masks leave it", {"/d/n"}, "*.txt;*.prg", false, false, "/d/n", "keep", "/d/"},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        vstring extension("keep");
        vstring folder;
        const vstring result =
            finishFileDialogAnswer(c.paths, c.pattern, c.open, c.multiple, extension, folder);
        EXPECT_STREQ(result.text(), c.result);
        EXPECT_STREQ(extension.text(), c.extension);
        EXPECT_STREQ(folder.text(), c.folder);
    }
}

class FileDialogRun : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        ui::install(&ui_);
        saved_ = quarixIni;
        quarixIni = &ini_;
        updateDefaultDirectory = false;
        dir_ = std::filesystem::temp_directory_path() /
               ("quarix-filedialog-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "chosen");
        ini_.setDataPath(dir_.c_str(), false);
    }
    void TearDown() override {
        quarixIni = saved_;
        ui::install(nullptr);
        updateDefaultDirectory = false;
        clearError();
        std::filesystem::remove_all(dir_);
    }
    ui::HeadlessUi ui_{nullptr};
    TQuarixIni ini_;
    TQuarixIni* saved_ = nullptr;
    std::filesystem::path dir_;
};

TEST_F(FileDialogRun, OffersTheResourcesFileTypesFromTheDataFolder) {
    const std::string chosen = (dir_ / "chosen" / "p.prg").string();
    ui_.queueFileAnswer({chosen}, 0);
    vstring extension;
    const vstring result = showFileDialog(extension, 808, false, nullptr, false);
    EXPECT_EQ(ui_.lastFileFilters(), "Program(*.prg)|*.prg|Text-ASCII(*.*)|*.*|");
    EXPECT_FALSE(ui_.lastFileRequest().open);
    EXPECT_STREQ(result.text(), chosen.c_str());
    EXPECT_STREQ(extension.text(), ".PRG");
    // The box was not ticked: the data folder stays.
    EXPECT_STREQ(currentDataFolder().text(), dir_.c_str());
}

TEST_F(FileDialogRun, TickedBoxMakesTheFolderTheDataFolderAndIsRemembered) {
    const std::string chosen = (dir_ / "chosen" / "w.wf1").string();
    ui_.queueFileAnswer({chosen}, 0, true);
    EXPECT_FALSE(showFileDialogText(801, true, nullptr, false).empty());
    EXPECT_FALSE(ui_.lastFileRequest().updateFolderBox);
    const std::string folder = (dir_ / "chosen").string() + "/";
    EXPECT_EQ(std::string(currentDataFolder().text()).substr(0, folder.size() - 1),
              folder.substr(0, folder.size() - 1));
    EXPECT_TRUE(updateDefaultDirectory);
    // The next dialog starts with the box ticked.
    ui_.queueFileAnswer({chosen}, 0, true);
    showFileDialogText(801, true, nullptr, false);
    EXPECT_TRUE(ui_.lastFileRequest().updateFolderBox);
}

TEST_F(FileDialogRun, CancelReturnsNothingAndChangesNothing) {
    updateDefaultDirectory = true;
    vstring extension(".KEEP");
    EXPECT_TRUE(showFileDialog(extension, 801, true, nullptr, false).empty());
    EXPECT_STREQ(extension.text(), ".KEEP");
    EXPECT_TRUE(updateDefaultDirectory);
    EXPECT_STREQ(currentDataFolder().text(), dir_.c_str());
    EXPECT_FALSE(errorPending());
}

} // namespace
