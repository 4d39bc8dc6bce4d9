// help_browser.h - Help Topics: the user guide in Markdown, in a text browser of its own.
//
// The guide ships with the program as Markdown files in docs/ (index.md,
// the commands and the functions generated from the keyword tables by
// scripts/make_reference). The browser shows index.md and follows the links
// between the pages; Back and Forward go through the pages seen. One browser
// serves the run: Help Topics again raises it.
//
// Object names: the window "helpBrowser", its text "helpText".
#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace ui::qt {

// The folder of the guide: docs/ beside the executable, one level up, in
// share/quarix/docs, or the source tree's docs/ of this build; empty when
// none holds index.md.
QString helpFolder();

class HelpBrowser : public QWidget {
  public:
    explicit HelpBrowser(const QString& folder);
    QTextBrowser* text() const { return text_; }
    // Shows a page of the guide by its file name ("commands.md").
    void showPage(const QString& page);

  private:
    QTextBrowser* text_;
};

// Opens the guide (or raises the one that is open); null when the guide is
// not installed.
HelpBrowser* showHelpTopics();

} // namespace ui::qt
