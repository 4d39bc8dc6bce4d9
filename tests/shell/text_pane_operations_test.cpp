// text_pane_operations_test.cpp - the text pane's search, fonts, text range, encryption and pane
// settings.
//
// A text-file window's pane on the headless layer: Find, Next and Replace
// over the editor's text, the settings' editor font (or "Courier New" for a
// text that asks for a fixed-pitch font), the settings' fonts reaching open
// panes, and the base pane's operations that do nothing.
#include "window_fixture.h"

#include "core/settings.h"
#include "core/text_object.h"
#include "shell/text_window.h"

#include <string>
#include <utility>

namespace {

using windowtest::WindowTest;

class TextPaneOperationsTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        savedFont_ = editorFont;
        textPaneSearchText().clear();
        window_ = openTextFileWindow(vstring());
        ASSERT_NE(window_, nullptr);
        id_ = window_->windowId();
    }
    void TearDown() override {
        closeAllWindows();
        editorFont = savedFont_;
        textPaneSearchText().clear();
        WindowTest::TearDown();
    }
    TTextSubWindow* pane() const { return window_->textPane(); }
    std::pair<int, int> selection() {
        int start = 0, end = 0;
        ui_.editorSelection(id_, start, end);
        return {start, end};
    }

    LogFont savedFont_;
    TTextEditWindow* window_ = nullptr;
    int id_ = 0;
};

TEST(TextSearch, FindsWithoutRegardToCaseFromTheOffset) {
    const struct {
        const char* text;
        const char* wanted;
        std::size_t from;
        std::size_t at;
    } cases[] = {
        {"Alpha beta ALPHA", "alpha", 0, 0},
        {"Alpha beta ALPHA", "alpha", 1, 11},
        {"Alpha beta ALPHA", "alpha", 12, std::string::npos},
        {"abc", "abcd", 0, std::string::npos}, // longer than the text
        {"abc", "", 0, std::string::npos},     // nothing to find
        {"abc", "c", 3, std::string::npos},    // from the end
        {"abc", "c", 9, std::string::npos},    // past the end
        {"x\r\ny", "Y", 0, 3},                 // a line break counts two
    };
    for (const auto& c : cases)
        EXPECT_EQ(findTextNoCase(c.text, c.wanted, c.from), c.at) << c.text << " / " << c.wanted;
}

TEST_F(TextPaneOperationsTest, FindAndNextSelectEachOccurrenceInTurn) {
    ASSERT_TRUE(pane()->canSearch());
    ui_.typeIntoEditor(id_, "Alpha beta\r\nALPHA");
    // The search runs down from the caret, at the start here.
    ui_.setEditorSelection(id_, 0, 0);
    ui_.queueEditAnswer(ui::IdOk, "alpha");
    pane()->find();
    EXPECT_EQ(selection(), std::make_pair(0, 5));
    pane()->findNext();
    EXPECT_EQ(selection(), std::make_pair(12, 17));
    // No further occurrence: the selection stays and the status line says so.
    pane()->findNext();
    EXPECT_EQ(selection(), std::make_pair(12, 17));
    EXPECT_EQ(ui_.statusLine(), "Cannot find \"alpha\"");

    // Cancel in the Find dialog keeps the text searched for.
    ui_.queueEditAnswer(ui::IdCancel, "beta");
    pane()->find();
    EXPECT_EQ(textPaneSearchText(), "alpha");
}

TEST_F(TextPaneOperationsTest, NextWithNothingSearchedForAsksFirst) {
    ui_.typeIntoEditor(id_, "one two two");
    ui_.setEditorSelection(id_, 0, 0);
    ui_.queueEditAnswer(ui::IdOk, "TWO");
    pane()->findNext();
    EXPECT_EQ(selection(), std::make_pair(4, 7));
    // From a caret after the first, the second.
    ui_.setEditorSelection(id_, 5, 5);
    pane()->findNext();
    EXPECT_EQ(selection(), std::make_pair(8, 11));
}

TEST_F(TextPaneOperationsTest, ReplaceChangesEveryOccurrenceAndCountsThem) {
    ui_.typeIntoEditor(id_, "a-b-A");
    ui_.setEditorModified(id_, false);
    ui_.queueEditAnswer(ui::IdOk, "a");
    ui_.queueEditAnswer(ui::IdOk, "aa"); // contains the text: no endless loop
    pane()->replace();
    EXPECT_EQ(ui_.editorText(id_), "aa-b-aa");
    EXPECT_TRUE(ui_.editorModified(id_));
    EXPECT_EQ(ui_.statusLine(), "2 occurrences replaced");

    ui_.setEditorModified(id_, false);
    ui_.queueEditAnswer(ui::IdOk, "zzz");
    ui_.queueEditAnswer(ui::IdOk, "y");
    pane()->replace();
    EXPECT_EQ(ui_.editorText(id_), "aa-b-aa");
    EXPECT_FALSE(ui_.editorModified(id_));
    EXPECT_EQ(ui_.statusLine(), "0 occurrences replaced");
}

TEST_F(TextPaneOperationsTest, EditorTakesTheSettingsFontAndFontChangesReachOpenPanes) {
    // The window opened with the font as the settings held it.
    EXPECT_FALSE(ui_.editorFixedPitch(id_));
    setFontFace(editorFont, "Arial");
    editorFont.height = 12;
    editorFont.weight = 700;
    applyPaneSettings();
    EXPECT_EQ(ui_.editorFont(id_).face, "Arial");
    EXPECT_EQ(ui_.editorFont(id_).tenthsOfPoint, 120);
    EXPECT_EQ(ui_.editorFont(id_).weight, 700);
    // The command window's editing client takes it too.
    const int command = openCommandWindow()->windowId();
    EXPECT_EQ(ui_.editorFont(command).face, "Arial");
    EXPECT_EQ(ui_.editorFont(command).tenthsOfPoint, 120);
    EXPECT_FALSE(ui_.editorFixedPitch(command));
    // A weight below 700 is not bold.
    editorFont.weight = 600;
    pane()->fontChanged();
    EXPECT_EQ(ui_.editorFont(id_).weight, 400);

    // A text that asks for a fixed-pitch font keeps "Courier New" at the size.
    TextObject text;
    text.fixedFont = 1;
    text.setText("fixed\r\n", 7);
    auto* fixed = new TTextSubWindow(window_, &text, &text);
    fixed->setup();
    EXPECT_EQ(ui_.editorFont(id_).face, "Courier New");
    EXPECT_TRUE(ui_.editorFixedPitch(id_));
    EXPECT_EQ(ui_.editorFont(id_).tenthsOfPoint, 120);
    fixed->fontChanged();
    EXPECT_EQ(ui_.editorFont(id_).face, "Courier New");
    delete fixed;
}

TEST_F(TextPaneOperationsTest, TextRangeIsTheStartOfTheEditorsText) {
    ui_.typeIntoEditor(id_, "abc\r\ndef");
    EXPECT_EQ(pane()->getTextRange(0), "");
    EXPECT_EQ(pane()->getTextRange(5), "abc\r\n");
    EXPECT_EQ(pane()->getTextRange(99), "abc\r\ndef");
}

TEST_F(TextPaneOperationsTest, EncryptedDisplayTakesTheEditsBackFirstAndThenNothing) {
    TextObject text;
    text.setText("secret\r\n", 8);
    auto* shown = new TTextSubWindow(window_, &text, &text);
    shown->setup();
    ui_.typeIntoEditor(id_, "edited");
    shown->setEncrypted();
    EXPECT_EQ(std::string(text.text(), text.textLength()), "edited\r\n\r\n");
    EXPECT_EQ(ui_.editorText(id_), EncryptedPlaceholder);
    // Typing over the placeholder never reaches the text.
    ui_.typeIntoEditor(id_, "typed");
    shown->setEncrypted();
    shown->commitText(true);
    EXPECT_EQ(std::string(text.text(), text.textLength()), "edited\r\n\r\n");
    delete shown;
}

TEST_F(TextPaneOperationsTest, LabelAndTransposeTakeTheEditsBack) {
    TextObject text;
    text.setText("old\r\n", 5);
    auto* shown = new TTextSubWindow(window_, &text, &text);
    shown->setup();
    ui_.typeIntoEditor(id_, "new");
    shown->toggleLabels();
    EXPECT_EQ(std::string(text.text(), text.textLength()), "new\r\n\r\n");
    ui_.typeIntoEditor(id_, "newer");
    shown->toggleTranspose();
    EXPECT_EQ(std::string(text.text(), text.textLength()), "newer\r\n\r\n");
    delete shown;
}

// The base pane answers none of the view operations: they change nothing.
TEST_F(TextPaneOperationsTest, BasePaneOperationsDoNothing) {
    TSubWindow plain(window_, nullptr, false);
    EXPECT_FALSE(plain.canSearch());
    EXPECT_EQ(plain.optionsMenuIndex(), 0);
    EXPECT_TRUE(plain.canCloseView());
    plain.setHoldView(true);
    EXPECT_FALSE(plain.canCloseView());
    plain.toggleSample();
    plain.toggleLabels();
    plain.toggleTranspose();
    plain.insertDeleteObs();
    plain.editUnits();
    plain.chooseFont();
    plain.sendViewCommand(3);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(ui_.fontDialogs(), 0);
    EXPECT_EQ(window_->viewMenuIndex(), 0);
    EXPECT_EQ(window_->procMenuIndex(), 0);
    EXPECT_EQ(window_->objectMenuIndex(), 26);
}

} // namespace
