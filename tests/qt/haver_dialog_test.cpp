// haver_dialog_test.cpp - the "HAVER" dialog of HFETCH and HLABEL on real widgets.
//
// HFETCH typed without names opens the dialog: "Import to workfile" is
// checked, the database field shows the database of the command; the
// names typed there are fetched through the stand-in library
// (tests/haver_stub). A screenshot is kept in the build folder
// (haver_dialog.png).
#include "tests/qt/desktop_fixture.h"

#include "core/registry_access.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace desktoptest {
namespace {

namespace fs = std::filesystem;

class HaverDialogTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(writeRegistrySetting("HaverPath", QUARIX_FAKE_HAVER_FOLDER));
        folder_ = fs::temp_directory_path() / ("haver_dialog_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        std::ofstream(folder_ / "usecon") << "GDP|30|981|982|2|||Output||1.5 2.5\n";
    }
    void TearDown() override {
        writeRegistrySetting("HaverPath", "");
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        DesktopTest::TearDown();
    }
    fs::path folder_;
};

TEST_F(HaverDialogTest, HfetchWithoutNamesFetchesWhatTheDialogNames) {
    typeLine("create q 1998q1 1998q2");
    const QString database = QString::fromStdString((folder_ / "usecon").string());
    QuestionAnswerer answerer;
    bool importChecked = false;
    bool describeChecked = true;
    QString shownDatabase;
    answerer.answerForm(
        [&](QDialog& d) {
            auto* import = control<QRadioButton>(d, 975);
            auto* describe = control<QRadioButton>(d, 976);
            auto* base = control<QLineEdit>(d, 977);
            auto* names = control<QLineEdit>(d, 978);
            ASSERT_NE(import, nullptr);
            ASSERT_NE(describe, nullptr);
            ASSERT_NE(base, nullptr);
            ASSERT_NE(names, nullptr);
            importChecked = import->isChecked();
            describeChecked = describe->isChecked();
            shownDatabase = base->text();
            names->setText("gdp");
            d.adjustSize();
            QApplication::processEvents();
            EXPECT_TRUE(d.grab().toImage().save(QUARIX_SCREENSHOT_DIR "/haver_dialog.png"));
        },
        ui::IdOk);
    typeLine("hfetch(" + database + ")");
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(answerer.formsSeen(), QStringList({"HAVER: Haver Database"}));
    EXPECT_TRUE(importChecked);
    EXPECT_FALSE(describeChecked);
    EXPECT_EQ(shownDatabase, database.toLower());
    workfile* wf = currentWorkfile();
    auto* s = wf != nullptr ? dynamic_cast<series*>(wf->findObject("GDP", TypeSeries, false)) : nullptr;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::vector<double>(s->values(), s->values() + s->length()), (std::vector<double>{1.5, 2.5}));
}

} // namespace
} // namespace desktoptest
