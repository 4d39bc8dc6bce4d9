// series_windows.h - the series window, the group window and the group's definition screen.
//
// A series and a group each show themselves in an object window of their
// own class, made through the object protocol (`makeWindow`, reached from
// the workfile layer through windowServices().makeSeriesWindow and
// makeGroupWindow). What they add to the object window is how they rebuild
// their view on a refresh: a spreadsheet or label pane redraws in place,
// any other view is built again by its number, and a graph whose
// attributes the user made their own by the number that keeps the stored
// attributes (51 for a series' line or bar, 51 or 52 for a group's single
// and multiple graphs), so the colours and options a user chose survive
// the rebuild. A graph without such attributes is rebuilt by its own
// number: stored attributes that no graph wrote back hold no graph type.
//
// `GroupDefScreen` is group view 2: an editable text listing the member
// expressions under a header line. Applying it (the UpdateGroup button,
// command 284, or Yes when a modified screen closes) redefines the group;
// a failed redefinition is reported and leaves the screen modified, so
// that closing asks again.
#pragma once

#include "shell/menu_lines.h"
#include "shell/object_window.h"

#include "core/text_object.h"

#include <vector>

class series;
class series_list;

// The header line of a definition screen.
inline constexpr const char* GroupDefHeader =
    "Edit series expressions below this line -- ' UpdateGroup' applies edits to Group.";
// The question on closing a modified definition screen.
inline constexpr const char* GroupDefQuestion =
    "Changes have been made. Do you want to update the Group?";
// The UpdateGroup button's command.
constexpr int UpdateGroupCommand = 284;
// Initial width of series and group windows, in digit widths.
constexpr int SeriesWindowWidth = 70;

class TSeriesWindow : public TNOBWindow {
  public:
    TSeriesWindow(series* shown, workfile* wf);
    ~TSeriesWindow() override;
    // Caption and refreshed mark, then the view: a sheet or label pane
    // redraws in place; a line or bar graph with the user's attributes is
    // rebuilt as view 51 from them; any other view by its number, quietly.
    void refresh() override;
    // The series is first fitted to the workfile's range when their
    // lengths differ; then the object window's update.
    void updateView() override;
};

class TGroupWindow : public TNOBWindow {
  public:
    TGroupWindow(series_list* shown, workfile* wf);
    ~TGroupWindow() override;
    // Stale as an object window, and only while the window has its group.
    bool isStale() const override;
    // A spreadsheet redraws in place while it still has a row for every
    // observation (and its header row), else it is rebuilt; the dated table
    // and the label redraw; with the user's attributes, multiple graphs 40
    // to 44 are rebuilt as 52 and single graphs 30 to 39 as 51; any other
    // view as itself.
    void refresh() override;
    // UpdateGroup (284) applies a shown definition screen.
    bool handleCommand(int id) override;
};

class GroupDefScreen : public TextObject {
  public:
    // The header line, then one line per member with its name text.
    explicit GroupDefScreen(series_list& shown);
    ~GroupDefScreen() override;

    // 1 when the screen may close: unmodified, or after the question: No
    // (the edits dropped) or Yes with a successful update; 0 for Cancel or
    // a failed update.
    int queryClose() override;
    // The lines after the header become the group's members; an error is
    // reported and leaves the text modified. On success the text is
    // unmodified and the workfile's windows are refreshed.
    void applyText() override;

    series_list* group() const { return group_; }

  private:
    series_list* group_;
};

// The member text of a definition screen's text: the lines after the header
// (the first non-blank line, skipped only when it is the header), each
// after a blank, upper-cased.
vstring groupDefinitionText(TextObject& text);

// The View and Procs popups of a series (positions 1 and 2 of the shared
// menus) and of a group (3 and 4, or 34 and 35 for a group too small for
// the full ones); empty for any other position. Views carry their menu
// command 1000 + n; Procs items the command they send.
std::vector<ObjectMenuItem> seriesMenuItems(int menuIndex);
std::vector<ObjectMenuItem> groupMenuItems(int menuIndex);

// Installs the series and group windows (windowServices) and the
// definition screen as the group's DefinitionScreen view.
void installSeriesAndGroupWindows();
