// text_object_test.cpp - text storage, line reading with and without blank lines, statement lines,
// the index, files.
#include "core/text_object.h"

#include "core/byte_buffer.h"
#include "core/error_codes.h"
#include "core/keyword_table.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "core/vstring.h"
#include "platform/files.h"
#include "ui/headless_ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> lines(TextObject& t, bool keepBlank) {
    std::vector<std::string> out;
    for (const vstring* l = t.firstLine(keepBlank); l != nullptr; l = t.nextLine(keepBlank))
        out.emplace_back(l->text());
    return out;
}

using Lines = std::vector<std::string>;

struct LineCase {
    const char* text;
    Lines nonBlank;
    Lines all;
};

TEST(TextObject, ReadsLinesWithAndWithoutBlankOnes) {
    const LineCase cases[] = {
        {"a\r\n\r\nb", {"a", "b"}, {"a", "", "b"}},
        {"a\r\n", {"a"}, {"a", ""}},
        {"a\rb\nc\n\rd", {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {"  x  \r\n   \r\ny", {"x  ", "y"}, {"  x  ", "   ", "y"}},
        {"\tt\tu", {"t u"}, {" t u"}},
        {"", {}, {}},
    };
    for (const LineCase& c : cases) {
        TextObject t;
        t.setText(c.text, static_cast<std::uint32_t>(std::strlen(c.text)));
        EXPECT_EQ(lines(t, false), c.nonBlank) << c.text;
        EXPECT_EQ(lines(t, true), c.all) << c.text;
    }
}

TEST(TextObject, ANulInsideTheTextEndsALine) {
    TextObject t;
    t.setText("p\0q", 3);
    EXPECT_EQ(lines(t, false), (Lines{"p", "q"}));
}

TEST(TextObject, AppendsLinesBuffersAndBytes) {
    TextObject t;
    t.appendLine("first");
    t.appendLine("");
    EXPECT_EQ(std::string(t.text()), "first\r\n\r\n");
    EXPECT_EQ(t.textLength(), 9u);
    TextObject other;
    other.appendLine("second");
    EXPECT_EQ(t.appendBuffer(&other), 8u);
    EXPECT_EQ(t.appendBuffer(nullptr), 0u);
    t.appendBytes(ByteBuffer("third"));
    EXPECT_EQ(lines(t, false), (Lines{"first", "second", "third"}));
    EXPECT_EQ(t.countLines(), 3);
    // Many lines grow the block without losing any.
    TextObject big;
    for (int i = 0; i < 5000; ++i)
        big.appendLine("line");
    EXPECT_EQ(big.countLines(), 5000);
}

TEST(TextObject, NothingIsAppendedOrReadWhileAnErrorIsPending) {
    TextObject t;
    t.appendLine("kept");
    raiseError(err::OutOfMemory);
    t.appendLine("lost");
    EXPECT_EQ(t.firstLine(false), nullptr);
    clearError();
    EXPECT_EQ(lines(t, false), (Lines{"kept"}));
}

TEST(TextObject, StatementLinesLeaveOutCommentsAndDeclarations) {
    TextObject t;
    const char* text = "' a comment\r\n"
                       "y = c(1) + c(2)*x\r\n"
                       "@state sv1 = sv1(-1)\r\n"
                       "@STATE(2) sv2 = 0\r\n"
                       "param c(1) .5\r\n"
                       "@signal y = sv1\r\n"
                       "@other z = 1\r\n"
                       "  inst x\r\n"
                       "w = 2 'why";
    t.setText(text, static_cast<std::uint32_t>(std::strlen(text)));
    Lines got;
    for (const vstring* l = t.firstEquationLine(); l != nullptr; l = t.nextEquationLine())
        got.emplace_back(l->text());
    // A comment after a statement is cut off with the blanks before it.
    EXPECT_EQ(got, (Lines{"y = c(1) + c(2)*x", "@other z = 1", "w = 2"}));
}

TEST(TextObject, LineIndexJumpsToLines) {
    TextObject t;
    EXPECT_EQ(t.lineAt(0), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::LineStartsNotSet);
    clearError();
    EXPECT_EQ(t.currentLineNumber(), 0);
    EXPECT_EQ(pendingErrorCode(), err::LineStartsNotSet);
    clearError();

    t.setText("zero\r\n\r\n one\r\ntwo", 18);
    EXPECT_EQ(t.indexLines(), 3);
    EXPECT_STREQ(t.lineAt(2)->text(), "two");
    EXPECT_EQ(t.currentLineNumber(), 2);
    EXPECT_STREQ(t.lineAt(1)->text(), "one");
    EXPECT_EQ(t.currentLineNumber(), 1);
    EXPECT_STREQ(t.lineAt(0)->text(), "zero");
    EXPECT_EQ(t.currentLineNumber(), 0);
    for (int bad : {-1, 3}) {
        EXPECT_EQ(t.lineAt(bad), nullptr);
        EXPECT_EQ(pendingErrorCode(), err::MatrixIndexOutOfRange) << bad;
        clearError();
    }
    TextObject blank;
    blank.setText("  \r\n", 4);
    EXPECT_EQ(blank.indexLines(), 0);
    EXPECT_FALSE(blank.hasIndex());
}

TEST(TextObject, SavesAndLoadsFiles) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("text_object_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const vstring path((folder / "t.txt").string().c_str());
    TextObject t;
    t.appendLine("one");
    t.appendLine("two");
    t.changed = 1;
    EXPECT_EQ(t.saveFile(path), 1);
    EXPECT_EQ(t.changed, 0);
    TextObject back;
    EXPECT_EQ(back.loadFile(path), 1);
    EXPECT_EQ(std::string(back.text()), "one\r\ntwo\r\n");

    TextObject empty;
    const vstring emptyPath((folder / "empty.txt").string().c_str());
    EXPECT_EQ(empty.saveFile(emptyPath), 1);
    EXPECT_EQ(std::filesystem::file_size(emptyPath.text()), 0u);
    EXPECT_EQ(back.loadFile(emptyPath), 1);
    EXPECT_EQ(back.textLength(), 0u);

    EXPECT_EQ(back.loadFile((folder / "none.txt").string().c_str()), 0);
    EXPECT_EQ(pendingErrorCode(), err::UnableToOpenFile);
    clearError();
    EXPECT_EQ(t.saveFile((folder / "no" / "such" / "x.txt").string().c_str()), 0);
    EXPECT_EQ(pendingErrorCode(), err::ErrorWritingFile);
    clearError();
    std::filesystem::remove_all(folder);
}

// ---------------------------------------------------------------------------
// Views, copies and printing

TEST(TextObjectViews, OneTextViewThatIsTheObjectAndCopiesThatKeepTheText) {
    TextObject t;
    t.appendLine("first");
    t.wideLines = 1;
    const KeywordEntry* words = t.viewProcTable().viewProcKeywords;
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(lookupKeyword(words, vstring("TEXT")), 0);
    EXPECT_EQ(words[1].word, nullptr);
    EXPECT_EQ(t.viewMenuIndex(), 24);

    // Every view number but the label view is the object itself.
    for (int n : {-1, 0, 1, 79, 81}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(t.makeView(n, 1), &t);
        EXPECT_EQ(t.currentView(), 0);
    }

    // The view protocol hands out a window-owned copy, never the object.
    nobject* shown = t.view(0);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown, &t);
    auto* copy = static_cast<TextObject*>(shown);
    EXPECT_EQ(std::string(copy->text()), "first\r\n");
    EXPECT_EQ(copy->windowOwned, 1);
    delete copy;

    // A frozen copy survives its window and keeps the flags.
    viewObject* frozen = t.freezeCopy();
    ASSERT_NE(frozen, nullptr);
    auto* frozenText = static_cast<TextObject*>(frozen);
    EXPECT_EQ(std::string(frozenText->text()), "first\r\n");
    EXPECT_EQ(frozenText->windowOwned, 0);
    EXPECT_EQ(frozenText->wideLines, 1);
    delete frozen;
    EXPECT_FALSE(errorPending());
}

TEST(TextObjectViews, PrintShowsTheTextOrAppendsItToTheOutputFile) {
    clearError();
    TextObject t;
    t.appendLine("alpha");
    t.appendLine("beta");
    std::ostringstream shown;
    ui::headless().setOutput(&shown);
    t.print(vstring("T"), 0, nullptr);
    ui::headless().setOutput(nullptr);
    EXPECT_EQ(shown.str(), "alpha\nbeta\n");

    // With output directed to a file the text goes there, followed by three
    // line ends, and nothing is shown.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("text_object_out_" + std::to_string(getpid()));
    std::ofstream(file, std::ios::binary | std::ios::trunc).close(); // OUTPUT makes it empty
    TQuarixPrinter& printer = quarixPrinter();
    const TQuarixPrinter saved = printer;
    printer.fileOutput = true;
    printer.outputPath = vstring(file.string().c_str());
    std::ostringstream silent;
    ui::headless().setOutput(&silent);
    t.print(vstring("T"), 0, nullptr);
    t.print(vstring("T"), 0, nullptr);
    ui::headless().setOutput(nullptr);
    printer = saved;
    EXPECT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(silent.str().find("alpha"), std::string::npos);
    std::ifstream in(file, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(written, "alpha\r\nbeta\r\n\r\n\r\n\r\nalpha\r\nbeta\r\n\r\n\r\n\r\n");
    std::filesystem::remove(file);
    clearError();
}

} // namespace
