// system_window_test.cpp - a system shown in its window: the text pane edits the system itself,
// typed text goes back into it, and APPEND while the window is open goes through the editor.
#include "window_fixture.h"

#include "core/views.h"
#include "models/system.h"
#include "shell/object_window.h"
#include "shell/text_window.h"

#include <string>

namespace {

using windowtest::WindowTest;

class SystemWindowTest : public WindowTest {
  protected:
    void TearDown() override {
        closeAllWindows();
        WindowTest::TearDown();
    }
};

TEST_F(SystemWindowTest, TheTextPaneEditsTheSystem) {
    ASSERT_NE(makeWorkfile(), nullptr);
    auto* s = new System(1, nullptr);
    ASSERT_EQ(s->rename(vstring("S1"), 1, 1), 1);
    s->setText("Y = C(1)*X\r\n", 12);
    TBaseWindow* window = showObject(*s, nullptr, 1);
    ASSERT_NE(window, nullptr) << pendingErrorCode();
    auto* pane = dynamic_cast<TTextSubWindow*>(window->pane());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->text(), static_cast<EditedText*>(s));
    EXPECT_EQ(ui_.editorText(window->windowId()), "Y = C(1)*X\r\n");

    // Typed text is the system's text once read (a text taken back from an
    // editor ends in one empty line).
    ui_.typeIntoEditor(window->windowId(), "Y = C(1)*X + C(2)\r\n");
    s->commitEdits();
    EXPECT_EQ(std::string(s->text(), s->textLength()), "Y = C(1)*X + C(2)\r\n\r\n");

    // APPEND with the window open writes through the editor.
    int code = viewCode(*s, vstring("APPEND"));
    EXPECT_EQ(s->runProc(code, nullptr, vstring("Z = C(3)")), 1);
    EXPECT_EQ(ui_.editorText(window->windowId()), "Y = C(1)*X + C(2)\r\nZ = C(3)\r\n");
    EXPECT_EQ(std::string(s->text(), s->textLength()), "Y = C(1)*X + C(2)\r\nZ = C(3)\r\n\r\n");
}

} // namespace
