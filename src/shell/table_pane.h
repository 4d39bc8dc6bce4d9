// table_pane.h - the pane that shows a table or a spreadsheet, and its view commands.
//
// A `TTableSubWindow` answers the commands of the shared menus that concern
// a table view: the spreadsheet switches (sample rows only, label rows,
// transposed layout), inserting and deleting an observation, the display
// units of a series or group sheet, and the table's font. The switches live
// in the object's display options, so a switch builds the view again from
// them (the pane itself goes then); units and fonts change the view in
// place and redraw it.
#pragma once

#include "shell/base_window.h"

class Table;

class TTableSubWindow : public TSubWindow {
  public:
    TTableSubWindow(TBaseWindow* parent, Table* table, bool ownsView);

    Table* table() const { return table_; }
    int kind() const override { return PaneTable; }
    void toggleSample() override;
    void toggleLabels() override;
    void toggleTranspose() override;
    void insertDeleteObs() override;
    // Series and group sheets: the Display Units dialog; OK redraws the
    // sheet in the chosen units. Other tables have no units.
    void editUnits() override;
    // The font dialog on the table's font; OK stores the chosen font
    // (its size in whole points) and redraws.
    void chooseFont() override;
    // The settings' table font changed: the view is drawn again.
    void fontChanged() override { refresh(); }
    // Redraws the view in the table's own font, when it has one.
    void refresh() override;
    // The table says whether it follows the workfile's sample.
    bool dependsOnSample() const override;
    // The table on the printer, after the print options.
    void print() override;

  private:
    // The window shows its object's current view again (this pane goes).
    void rebuild();
    void applyTableFont();

    Table* table_;
};
