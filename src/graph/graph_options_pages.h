// graph_options_pages.h - the pages of the "Graph Options" sheet, made for a sheet.
//
// The graph set: Type, General, Axes & Scaling, Legend, Lines & Symbols,
// Bars & Pies; the global set: General, Axes & Scaling, Legend, Lines &
// Symbols, Bars & Pies, Metafiles. The pages live in
// graph_options_pages.cpp; the sheet only knows them as GrOptPage.
#pragma once

#include "graph/graph_options_sheet.h"

#include <memory>
#include <vector>

void makeOptionPages(GraphPropertySheet& sheet, std::vector<std::unique_ptr<GrOptPage>>& pages);

// The texts the pickers list, item by item (an item's index is its value).
std::vector<std::string> pickerItems(ui::SheetPickerKind kind);
