// group_report_dialog_test.cpp - the group report's "Table Options" and "Series Table Row
// Description" forms: what they show of the settings and what OK writes back.
//
// A screenshot of each form is kept in the build folder
// (group_report_table_options.png, group_report_row_options.png).
#include "tests/qt/desktop_fixture.h"

#include "core/pending_error.h"
#include "table/group_report.h"
#include "workfile/member_list.h"
#include "workfile/report_spec.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace desktoptest {
namespace {

class GroupReportDialogTest : public DesktopTest {
  protected:
    var_list* makeGroup() {
        typeLine("create rptdlg q 1990:1 1992:4");
        typeLine("series x = @trend");
        typeLine("series y = 2 * @trend");
        typeLine("group g x y");
        return dynamic_cast<var_list*>(currentWorkfile()->findObject("G", 0, false));
    }
    static void choose(QDialog& d, int id, int index) {
        auto* combo = control<QComboBox>(d, id);
        ASSERT_NE(combo, nullptr) << id;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static void setText(QDialog& d, int id, const char* text) {
        QLineEdit* edit = control<QLineEdit>(d, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    static void shoot(QDialog& d, const char* name) {
        d.adjustSize();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") + name));
    }
};

TEST_F(GroupReportDialogTest, TableOptionsSetBlocksRowsAndFormats) {
    var_list* g = makeGroup();
    ASSERT_NE(g, nullptr);
    auto report = std::make_unique<GroupReport>(g, currentWorkfile(), 0);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(report->blockCount, 3);
    QuestionAnswerer answerer;
    int transforms = 0, kinds = 0;
    QString years;
    answerer.answerForm(
        [&](QDialog& d) {
            transforms = control<QComboBox>(d, 1632)->count();
            kinds = control<QComboBox>(d, 1631)->count();
            years = control<QLineEdit>(d, 1660)->text();
            setText(d, 1660, "2");
            choose(d, 1632, 5); // 1 Year % Change
            control<QRadioButton>(d, 1609)->click();
            setText(d, 1613, "20"); // out of 0..12: automatic
            control<QRadioButton>(d, 1640)->click();
            setText(d, 1644, "8");
            setText(d, 1662, "missing value");
            shoot(d, "group_report_table_options.png");
        },
        ui::IdOk);
    EXPECT_TRUE(runGroupReportTableDialog(*report));
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(transforms, 7); // the six transformations and "No second row"
    EXPECT_EQ(kinds, 5);
    EXPECT_EQ(years, "1");
    const GrpReportSpec& spec = *g->getReportSpec();
    EXPECT_EQ(spec.yearsPerRow, 2);
    EXPECT_EQ(spec.rowFormat[1], reportformat::averageThenTransform | reportformat::yearPercentChange);
    EXPECT_EQ(spec.rowDigits[0], ReportDigitsAuto);
    EXPECT_EQ(spec.rowDigits[1], -8);
    EXPECT_EQ(std::string(spec.naLabel.text()), "missing va");
    EXPECT_EQ(report->blockCount, 2);
    EXPECT_EQ(report->entryDigits[2], -8); // the second row of X

    // Cancel changes nothing.
    answerer.answerForm([&](QDialog& d) { setText(d, 1660, "5"); }, ui::IdCancel);
    EXPECT_FALSE(runGroupReportTableDialog(*report));
    EXPECT_EQ(spec.yearsPerRow, 2);
}

TEST_F(GroupReportDialogTest, RowOptionsEditOneMemberAndMoveToAnother) {
    var_list* g = makeGroup();
    ASSERT_NE(g, nullptr);
    auto report = std::make_unique<GroupReport>(g, currentWorkfile(), 0);
    ASSERT_FALSE(errorPending());
    QuestionAnswerer answerer;
    int members = 0, transforms = 0, firstMember = -1, secondMember = -1;
    answerer.answerForm(
        [&](QDialog& d) {
            members = control<QComboBox>(d, 1665)->count();
            transforms = control<QComboBox>(d, 1602)->count();
            firstMember = control<QComboBox>(d, 1665)->currentIndex();
            control<QCheckBox>(d, 1669)->click();
            choose(d, 1602, 2); // 1 Period Difference
            shoot(d, "group_report_row_options.png");
            choose(d, 1665, 1); // on to Y: the form closes with the edits kept
        },
        ui::IdCancel);
    answerer.answerForm([&](QDialog& d) { secondMember = control<QComboBox>(d, 1665)->currentIndex(); },
                        ui::IdCancel);
    EXPECT_TRUE(runGroupReportEntryDialog(*report, 1));
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(members, 2);
    EXPECT_EQ(transforms, 7); // "Table default" and the six transformations
    EXPECT_EQ(firstMember, 0);
    EXPECT_EQ(secondMember, 1);
    const ReportEntrySpec* x = g->storedEntryReportSpec(0);
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(x->heading.has_value());
    EXPECT_EQ(x->rowFormat[0] & reportformat::transformMask, reportformat::difference);
    EXPECT_EQ(x->rowDigits[0], ReportDigitsDefault);
    // The heading row stands after the year row, above X's row.
    EXPECT_EQ(report->entryFormat[1], reportformat::headingRow);
    EXPECT_EQ(report->entryMember[1], 0);
}

} // namespace
} // namespace desktoptest
