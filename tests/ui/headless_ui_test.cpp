// headless_ui_test.cpp - the window layer without a display: what it prints,
// the answers it gives without a test's help, and its test interface.
#include "ui/headless_ui.h"

#include "platform/signals.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

class HeadlessUiTest : public ::testing::Test {
  protected:
    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
};

ui::QuestionRequest question(const ui::DialogButton* buttons, int count) {
    ui::QuestionRequest q;
    q.resource = "Box";
    q.caption = "Caption";
    q.message = "Message";
    q.buttons = buttons;
    q.buttonCount = count;
    return q;
}

} // namespace

TEST_F(HeadlessUiTest, PrintsEachItemOnItsOwnLines) {
    ui_.setStatusLine("one");
    ui_.setStatusLine(""); // an empty status line prints nothing
    ui_.askQuestion("ErrorBox", "two\r\nthree\rfour\nfive");
    ui_.showText("Title", "six\r\n\r\n");
    const int w = ui_.openTextWindow("TEXT", "ERRORS.LOG");
    ui_.appendToTextWindow(w, "seven\r\n");
    ui_.appendToTextWindow(w + 1, "never");
    EXPECT_EQ(out_.str(), "one\ntwo\nthree\nfour\nfive\nsix\nseven\n");
    EXPECT_EQ(ui_.windowText(w), "seven\r\n");
    EXPECT_EQ(ui_.windowText(w + 1), "");
}

// Control bytes (an escape sequence in a name read from a file) print
// escaped; tabs and line breaks keep their meaning.
TEST_F(HeadlessUiTest, ControlBytesPrintEscaped) {
    ui_.setStatusLine("X\x1b[31mRED\x07 is reserved - renamed to VAR01");
    ui_.setStatusLine(std::string("a\tb\x7f\0c", 6));
    EXPECT_EQ(out_.str(), "X\\x1B[31mRED\\x07 is reserved - renamed to VAR01\na\tb\\x7F\\x00c\n");
}

TEST_F(HeadlessUiTest, QuestionsTakeTheFirstButtonUnlessAnswerIsQueued) {
    const ui::DialogButton overwrite[] = {{6, "Overwrite Object"}, {102, "Merge"}, {7, "Cancel"}};
    const ui::DialogButton okCancel[] = {{1, "&OK"}, {2, "&Cancel"}};
    EXPECT_EQ(ui_.runQuestion(question(overwrite, 3)), 6);
    EXPECT_EQ(ui_.runQuestion(question(okCancel, 2)), 1);
    EXPECT_EQ(ui_.lastCaption(), "Caption");

    ui_.queueAnswer(102);
    ui_.queueAnswer(7);
    EXPECT_EQ(ui_.runQuestion(question(overwrite, 3)), 102);
    EXPECT_EQ(ui_.runQuestion(question(overwrite, 3)), 7);
    EXPECT_EQ(ui_.runQuestion(question(overwrite, 3)), 6) << "queued answers are used once";

    // Asked by name alone: Yes for any question resource in any case, else OK.
    EXPECT_EQ(ui_.askQuestion("ynquestion", "?"), ui::IdYes);
    EXPECT_EQ(ui_.askQuestion("Exclamation", "?"), ui::IdOk);
}

TEST_F(HeadlessUiTest, OtherDialogsAreCancelledUnlessAnswered) {
    EXPECT_EQ(ui_.runDialog("Sample"), ui::IdCancel);
    ui_.queueAnswer(ui::IdOk);
    EXPECT_EQ(ui_.runDialog("Sample"), ui::IdOk);

    ui::EditRequest edit;
    edit.resource = "Show";
    edit.limit = 4;
    std::string text = "first";
    EXPECT_EQ(ui_.runEditLine(edit, text), ui::IdCancel);
    EXPECT_EQ(text, "first");
    EXPECT_EQ(ui_.lastMessage(), "first");

    ui_.queueEditAnswer(ui::IdOk, "typed text");
    EXPECT_EQ(ui_.runEditLine(edit, text), ui::IdOk);
    EXPECT_EQ(text, "type") << "the field holds at most its limit";

    ui_.queueAnswer(ui::IdOk);
    EXPECT_EQ(ui_.runEditLine(edit, text), ui::IdOk);
    EXPECT_EQ(text, "type") << "OK alone leaves the field as it was";
    EXPECT_EQ(out_.str(), "");
}

TEST_F(HeadlessUiTest, MessagesAreTakenByWindowInQueueOrder) {
    ui_.queueMessage(ui::Message{4, ui::msg::Paint, 1, 0});
    ui_.queueMessage(ui::Message{5, ui::msg::Paint, 2, 0});
    ui_.queueMessage(ui::Message{5, ui::msg::Paint, 3, 0});
    ui::Message m;
    ASSERT_TRUE(ui_.takeMessage(5, m));
    EXPECT_EQ(m.first, 2u);
    EXPECT_FALSE(ui_.takeMessage(6, m));
    ASSERT_TRUE(ui_.takeMessage(ui::NoWindow, m));
    EXPECT_EQ(m.first, 1u);
    ASSERT_TRUE(ui_.takeMessage(ui::NoWindow, m));
    EXPECT_EQ(m.first, 3u);
    EXPECT_FALSE(ui_.takeMessage(ui::NoWindow, m));
}

TEST_F(HeadlessUiTest, UserBreakComesFromTheHookOrTheSignalFlagOnce) {
    EXPECT_FALSE(ui_.pollUserBreak());
    ui_.raiseUserBreak();
    EXPECT_TRUE(ui_.pollUserBreak());
    EXPECT_FALSE(ui_.pollUserBreak());
    platform::noteBreakSignal();
    EXPECT_TRUE(ui_.pollUserBreak());
    EXPECT_FALSE(ui_.pollUserBreak());
}

TEST_F(HeadlessUiTest, FixedGeometry) {
    ui::Rect r;
    ASSERT_TRUE(ui_.workArea(r));
    EXPECT_EQ(r.bottom, 740);
    EXPECT_EQ(ui_.screenRect().bottom, 768);
    ASSERT_TRUE(ui_.windowRect(ui::FrameClientRef, r));
    EXPECT_EQ(r.top, 42);
    EXPECT_FALSE(ui_.windowRect(77, r));
    int w = 0, h = 0;
    ui_.setDialogSize("Wide", 900, 50);
    ASSERT_TRUE(ui_.dialogSize("WIDE", w, h));
    EXPECT_EQ(w, 900);
    ASSERT_TRUE(ui_.dialogSize("Other", w, h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 120);
}

// The error that stops a program allowed several errors is appended to the
// error log's window and then shown: both print on the one output, so the
// message is printed once. It prints again once anything came between, and
// a different message always prints.
TEST_F(HeadlessUiTest, AMessageJustPrintedByTheLogWindowIsNotPrintedAgain) {
    const int log = ui_.openTextWindow("TEXT", "ERRORS.LOG");
    ui_.appendToTextWindow(log, "Out of memory in \"vector(9) v\"\r\n");
    ui_.setStatusLine("Out of memory in \"vector(9) v\"");
    ui_.appendToTextWindow(log, "a very long word\r\n");
    ui_.askQuestion("ErrorBox", "a very lo\rng word"); // wrapped for the box
    ui_.appendToTextWindow(log, "first\r\n");
    ui_.setStatusLine("second");
    ui_.appendToTextWindow(log, "third\r\n");
    ui_.showText("Title", "between");
    ui_.setStatusLine("third");
    EXPECT_EQ(out_.str(), "Out of memory in \"vector(9) v\"\na very long word\nfirst\nsecond\n"
                          "third\nbetween\nthird\n");
}
