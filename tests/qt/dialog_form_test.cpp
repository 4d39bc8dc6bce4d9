// dialog_form_test.cpp - the dialogs that edit a record, as Qt forms built from their templates.
//
// Each case opens a dialog the way a user does (a command typed without its
// arguments, or the engine's own entry when no command asks for it), fills
// the form's controls, presses OK and checks what the engine did with the
// record; Cancel leaves the workfile and the record as they were.
#include "tests/qt/desktop_fixture.h"

#include "app/dialog_records.h"
#include "command/menu_commands.h"
#include "command/series_commands.h"
#include "command/workfile_commands.h"
#include "command/workfile_extract.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "estimation/binary_dialogs.h"
#include "foreign/file_info.h"
#include "foreign/transfer_dialogs.h"
#include "numeric/matrix.h"
#include "table/table.h"
#include "platform/database.h"
#include "ui/qt/dialog_form.h"
#include "workfile/conversion_dialog.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace desktoptest {
namespace {

class DialogFormTest : public DesktopTest {
  protected:
    static void setText(QDialog& dialog, int id, const QString& text) {
        if (auto* edit = control<QLineEdit>(dialog, id)) {
            edit->clear();
            QTest::keyClicks(edit, text);
        } else if (auto* memo = control<QPlainTextEdit>(dialog, id)) {
            memo->clear();
            QTest::keyClicks(memo, text);
        } else {
            ADD_FAILURE() << "no edit " << id;
        }
    }
    static QString textOf(QDialog& dialog, int id) {
        if (auto* edit = control<QLineEdit>(dialog, id)) return edit->text();
        if (auto* memo = control<QPlainTextEdit>(dialog, id)) return memo->toPlainText();
        if (auto* label = control<QLabel>(dialog, id)) return label->text();
        ADD_FAILURE() << "no text control " << id;
        return {};
    }
    static bool checked(QDialog& dialog, int id) {
        auto* button = control<QAbstractButton>(dialog, id);
        EXPECT_NE(button, nullptr) << id;
        return button != nullptr && button->isChecked();
    }
    static void click(QDialog& dialog, int id) {
        auto* button = control<QAbstractButton>(dialog, id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    static series* seriesNamed(const char* name) {
        return dynamic_cast<series*>(currentWorkfile()->findObject(name, 0, false));
    }
    static std::string sampleText() {
        return sample::formatText(*currentWorkfile()->currentSample(), 0, nullptr).text();
    }
};

TEST_F(DialogFormTest, EveryBoundResourceHasATemplateWithItsControls) {
    for (const char* resource :
         {"Genr", "Sample", "SampleOb", "Range", "Expand", "NewMatrix", "Sort", "WfExtract",
          "DateFormat", "FreqConversion", "AsciiImport", "AsciiImportPanel", "AsciiImportMatrix",
          "Import_Export", "PoolFileIO", "MatrixFileIO", "FetchName"}) {
        EXPECT_TRUE(hasRecordForm(resource)) << resource;
        const ui::qt::DialogTemplate* form = ui::qt::findDialogTemplate(resource);
        ASSERT_NE(form, nullptr) << resource;
        EXPECT_FALSE(form->controls.empty()) << resource;
    }
    EXPECT_NE(ui::qt::findDialogTemplate("genr"), nullptr); // any case
    EXPECT_FALSE(hasRecordForm("NoSuchDialog"));
}

TEST_F(DialogFormTest, GenerateSeriesMakesTheSeriesOnOkAndNothingOnCancel) {
    typeLine("create u 5");
    QuestionAnswerer answerer;
    QString shownSample;
    answerer.answerForm(
        [&](QDialog& d) {
            shownSample = textOf(d, 779);
            setText(d, 778, "y = 2 * @trend");
            setText(d, 779, "2 4");
        },
        ui::IdOk);
    typeLine("genr");
    EXPECT_EQ(answerer.formsSeen(), QStringList{"Genr: Generate Series by Equation"});
    EXPECT_EQ(shownSample, "1 5");
    series* y = seriesNamed("Y");
    ASSERT_NE(y, nullptr);
    EXPECT_TRUE(std::isnan(y->values()[0]));
    EXPECT_EQ(y->values()[1], 2.0);
    EXPECT_EQ(y->values()[3], 6.0);
    EXPECT_TRUE(std::isnan(y->values()[4]));

    answerer.answerForm([&](QDialog& d) { setText(d, 778, "z = 1"); }, ui::IdCancel);
    typeLine("genr");
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(seriesNamed("Z"), nullptr);
}

TEST_F(DialogFormTest, SampleFormSetsTheSampleAndCancelKeepsIt) {
    typeLine("create u 10");
    QuestionAnswerer answerer;
    QString shownRange;
    answerer.answerForm(
        [&](QDialog& d) {
            shownRange = textOf(d, 400);
            setText(d, 400, "2 6");
            setText(d, 401, "@trend > 2");
        },
        ui::IdOk);
    typeLine("smpl");
    EXPECT_EQ(shownRange, "1 10");
    EXPECT_EQ(sampleText(), "2 6 IF @TREND > 2");

    answerer.answerForm([&](QDialog& d) { setText(d, 400, "1 3"); }, ui::IdCancel);
    typeLine("smpl");
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(sampleText(), "2 6 IF @TREND > 2");
}

TEST_F(DialogFormTest, RangeFormRelabelsForUndatedAndCreatesTheWorkfile) {
    QuestionAnswerer answerer;
    QString labelBefore, labelAfter, startAfter;
    bool annualFirst = false;
    answerer.answerForm(
        [&](QDialog& d) {
            annualFirst = checked(d, 301);
            labelBefore = textOf(d, 311);
            click(d, 307); // undated: the engine's dialog relabels the fields
            labelAfter = textOf(d, 311);
            startAfter = textOf(d, 309);
            setText(d, 310, "8");
        },
        ui::IdOk);
    typeLine("create");
    EXPECT_EQ(answerer.formsSeen(), QStringList{"Range: Workfile Range"});
    EXPECT_TRUE(annualFirst);
    EXPECT_EQ(labelBefore, "&Start observation"); // the template's, as CREATE clears the record
    EXPECT_EQ(labelAfter, "&Start observation");
    EXPECT_EQ(startAfter, "1");
    ASSERT_NE(currentWorkfile(), nullptr);
    EXPECT_EQ(currentWorkfile()->observationCount(), 8);

    // Cancel: no second workfile, and the record is as it was.
    const int workfiles = WorkfileList::count();
    std::string endBefore;
    answerer.answerForm(
        [&](QDialog& d) {
            endBefore = rangeDialogRecord.endText.text();
            setText(d, 310, "99");
            click(d, 302);
        },
        ui::IdCancel);
    typeLine("create");
    EXPECT_EQ(WorkfileList::count(), workfiles);
    EXPECT_EQ(rangeDialogRecord.endText.text(), endBefore);
    EXPECT_EQ(rangeDialogRecord.checkedFrequency(-1), 0);
}

TEST_F(DialogFormTest, NewMatrixFormGivesTheSizes) {
    typeLine("create u 5");
    QuestionAnswerer answerer;
    bool matrixChecked = false;
    answerer.answerForm(
        [&](QDialog& d) {
            matrixChecked = checked(d, 770);
            setText(d, 774, "3");
            setText(d, 775, "2");
        },
        ui::IdOk);
    typeLine("new matrix m");
    EXPECT_TRUE(matrixChecked);
    auto* m = dynamic_cast<BaseMatrix*>(currentWorkfile()->findObject("M", 0, false));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->cellCount(), 6);
}

// NEW without a type asks in the New Object form: the offered types, the
// name, and a type chosen before Cancel is the one offered next time.
TEST_F(DialogFormTest, NewObjectFormMakesTheChosenTypeUnderTheName) {
    typeLine("create u 5");
    QuestionAnswerer answerer;
    QStringList types;
    QString proposedName;
    answerer.answerForm(
        [&](QDialog& d) {
            auto* list = control<QComboBox>(d, 332);
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->count(); ++i) types << list->itemText(i);
            proposedName = textOf(d, 333);
            list->setCurrentIndex(list->findText("Series"));
            setText(d, 333, "nx");
        },
        ui::IdOk);
    typeLine("new");
    EXPECT_EQ(answerer.formsSeen(), QStringList{"NewOb: New Object"});
    EXPECT_EQ(types, QStringList({"Equation", "Graph", "Group", "LogL", "Matrix-Vector-Coef",
                                  "Model", "Pool", "Sample", "Series", "Sspace", "System",
                                  "Table", "Text", "VAR"}));
    EXPECT_EQ(proposedName, "Untitled");
    EXPECT_NE(seriesNamed("NX"), nullptr) << statusMessage().toStdString();

    // The series is offered again; a table chosen and cancelled makes
    // nothing, and the table is offered next.
    QString offered;
    answerer.answerForm(
        [&](QDialog& d) {
            auto* list = control<QComboBox>(d, 332);
            offered = list->currentText();
            list->setCurrentIndex(list->findText("Table"));
            setText(d, 333, "t9");
        },
        ui::IdCancel);
    typeLine("new");
    EXPECT_EQ(offered, "Series");
    EXPECT_EQ(currentWorkfile()->findObject("T9", 0, false), nullptr);
    answerer.answerForm([&](QDialog& d) { offered = control<QComboBox>(d, 332)->currentText(); },
                        ui::IdCancel);
    typeLine("new");
    EXPECT_EQ(offered, "Table");
    EXPECT_EQ(statusMessage(), QString());
}

TEST_F(DialogFormTest, SortFormOrdersByTheKeyDescending) {
    typeLine("create u 4");
    typeLine("series x = @trend * (3 - @trend)"); // 0 2 2 0
    typeLine("series k = @trend");
    QuestionAnswerer answerer;
    answerer.answerForm(
        [&](QDialog& d) {
            setText(d, 854, "k");
            click(d, 856);
        },
        ui::IdOk);
    typeLine("sort");
    series* k = seriesNamed("K");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->values()[0], 3.0);
    EXPECT_EQ(k->values()[3], 0.0);
}

TEST_F(DialogFormTest, ExtractFormFillsTheSettingsAndCancelStops) {
    typeLine("create u 6");
    QuestionAnswerer answerer;
    answerer.answerForm(
        [&](QDialog& d) {
            click(d, 1145);
            setText(d, 2553, "z*");
            setText(d, 2554, "id");
        },
        ui::IdOk);
    ExtractSettings settings;
    ASSERT_EQ(askExtractSettings(settings, vstring()), 1);
    EXPECT_EQ(answerer.formsSeen(), QStringList{"WfExtract: Workfile Extract"});
    EXPECT_EQ(settings.matrices, 0);
    EXPECT_EQ(settings.series, 1);
    EXPECT_STREQ(settings.keepList.text(), "*");
    EXPECT_STREQ(settings.exceptList.text(), "z*");
    EXPECT_STREQ(settings.identifierName.text(), "id");

    answerer.answerForm({}, ui::IdCancel);
    EXPECT_EQ(askExtractSettings(settings, vstring()), 0);
    EXPECT_EQ(pendingErrorCode(), err::SilentStop);
    clearError();
}

TEST_F(DialogFormTest, ConversionFormResolvesTheChosenMethods) {
    QuestionAnswerer answerer;
    bool defaultShown = false;
    answerer.answerForm(
        [&](QDialog& d) {
            defaultShown = checked(d, 674) && checked(d, 689) && checked(d, 670);
            click(d, 676); // sum
            click(d, 694); // linear-match last
            click(d, 671);
        },
        ui::IdOk);
    FreqConvTransfer state(0, true, false);
    ASSERT_EQ(runFreqConvDialog(state, true), 1);
    EXPECT_TRUE(defaultShown);
    EXPECT_EQ(state.highButton(), 2);
    EXPECT_EQ(state.lowButton(), 5);
    EXPECT_EQ(state.dayFirst, 1);
    EXPECT_EQ(state.monthFirst, 0);

    answerer.answerForm([&](QDialog& d) { click(d, 681); }, ui::IdCancel);
    ASSERT_EQ(runFreqConvDialog(state, false), 0);
    EXPECT_EQ(state.highButton(), 2);
}

TEST_F(DialogFormTest, TextImportFormTakesTheNamesAndDelimiters) {
    QuestionAnswerer answerer;
    answerer.answerForm(
        [&](QDialog& d) {
            setText(d, 1811, "a b c");
            click(d, 1852);
            click(d, 1794);
        },
        ui::IdOk);
    FileInfo info;
    info.byObservation = 1;
    ASSERT_EQ(runModalDialog(new AsciiImportDialog(TypeGroup, info), false), ui::IdOk);
    EXPECT_EQ(answerer.formsSeen(), QStringList{"AsciiImport: ASCII Text Import"});
    AsciiImportDialog::takeDialogValues(info);
    EXPECT_EQ(info.argumentText, "A B C");
    EXPECT_EQ(info.ascii.commaDelimiter, 1);
    EXPECT_EQ(info.byObservation, 0);
}

TEST_F(DialogFormTest, FetchNameAsksUntilTheNameIsLegal) {
    QuestionAnswerer answerer;
    QString message;
    bool aliasBoxEnabled = true;
    answerer.answerForm(
        [&](QDialog& d) {
            message = textOf(d, 1811);
            aliasBoxEnabled = control<QCheckBox>(d, 1812)->isEnabled();
            setText(d, 1810, "c"); // still reserved: asked again
        },
        ui::IdOk);
    answerer.answerForm([&](QDialog& d) { setText(d, 1810, "gdp2 "); }, ui::IdOk);
    EXPECT_STREQ(askFetchName(vstring("C"), nullptr).text(), "GDP2");
    EXPECT_EQ(answerer.formsSeen(),
              QStringList({"FetchName: Quarix Name", "FetchName: Quarix Name"}));
    EXPECT_EQ(message,
              "C is an illegal or reserved object name.  Enter a name to be used in Quarix.");
    EXPECT_FALSE(aliasBoxEnabled);
    // A legal name asks nothing.
    EXPECT_STREQ(askFetchName(vstring("gdp"), nullptr).text(), "GDP");

    answerer.answerForm({}, ui::IdCancel);
    EXPECT_STREQ(askFetchName(vstring("C"), nullptr).text(), "");
    EXPECT_EQ(pendingErrorCode(), err::SilentStop);
    clearError();
}

TEST_F(DialogFormTest, RunProgramFormRunsTheNamedProgramWithItsArguments) {
    typeLine("create u 3");
    const std::string folder = qgetenv("QUARIX_HOME").toStdString() + "/Documents";
    { std::ofstream(folder + "/addup.prg") << "scalar total = {%0} + {%1}\n"; }
    QuestionAnswerer answerer;
    QString mode;
    answerer.answerForm(
        [&](QDialog& d) {
            mode = checked(d, 862) ? "verbose" : "quiet";
            setText(d, 860, "addup");
            setText(d, 861, "3 4");
            click(d, 863);
            setText(d, 869, "5");
        },
        ui::IdOk);
    typeLine("run");
    EXPECT_EQ(answerer.formsSeen(), QStringList{"RunProg: Run Program"});
    EXPECT_EQ(mode, "verbose");
    nobject* total = currentWorkfile()->findObject("TOTAL", 0, false);
    ASSERT_NE(total, nullptr) << statusMessage().toStdString();
    EXPECT_EQ(verboseProgramsFlag, 0);
    EXPECT_EQ(errorLog.maximum, 5u);
    // Cancel runs nothing and says nothing.
    answerer.pressButton(ui::IdYes); // delete TOTAL?
    typeLine("delete total");
    ASSERT_EQ(currentWorkfile()->findObject("TOTAL", 0, false), nullptr);
    answerer.answerForm([&](QDialog& d) { setText(d, 860, "addup"); }, ui::IdCancel);
    typeLine("run");
    EXPECT_EQ(currentWorkfile()->findObject("TOTAL", 0, false), nullptr);
    EXPECT_EQ(statusMessage(), QString());
    verboseProgramsFlag = 1;
    errorLog.maximum = 1;
}

TEST_F(DialogFormTest, TableFormatFormsRelabelAndFormatTheTable) {
    typeLine("create u 3");
    typeLine("table(3,4) t");
    typeLine("t(2,2) = 1.5");
    typeLine("show t");
    auto* table = dynamic_cast<Table*>(currentWorkfile()->findObject("T", 0, false));
    ASSERT_NE(table, nullptr);

    // Insert-Delete: Delete relabels both fields; Cancel changes nothing.
    QuestionAnswerer answerer;
    QString cellLabel, secondLabel, second;
    answerer.answerForm(
        [&](QDialog& d) {
            click(d, 901);
            cellLabel = textOf(d, 904);
            secondLabel = textOf(d, 906);
            second = textOf(d, 907);
            d.adjustSize();
            QApplication::processEvents();
            EXPECT_TRUE(d.grab().toImage().save(QUARIX_SCREENSHOT_DIR "/table_insdel_form.png"));
        },
        ui::IdCancel);
    const int columns = table->columnCount;
    handleMenuCommand(1010);
    EXPECT_EQ(answerer.formsSeen(), QStringList{"DenseInsDel: Insert-Delete"});
    EXPECT_EQ(cellLabel, "&Delete from cell:");
    EXPECT_EQ(secondLabel, "&to cell:");
    EXPECT_EQ(second, "A1");
    EXPECT_EQ(table->columnCount, columns);
    EXPECT_FALSE(errorPending());

    // Column width: every column 15 characters.
    answerer.answerForm(
        [&](QDialog& d) {
            click(d, 878);
            setText(d, 882, "15");
        },
        ui::IdOk);
    handleMenuCommand(1006);
    for (int c = 0; c < table->columnCount; ++c)
        EXPECT_EQ(table->columnWidth(c), 150) << c;

    // Number format: fixed decimal with 4 places over the whole table.
    answerer.answerForm(
        [&](QDialog& d) {
            click(d, 878);
            click(d, 885);
            setText(d, 886, "4");
            d.adjustSize();
            QApplication::processEvents();
            EXPECT_TRUE(d.grab().toImage().save(QUARIX_SCREENSHOT_DIR "/table_number_format_form.png"));
        },
        ui::IdOk);
    handleMenuCommand(1007);
    vstring text;
    ASSERT_TRUE(table->getCellText(1, 1, 0, text));
    EXPECT_EQ(QString(text.text()).trimmed(), "1.5000");
    EXPECT_EQ(answerer.pending(), 0);
}

// PREDICT typed without a cutoff asks for one, starting at 0.5, and asks
// again while the answer is no probability; Cancel ends the view silently.
TEST_F(DialogFormTest, PredictAsksForTheCutoffUntilItIsAProbability) {
    typeLine("create u 12");
    typeLine("series y = @mod(@trend, 3) = 0");
    typeLine("series x = @sin(@trend)");
    typeLine("equation e1.logit y c x");
    QuestionAnswerer answerer;
    QString first;
    answerer.answerForm(
        [&](QDialog& d) {
            first = textOf(d, 645);
            setText(d, 645, "1.5");
        },
        ui::IdOk);
    answerer.answerForm(
        [&](QDialog& d) {
            setText(d, 645, "0.3");
            d.adjustSize();
            QApplication::processEvents();
            EXPECT_TRUE(d.grab().toImage().save(QUARIX_SCREENSHOT_DIR "/binary_predict_form.png"));
        },
        ui::IdOk);
    typeLine("e1.predict");
    EXPECT_EQ(answerer.formsSeen(),
              QStringList({"EqBinaryPredict: Expectation-Prediction Evaluation",
                           "EqBinaryPredict: Expectation-Prediction Evaluation"}));
    EXPECT_EQ(first, "0.5");
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(pendingErrorCode(), 0);
    // A cutoff given with the command asks nothing.
    typeLine("e1.predict(0.4)");
    EXPECT_EQ(answerer.formsSeen().size(), 2);
    answerer.answerForm({}, ui::IdCancel);
    typeLine("e1.predict");
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(pendingErrorCode(), 0);
}

// STORE outside a program asks for each object: a name typed in the form
// stores the object under it, Yes to All stores the rest without a form.
// The fetch form's target list chooses the search, which greys the field.
TEST_F(DialogFormTest, StoreAndFetchFormsChooseTargetsAndNames) {
    const std::string dbPath =
        (std::filesystem::temp_directory_path() / ("qxstoreform-" + std::to_string(::getpid()) + ".qdb"))
            .string();
    std::filesystem::remove(dbPath);
    typeLine("create u 5");
    typeLine(("dbcreate \"" + dbPath + "\" as formdb").c_str());
    typeLine("series a1 = 1");
    typeLine("series a2 = 2");
    typeLine("series a3 = 3");
    QuestionAnswerer answerer;
    QString caption;
    answerer.answerForm(
        [&](QDialog& d) {
            caption = textOf(d, 1165);
            setText(d, 1160, "renamed");
        },
        ui::IdOk);
    answerer.answerForm([&](QDialog& d) { click(d, 160); }, ui::IdOk);
    typeLine("store a*");
    EXPECT_EQ(answerer.formsSeen().size(), 2);
    EXPECT_EQ(caption, "Store A1 as:");
    EXPECT_EQ(answerer.pending(), 0);
    int h = -1;
    ASSERT_EQ(platform::qxdb::open_database_ex(h, 1, dbPath, 0, 0, 3000, "", "", ""), 0);
    for (const char* name : {"RENAMED", "A2", "A3"}) {
        int word = 0;
        EXPECT_EQ(platform::qxdb::open_blob_by_name(h, name, platform::qxdb::BlobRead, 0, word), 0) << name;
        platform::qxdb::close_blob(h);
    }
    int word = 0;
    EXPECT_NE(platform::qxdb::open_blob_by_name(h, "A1", platform::qxdb::BlobRead, 0, word), 0);
    platform::qxdb::clear_error();
    platform::qxdb::close_database(h);

    bool greyed = false;
    QString shown;
    answerer.answerForm(
        [&](QDialog& d) {
            auto* list = control<QComboBox>(d, 1163);
            ASSERT_NE(list, nullptr);
            list->setCurrentIndex(1); // Search Databases
            auto* field = control<QLineEdit>(d, 1161);
            ASSERT_NE(field, nullptr);
            greyed = !field->isEnabled();
            shown = field->text();
        },
        ui::IdCancel);
    typeLine("fetch");
    EXPECT_TRUE(greyed);
    EXPECT_EQ(shown, "Database registry search order");
    closeEverything();
    std::filesystem::remove(dbPath);
}

// TESTFIT typed without a grouping asks for one: the form starts at the
// predicted risk with 10 quantiles and a limit of 100 cells; a series
// grouping without a series asks again; Cancel ends the view silently.
TEST_F(DialogFormTest, TestfitAsksForTheGroupingUntilItIsUsable) {
    typeLine("create u 40");
    typeLine("series x = @sin(@trend)");
    typeLine("series y = @mod(@trend, 3) = 0");
    typeLine("equation e1.logit y c x");
    QuestionAnswerer answerer;
    bool riskFirst = false, quantilesFirst = false, randomFirst = false;
    QString groups, cells;
    answerer.answerForm(
        [&](QDialog& d) {
            riskFirst = checked(d, 646);
            quantilesFirst = checked(d, 649);
            randomFirst = checked(d, 651);
            groups = textOf(d, 650);
            cells = textOf(d, 653);
            click(d, 647);
        },
        ui::IdOk);
    answerer.answerForm(
        [&](QDialog& d) {
            click(d, 647);
            setText(d, 648, "x");
            setText(d, 650, "4");
            click(d, 651);
            d.adjustSize();
            QApplication::processEvents();
            EXPECT_TRUE(d.grab().toImage().save(QUARIX_SCREENSHOT_DIR "/binary_testfit_form.png"));
        },
        ui::IdOk);
    typeLine("e1.testfit");
    EXPECT_EQ(answerer.formsSeen(), QStringList({"EqBinaryChiSquare: Goodness-of-Fit Tests",
                                                 "EqBinaryChiSquare: Goodness-of-Fit Tests"}));
    EXPECT_TRUE(riskFirst);
    EXPECT_TRUE(quantilesFirst);
    EXPECT_TRUE(randomFirst);
    EXPECT_EQ(groups, "10");
    EXPECT_EQ(cells, "100");
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(binaryChiSquareTransfer.seriesGrouping, 1);
    EXPECT_STREQ(binaryChiSquareTransfer.seriesText.text(), "x");
    EXPECT_STREQ(binaryChiSquareTransfer.quantileCount.text(), "4");
    EXPECT_EQ(binaryChiSquareTransfer.randomizeTies, 0);
    // A grouping given with the command asks nothing.
    typeLine("e1.testfit(h)");
    EXPECT_EQ(answerer.formsSeen().size(), 2);
    answerer.answerForm({}, ui::IdCancel);
    typeLine("e1.testfit");
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(pendingErrorCode(), 0);
}

TEST_F(DialogFormTest, FormScreenshot) {
    typeLine("create u 5");
    QuestionAnswerer answerer;
    answerer.answerForm(
        [&](QDialog& d) {
            setText(d, 778, "y = log(x)");
            d.adjustSize();
            QApplication::processEvents();
            EXPECT_TRUE(d.grab().toImage().save(QUARIX_SCREENSHOT_DIR "/genr_form.png"));
        },
        ui::IdCancel);
    typeLine("genr");
    EXPECT_EQ(answerer.pending(), 0);
}

} // namespace
} // namespace desktoptest
