// frame_state_test.cpp - the frame's status fields and the question round on closing it.
#include "shell/frame_state.h"

#include "core/file_names.h"
#include "window_fixture.h"

namespace windowtest {
namespace {

class FrameStateTest : public WindowTest {};

TEST_F(FrameStateTest, FieldsNameTheWorkfileTheDatabaseAndThePath) {
    FrameStatusFields fields = frameStatusFields();
    EXPECT_EQ(fields.workfile, "WF = none");
    EXPECT_EQ(fields.database, "DB = none");
    EXPECT_EQ(fields.third, std::string("Path = ") + currentDataFolder().text());

    openWorkfile("MACRO");
    commandInterpreter.setProgramRunning(true);
    fields = frameStatusFields();
    commandInterpreter.setProgramRunning(false);
    EXPECT_EQ(fields.workfile, "WF = macro");
    EXPECT_EQ(fields.third, "F1 key breaks out of program.");

    setFrameDataTransfer(true);
    EXPECT_EQ(frameStatusFields().third, "F1 key cancels data transfer");
    setFrameDataTransfer(false);
}

TEST_F(FrameStateTest, ClosingAsksEachModifiedWorkfileOnceLastOpenedFirst) {
    workfile* first = openWorkfile("FIRST");
    workfile* second = openWorkfile("SECOND");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->modifiedFlag = 1;
    second->modifiedFlag = 1;

    // Cancel on the first question: nothing closes and nothing more is asked.
    ui_.queueAnswer(ui::IdCancel);
    printed();
    EXPECT_FALSE(frameCanClose());
    std::string asked = printed();
    EXPECT_NE(asked.find("SECOND"), std::string::npos) << asked;
    EXPECT_EQ(asked.find("FIRST"), std::string::npos) << asked;
    EXPECT_EQ(WorkfileList::count(), 2);
    EXPECT_FALSE(errorPending());

    // No to both: each is asked once and both close.
    ui_.queueAnswer(ui::IdNo);
    ui_.queueAnswer(ui::IdNo);
    EXPECT_TRUE(frameCanClose());
    asked = printed();
    EXPECT_NE(asked.find("SECOND"), std::string::npos) << asked;
    EXPECT_NE(asked.find("FIRST"), std::string::npos) << asked;
    EXPECT_EQ(WorkfileList::count(), 0);
}

TEST_F(FrameStateTest, AnUnmodifiedWorkfileClosesWithoutAQuestion) {
    workfile* wf = openWorkfile("QUIET");
    ASSERT_NE(wf, nullptr);
    wf->modifiedFlag = 0;
    printed();
    EXPECT_TRUE(canCloseClient());
    EXPECT_EQ(printed().find("Save?"), std::string::npos);
    EXPECT_EQ(WorkfileList::count(), 0);
    EXPECT_NE(openCommandWindow(), nullptr);
}

} // namespace
} // namespace windowtest
