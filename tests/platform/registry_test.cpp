// registry_test.cpp - the registry store: keys, values, its text and damaged stores.
//
// The store lives in QUARIX_HOME's configuration folder; each test starts
// without one.
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using namespace platform;

namespace {

constexpr auto User = RegistryRoot::CurrentUser;
const char* const Program = "Software\\Brenmoor\\Quarix";

class RegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store_ = registryStorePath();
        ASSERT_FALSE(store_.empty());
        fs::remove_all(store_);
        fs::remove(store_ + ".bad");
    }
    void TearDown() override {
        fs::remove_all(store_);
        fs::remove(store_ + ".bad");
    }
    std::string storeText() const {
        std::ifstream in(store_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void putStore(const std::string& text) const {
        std::ofstream(store_, std::ios::binary) << text;
    }
    std::string store_;
};

TEST_F(RegistryTest, ValuesRoundTripWithTheirTypes) {
    ASSERT_TRUE(writeRegistryString(User, Program, "IniPath", "/home/ann/settings"));
    ASSERT_TRUE(writeRegistryInteger(User, Program, "Count", 4000000000u));
    std::string text;
    std::uint32_t number = 0;
    EXPECT_TRUE(readRegistryString(User, "SOFTWARE\\brenmoor\\QUARIX", "inipath", text));
    EXPECT_EQ(text, "/home/ann/settings");
    EXPECT_TRUE(readRegistryInteger(User, Program, "COUNT", number));
    EXPECT_EQ(number, 4000000000u);
    // Each read asks for one type: an integer is no string and back.
    EXPECT_FALSE(readRegistryString(User, Program, "Count", text));
    EXPECT_FALSE(readRegistryInteger(User, Program, "IniPath", number));
    EXPECT_EQ(registryValueType(User, Program, "count"), RegistryType::Integer);
    EXPECT_EQ(registryValueType(User, Program, "TempPath"), RegistryType::Missing);
    EXPECT_FALSE(readRegistryString(User, "Software\\Other", "IniPath", text));
    EXPECT_FALSE(readRegistryString(RegistryRoot::LocalMachine, Program, "IniPath", text));

    // Replacing a value keeps its first spelling, whatever its new type.
    ASSERT_TRUE(writeRegistryString(User, Program, "COUNT", "many"));
    EXPECT_EQ(registryValueNames(User, Program), (std::vector<std::string>{"IniPath", "Count"}));
    EXPECT_TRUE(readRegistryString(User, Program, "count", text));
    EXPECT_EQ(text, "many");
    EXPECT_EQ(registrySubkeyNames(User, "software\\"), (std::vector<std::string>{"Brenmoor"}));
}

TEST_F(RegistryTest, StoreTextIsPlainAndEscapesWhatWouldBreakALine) {
    ASSERT_TRUE(writeRegistryString(RegistryRoot::ClassesRoot, ".wf1", "", "Quarix.Workfile"));
    ASSERT_TRUE(writeRegistryString(RegistryRoot::ClassesRoot,
                                    "Quarix.Workfile\\shell\\open\\command", "",
                                    "/opt/quarix/quarix %1"));
    ASSERT_TRUE(writeRegistryInteger(User, Program, "a=b", 7));
    ASSERT_TRUE(writeRegistryString(User, Program, "[x", "two\r\nlines"));
    EXPECT_EQ(storeText(), "QUARIX REGISTRY 1\n"
                           "\n[HKEY_CLASSES_ROOT\\.wf1]\n"
                           "=s:Quarix.Workfile\n"
                           "\n[HKEY_CLASSES_ROOT\\Quarix.Workfile]\n"
                           "\n[HKEY_CLASSES_ROOT\\Quarix.Workfile\\shell]\n"
                           "\n[HKEY_CLASSES_ROOT\\Quarix.Workfile\\shell\\open]\n"
                           "\n[HKEY_CLASSES_ROOT\\Quarix.Workfile\\shell\\open\\command]\n"
                           "=s:/opt/quarix/quarix %251\n"
                           "\n[HKEY_CURRENT_USER\\Software]\n"
                           "\n[HKEY_CURRENT_USER\\Software\\Brenmoor]\n"
                           "\n[HKEY_CURRENT_USER\\Software\\Brenmoor\\Quarix]\n"
                           "a%3Db=d:7\n"
                           "%5Bx=s:two%0D%0Alines\n");
    std::string text;
    EXPECT_TRUE(readRegistryString(User, Program, "[X", text));
    EXPECT_EQ(text, "two\r\nlines");
    EXPECT_TRUE(readRegistryString(RegistryRoot::ClassesRoot,
                                   "Quarix.Workfile\\shell\\open\\command", "", text));
    EXPECT_EQ(text, "/opt/quarix/quarix %1");
}

TEST_F(RegistryTest, KeysAreCreatedListedAndDeletedWithWhatIsBelow) {
    EXPECT_FALSE(registryKeyExists(User, Program));
    ASSERT_TRUE(createRegistryKey(User, "Software\\Empty"));
    EXPECT_TRUE(registryKeyExists(User, "software\\EMPTY"));
    ASSERT_TRUE(writeRegistryString(User, Program, "IniPath", "x"));
    EXPECT_EQ(registrySubkeyNames(User, "Software"),
              (std::vector<std::string>{"Empty", "Brenmoor"}));
    EXPECT_TRUE(deleteRegistryKey(User, "SOFTWARE\\brenmoor"));
    EXPECT_FALSE(registryKeyExists(User, Program));
    EXPECT_TRUE(registryKeyExists(User, "Software\\Empty"));
    EXPECT_FALSE(deleteRegistryKey(User, "Software\\Brenmoor"));
    EXPECT_FALSE(deleteRegistryKey(User, "")); // a root stays
    EXPECT_FALSE(deleteRegistryValue(User, "Software\\Empty", "none"));
    ASSERT_TRUE(writeRegistryString(User, "", "AtTheRoot", "r"));
    EXPECT_TRUE(deleteRegistryValue(User, "", "attheroot"));
    EXPECT_TRUE(registryValueNames(User, "").empty());
}

TEST(RegistryRoots, RootNamesMatchExactly) {
    struct Case {
        const char* name;
        bool known;
        RegistryRoot root;
    } cases[] = {
        {"HKEY_LOCAL_MACHINE", true, RegistryRoot::LocalMachine},
        {"HKEY_CLASSES_ROOT", true, RegistryRoot::ClassesRoot},
        {"HKEY_USERS", true, RegistryRoot::Users},
        {"HKEY_CURRENT_USER", true, RegistryRoot::CurrentUser},
        {"hkey_current_user", false, {}},
        {"HKEY_CURRENT_CONFIG", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        RegistryRoot root = RegistryRoot::Users;
        EXPECT_EQ(registryRootFromName(c.name, root), c.known) << c.name;
        if (c.known) {
            EXPECT_EQ(root, c.root);
            EXPECT_STREQ(registryRootName(root), c.name);
        }
    }
}

TEST_F(RegistryTest, ForeignStoreReadsEmptyAndIsKeptAsideWhenReplaced) {
    const char bytes[] = "\x00\xFF[HKEY_CURRENT_USER\\Software]\nx=s:1\n";
    std::string garbage(bytes, sizeof bytes - 1);
    putStore(garbage);
    std::string text;
    EXPECT_FALSE(readRegistryString(User, "Software", "x", text));
    EXPECT_FALSE(registryKeyExists(User, "Software"));
    ASSERT_TRUE(writeRegistryString(User, Program, "TempPath", "/tmp"));
    EXPECT_TRUE(readRegistryString(User, Program, "TempPath", text));
    std::ifstream bad(store_ + ".bad", std::ios::binary);
    std::stringstream kept;
    kept << bad.rdbuf();
    EXPECT_EQ(kept.str(), garbage);
}

TEST_F(RegistryTest, BadLinesInAGoodStoreAreSkipped) {
    putStore("QUARIX REGISTRY 1\r\n"
             "[HKEY_CURRENT_USER\\A]\r\n"
             "good=s:yes\r\n"
             "badescape=s:50%G1\r\n"
             "badtype=x:1\r\n"
             "toolarge=d:4294967296\r\n"
             "largest=d:4294967295\r\n"
             "noequals\r\n"
             "[hkey_current_user\\B]\r\n"
             "lost=s:root names are exact\r\n"
             "[HKEY_CURRENT_USER\\A\r\n"
             "alsolost=s:no closing bracket\r\n"
             "[HKEY_CURRENT_USER\\A]\r\n"
             "later=s:1\r\n"
             "truncated=s:ab%4");
    EXPECT_EQ(registryValueNames(User, "A"),
              (std::vector<std::string>{"good", "largest", "later"}));
    std::uint32_t n = 0;
    EXPECT_TRUE(readRegistryInteger(User, "A", "largest", n));
    EXPECT_EQ(n, 4294967295u);
    EXPECT_FALSE(registryKeyExists(User, "B"));
}

TEST_F(RegistryTest, UnreadableStoreIsNeverReplaced) {
    fs::create_directories(store_); // a folder where the store should be
    std::string text;
    EXPECT_FALSE(readRegistryString(User, Program, "IniPath", text));
    EXPECT_FALSE(writeRegistryString(User, Program, "IniPath", "x"));
    EXPECT_TRUE(fs::is_directory(store_));
}

} // namespace
