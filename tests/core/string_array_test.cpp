// string_array_test.cpp - element access, removal, resizing, prefix search and copies of
// vstringArray.
#include "core/string_array.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

namespace {

class StringArrayTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

vstringArray arrayOf(std::initializer_list<const char*> texts) {
    vstringArray array;
    for (const char* t : texts)
        array.add(t);
    return array;
}

std::vector<std::string> texts(const vstringArray& array) {
    std::vector<std::string> out;
    for (int i = 0; i < array.count(); ++i)
        out.push_back(array.at(i).c_str());
    return out;
}

TEST_F(StringArrayTest, ConstructionGivesEmptyStrings) {
    EXPECT_EQ(vstringArray().count(), 0);
    vstringArray three(3);
    ASSERT_EQ(three.count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(three.at(i).empty());
    EXPECT_EQ(vstringArray(-2).count(), 0);
    EXPECT_EQ(vstringArray(25).count(), 25);
}

TEST_F(StringArrayTest, SetCopiesAndRefusesAnIndexOutOfRange) {
    vstringArray array(2);
    vstring text("GDP");
    array.set(text, 1);
    text = "CHANGED";
    EXPECT_EQ(texts(array), (std::vector<std::string>{"", "GDP"}));

    for (int bad : {-1, 2, 100}) {
        clearError();
        array.set("X", bad);
        EXPECT_EQ(pendingErrorCode(), err::MatrixIndexOutOfRange) << bad;
    }
    EXPECT_EQ(texts(array), (std::vector<std::string>{"", "GDP"}));
}

TEST_F(StringArrayTest, RemoveAtClosesTheGapAndIgnoresABadIndex) {
    vstringArray array = arrayOf({"A", "B", "C"});
    for (int bad : {-1, 3, 50})
        array.removeAt(bad);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(texts(array), (std::vector<std::string>{"A", "B", "C"}));
    array.removeAt(1);
    EXPECT_EQ(texts(array), (std::vector<std::string>{"A", "C"}));
    array.removeAt(1);
    array.removeAt(0);
    EXPECT_EQ(array.count(), 0);
}

TEST_F(StringArrayTest, ResizeBothWays) {
    vstringArray array = arrayOf({"A", "B", "C", "D"});
    EXPECT_EQ(array.resize(2), 2);
    EXPECT_EQ(texts(array), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(array.resize(40), 40); // past the first block
    ASSERT_EQ(array.count(), 40);
    EXPECT_STREQ(array.at(1).c_str(), "B");
    for (int i = 2; i < 40; ++i)
        EXPECT_TRUE(array.at(i).empty()) << i;
    EXPECT_EQ(array.resize(0), 0);
    EXPECT_EQ(array.count(), 0);
    array.add("Z");
    array.clear();
    EXPECT_EQ(array.count(), 0);
}

TEST_F(StringArrayTest, FindPrefixComparesThePartBeforeTheFirstColon) {
    const vstringArray array = arrayOf({"KEY:1", "K:value", "K", "A:B:C", ":empty", "k:lower"});
    struct Case {
        const char* text;
        int index;
    };
    const Case cases[] = {
        {"K", 1}, {"KEY", 0}, {"A", 3}, {"A:B", 6}, {"", 4}, {"KE", 6}, {"k", 5}, {"B", 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(array.findPrefix(c.text), c.index) << c.text;

    const vstringArray exact = arrayOf({"KK:1", "K"});
    EXPECT_EQ(exact.findPrefix("K"), 1);
    EXPECT_EQ(vstringArray().findPrefix("K"), 0);
}

TEST_F(StringArrayTest, CopiesOwnTheirStrings) {
    auto* source = new vstringArray(arrayOf({"A", "B", "C"}));
    vstringArray copy(*source);
    copy.set("CHANGED", 0);
    EXPECT_EQ(texts(*source), (std::vector<std::string>{"A", "B", "C"}));
    delete source; // the copy must not have shared its strings
    EXPECT_EQ(texts(copy), (std::vector<std::string>{"CHANGED", "B", "C"}));

    vstringArray longer = arrayOf({"1", "2", "3", "4", "5"});
    longer = copy; // truncated to the copy's count
    EXPECT_EQ(texts(longer), (std::vector<std::string>{"CHANGED", "B", "C"}));
    vstringArray shorter = arrayOf({"x"});
    shorter = longer;
    EXPECT_EQ(texts(shorter), (std::vector<std::string>{"CHANGED", "B", "C"}));
    shorter = shorter;
    EXPECT_EQ(shorter.count(), 3);
}

TEST_F(StringArrayTest, APendingErrorStopsConstructionAddingAndCopying) {
    vstringArray before = arrayOf({"A", "B"});
    raiseError(err::ErrorReadingFile);
    vstringArray built(3);
    EXPECT_EQ(built.count(), 0); // behaves as empty
    built.add("X");
    built.resize(2);
    EXPECT_EQ(built.count(), 0);
    EXPECT_EQ(built.findPrefix("X"), 0);

    before.add("C");
    EXPECT_EQ(before.count(), 2);

    vstringArray target = arrayOf({});
    clearError();
    target = arrayOf({"1", "2", "3"});
    raiseError(err::ErrorReadingFile);
    target = before; // truncated to two, nothing copied
    EXPECT_EQ(texts(target), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(pendingErrorCode(), err::ErrorReadingFile);
}

TEST_F(StringArrayTest, LoadLinesWithoutAFileLeavesTheArrayAlone) {
    vstringArray array = arrayOf({"KEEP"});
    array.loadLines("no-such-file.txt", false);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(texts(array), (std::vector<std::string>{"KEEP"}));
    array.loadLines("no-such-file.txt", true);
    EXPECT_EQ(pendingErrorCode(), err::NotFoundOnDisk); // missing file
    EXPECT_EQ(texts(array), (std::vector<std::string>{"KEEP"}));
}

TEST_F(StringArrayTest, LoadLinesAppendsTrimmedNonEmptyLines) {
    namespace fs = std::filesystem;
    fs::path file = fs::path(std::getenv("QUARIX_HOME")) / "lines.txt";
    {
        std::ofstream out(file, std::ios::binary);
        // CR LF and LF line ends, blank lines and blanks around the text; no
        // line end after the last line.
        out << "  first \r\n\r\n\tsecond\n   \nthird";
    }
    vstringArray array = arrayOf({"KEEP"});
    array.loadLines(file.c_str(), true);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(texts(array), (std::vector<std::string>{"KEEP", "first", "second", "third"}));
}

} // namespace
