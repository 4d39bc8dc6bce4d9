// profile_test.cpp - profile files: the reading rules, edits that keep the
// rest of the file, and damaged files.
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using namespace platform;

namespace {

const char* const Settings = "; written by hand\r\n"
                             "before=the first section\r\n"
                             "[Options]\r\n"
                             "  DateFormat = 3 \r\n"
                             "WarnMatrix=0\r\n"
                             "Quoted=\"  spaced  \"\r\n"
                             "Single='x'\r\n"
                             "Mismatch=\"x'\r\n"
                             "=1\r\n"
                             "a line without an equals sign\r\n"
                             ";Commented=5\r\n"
                             "Dup=first\r\n"
                             "dup=second\r\n"
                             "[ Position ]\r\n"
                             "X=-12abc\r\n"
                             "Y=abc\r\n"
                             "Big=99999999999\r\n"
                             "Small=-99999999999\r\n"
                             "[options]\r\n"
                             "DateFormat=9\r\n";

TEST(ProfileRead, KeysFollowTheProfileRules) {
    ProfileFile profile;
    profile.parse(Settings);
    struct Case {
        const char *section, *key, *expected;
    } cases[] = {
        {"Options", "DateFormat", "3"}, // blanks around name and value go
        {"OPTIONS", "warnmatrix", "0"}, // names ignore case
        {" options ", " DateFormat ", "3"},
        {"Options", "Quoted", "  spaced  "}, // one pair of quotes goes, inner blanks stay
        {"Options", "Single", "x"},
        {"Options", "Mismatch", "\"x'"},
        {"Options", "", "1"},        // the empty key name
        {"Options", "DUP", "first"}, // the first of two keys
        {"Position", "X", "-12abc"},
        {"Options", "before", "default"}, // keys before any section mean nothing
        {"Options", "Commented", "default"},
        {"Options", "a line without an equals sign", "default"},
        {"Options", "X", "default"}, // keys of another section
        {"Missing", "DateFormat", "default"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(profile.readString(c.section, c.key, "default"), c.expected)
            << c.section << "/" << c.key;
}

TEST(ProfileRead, IntegersAndNameLists) {
    ProfileFile profile;
    profile.parse(Settings);
    struct Case {
        const char *section, *key;
        int expected;
    } cases[] = {
        {"Options", "DateFormat", 3}, {"Position", "X", -12},         {"Position", "Y", 0},
        {"Position", "Big", INT_MAX}, {"Position", "Small", INT_MIN}, {"Position", "Z", 77},
        {"Options", "", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(profile.readInt(c.section, c.key, 77), c.expected) << c.key;

    EXPECT_EQ(profile.keyNames("options"),
              (std::vector<std::string>{"DateFormat", "WarnMatrix", "Quoted", "Single", "Mismatch",
                                        "", "Dup", "dup"}));
    EXPECT_EQ(profile.sectionNames(), (std::vector<std::string>{"Options", "Position", "options"}));
    EXPECT_TRUE(profile.keyNames("nowhere").empty());
}

TEST(ProfileRead, ByteOrderMarkAndBareLineEnds) {
    ProfileFile profile;
    profile.parse("\xEF\xBB\xBF[A]\rk=v\rm=w");
    EXPECT_EQ(profile.readString("a", "k", ""), "v");
    EXPECT_EQ(profile.readString("a", "m", ""), "w");
}

TEST(ProfileEdit, WritesTouchOnlyTheirOwnLine) {
    const std::string original = "; comment\n[Options]\n  Key = old ; not a comment\n"
                                 "Unknown=kept\n\n; about Position\n[Position]\nX=1";
    struct Case {
        const char *section, *key, *value, *expected;
    } cases[] = {
        {"options", "KEY", "new",
         "; comment\n[Options]\n  Key =new\nUnknown=kept\n\n; about Position\n[Position]\nX=1"},
        {"Options", "Added", "5",
         "; comment\n[Options]\n  Key = old ; not a comment\nUnknown=kept\nAdded=5\n\n"
         "; about Position\n[Position]\nX=1"},
        {"Position", "Y", "2",
         "; comment\n[Options]\n  Key = old ; not a comment\nUnknown=kept\n\n"
         "; about Position\n[Position]\nX=1\nY=2\n"},
        {"History", "F0", "c:\\data\\a.wf1",
         "; comment\n[Options]\n  Key = old ; not a comment\nUnknown=kept\n\n"
         "; about Position\n[Position]\nX=1\n\n[History]\nF0=c:\\data\\a.wf1\n"},
        {"Options", "", "0",
         "; comment\n[Options]\n  Key = old ; not a comment\nUnknown=kept\n=0\n\n"
         "; about Position\n[Position]\nX=1"},
    };
    for (const auto& c : cases) {
        ProfileFile profile;
        profile.parse(original);
        ASSERT_TRUE(profile.write(c.section, c.key, c.value)) << c.key;
        EXPECT_EQ(profile.text(), c.expected) << c.key;
        EXPECT_EQ(profile.readString(c.section, c.key, "?"), c.value);
    }
}

TEST(ProfileEdit, DeletingKeysAndSections) {
    ProfileFile profile;
    profile.parse("[A]\r\nk=1\r\nK=2\r\nj=3\r\n[B]\r\nk=4\r\n[a]\r\nk=5\r\n");
    EXPECT_TRUE(profile.removeKey("a", "k")); // both lines of the first [A]
    EXPECT_EQ(profile.text(), "[A]\r\nj=3\r\n[B]\r\nk=4\r\n[a]\r\nk=5\r\n");
    EXPECT_FALSE(profile.removeKey("A", "k"));
    EXPECT_FALSE(profile.removeKey("C", "k"));
    EXPECT_TRUE(profile.removeSection("A")); // every section of the name
    EXPECT_EQ(profile.text(), "[B]\r\nk=4\r\n");
    EXPECT_EQ(profile.readString("A", "j", "gone"), "gone");
    EXPECT_FALSE(profile.removeSection("A"));
}

TEST(ProfileEdit, WritesThatWouldBreakTheFileAreRefused) {
    struct Case {
        const char *section, *key, *value;
    } cases[] = {
        {"A", "k", "two\nlines"}, {"A", "k", "cr\r"}, {"A", "k=j", "v"}, {"A]", "k", "v"},
        {"A\n", "k", "v"},        {"A", ";k", "v"},   {"A", "[k", "v"},
    };
    for (const auto& c : cases) {
        ProfileFile profile;
        profile.parse("[A]\nk=old\n");
        EXPECT_FALSE(profile.write(c.section, c.key, c.value)) << c.section << c.key << c.value;
        EXPECT_EQ(profile.text(), "[A]\nk=old\n");
    }
}

class ProfileFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::path(std::getenv("QUARIX_HOME")) /
                ("profile-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string at(const std::string& name) const { return (root_ / name).string(); }
    std::string contents(const std::string& name) const {
        std::ifstream in(root_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void put(const std::string& name, const std::string& text) const {
        std::ofstream(root_ / name, std::ios::binary) << text;
    }
    fs::path root_;
};

TEST_F(ProfileFileTest, OneCallFormsCreateReadAndDelete) {
    std::string file = at("Quarix32.ini");
    EXPECT_EQ(readProfileString(file, "Options", "ButtonBar", "none"), "none");
    EXPECT_EQ(readProfileInt(file, "Options", "ButtonBar", 1), 1);
    ASSERT_TRUE(writeProfileString(file, "Options", "ButtonBar", "0"));
    ASSERT_TRUE(writeProfileString(file, "Position", "X", "6000"));
    EXPECT_EQ(contents("Quarix32.ini"), "[Options]\r\nButtonBar=0\r\n\r\n[Position]\r\nX=6000\r\n");
    EXPECT_EQ(readProfileInt(at("QUARIX32.INI"), "OPTIONS", "buttonbar", 1), 0);
    EXPECT_EQ(profileSectionNames(file), (std::vector<std::string>{"Options", "Position"}));
    EXPECT_EQ(profileKeyNames(file, "position"), (std::vector<std::string>{"X"}));
    EXPECT_TRUE(deleteProfileKey(file, "Options", "ButtonBar"));
    EXPECT_TRUE(deleteProfileKey(file, "Options", "NeverThere"));
    EXPECT_TRUE(deleteProfileSection(file, "Position"));
    EXPECT_EQ(contents("Quarix32.ini"), "[Options]\r\n\r\n");
    EXPECT_FALSE(writeProfileString(at("no/such/folder.ini"), "A", "k", "v"));
}

TEST_F(ProfileFileTest, DamagedFilesReadWhatIsReadable) {
    // Binary bytes (NULs included) before a good section, then a cut-off line.
    std::string binary;
    for (int b = 0; b < 256; ++b)
        binary += static_cast<char>(b);
    put("binary.ini", binary + "\n[Good]\nkey=value\n[Cut\nhalf=");
    EXPECT_EQ(readProfileString(at("binary.ini"), "Good", "key", ""), "value");
    EXPECT_EQ(readProfileString(at("binary.ini"), "Cut", "half", "x"), "");

    // A line of a megabyte.
    std::string huge(1 << 20, 'v');
    put("long.ini", "[A]\nlong=" + huge + "\nafter=1\n");
    EXPECT_EQ(readProfileString(at("long.ini"), "A", "long", "").size(), huge.size());
    EXPECT_EQ(readProfileInt(at("long.ini"), "A", "after", 0), 1);
    EXPECT_TRUE(writeProfileString(at("long.ini"), "A", "after", "2"));
    EXPECT_EQ(contents("long.ini"), "[A]\nlong=" + huge + "\nafter=2\n");
}

TEST_F(ProfileFileTest, FilesThatCannotBeReadWholeRefuseWrites) {
    // A folder in place of the file.
    fs::create_directories(root_ / "folder.ini");
    EXPECT_EQ(readProfileString(at("folder.ini"), "A", "k", "d"), "d");
    EXPECT_FALSE(writeProfileString(at("folder.ini"), "A", "k", "v"));

    // A file past the size limit: its tail must not be lost by a save.
    put("big.ini", "[A]\nk=1\n");
    fs::resize_file(root_ / "big.ini", MaxProfileBytes + 10);
    EXPECT_EQ(readProfileInt(at("big.ini"), "A", "k", 0), 1);
    EXPECT_FALSE(writeProfileString(at("big.ini"), "A", "k", "2"));
    EXPECT_EQ(fs::file_size(root_ / "big.ini"), MaxProfileBytes + 10);
}

} // namespace
