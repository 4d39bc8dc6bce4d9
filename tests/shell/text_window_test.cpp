// text_window_test.cpp - text panes and text-file windows: commit, load, save, merge, strips.
//
// The headless layer's editors stand in for the real ones: a case types
// into a window's editor and reads back what the engine put there. Files
// go to a folder of the case's own.
#include "window_fixture.h"

#include "core/button_bar.h"
#include "core/text_object.h"
#include "shell/text_window.h"

#include <unistd.h>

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

class TextWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        dir_ = fs::temp_directory_path() /
               ("quarix-textwin-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        closeAllWindows();
        WindowTest::TearDown();
        fs::remove_all(dir_);
    }
    vstring path(const char* name) const { return vstring((dir_ / name).c_str()); }
    fs::path dir_;
};

TEST(TextCommit, TrailingBlankBytesBecomeOneEmptyLine) {
    const struct {
        std::string editor;
        std::string stored;
    } cases[] = {
        {"abc\r\n\r\n\r\n", "abc\r\n\r\n"},
        {"abc", "abc\r\n\r\n"},
        {"a b \t\r\n", "a b\r\n\r\n"},
        {"", "\r\n\r\n"},
        {"   ", " \r\n\r\n"}, // the first byte always stays
        {std::string("ab\0cd", 5), "ab\r\n\r\n"},
        {"x\r\n\r\ny", "x\r\n\r\ny\r\n\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(committedEditorText(c.editor), c.stored) << c.editor;
}

TEST_F(TextWindowTest, PaneCommitsTypedTextIntoItsTextObject) {
    auto* window = new TTextEditWindow(vstring("FILE"), vstring());
    ASSERT_TRUE(window->Create());
    TextObject text;
    text.setText("old\r\n", 5);
    auto* pane = new TTextSubWindow(window, &text, &text);
    pane->setup();
    EXPECT_EQ(text.editorPane, pane);
    EXPECT_EQ(ui_.editorText(window->windowId()), "old\r\n");

    // Not modified: nothing is taken back.
    pane->commitText(false);
    EXPECT_EQ(text.changed, 0);

    ui_.typeIntoEditor(window->windowId(), "abc\r\n\r\n\r\n");
    // A reader of the text takes the edits back first.
    const vstring* first = text.firstLine(true);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->text(), "abc");
    EXPECT_EQ(text.textLength(), 7u);
    EXPECT_EQ(std::string(text.text(), 7), "abc\r\n\r\n");
    EXPECT_EQ(text.changed, 1);
    EXPECT_FALSE(ui_.editorModified(window->windowId()));

    // A closing pane takes its edits back and unlinks itself.
    ui_.typeIntoEditor(window->windowId(), "closing");
    delete pane;
    EXPECT_EQ(text.editorPane, nullptr);
    EXPECT_EQ(std::string(text.text(), text.textLength()), "closing\r\n\r\n");
    window->closeWindow();
}

TEST_F(TextWindowTest, LoadsAFileAndSavesUnchangedTextToTheSameBytes) {
    const std::string contents = "line one\r\n\tline two\r\n\r\n";
    writeBytes(dir_ / "notes.txt", contents);
    TTextEditWindow* window = openTextFileWindow(path("notes.txt"));
    ASSERT_NE(window, nullptr) << pendingErrorCode();
    const int id = window->windowId();
    EXPECT_EQ(ui_.editorText(id), contents);
    EXPECT_FALSE(window->isModified());

    ui_.typeIntoEditor(id, "abc\r\n\r\n\r\n");
    EXPECT_TRUE(window->isModified());
    ASSERT_TRUE(window->saveFile()) << pendingErrorCode();
    EXPECT_FALSE(window->isModified());
    const std::string first = bytesOf(dir_ / "notes.txt");
    EXPECT_EQ(first, "abc\r\n\r\n");
    // No edit in between: the same bytes again.
    ASSERT_TRUE(window->saveFile());
    EXPECT_EQ(bytesOf(dir_ / "notes.txt"), first);
    EXPECT_EQ(ui_.statusLine(), "");
}

TEST_F(TextWindowTest, MissingFileOpensNoWindow) {
    const int before = openWindowCount();
    EXPECT_EQ(openTextFileWindow(path("absent.txt")), nullptr);
    EXPECT_TRUE(errorPending());
    clearError();
    EXPECT_EQ(openWindowCount(), before);
}

TEST_F(TextWindowTest, MergeInsertsTheChosenFileAtTheCaret) {
    writeBytes(dir_ / "part.prg", "genr y = 1\r\n");
    TTextEditWindow* window = openTextFileWindow(vstring());
    ASSERT_NE(window, nullptr);
    const int id = window->windowId();
    ui_.typeIntoEditor(id, "first\r\n");
    ui_.queueFileAnswer({(dir_ / "part.prg").string()}, 1);
    window->handleCommand(225);
    EXPECT_EQ(ui_.lastFileFilters(), "Text-ASCII(*.*)|*.*|Program(*.prg)|*.prg|");
    EXPECT_EQ(ui_.editorText(id), "first\r\ngenr y = 1\r\n");
    EXPECT_FALSE(errorPending());

    // A file that has gone is reported; the editor keeps its text.
    ui_.queueFileAnswer({(dir_ / "gone.txt").string()}, 0);
    window->insertTextFile();
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(ui_.editorText(id), "first\r\ngenr y = 1\r\n");
}

TEST_F(TextWindowTest, SaveAsOffersTextFilesFirst) {
    TTextEditWindow* window = openTextFileWindow(vstring());
    ASSERT_NE(window, nullptr);
    ui_.typeIntoEditor(window->windowId(), "x");
    ui_.queueFileAnswer({(dir_ / "out").string()}, 0);
    EXPECT_TRUE(window->saveAs(vstring()));
    EXPECT_EQ(ui_.lastFileFilters(), "Text-ASCII(*.*)|*.*|Program(*.prg)|*.prg|");
    EXPECT_FALSE(ui_.lastFileRequest().open);
    // Any file: the name as chosen.
    EXPECT_EQ(bytesOf(dir_ / "out"), "x\r\n\r\n");
    // Under the program type a name gets ".prg", in lower case as SAVE
    // appends its extensions.
    ui_.queueFileAnswer({(dir_ / "second").string()}, 1);
    EXPECT_TRUE(window->saveAs(vstring()));
    EXPECT_TRUE(fs::exists(dir_ / "second.prg"));
}

TEST_F(TextWindowTest, WindowShowsItsStripUnlessTheSettingIsOff) {
    TTextEditWindow* window = openTextFileWindow(vstring());
    ASSERT_NE(window, nullptr);
    const int id = window->windowId();
    EXPECT_EQ(window->stripHeight(), 22); // the fixed metric's 13 + 9
    ASSERT_EQ(ui_.strip(id).size(), 8u);
    EXPECT_EQ(ui_.strip(id)[0].caption, "Print");
    EXPECT_EQ(ui_.stripHeight(id), 22);

    window->removeButtonBar();
    window->removeButtonBar();
    EXPECT_EQ(window->stripHeight(), 0);
    EXPECT_TRUE(ui_.strip(id).empty());
    window->showButtonBar();
    window->showButtonBar();
    EXPECT_EQ(ui_.strip(id).size(), 8u);
    // The bar shown already: nothing changes.
    window->attachButtonBar(nullptr);
    EXPECT_EQ(window->shownButtonBar(), standardButtonBar(TextWindowBar));

    ini_.buttonBar = 0;
    writeBytes(dir_ / "b.txt", "b");
    TTextEditWindow* plain = openTextFileWindow(path("b.txt"));
    ASSERT_NE(plain, nullptr) << pendingErrorCode();
    EXPECT_EQ(plain->stripHeight(), 0);
    window->attachButtonBar(standardButtonBar(ProgramWindowBar));
    EXPECT_EQ(window->shownButtonBar(), standardButtonBar(TextWindowBar));
}

} // namespace
