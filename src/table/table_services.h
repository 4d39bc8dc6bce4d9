// table_services.h - what the table module installs in the engine at start-up.
//
// The object factory's reader of table records (class 29, read as user
// tables) and the text of table views for the window layer, printing and
// output files (`tableServices().viewOutputText`).
#pragma once

class vstring;
class viewObject;

// Installs the reader and the hook. Idempotent.
void installTableServices();

// The text of a view: a table as aligned text (Table::renderText). False,
// with nothing pending, for a view that is no table.
bool tableViewOutputText(viewObject& view, vstring& text);
