// labels_test.cpp - label records: fields, the label text both ways, view lines, history, LABEL.
#include "core/engine_services.h"
#include "core/error_codes.h"
#include "core/labels.h"

#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "core/vstring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TestObject : public nobject {
  public:
    TestObject() { allocData(0); }
};

using Lines = std::vector<std::string>;

Lines linesOf(const vstringArray& list) {
    Lines lines;
    for (int i = 0; i < list.count(); ++i)
        lines.emplace_back(list.at(i).text());
    return lines;
}

// A label as plain texts, for comparing records.
struct Expected {
    std::string description, displayName, source, units;
    Lines remarks, history;
};

void expectLabel(const nobLabel* label, const Expected& e) {
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->description.text(), e.description);
    EXPECT_EQ(label->displayName.text(), e.displayName);
    EXPECT_EQ(label->source.text(), e.source);
    EXPECT_EQ(label->units.text(), e.units);
    EXPECT_EQ(linesOf(label->remarks), e.remarks);
    EXPECT_EQ(linesOf(label->history), e.history);
}

nobLabel* labelOf(nobject& obj) {
    return labelRecord(obj, false);
}

class LabelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        sampleServices() = {};
    }
    void TearDown() override {
        clearError();
        sampleServices() = {};
        quarixIni = nullptr;
    }
    // An object with every part of a label set.
    void fillLabel(nobject& obj) {
        setLabelField(obj, LabelDescription, "Gross domestic product");
        setLabelField(obj, LabelDisplayName, "GDP (real)");
        setLabelField(obj, LabelSource, "National accounts");
        setLabelField(obj, LabelUnits, "Billions");
        addLabelRemark(obj, "Chained 1992 dollars");
        addLabelRemark(obj, "Seasonally adjusted");
        addHistoryLine(obj, "Modified: 1990 1999 // gdp=gdp*1.1");
        addHistoryLine(obj, "Modified: 1990 2000 // gdp=x");
    }
};

// ---------------------------------------------------------------------------
// The label text

TEST_F(LabelTest, LabelTextPutsEachPartBehindItsHeader) {
    TestObject obj;
    EXPECT_STREQ(formattedLabel(obj).text(), "");
    fillLabel(obj);
    EXPECT_STREQ(formattedLabel(obj).text(),
                 "[Display Name] GDP (real)\t[Description] Gross domestic product\t"
                 "[Source] National accounts\t[Units] Billions\t"
                 "[Remarks] Chained 1992 dollars\tSeasonally adjusted\t"
                 "[History] Modified: 1990 1999 // gdp=gdp*1.1\tModified: 1990 2000 // gdp=x");
}

TEST_F(LabelTest, LabelTextHasOnlyTheSetParts) {
    struct Case {
        const char* label;
        void (*fill)(nobject&);
        const char* text;
    };
    const Case cases[] = {
        {"only a remark", [](nobject& o) { addLabelRemark(o, "r1"); }, "[Remarks] r1"},
        {"units and history",
         [](nobject& o) {
             setLabelField(o, LabelUnits, "%");
             addHistoryLine(o, "h1");
         },
         "[Units] %\t[History] h1"},
        {"emptied label",
         [](nobject& o) {
             setLabelField(o, LabelSource, "s");
             setLabelField(o, LabelSource, "");
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TestObject obj;
        c.fill(obj);
        EXPECT_STREQ(formattedLabel(obj).text(), c.text);
    }
}

TEST_F(LabelTest, LabelTextReadsBackAsTheSameLabel) {
    TestObject source, copy;
    fillLabel(source);
    setLabelFromText(copy, formattedLabel(source));
    expectLabel(labelOf(copy),
                {"Gross domestic product",
                 "GDP (real)",
                 "National accounts",
                 "Billions",
                 {"Chained 1992 dollars", "Seasonally adjusted"},
                 {"Modified: 1990 1999 // gdp=gdp*1.1", "Modified: 1990 2000 // gdp=x"}});
}

TEST_F(LabelTest, TabsAndEmptyLinesDoNotBreakTheLabelText) {
    TestObject source, copy;
    setLabelFromText(source, "[Remarks] r1\t[Remarks] \t[History] h1"); // an empty remark
    setLabelField(source, LabelDescription, "Wages\tand salaries");
    EXPECT_STREQ(formattedLabel(source).text(),
                 "[Description] Wages and salaries\t[Remarks] r1\t[History] h1");
    setLabelFromText(copy, formattedLabel(source));
    expectLabel(labelOf(copy), {"Wages and salaries", "", "", "", {"r1"}, {"h1"}});
}

TEST_F(LabelTest, ParsingLabelTexts) {
    struct Case {
        const char* label;
        const char* text;
        Expected expected;
    };
    const Case cases[] = {
        {"only a remark", "[Remarks] r1", {"", "", "", "", {"r1"}, {}}},
        {"plain pieces: description, then remarks",
         "first\tsecond\tthird",
         {"first", "", "", "", {"second", "third"}, {}}},
        {"a bracketed piece is never the description",
         "[Note] a\tplain",
         {"plain", "", "", "", {"[Note] a"}, {}}},
        {"headers match with their case", "[remarks] x", {"", "", "", "", {"[remarks] x"}, {}}},
        {"a header ends the list before it",
         "[Remarks] r1\tr2\t[Units] kg\tplain",
         {"plain", "", "", "kg", {"r1", "r2"}, {}}},
        {"history outside the history list, two-line entry",
         "d\tModified: 1990 2000 =>\tgenr x = y\tModified: 2001 // z",
         {"d", "", "", "", {}, {"Modified: 1990 2000 =>", "genr x = y", "Modified: 2001 // z"}}},
        {"parsing stops at an empty piece", "d\t\tr", {"d", "", "", "", {}, {}}},
        {"header without its blank gives an empty field", "[Source]", {"", "", "", "", {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TestObject obj;
        setLabelFromText(obj, c.text);
        expectLabel(labelOf(obj), c.expected);
    }
}

TEST_F(LabelTest, EmptyTextLeavesNoLabel) {
    for (const char* text : {"", "\tafter an empty first piece"}) {
        SCOPED_TRACE(text);
        TestObject obj;
        fillLabel(obj);
        setLabelFromText(obj, text);
        EXPECT_EQ(labelOf(obj), nullptr);
    }
}

TEST_F(LabelTest, LoadingALabelStampsTheObject) {
    TestObject obj;
    const ModificationStamp before = obj.modificationStamp();
    setLabelFromText(obj, "d");
    EXPECT_EQ(obj.modificationStamp(), before);
    loadLabelText(obj, "d");
    EXPECT_GT(obj.modificationStamp(), before);
}

// ---------------------------------------------------------------------------
// Fields

TEST_F(LabelTest, FieldsByIndex) {
    TestObject obj;
    EXPECT_STREQ(labelField(obj, LabelLastUpdated).text(), "Last updated: 01/01/00 - 12:00");
    fillLabel(obj);
    EXPECT_STREQ(labelField(obj, 0).text(), "Gross domestic product");
    EXPECT_STREQ(labelField(obj, 1).text(), "GDP (real)");
    EXPECT_STREQ(labelField(obj, 2).text(), "National accounts");
    EXPECT_STREQ(labelField(obj, 3).text(), "Billions");
    EXPECT_STREQ(labelField(obj, 4).text(), "");
    EXPECT_STREQ(labelField(obj, -1).text(), "");
}

TEST_F(LabelTest, SettersThatLeaveNoLabel) {
    struct Case {
        const char* label;
        void (*act)(nobject&);
    };
    const Case cases[] = {
        {"empty field text", [](nobject& o) { setLabelField(o, LabelDescription, ""); }},
        {"the last-updated index", [](nobject& o) { setLabelField(o, LabelLastUpdated, "x"); }},
        {"a field index out of range", [](nobject& o) { setLabelField(o, 7, "x"); }},
        {"empty label text", [](nobject& o) { addLabelText(o, ""); }},
        {"empty remark", [](nobject& o) { addLabelRemark(o, ""); }},
        {"empty history line", [](nobject& o) { addHistoryLine(o, ""); }},
        {"empty view line", [](nobject& o) { setLabelLine(o, 1, ""); }},
        {"view line 0", [](nobject& o) { setLabelLine(o, 0, "x"); }},
        {"empty remark line", [](nobject& o) { setRemarkOrHistoryLine(o, 0, ""); }},
        {"clearing lists",
         [](nobject& o) {
             clearLabelRemarks(o);
             clearLabelHistory(o);
         }},
        {"error pending",
         [](nobject& o) {
             raiseError(err::OutOfMemory);
             setLabelField(o, LabelSource, "x");
             addLabelText(o, "x");
             clearError();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TestObject obj;
        const ModificationStamp before = obj.modificationStamp();
        c.act(obj);
        EXPECT_EQ(labelOf(obj), nullptr);
        EXPECT_EQ(obj.modificationStamp(), before);
    }
}

TEST_F(LabelTest, SettingAFieldStampsTheObject) {
    TestObject obj;
    const ModificationStamp before = obj.modificationStamp();
    setLabelField(obj, LabelUnits, "kg");
    EXPECT_GT(obj.modificationStamp(), before);
}

TEST_F(LabelTest, DisplayNameFallsBackToTheName) {
    TestObject obj;
    obj.setNameText("GDP", 1);
    EXPECT_STREQ(displayName(obj).text(), "GDP");
    setLabelField(obj, LabelDisplayName, "Real GDP");
    EXPECT_STREQ(displayName(obj).text(), "Real GDP");
}

TEST_F(LabelTest, LabelTextFillsTheDescriptionFirst) {
    TestObject obj;
    addLabelText(obj, "first");
    addLabelText(obj, "second");
    addLabelText(obj, "third");
    expectLabel(labelOf(obj), {"first", "", "", "", {"second", "third"}, {}});
}

TEST_F(LabelTest, LastHistoryLineAndClearing) {
    TestObject obj;
    EXPECT_STREQ(lastHistoryLine(obj).text(), "");
    fillLabel(obj);
    EXPECT_STREQ(lastHistoryLine(obj).text(), "Modified: 1990 2000 // gdp=x");
    clearLabelHistory(obj);
    clearLabelRemarks(obj);
    EXPECT_STREQ(lastHistoryLine(obj).text(), "");
    expectLabel(labelOf(obj),
                {"Gross domestic product", "GDP (real)", "National accounts", "Billions", {}, {}});
}

TEST_F(LabelTest, CopiedRecordIsIndependent) {
    TestObject a, b;
    fillLabel(a);
    setLabelRecord(b, labelOf(a));
    addLabelRemark(a, "only in a");
    setLabelField(a, LabelUnits, "Millions");
    EXPECT_EQ(labelOf(b)->remarks.count(), 2);
    EXPECT_STREQ(labelOf(b)->units.text(), "Billions");
    setLabelRecord(b, nullptr);
    EXPECT_EQ(labelOf(b), nullptr);
}

// ---------------------------------------------------------------------------
// Lines of the label view

TEST_F(LabelTest, ViewLinesNumberDescriptionRemarksHistory) {
    TestObject obj;
    EXPECT_STREQ(labelLine(obj, 0).text(), "Last updated: 01/01/00 - 12:00");
    EXPECT_STREQ(labelLine(obj, 1).text(), "");
    addLabelRemark(obj, "r1");
    addHistoryLine(obj, "h1");
    // Without a description the remarks start at line 1.
    const Lines withoutDescription = {"r1", "h1", ""};
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(labelLine(obj, n).text(), withoutDescription[n - 1]);
    setLabelField(obj, LabelDescription, "d");
    const Lines withDescription = {"d", "r1", "h1", ""};
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(labelLine(obj, n).text(), withDescription[n - 1]);
}

TEST_F(LabelTest, EditingViewLines) {
    struct Case {
        const char* label;
        int line;
        const char* text;
        Expected expected;
    };
    // Before each case: description "d", remarks r1 r2, history h1 (lines 1 to 4).
    const Case cases[] = {
        {"replace the description", 1, "D2", {"D2", "", "", "", {"r1", "r2"}, {"h1"}}},
        {"replace a remark", 3, "R2", {"d", "", "", "", {"r1", "R2"}, {"h1"}}},
        {"remove a remark", 2, "", {"d", "", "", "", {"r2"}, {"h1"}}},
        {"replace a history line", 4, "H1", {"d", "", "", "", {"r1", "r2"}, {"H1"}}},
        {"remove a history line", 4, "", {"d", "", "", "", {"r1", "r2"}, {}}},
        {"past the end: a new remark", 9, "r3", {"d", "", "", "", {"r1", "r2", "r3"}, {"h1"}}},
        {"past the end, empty: nothing", 9, "", {"d", "", "", "", {"r1", "r2"}, {"h1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TestObject obj;
        setLabelField(obj, LabelDescription, "d");
        addLabelRemark(obj, "r1");
        addLabelRemark(obj, "r2");
        addHistoryLine(obj, "h1");
        setLabelLine(obj, c.line, c.text);
        expectLabel(labelOf(obj), c.expected);
    }
}

TEST_F(LabelTest, ViewLinePastTheEndBecomesTheMissingDescription) {
    TestObject obj;
    addLabelRemark(obj, "r1");
    setLabelLine(obj, 5, "d");
    expectLabel(labelOf(obj), {"d", "", "", "", {"r1"}, {}});
}

TEST_F(LabelTest, RemarksAndHistoryAsOneList) {
    // Remarks r1 r2 (0, 1), the blank separator (2), history h1 h2 (3, 4).
    auto make = [](nobject& o) {
        addLabelRemark(o, "r1");
        addLabelRemark(o, "r2");
        addHistoryLine(o, "h1");
        addHistoryLine(o, "h2");
    };
    TestObject obj;
    make(obj);
    const Lines lines = {"r1", "r2", "", "h1", "h2", ""};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(remarkOrHistoryLine(obj, i).text(), lines[i]);

    struct Case {
        const char* label;
        int index;
        const char* text;
        Lines remarks, history;
    };
    const Case cases[] = {
        {"replace a remark", 1, "R2", {"r1", "R2"}, {"h1", "h2"}},
        {"remove a remark", 0, "", {"r2"}, {"h1", "h2"}},
        {"separator appends a remark", 2, "r3", {"r1", "r2", "r3"}, {"h1", "h2"}},
        {"replace a history line", 4, "H2", {"r1", "r2"}, {"h1", "H2"}},
        {"remove a history line", 3, "", {"r1", "r2"}, {"h2"}},
        {"past the history appends a remark", 8, "r3", {"r1", "r2", "r3"}, {"h1", "h2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TestObject edited;
        make(edited);
        setRemarkOrHistoryLine(edited, c.index, c.text);
        EXPECT_EQ(linesOf(labelOf(edited)->remarks), c.remarks);
        EXPECT_EQ(linesOf(labelOf(edited)->history), c.history);
    }
}

// ---------------------------------------------------------------------------
// Automatic history

const char* sampleTextNow = "";
vstring& fakeSampleText(const sample&, int) {
    return nextTempString().assignText(sampleTextNow);
}
const sample* fakeActiveSample() {
    return reinterpret_cast<const sample*>(&sampleTextNow); // only passed to fakeSampleText
}

class HistoryTest : public LabelTest {
  protected:
    void SetUp() override {
        LabelTest::SetUp();
        sampleServices().activeSample = fakeActiveSample;
        sampleServices().formatSampleText = fakeSampleText;
    }
    Lines history(nobject& obj) { return linesOf(labelOf(obj)->history); }
};

TEST_F(HistoryTest, EntryOfOneOrTwoLines) {
    struct Case {
        const char* sampleText;
        const char* command;
        Lines lines;
    };
    // "1990 2000" (9) with a 40-character command is 49: one line; 41 make 50: two.
    const std::string command40(40, 'c');
    const std::string command41(41, 'c');
    const Case cases[] = {
        {"1990 2000", "genr x = 1", {"Modified: 1990 2000 // genr x = 1"}},
        {"", "genr x = 1", {"Modified: genr x = 1"}},
        {"", command41.c_str(), {"Modified: " + command41}},
        {"1990 2000", command40.c_str(), {"Modified: 1990 2000 // " + command40}},
        {"1990 2000", command41.c_str(), {"Modified: 1990 2000 =>", command41}},
        {"1990 2000", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        sampleTextNow = c.sampleText;
        TestObject obj;
        const ModificationStamp before = obj.modificationStamp();
        appendLabelHistory(obj, c.command);
        EXPECT_EQ(history(obj), c.lines);
        EXPECT_GT(obj.modificationStamp(), before);
    }
}

TEST_F(HistoryTest, WithoutASampleLayerTheCommandStandsAlone) {
    sampleServices() = {};
    TestObject obj;
    appendLabelHistory(obj, "genr x = 1");
    EXPECT_EQ(history(obj), Lines{"Modified: genr x = 1"});
}

TEST_F(HistoryTest, SevenEntriesKeepTheLastSix) {
    sampleTextNow = "";
    TestObject obj;
    for (int i = 1; i <= 7; ++i)
        appendLabelHistory(obj, ("x=" + std::to_string(i)).c_str());
    EXPECT_EQ(history(obj), (Lines{"Modified: x=2", "Modified: x=3", "Modified: x=4",
                                   "Modified: x=5", "Modified: x=6", "Modified: x=7"}));
}

TEST_F(HistoryTest, TwoLineEntryLeavesWithBothLines) {
    const std::string longCommand(45, 'c');
    TestObject obj;
    sampleTextNow = "1990 2000";
    appendLabelHistory(obj, longCommand.c_str());
    sampleTextNow = "";
    for (int i = 1; i <= 5; ++i)
        appendLabelHistory(obj, ("x=" + std::to_string(i)).c_str());
    // The fifth short entry made seven lines: the two-line entry goes whole, five remain.
    EXPECT_EQ(history(obj), (Lines{"Modified: x=1", "Modified: x=2", "Modified: x=3",
                                   "Modified: x=4", "Modified: x=5"}));
}

TEST_F(HistoryTest, NothingWhenAutoLabelIsOffOrAnErrorIsPending) {
    TestObject off, pending;
    TQuarixIni settings;
    settings.autoLabel = 0;
    quarixIni = &settings;
    appendLabelHistory(off, "x=1");
    EXPECT_EQ(labelOf(off), nullptr);
    quarixIni = nullptr;
    raiseError(err::OutOfMemory);
    appendLabelHistory(pending, "x=1");
    EXPECT_EQ(labelOf(pending), nullptr);
}

// ---------------------------------------------------------------------------
// The LABEL procedure

TEST_F(LabelTest, LabelProcedureOptions) {
    struct Case {
        const char* label;
        std::vector<const char*> options;
        const char* text;
        Expected expected;
    };
    // Before each case: description "d", remarks r1.
    const Case cases[] = {
        {"D sets the description", {"D"}, "Output", {"Output", "", "", "", {"r1"}, {}}},
        {"S sets the source", {"S"}, "Survey", {"d", "", "Survey", "", {"r1"}, {}}},
        {"U sets the units", {"U"}, "kg", {"d", "", "", "kg", {"r1"}, {}}},
        {"R appends a remark", {"R"}, "r2", {"d", "", "", "", {"r1", "r2"}, {}}},
        {"R without text empties the remarks", {"R"}, "", {"d", "", "", "", {}, {}}},
        {"no option adds the text", {}, "more", {"d", "", "", "", {"r1", "more"}, {}}},
        {"D counts before R", {"R", "D"}, "x", {"x", "", "", "", {"r1"}, {}}},
        {"S counts before U", {"U", "S"}, "x", {"d", "", "x", "", {"r1"}, {}}},
        {"other options are ignored", {"P", "U"}, "x", {"d", "", "", "x", {"r1"}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TestObject obj;
        setLabelField(obj, LabelDescription, "d");
        addLabelRemark(obj, "r1");
        std::vector<vstring> options(c.options.begin(), c.options.end());
        labelProcedure(obj, options.data(), static_cast<int>(options.size()), c.text);
        EXPECT_FALSE(errorPending());
        expectLabel(labelOf(obj), c.expected);
    }
}

TEST_F(LabelTest, LabelProcedureClearRemovesTheWholeLabel) {
    TestObject obj;
    fillLabel(obj);
    const vstring options[] = {"D", "C"};
    labelProcedure(obj, options, 2, "ignored");
    EXPECT_EQ(labelOf(obj), nullptr);
}

TEST_F(LabelTest, LabelProcedureWithoutTextIsNoProcedure) {
    // The label view is view 80, which the command layer shows itself.
    TestObject obj;
    labelProcedure(obj, nullptr, 0, "");
    EXPECT_EQ(pendingErrorCode(), err::NotSupportedInVersion);
    clearError();
    EXPECT_EQ(labelOf(obj), nullptr);
}

TEST(LabelTextAsTypedTest, TextKeepsItsLetterCase) {
    struct Case {
        const char* line;
        const char* arguments;
        const char* text;
    };
    const Case cases[] = {
        {"gdp.label(d) Gross Domestic Product", "GROSS DOMESTIC PRODUCT", "Gross Domestic Product"},
        {"x.displayname Real GDP, 1992 $", "REAL GDP, 1992 $", "Real GDP, 1992 $"},
        {"x.label", "", ""},
        {"short", "LONGER THAN THE LINE", "LONGER THAN THE LINE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_STREQ(labelTextAsTyped(c.line, c.arguments).text(), c.text);
    }
}

} // namespace
