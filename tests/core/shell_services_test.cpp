// shell_services_test.cpp - busy cursor, dialog placement, question boxes, the
// one-line edit, the status line, the message pump with its user break, and
// the stopwatch, over a headless window layer that a test drives.
#include "core/shell_services.h"

#include "command/command_interpreter.h"
#include "core/engine_clock.h"
#include "core/pending_error.h"
#include "platform/signals.h"
#include "core/dialogs.h"
#include "ui/headless_ui.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ui::CursorShape;
using ui::Message;
namespace msg = ui::msg;

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::install(&ui_);
        clearError();
        BusyCursor::reset();
        commandInterpreter.setProgramRunning(false);
        verboseProgramsFlag = 1;
        setStatusLineText("");
        setPriorityWindow(ui::NoWindow);
        out_.str("");
    }
    void TearDown() override {
        clearError();
        BusyCursor::reset();
        commandInterpreter.setProgramRunning(false);
        verboseProgramsFlag = 1;
        setPriorityWindow(ui::NoWindow);
        setEngineClockHook(nullptr);
        ui::install(nullptr);
    }
    std::string output() const { return out_.str(); }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
};

Message key(unsigned code, int k, ui::WindowRef window = ui::CommandWindowRef) {
    return Message{window, code, static_cast<std::uintptr_t>(k), 0};
}

Message ncClick(int hit) {
    return Message{ui::FrameWindowRef, msg::NcLButtonDown, 0, hit};
}

} // namespace

// ---- Busy cursor ----------------------------------------------------------

TEST_F(ShellTest, BusyCursorCountsPushesAndNeverGoesBelowZero) {
    BusyCursor::pop();
    EXPECT_EQ(BusyCursor::count(), 0);
    EXPECT_EQ(ui_.cursor(), CursorShape::Arrow);

    BusyCursor::push();
    BusyCursor::push();
    EXPECT_EQ(ui_.cursor(), CursorShape::Wait);
    BusyCursor::pop();
    EXPECT_EQ(ui_.cursor(), CursorShape::Wait) << "one push is still open";
    BusyCursor::pop();
    EXPECT_EQ(ui_.cursor(), CursorShape::Arrow);

    BusyCursor::push();
    BusyCursor::push();
    BusyCursor::reset();
    EXPECT_EQ(BusyCursor::count(), 0);
    EXPECT_EQ(ui_.cursor(), CursorShape::Arrow);

    BusyCursor::push();
    BusyCursor::push();
    BusyCursor::setBusy();
    EXPECT_EQ(BusyCursor::count(), 1);
    BusyCursor::pop();
    EXPECT_EQ(ui_.cursor(), CursorShape::Arrow);
}

// ---- Dialog placement -----------------------------------------------------

TEST(CenterWindowOver, CentresAndKeepsInsideTheWorkArea) {
    const ui::Rect work{0, 0, 1024, 740};
    struct Case {
        const char* what;
        int w, h;
        bool hasReference;
        ui::Rect reference;
        ui::Rect workArea;
        int x, y;
    };
    const Case cases[] = {
        {"centred in the work area", 320, 120, false, {}, work, 352, 310},
        {"too big: left and top edges win", 1200, 900, false, {}, work, 0, 0},
        {"odd difference halves toward zero", 4, 4, true, {10, 10, 21, 21}, work, 13, 13},
        {"negative difference halves toward zero", 6, 6, true, {100, 100, 103, 103}, work, 99, 99},
        {"past the right edge", 320, 120, true, {900, 100, 1100, 300}, work, 704, 140},
        {"past the bottom edge", 320, 120, true, {100, 700, 300, 800}, work, 40, 620},
        {"left of a work area that starts inside the screen",
         320,
         120,
         true,
         {0, 0, 200, 200},
         {100, 50, 1024, 740},
         100,
         50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ui::Rect r =
            centerWindowOver(c.w, c.h, c.hasReference ? &c.reference : nullptr, c.workArea);
        EXPECT_EQ(r.left, c.x);
        EXPECT_EQ(r.top, c.y);
        EXPECT_EQ(r.width(), c.w);
        EXPECT_EQ(r.height(), c.h);
    }
}

TEST_F(ShellTest, DialogsAreCentredOverTheRightWindow) {
    // The headless frame's client area is (0, 42)-(1024, 718); the command
    // window lies at its top, (0, 42)-(1024, 142). Dialogs are 320 x 120.
    askQuestion("YNQuestion", "Over the command window?");
    ASSERT_TRUE(ui_.lastPlace().placed);
    EXPECT_EQ(ui_.lastPlace().x, 352);
    EXPECT_EQ(ui_.lastPlace().y, 42 + (676 - 120) / 2) << "the client area, not the command window";

    ui_.setWindowRect(7, ui::Rect{100, 100, 300, 200});
    askQuestionIn(7, "YNQuestion", "Over window 7?", 0);
    EXPECT_EQ(ui_.lastPlace().parent, 7);
    EXPECT_EQ(ui_.lastPlace().x, 40);
    EXPECT_EQ(ui_.lastPlace().y, 90);

    // No parent: over the work area, or the screen when the system cannot
    // tell the work area.
    ResourceDialog lone(ui::NoWindow, "Lone");
    setupCenteredDialog(lone);
    EXPECT_EQ(lone.place().y, (740 - 120) / 2);
    ui_.setWorkAreaKnown(false);
    setupCenteredDialog(lone);
    EXPECT_EQ(lone.place().y, (768 - 120) / 2);

    ui_.setWorkAreaKnown(true);
    ui_.setDialogSize("HUGE", 2000, 1000);
    ResourceDialog huge(ui::NoWindow, "Huge");
    setupCenteredDialog(huge);
    EXPECT_EQ(huge.place().x, 0);
    EXPECT_EQ(huge.place().y, 0);
}

// ---- Question boxes -------------------------------------------------------

TEST_F(ShellTest, EveryQuestionBoxShowsItsMessageAndAnswersItsDefaultButton) {
    struct Case {
        const char* resource;
        const char* caption;
        int defaultButton;
    };
    const Case cases[] = {
        {"YNQuestion", "Quarix", 6},
        {"YNCQuestion", "Quarix", 6},
        {"YANQuestion", "Quarix", 6},
        {"YANCQuestion", "Quarix", 6},
        {"YNCExclamation", "Quarix", 6},
        {"Exclamation", "Quarix", 1},
        {"BigExclamation", "Quarix", 1},
        {"OCExclamation", "Quarix", 1},
        {"ErrorBox", "Error Message", 1},
        {"BigErrorBox", "Error Message", 1},
        {"StoreDB", "Quarix", 6},
        {"OverwriteMerge", "Overwrite or Merge", 6},
        {"overwritemergeall", "Overwrite or Merge", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        out_.str("");
        EXPECT_EQ(askQuestion(c.resource, "Replace X?"), c.defaultButton);
        EXPECT_EQ(ui_.lastMessage(), "Replace X?");
        EXPECT_EQ(ui_.lastCaption(), c.caption);
        EXPECT_EQ(output(), "Replace X?\n");
    }
}

TEST_F(ShellTest, QuestionAnswersAreTheButtonsOfTheBox) {
    struct Case {
        const char* resource;
        int pressed;
        int result;
    };
    const Case cases[] = {
        {"YANQuestion", 160, 160},    {"YANCQuestion", 2, 2},          {"StoreDB", 160, 160},
        {"OverwriteMerge", 102, 102}, {"OverwriteMergeAll", 161, 161}, {"YNQuestion", 7, 7},
        {"YNQuestion", 160, 2}, // not a button of the box: closed, Cancel
        {"Exclamation", 6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.resource) + " " + std::to_string(c.pressed));
        ui_.queueAnswer(c.pressed);
        EXPECT_EQ(askQuestion(c.resource, "?"), c.result);
    }
}

TEST_F(ShellTest, QuestionsAreRefusedWithoutShowingAnything) {
    EXPECT_EQ(askQuestion("NoSuchBox", "Never shown"), ui::IdCancel);
    EXPECT_EQ(output(), "");

    raiseError(err::UserBreak);
    ui_.queueAnswer(ui::IdYes);
    EXPECT_EQ(askQuestion("YNQuestion", "Never shown"), ui::IdCancel);
    EXPECT_EQ(output(), "");
    EXPECT_EQ(pendingErrorCode(), err::UserBreak) << "the refusal keeps the error";
    clearError();
    EXPECT_EQ(askQuestion("YNQuestion", "Now"), ui::IdYes) << "the queued answer is still there";
}

TEST_F(ShellTest, QuestionWithUpdateRepaintsTheFrame) {
    const int before = ui_.frameRepaints();
    askQuestion("YNQuestion", "?", 0);
    EXPECT_EQ(ui_.frameRepaints(), before);
    askQuestion("YNQuestion", "?", 1);
    EXPECT_EQ(ui_.frameRepaints(), before + 1);
}

// ---- One-line edit --------------------------------------------------------

TEST_F(ShellTest, EditOneLineTakesTheTypedTextByItsSwitches) {
    struct Case {
        const char* what;
        bool asIs;
        bool emptyCancels;
        int button;
        const char* typed; // null: the button only, the field as it was
        int result;
        const char* value;
    };
    const Case cases[] = {
        {"upper-cased without as-is", false, false, 1, "gdp c x", 1, "GDP C X"},
        {"as typed with as-is", true, false, 1, "gdp C x", 1, "gdp C x"},
        {"Yes takes the text too", false, false, 6, "y", 6, "Y"},
        {"OK on the first contents", false, false, 1, nullptr, 1, "OLD NAME"},
        {"Cancel keeps the value", false, false, 2, "typed", 2, "Old Name"},
        {"emptied text cancels", false, true, 1, "", 2, "Old Name"},
        {"emptied text without the switch", false, false, 1, "", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vstring value("Old Name");
        if (c.typed)
            ui_.queueEditAnswer(c.button, c.typed);
        else
            ui_.queueAnswer(c.button);
        EXPECT_EQ(editOneLine("Show", value, c.asIs, ui::NoWindow, c.emptyCancels), c.result);
        EXPECT_STREQ(value.text(), c.value);
    }
}

TEST_F(ShellTest, EditOneLineOffersTheValueInTheDialogCase) {
    const int saved = dialogLowerCase;
    struct Case {
        int lower;
        bool asIs;
        const char* shown;
    };
    for (const Case& c :
         {Case{1, false, "gdp(-1)"}, Case{0, false, "GDP(-1)"}, Case{1, true, "Gdp(-1)"}}) {
        dialogLowerCase = c.lower;
        vstring value("Gdp(-1)");
        EXPECT_EQ(editOneLine("Show", value, c.asIs), ui::IdCancel) << "nothing queued";
        EXPECT_EQ(ui_.lastMessage(), c.shown);
        EXPECT_STREQ(value.text(), "Gdp(-1)");
    }
    dialogLowerCase = saved;
}

TEST_F(ShellTest, EditOneLineKeepsAtMostItsLimitAndIsRefusedWhileAnErrorIsPending) {
    vstring value;
    ui_.queueEditAnswer(ui::IdOk, std::string(1500, 'a'));
    EXPECT_EQ(editOneLine("Show", value, true), ui::IdOk);
    EXPECT_EQ(value.length(), 1400);

    // A OneEdit of a smaller limit cuts a longer first text too when the
    // layer hands it back unchanged.
    vstring transfer;
    ui_.queueAnswer(ui::IdOk);
    EXPECT_EQ(runModalDialog(
                  new OneEdit(ui::CommandWindowRef, "Show", 5, "abcdefgh", true, transfer), false),
              ui::IdOk);
    EXPECT_STREQ(transfer.text(), "abcde");

    raiseError(err::IllegalFunctionCall);
    vstring kept("keep");
    ui_.queueEditAnswer(ui::IdOk, "never");
    EXPECT_EQ(editOneLine("Show", kept, false), ui::IdCancel);
    EXPECT_STREQ(kept.text(), "keep");
    EXPECT_EQ(pendingErrorCode(), err::IllegalFunctionCall);
}

// ---- Status line ----------------------------------------------------------

TEST_F(ShellTest, StatusLineShowsWhenScreenUpdatesAreOn) {
    setStatusLineText("Working", true);
    EXPECT_EQ(output(), "Working\n");
    EXPECT_EQ(ui_.statusLine(), "Working");
    EXPECT_EQ(ui_.frameRepaints(), 1);

    clearStatusLine();
    clearStatusLine();
    EXPECT_EQ(ui_.statusLine(), "");
    EXPECT_STREQ(statusLineText(), "");

    // A program running quietly: the frame keeps the text but shows nothing
    // until the strip is repainted.
    commandInterpreter.setProgramRunning(true);
    verboseProgramsFlag = 0;
    out_.str("");
    setStatusLine(vstring("Quiet"), true);
    EXPECT_EQ(output(), "");
    EXPECT_STREQ(statusLineText(), "Quiet");
    EXPECT_EQ(ui_.frameRepaints(), 1);
    redrawStatusLine(false);
    EXPECT_EQ(output(), "Quiet\n");
    redrawStatusLine(false);
    EXPECT_EQ(output(), "Quiet\n") << "an unchanged text is not shown twice";

    // An error pending turns screen updates on.
    raiseError(err::IllegalVariableList);
    setStatusLineText("Failing");
    EXPECT_EQ(output(), "Quiet\nFailing\n");

    redrawStatusLine(true);
    EXPECT_STREQ(statusLineText(), "");
    EXPECT_EQ(ui_.statusLine(), "");
}

TEST_F(ShellTest, StatusLineDoesNothingWithoutTheFrame) {
    ui_.setFrameExists(false);
    setStatusLineText("Nobody sees this", true);
    redrawStatusLine(false);
    EXPECT_EQ(output(), "");
    EXPECT_STREQ(statusLineText(), "");
    EXPECT_EQ(ui_.frameRepaints(), 0);
    ui_.setFrameExists(true);
}

TEST_F(ShellTest, StatusLineSetsTheCursorFromTheBusyCount) {
    BusyCursor::push();
    ui_.setCursor(CursorShape::Arrow);
    setStatusLineText("Busy");
    EXPECT_EQ(ui_.cursor(), CursorShape::Wait);
}

// ---- Message pump and user break ------------------------------------------

TEST_F(ShellTest, WhileBusyOnlyF1AndEscapeBreakAndCommandInputIsSwallowed) {
    struct Case {
        const char* what;
        Message message;
        bool swallowed;
        bool breaks;
    };
    const Case cases[] = {
        {"a letter key", key(msg::KeyDown, 'A'), false, false},
        {"a letter character", key(msg::Char, 'a'), false, false},
        {"F1 key-down", key(msg::KeyDown, msg::KeyF1), true, true},
        {"Escape key-down", key(msg::KeyDown, msg::KeyEscape), true, true},
        {"Escape key-up", key(msg::KeyUp, msg::KeyEscape), true, true},
        {"Escape character", key(msg::Char, 27), true, true},
        {"system F1", key(msg::SysKeyDown, msg::KeyF1), true, true},
        {"dead character 27", key(msg::DeadChar, 27), false, false},
        {"character 112 is p, not F1", key(msg::Char, 112), false, false},
        {"a menu opening", {ui::FrameWindowRef, msg::InitMenu, 0, 0}, true, false},
        {"a menu or button command", {ui::FrameWindowRef, msg::Command, 1, 0}, true, false},
        {"a click in a window", {5, msg::LButtonDown, 0, 0}, true, false},
        {"a mouse move", {5, msg::MouseMove, 0, 0}, true, false},
        {"a user message", {5, msg::User + 3, 0, 0}, true, false},
        {"a click on the menu bar", ncClick(msg::HitMenu), true, false},
        {"a click on the system menu", ncClick(msg::HitSysMenu), true, false},
        {"a click on the close box", ncClick(msg::HitClose), true, false},
        {"a double click on the caption",
         {5, msg::NcLButtonDblClk, 0, msg::HitCaption},
         true,
         false},
        {"a click on the caption", ncClick(msg::HitCaption), false, false},
        {"a click on the minimise box", ncClick(msg::HitMinButton), false, false},
        {"a click on the maximise box", ncClick(msg::HitMaxButton), false, false},
        {"painting", {5, msg::Paint, 0, 0}, false, false},
        {"a timer", {5, msg::Timer, 1, 0}, false, false},
        {"data exchange", {5, msg::DdeFirst + 2, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearError();
        ui_.clearDispatched();
        ui_.queueMessage(c.message);
        EXPECT_EQ(pumpMessages(), c.breaks ? err::UserBreak : 0);
        EXPECT_EQ(ui_.waitingMessages(), 0);
        EXPECT_EQ(ui_.dispatched().size(), c.swallowed ? 0u : 1u);

        // The same message meets the filter of a window procedure while a
        // masker holds the busy count up.
        clearError();
        MessageMasker masker;
        EXPECT_EQ(filterBusyMessage(c.message.code, c.message.first, c.message.second),
                  c.swallowed ? 1 : 0);
        EXPECT_EQ(pendingErrorCode(), c.breaks ? err::UserBreak : 0);
    }
    clearError();
}

TEST_F(ShellTest, IdleFilterPassesEverything) {
    ASSERT_EQ(busyCount(), 0);
    EXPECT_EQ(filterBusyMessage(msg::KeyDown, msg::KeyEscape, 0), 0);
    EXPECT_EQ(filterBusyMessage(msg::Command, 1, 0), 0);
    EXPECT_FALSE(errorPending());
}

TEST_F(ShellTest, BreakKeyKeepsAnErrorAlreadyPending) {
    MessageMasker masker;
    raiseError(err::DivisionByZero);
    EXPECT_EQ(filterBusyMessage(msg::KeyDown, msg::KeyF1, 0), 1);
    EXPECT_EQ(pendingErrorCode(), err::DivisionByZero);
}

TEST_F(ShellTest, PumpWithAnErrorPendingTakesNoMessage) {
    raiseError(err::UserBreak);
    ui_.queueMessage(key(msg::KeyDown, 'A'));
    EXPECT_EQ(pumpMessages(), err::UserBreak);
    EXPECT_EQ(pumpMessages(), err::UserBreak);
    EXPECT_EQ(ui_.waitingMessages(), 1);
    EXPECT_EQ(busyCount(), 0);
}

TEST_F(ShellTest, PumpTakesThePriorityWindowThenTheFrameThenTheRest) {
    ui_.queueMessage(Message{9, msg::Paint, 1, 0});
    ui_.queueMessage(Message{ui::FrameWindowRef, msg::Paint, 2, 0});
    ui_.queueMessage(Message{5, msg::Paint, 3, 0});
    ui_.queueMessage(Message{9, msg::Paint, 4, 0});
    setPriorityWindow(5);
    EXPECT_EQ(pumpMessages(), 0);
    std::vector<std::uintptr_t> order;
    for (const Message& m : ui_.dispatched())
        order.push_back(m.first);
    EXPECT_EQ(order, (std::vector<std::uintptr_t>{3, 2, 1, 4}));
}

TEST_F(ShellTest, BusyCountFollowsPumpsAndMaskers) {
    EXPECT_EQ(busyCount(), 0);
    {
        MessageMasker outer;
        MessageMasker inner;
        EXPECT_EQ(busyCount(), 2);
        EXPECT_EQ(pumpMessages(), 0);
        EXPECT_EQ(busyCount(), 2);
    }
    EXPECT_EQ(busyCount(), 0);
    // The pump leaves the cursor as the busy cursor's count says.
    BusyCursor::push();
    ui_.setCursor(CursorShape::Arrow);
    pumpMessages();
    EXPECT_EQ(ui_.cursor(), CursorShape::Wait);
}

TEST_F(ShellTest, TestHookAndInterruptSignalBreakAtTheNextPump) {
    ui_.raiseUserBreak();
    EXPECT_EQ(pumpMessages(), err::UserBreak);
    clearError();
    EXPECT_EQ(pumpMessages(), 0) << "a break is taken once";

    platform::installBreakSignalHandler();
    std::raise(SIGINT);
    EXPECT_FALSE(errorPending()) << "the handler only sets a flag";
    EXPECT_EQ(pumpMessages(), err::UserBreak);
    clearError();
    EXPECT_EQ(pumpMessages(), 0);
    platform::removeBreakSignalHandler();
}

TEST_F(ShellTest, LongLoopStopsAtTheBreak) {
    // A computation that pumps between steps stops at the step after the
    // break key arrives.
    int steps = 0;
    for (int i = 0; i < 1000; ++i) {
        if (i == 10) ui_.queueMessage(key(msg::KeyDown, msg::KeyEscape));
        if (pumpMessages() != 0) break;
        ++steps;
    }
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(pendingErrorCode(), err::UserBreak);
}

// ---- Workfile switch guard ------------------------------------------------

TEST_F(ShellTest, WorkfileFocusPreserversNest) {
    const int before = workfileSwitchHold;
    {
        WorkfileFocusPreserver a;
        {
            WorkfileFocusPreserver b;
            EXPECT_EQ(workfileSwitchHold, before + 2);
        }
        EXPECT_EQ(workfileSwitchHold, before + 1);
    }
    EXPECT_EQ(workfileSwitchHold, before);
}

// ---- Stopwatch ------------------------------------------------------------

namespace {
std::int64_t testClock = 0;
std::int64_t readTestClock() {
    return testClock;
}
} // namespace

TEST_F(ShellTest, TocShowsTheSecondsSinceTic) {
    setEngineClockHook(readTestClock);
    testClock = 1000000;
    resetStopwatch();

    ticStart();
    EXPECT_DOUBLE_EQ(tocElapsed(), 0.0);
    EXPECT_EQ(ui_.statusLine(), "Elapsed time in seconds = 0");

    testClock += 3;
    EXPECT_DOUBLE_EQ(tocElapsed(), 3.0);
    EXPECT_EQ(ui_.statusLine(), "Elapsed time in seconds = 3");

    ticStart();
    testClock += 2;
    EXPECT_DOUBLE_EQ(tocElapsed(), 2.0);
}

TEST_F(ShellTest, TocWithoutTicCountsFromTheClockOrigin) {
    setEngineClockHook(readTestClock);
    testClock = 5000;
    resetStopwatch();
    stopwatchCount(); // the first reading is the origin
    testClock += 4;
    out_.str("");
    EXPECT_DOUBLE_EQ(tocElapsed(), 4.0);
    EXPECT_EQ(output(), "No Start Time\nElapsed time in seconds = 4\n");
    EXPECT_FALSE(errorPending());
}

TEST_F(ShellTest, TicAtTheOriginStillCountsAsAStart) {
    setEngineClockHook(readTestClock);
    testClock = 7000;
    resetStopwatch();
    EXPECT_EQ(ticStart(), 0);
    out_.str("");
    tocElapsed();
    EXPECT_EQ(output(), "Elapsed time in seconds = 0\n");
}

// The engine's own clocks while it lives: no fixed time and no test clock.
class RealClock {
  public:
    RealClock() {
        if (const char* fixed = std::getenv("QUARIX_FIXED_TIME")) saved_ = fixed;
        unsetenv("QUARIX_FIXED_TIME");
        resetFixedClock();
        setEngineClockHook(nullptr);
    }
    ~RealClock() {
        if (!saved_.empty()) setenv("QUARIX_FIXED_TIME", saved_.c_str(), 1);
        resetFixedClock();
    }
    RealClock(const RealClock&) = delete;
    RealClock& operator=(const RealClock&) = delete;

  private:
    std::string saved_;
};

TEST_F(ShellTest, TocCountsMillisecondsOfAMonotonicClock) {
    RealClock real;
    resetStopwatch();
    ticStart();
    // A few milliseconds of busy work, timed by a monotonic clock too.
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(3)) {
    }
    const double elapsed = tocElapsed();
    EXPECT_GE(elapsed, 0.003);
    EXPECT_LT(elapsed, 1.0) << "a fraction of a second, not whole seconds";
    // Whole milliseconds: (count now - start) x 0.001.
    EXPECT_NEAR(elapsed * 1000, std::round(elapsed * 1000), 1e-6);
    const double later = tocElapsed();
    EXPECT_GE(later, elapsed);
}

// ---- Three-dimensional frames ---------------------------------------------

namespace {

// Records each drawing call as a line of text.
class RecordingContext : public ui::DrawContext {
  public:
    void selectPen(ui::SystemColour colour, int width) override {
        add("pen " + std::string(colour == ui::SystemColour::Window ? "window" : "text") + " " +
            std::to_string(width));
    }
    void selectBrush(ui::StockBrush brush) override { add("brush " + name(brush)); }
    void moveTo(int x, int y) override { add("move " + point(x, y)); }
    void lineTo(int x, int y) override { add("line " + point(x, y)); }
    void rectangle(const ui::Rect& r) override { add("rect " + rect(r)); }
    void frameRect(const ui::Rect& r, ui::StockBrush brush) override {
        add("frame " + rect(r) + " " + name(brush));
    }
    std::string calls;

  private:
    void add(const std::string& call) { calls += call + "\n"; }
    static std::string point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    static std::string rect(const ui::Rect& r) {
        return point(r.left, r.top) + "-" + point(r.right, r.bottom);
    }
    static std::string name(ui::StockBrush b) {
        switch (b) {
        case ui::StockBrush::Gray:
            return "gray";
        case ui::StockBrush::LightGray:
            return "lightgray";
        case ui::StockBrush::White:
            return "white";
        case ui::StockBrush::Hollow:
            return "hollow";
        }
        return "?";
    }
};

} // namespace

TEST(ThreeDimensionalFrames, BevelAndSunkenFrameCoordinates) {
    RecordingContext bevel;
    drawBevelRect(bevel, 10, 20, 110, 70);
    EXPECT_EQ(bevel.calls, "pen window 1\n"
                           "move 10,70\n"
                           "line 10,20\n"
                           "line 109,20\n"
                           "pen text 1\n"
                           "brush hollow\n"
                           "rect 9,19-110,70\n");
    RecordingContext sunken;
    drawSunkenFrame(sunken, 10, 20, 110, 70);
    EXPECT_EQ(sunken.calls, "frame 12,22-110,70 gray\n"
                            "frame 11,21-109,69 lightgray\n"
                            "frame 10,20-108,68 white\n");
}
