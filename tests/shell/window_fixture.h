// window_fixture.h - a headless window layer, workfiles and small objects for the window tests.
//
// The engine is started once per test binary (series services, window
// hooks, the command window). Each case gets its own headless layer whose
// printed output it can read and whose answers it queues, and its own
// settings object; at the end every window and workfile is closed.
// TestObject is a named-object class of any type code whose views are
// TestView text views; the fixture renders those through the output-text
// hook, so a shown view prints "text of NAME".
#pragma once

#include "command/command_interpreter.h"
#include "core/dates.h"
#include "core/engine_services.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "core/views.h"
#include "shell/base_window.h"
#include "shell/object_window.h"
#include "command/startup.h"
#include "shell/window_list.h"
#include "workfile/workfile_list.h"
#include "shell/workfile_window.h"
#include "ui/headless_ui.h"
#include "workfile/workfile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace windowtest {

class TestView : public viewObject {
  public:
    explicit TestView(std::string text) : text_(std::move(text)) { allocData(0); }
    int typeCode() const override { return TypeText; }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

class TestObject : public nobject {
  public:
    explicit TestObject(int type = TypeGroup) : type_(type) { allocData(0); }
    int typeCode() const override { return type_; }
    nobject* makeView(int n, int) override {
        ++viewsMade;
        if (n > 0 && failViewsAbove0) return nullptr;
        if (noView) return nullptr;
        return new TestView(std::string("text of ") + (isNamed() ? nameText() : "untitled"));
    }
    int isUnnamedDependent() const override { return dependent ? 1 : 0; }

    int viewsMade = 0;
    bool failViewsAbove0 = false;
    bool noView = false;
    bool dependent = false;

  private:
    int type_;
};

inline bool renderTestView(viewObject& view, vstring& text) {
    auto* shown = dynamic_cast<TestView*>(&view);
    if (shown == nullptr) return false;
    text = vstring(shown->text().c_str());
    return true;
}

class WindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }

    void SetUp() override {
        clearError();
        ui::install(&ui_);
        savedIni_ = quarixIni;
        quarixIni = &ini_;
        commandInterpreter.setProgramRunning(false);
        tableServices().viewOutputText = renderTestView;
        openCommandWindow();
    }

    void TearDown() override {
        clearError();
        commandInterpreter.setProgramRunning(false);
        WorkfileList::closeAll();
        tableServices().viewOutputText = nullptr;
        quarixIni = savedIni_;
        ui::install(nullptr);
        clearError();
    }

    // A new workfile over 1990 to 1993 (annual), listed and current, with
    // no window yet.
    workfile* makeWorkfile(const char* name = "") {
        workfile* wf = makeNewWorkfile(FreqAnnual, "1990", "1993", name);
        EXPECT_NE(wf, nullptr) << pendingErrorCode();
        if (wf != nullptr) setCurrentWorkfile(wf);
        return wf;
    }
    // A workfile shown in its window, as CREATE makes it.
    workfile* openWorkfile(const char* name = "") {
        workfile* wf = makeWorkfile(name);
        if (wf == nullptr) return nullptr;
        TBaseWindow* window = showObject(*wf, nullptr, 1);
        EXPECT_NE(window, nullptr) << pendingErrorCode();
        if (window == nullptr) return wf;
        WorkfileList::add(wf, window);
        setCurrentWorkfileWindow(window);
        return wf;
    }
    // An object of the type in the current workfile under the name (none:
    // unnamed, owned by the caller until a window holds it).
    TestObject* makeObject(const char* name, int type = TypeGroup) {
        auto* object = new TestObject(type);
        if (name != nullptr && *name != '\0') {
            EXPECT_EQ(object->rename(vstring(name), 1, 1), 1);
        }
        return object;
    }
    TBaseWindow* show(nobject& object) { return showObject(object, nullptr, 1); }

    std::string printed() {
        std::string text = out_.str();
        out_.str("");
        return text;
    }
    // Object windows open now (the command window and workfile windows aside).
    static int objectWindows() {
        TWindowList list;
        list.collect(nullptr, WindowKindObject);
        return list.count();
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
    TQuarixIni ini_;
    TQuarixIni* savedIni_ = nullptr;
};

} // namespace windowtest
