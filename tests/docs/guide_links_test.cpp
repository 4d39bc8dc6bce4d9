// guide_links_test.cpp - every link between the guide's pages opens a page
// that is there, and every page is reached from the guide's first page.
//
// The help browser opens docs/index.md and follows the links from it; a
// link to a missing page shows nothing, and a page no link reaches is never
// read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path docsFolder() {
    return fs::path(QUARIX_TEST_DATA) / ".." / ".." / "docs";
}

std::string textOf(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The pages a page links to: the targets of "](name.md)" links.
std::set<std::string> linksOf(const std::string& text) {
    std::set<std::string> links;
    static const std::regex link(R"(\]\(([A-Za-z0-9_./-]+\.md)(#[^)]*)?\))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), link);
         it != std::sregex_iterator(); ++it)
        links.insert((*it)[1].str());
    return links;
}

TEST(GuideLinksTest, EveryLinkOpensAPageAndEveryPageIsReached) {
    const fs::path folder = docsFolder();
    ASSERT_TRUE(fs::exists(folder / "index.md"));
    std::set<std::string> pages;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".md") pages.insert(entry.path().filename().string());

    std::set<std::string> reached{"index.md"};
    std::vector<std::string> toRead{"index.md"};
    while (!toRead.empty()) {
        const std::string page = toRead.back();
        toRead.pop_back();
        for (const std::string& target : linksOf(textOf(folder / page))) {
            if (target.find('/') != std::string::npos) continue; // outside docs/
            EXPECT_TRUE(pages.count(target)) << page << " links to the missing page " << target;
            if (pages.count(target) && reached.insert(target).second) toRead.push_back(target);
        }
    }
    for (const std::string& page : pages)
        EXPECT_TRUE(reached.count(page)) << page << " is reached by no link from index.md";
}

TEST(GuideLinksTest, LinksAreReadWithAndWithoutAPlaceInThePage) {
    EXPECT_EQ(linksOf("see [a](a.md), [b](b.md#x) and [c](../c.md); (d.md) is no link"),
              (std::set<std::string>{"a.md", "b.md", "../c.md"}));
}

} // namespace
