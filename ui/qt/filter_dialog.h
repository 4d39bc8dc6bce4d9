// filter_dialog.h - the "ObjectFilter" dialog: type groups, display fields and name patterns.
//
// The dialog shows the six type-group boxes, the six display-field boxes
// (the object filter keeps them for database queries; workfile lists
// ignore them) and the name and description patterns, each text at most
// 255 characters. The record goes in with the filter as it is and comes
// back as the user left it; the answer is the button (OK 1, Cancel 2).
#pragma once

#include <array>
#include <string>

class QWidget;

namespace ui::qt {

struct FilterDialogRecord {
    std::array<int, 6> groups{};
    std::array<int, 6> fields{};
    std::string names;       // Windows-1252
    std::string description; // Windows-1252
};

int runFilterDialog(QWidget* parent, const char* resource, FilterDialogRecord& record);

} // namespace ui::qt
