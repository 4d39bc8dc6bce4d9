// panel_list.h - the series of a pool list: one group per cross-section.
//
// A pool names its cross-sections by short identifiers (US, UK, ...). A
// pool list is a list of words in which "?" stands for the identifier:
// with the identifiers US and UK, "X? ?_GDP Z" is the group XUS US_GDP Z
// for the first cross-section and XUK UK_GDP Z for the second. A word
// without "?" is the same series in every cross-section.
//
// `PanelList` keeps the identifiers, the upper-cased list text with its
// words, and one `series_list` per cross-section whose member m is the
// series of word m for that cross-section. Seen as a matrix, the list is
// stacked by cross-section: column m is word m, and row
// c x N + t is observation t of cross-section c, N being the number of
// observations of the workfile.
//
// Invariant after a successful `expandPoolList`: every group has exactly
// `memberCount()` members, in word order. A failed expansion leaves no
// groups, and removes the series it made.
#pragma once

#include "core/vstring.h"

#include <memory>
#include <string>
#include <vector>

class series_list;

// Reads the cross-section identifiers of a text: blank-separated words,
// upper-cased. A word with a character other than A-Z, 0-9 and "_" raises
// error 17, a repeated one error 8 (each with the word); out is left as it
// was then. True on success.
bool parseCrossSectionIds(const vstring& text, std::vector<std::string>& out);

// The words of a text between blanks (bytes up to 32).
std::vector<std::string> blankSeparatedWords(const std::string& text);

// Deletes the series of the names from the current workfile, those it
// holds (the series a failed read or expansion made); the pending error
// stays as it was.
void deleteMadeSeries(const std::vector<std::string>& names);

class PanelList {
  public:
    explicit PanelList(std::vector<std::string> crossSectionIds = {});
    ~PanelList();
    PanelList(const PanelList&) = delete;
    PanelList& operator=(const PanelList&) = delete;

    // Parses the pool list (upper-cased) and builds one group per
    // cross-section, making series that do not exist when create is set.
    // Errors: 3 "Illegal variable list" without identifiers or words (or a
    // word that stands for more than one series), 629 for a word with a
    // lag or lead, 630 for C; an unknown series without create is the
    // member lookup's error. False with the error pending.
    bool expandPoolList(const vstring& text, bool create);

    int crossSectionCount() const { return static_cast<int>(ids_.size()); }
    int memberCount() const { return static_cast<int>(words_.size()); }
    const std::vector<std::string>& crossSectionIds() const { return ids_; }
    const std::string& crossSectionId(int c) const { return ids_[static_cast<std::size_t>(c)]; }
    // The upper-cased list text as expanded.
    const std::string& listText() const { return text_; }
    // Word index (0-based) of the list text, "" past the last.
    std::string listWord(int index) const;
    // The name of series n of the list: its word, with its "?".
    std::string seriesNameAt(int n) const { return listWord(n); }
    // The group of cross-section c.
    series_list* group(int c) const;
    // Observation t of member m of cross-section c; null outside.
    double* seriesCell(int c, int member, int t) const;
    // The series that the last expansion made.
    const std::vector<std::string>& madeSeries() const { return made_; }
    // No groups; the series the last expansion made are kept.
    void clear();
    // No groups, and the series the last expansion made are deleted (a
    // failed read leaves nothing behind).
    void dropGroups();
    // Marks every member of every group modified.
    void markMembersModified();

    // ---- the stacked matrix: columns are the words, rows cross-section x N + t ----
    int stackedColumnCount() const { return memberCount(); }
    int stackedRowCount() const;
    double* stackedCell(int column, int row) const;

  private:
    std::vector<std::string> ids_;
    std::string text_;
    std::vector<std::string> words_;
    std::vector<std::unique_ptr<series_list>> groups_;
    std::vector<std::string> made_;
};
