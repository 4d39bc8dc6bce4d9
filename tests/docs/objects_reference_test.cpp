// objects_reference_test.cpp - docs/objects.md describes every view and
// procedure word of every kind of object.
//
// Each kind is declared by a typed line in a small workfile, and the words
// are read from the table the object itself hands to the interpreter
// (viewProcTable), so a word added to a class without its entry in the
// reference fails here. An entry is a "### " heading naming the word inside
// the section of its kind, a line of description and an indented example.
#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "command/startup.h"
#include "core/keyword_table.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "database/database_object.h"
#include "database/database_spec.h"
#include "platform/database.h"
#include "ui/headless_ui.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Entry {
    bool described = false;
};

// The entries of docs/objects.md by the word in parentheses of their
// section ("## Series (SERIES)" gives SERIES): word -> entry.
using Reference = std::map<std::string, std::map<std::string, Entry>>;

Reference readReference(const std::string& text) {
    Reference reference;
    std::istringstream in(text);
    std::string line;
    std::string section;
    std::vector<std::string> words; // of the entry being read
    int stage = 0;                  // 1 after the heading, 2 after the description
    auto finish = [&](bool described) {
        for (const std::string& w : words)
            reference[section][w].described = described;
        words.clear();
        stage = 0;
    };
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) {
            finish(false);
            const auto open = line.rfind('(');
            const auto close = line.rfind(')');
            section = open != std::string::npos && close > open
                          ? line.substr(open + 1, close - open - 1)
                          : line.substr(3);
        } else if (line.rfind("### ", 0) == 0) {
            finish(false);
            std::istringstream names(line.substr(4));
            std::string w;
            while (std::getline(names, w, ',')) {
                w.erase(0, w.find_first_not_of(' '));
                words.push_back(w);
            }
            stage = 1;
        } else if (stage == 1 && !line.empty()) {
            stage = line.find("not described yet") == std::string::npos ? 2 : 0;
            if (stage == 0) finish(false);
        } else if (stage == 2 && line.rfind("    ", 0) == 0 && line.size() > 4) {
            finish(true);
        }
    }
    finish(false);
    return reference;
}

std::string referenceText() {
    std::ifstream in(fs::path(QUARIX_TEST_DATA) / ".." / ".." / "docs" / "objects.md");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ObjectsReferenceTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }
    void SetUp() override {
        clearError();
        ui::install(&ui_);
        folder_ = fs::path("/tmp") / ("qx-objects-doc-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        ASSERT_NE(makeNewWorkfile(6, vstring("1"), vstring("20"), vstring("")), nullptr);
    }
    void TearDown() override {
        commandInterpreter.setProgramRunning(false);
        closeAllDatabases();
        setDefaultDatabaseSpec(DBSpec());
        platform::qxdb::qx_dbase_cleanup();
        WorkfileList::closeAll();
        ui::install(nullptr);
        clearError();
        fs::remove_all(folder_);
    }
    // Runs a line as a program statement (no dialog asks for anything).
    void run(const std::string& text) {
        commandInterpreter.setProgramRunning(true);
        executeTypedLine(vstring(text.c_str()));
        commandInterpreter.setProgramRunning(false);
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
    fs::path folder_;
};

// The words of an object's table, each once.
std::vector<std::string> wordsOf(const nobject& object) {
    std::vector<std::string> words;
    std::set<std::string> seen;
    for (const KeywordEntry* e = object.viewProcTable().viewProcKeywords; e && e->word; ++e)
        if (seen.insert(e->word).second) words.push_back(e->word);
    return words;
}

TEST(ObjectsReferenceReaderTest, AnEntryNeedsItsDescriptionAndExample) {
    const Reference r = readReference("## Series (SERIES)\n\n"
                                      "### LINE\n\nA line graph.\n\n    y.line\n\n"
                                      "### HIST, HISTOGRAM\n\nA histogram.\n\n    y.hist\n\n"
                                      "### BAR\n\nListed by the language; not described yet.\n\n"
                                      "### SPIKE\n\nA spike graph.\n\n"
                                      "## Group (GROUP)\n\n### LINE\n\nLines.\n\n    g.line\n");
    const struct {
        const char* section;
        const char* word;
        bool present;
        bool described;
    } cases[] = {
        {"SERIES", "LINE", true, true},    {"SERIES", "HISTOGRAM", true, true},
        {"SERIES", "BAR", true, false},    {"SERIES", "SPIKE", true, false},
        {"SERIES", "STATS", false, false}, {"GROUP", "LINE", true, true},
        {"GROUP", "HIST", false, false},
    };
    for (const auto& c : cases) {
        const auto section = r.find(c.section);
        ASSERT_NE(section, r.end()) << c.section;
        const auto entry = section->second.find(c.word);
        EXPECT_EQ(entry != section->second.end(), c.present) << c.section << "." << c.word;
        if (entry != section->second.end()) {
            EXPECT_EQ(entry->second.described, c.described) << c.section << "." << c.word;
        }
    }
}

TEST_F(ObjectsReferenceTest, EveryViewAndProcedureWordOfEveryKindHasAnEntry) {
    const Reference reference = readReference(referenceText());
    ASSERT_FALSE(reference.empty()) << "docs/objects.md is missing or empty";
    const std::string database = (folder_ / "refdb").string();
    // The declaration of each kind, the object's name and its section.
    const struct {
        std::string line;
        const char* name;
        const char* section;
    } kinds[] = {
        {"series s1 = @trend", "S1", "SERIES"},
        {"group g1 s1", "G1", "GROUP"},
        {"equation e1.ls s1 c", "E1", "EQUATION"},
        {"var v1", "V1", "VAR"},
        {"sspace ss1", "SS1", "SSPACE"},
        {"logl l1", "L1", "LOGL"},
        {"matrix(2,2) m1", "M1", "MATRIX"},
        {"vector(2) vc1", "VC1", "MATRIX"},
        {"coef(2) cf1", "CF1", "MATRIX"},
        {"sample sm1 1 10", "SM1", "SAMPLE"},
        {"text t1", "T1", "TEXT"},
        {"graph gr1.line s1", "GR1", "GRAPH"},
        {"model mod1 e1", "MOD1", "MODEL"},
        {"system sys1", "SYS1", "SYSTEM"},
        {"pool p1 us uk", "P1", "POOL"},
    };
    std::vector<std::pair<const nobject*, const char*>> objects;
    for (const auto& k : kinds) {
        run(k.line);
        ASSERT_FALSE(errorPending()) << k.line << ": " << out_.str();
        const nobject* object = currentWorkfile()->findObject(k.name, 0, false);
        ASSERT_NE(object, nullptr) << k.line;
        objects.emplace_back(object, k.section);
    }
    run("dbcreate \"" + database + "\"");
    ASSERT_FALSE(errorPending()) << out_.str();
    ASSERT_FALSE(openDatabases().empty());
    objects.emplace_back(openDatabases().back(), "DATABASE");

    // Words every object answers besides those of its kind's table.
    const auto common = reference.find("Every object");
    ASSERT_NE(common, reference.end()) << "no section of the words of every object";
    for (const char* word : {"DNAME", "DISPLAYNAME", "COPY", "LABEL", "LAST", "DEFAULT"}) {
        const auto entry = common->second.find(word);
        EXPECT_TRUE(entry != common->second.end() && entry->second.described) << word;
    }

    for (const auto& [object, sectionWord] : objects) {
        const std::vector<std::string> words = wordsOf(*object);
        EXPECT_FALSE(words.empty()) << sectionWord;
        const auto section = reference.find(sectionWord);
        ASSERT_NE(section, reference.end()) << "no section for " << sectionWord;
        for (const std::string& word : words) {
            const auto entry = section->second.find(word);
            if (entry == section->second.end()) {
                ADD_FAILURE() << sectionWord << "." << word << " has no entry";
            } else {
                EXPECT_TRUE(entry->second.described) << sectionWord << "." << word
                                                     << " has no description and example";
            }
        }
    }
}

} // namespace
