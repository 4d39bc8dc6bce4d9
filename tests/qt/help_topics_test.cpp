// help_topics_test.cpp - Help Topics shows the user guide, which lists every word of the keyword tables.
#include "tests/qt/desktop_fixture.h"

#include "ui/qt/help_browser.h"

#include <QApplication>
#include <QFile>
#include <QTextBrowser>

#include <string>
#include <vector>

namespace desktoptest {
namespace {

// The words the reference must list: the command and program words and the
// @-functions of expressions.
const std::vector<std::string>& tableWords() {
    static const std::vector<std::string> words = {
#define COMMAND_WORD(word) word,
#define PROGRAM_WORD(word, ...) word,
#define EXPRESSION_WORD(word, ...) word,
#include "src/resources/keyword_tables.inc"
#undef COMMAND_WORD
#undef PROGRAM_WORD
#undef EXPRESSION_WORD
    };
    return words;
}

QString pageText(const QString& page) {
    QFile file(ui::qt::helpFolder() + "/" + page);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll());
}

class HelpTopicsTest : public DesktopTest {
  protected:
    // The help browser the frame shows, when one is up.
    static QWidget* shownBrowser() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "helpBrowser" && widget->isVisible()) return widget;
        return nullptr;
    }
};

TEST_F(HelpTopicsTest, TheReferenceListsEveryWordOfTheTables) {
    ASSERT_FALSE(ui::qt::helpFolder().isEmpty());
    const QString reference = pageText("commands.md") + pageText("functions.md");
    ASSERT_FALSE(reference.isEmpty());
    for (const std::string& word : tableWords()) {
        // Operators and the words inside a statement are not entries of their own.
        if (word.front() != '@' && (word == "AND" || word == "OR" || word == "NOT" ||
                                    word == "THEN" || word == "TO" || word == "STEP"))
            continue;
        // Expression words without "@" (LOG, EXP ...) are the @-functions' spellings.
        const bool expressionOnly = word.front() != '@' && !reference.contains("### " + QString::fromStdString(word) + "\n");
        if (expressionOnly && reference.contains("### @" + QString::fromStdString(word) + "\n"))
            continue;
        EXPECT_TRUE(reference.contains("### " + QString::fromStdString(word) + "\n")) << word;
    }
    // Every entry has its line and an example (an indented line).
    const QStringList entries = reference.split("\n### ");
    for (qsizetype i = 1; i < entries.size(); ++i) {
        const QString& entry = entries[i];
        const QString word = entry.section('\n', 0, 0);
        EXPECT_FALSE(entry.contains("not described yet")) << word.toStdString();
        EXPECT_TRUE(entry.contains("\n    ")) << word.toStdString();
    }
}

TEST_F(HelpTopicsTest, HelpTopicsOpensTheGuideAndFollowsItsLinks) {
    frame().handlers().command(1906);
    QApplication::processEvents();
    QWidget* browser = shownBrowser();
    ASSERT_NE(browser, nullptr) << statusMessage().toStdString();
    auto* text = browser->findChild<QTextBrowser*>("helpText");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->toPlainText().startsWith("Quarix user guide"));
    static_cast<ui::qt::HelpBrowser*>(browser)->showPage("commands.md");
    EXPECT_TRUE(text->toPlainText().contains("Generates a series from a formula"));
    EXPECT_TRUE(text->toPlainText().contains("genr y = log(x)"));
    text->backward();
    EXPECT_TRUE(text->toPlainText().startsWith("Quarix user guide"));
    // Help Topics again raises the same browser.
    frame().handlers().command(1906);
    QApplication::processEvents();
    int browsers = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "helpBrowser") ++browsers;
    EXPECT_EQ(browsers, 1);
    // The function reference of the Help menu opens its page.
    frame().handlers().command(1902);
    QApplication::processEvents();
    EXPECT_TRUE(text->toPlainText().contains("@CNORM"));
    EXPECT_TRUE(text->toPlainText().contains(
        "The cumulative distribution function of the standard normal distribution."));
    // The manuals of the Help menu are the guide's pages.
    frame().handlers().command(1913);
    QApplication::processEvents();
    EXPECT_TRUE(text->toPlainText().contains("Generates a series from a formula"));
    frame().handlers().command(1912);
    QApplication::processEvents();
    EXPECT_TRUE(text->toPlainText().startsWith("Quarix user guide"));
    browser->close();
    QApplication::processEvents();
}

// Help > A First Study opens the guide at its first study.
TEST_F(HelpTopicsTest, AFirstStudyOpensItsPage) {
    frame().handlers().command(1915);
    QApplication::processEvents();
    QWidget* browser = shownBrowser();
    ASSERT_NE(browser, nullptr) << statusMessage().toStdString();
    auto* text = browser->findChild<QTextBrowser*>("helpText");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->toPlainText().startsWith("A first study")) << text->toPlainText().left(80).toStdString();
    browser->close();
    QApplication::processEvents();
}

} // namespace
} // namespace desktoptest
