// citibase_dialog_test.cpp - the "CITIBASE" dialog of CFETCH, CLABEL and CCOPY on real widgets.
//
// CLABEL typed without names opens the dialog on "Import to workfile" with
// an empty names field; the names typed there are imported from a one-group
// databank written here into the program's folder (the directory file, then
// the 15-byte key, the 84-byte index record and the MBF values). A
// screenshot is kept in the build folder (citibase_dialog.png).
#include "tests/qt/desktop_fixture.h"

#include "core/pending_error.h"
#include "workfile/earlier_workfiles.h"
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

std::string le16(int v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

std::string le32(std::uint32_t v) {
    return le16(static_cast<int>(v & 0xFFFF)) + le16(static_cast<int>(v >> 16));
}

class CitibaseDialogTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        folder_ = fs::temp_directory_path() / ("citibase_dialog_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        savedFolder_ = programFolder;
        programFolder = folder_.string();
        const std::string stem = (folder_ / "BASIC").string();
        std::ofstream(folder_ / "TVXBSE.DIR", std::ios::binary) << stem << "\r\nZZZ\r\n";
        // CPI, annual (code 5) from 1959 to 1960, its values from word 1.
        std::ofstream(stem + "1.KEY", std::ios::binary) << "CPI     1234567";
        std::string index;
        index += static_cast<char>(5);
        index += '\0';
        index += le16(5900) + le16(6000) + "  " + le32(encodeMbf(1.0));
        const std::string description = "Consumer prices";
        index += description + std::string(72 - description.size(), ' ');
        std::ofstream(stem + "1.IND", std::ios::binary) << index;
        std::ofstream(stem + "1.DT", std::ios::binary) << le32(encodeMbf(1.5)) + le32(encodeMbf(2.5));
    }
    void TearDown() override {
        programFolder = savedFolder_;
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        DesktopTest::TearDown();
    }
    fs::path folder_;
    std::string savedFolder_;
};

TEST_F(CitibaseDialogTest, ClabelWithoutNamesImportsWhatTheDialogNames) {
    typeLine("create a 1959 1961");
    QuestionAnswerer answerer;
    bool importChecked = false;
    bool describeChecked = true;
    bool copyChecked = true;
    QString shownNames = "?";
    answerer.answerForm(
        [&](QDialog& d) {
            auto* import = control<QRadioButton>(d, 865);
            auto* describe = control<QRadioButton>(d, 867);
            auto* copy = control<QRadioButton>(d, 866);
            auto* names = control<QLineEdit>(d, 868);
            ASSERT_NE(import, nullptr);
            ASSERT_NE(describe, nullptr);
            ASSERT_NE(copy, nullptr);
            ASSERT_NE(names, nullptr);
            importChecked = import->isChecked();
            describeChecked = describe->isChecked();
            copyChecked = copy->isChecked();
            shownNames = names->text();
            names->setText("cpi");
            d.adjustSize();
            QApplication::processEvents();
            EXPECT_TRUE(d.grab().toImage().save(QUARIX_SCREENSHOT_DIR "/citibase_dialog.png"));
        },
        ui::IdOk);
    typeLine("clabel");
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(answerer.formsSeen(), QStringList({"CITIBASE: DRI Basic Economics Database"}));
    EXPECT_TRUE(importChecked);
    EXPECT_FALSE(describeChecked);
    EXPECT_FALSE(copyChecked);
    EXPECT_EQ(shownNames, QString());
    workfile* wf = currentWorkfile();
    auto* s = wf != nullptr ? dynamic_cast<series*>(wf->findObject("CPI", TypeSeries, false)) : nullptr;
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->length(), 3);
    EXPECT_EQ(s->values()[0], 1.5);
    EXPECT_EQ(s->values()[1], 2.5);
}

} // namespace
} // namespace desktoptest
