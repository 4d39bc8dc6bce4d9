// ob_filter.h - the object filter: which objects a holder's list shows or selects.
//
// An `ObFilter` selects objects by type code and by name pattern. Workfiles
// keep one as their display filter; the holder windows edit it through the
// "ObjectFilter" dialog (shell/holder_window.h), whose transfer record
// (`ObFilterTransfer`) holds six type-group boxes, six display-field boxes
// and the name and description texts. Checking all six groups selects
// every type, code 0 and the codes outside the groups included; any
// unchecked group narrows the selection to the codes of the checked ones.
// `matchesAll` caches "every type and both patterns *", which is the fast
// path of `matches`.
#pragma once

#include <array>
#include <string>

class object;

constexpr int ObFilterTypeCount = 45;

// The dialog's transfer record: twelve check states then two texts.
struct ObFilterTransfer {
    // 1140 series, 1148 groups-samples, 1144 graphs-tables-text,
    // 1141 estimation objects, 1145 linear algebra objects, 1147 models.
    std::array<int, 6> groups{};
    // frequency, start, end, last_update, description, label.
    std::array<int, 6> fields{};
    std::string names;       // at most 255 characters
    std::string description; // at most 255 characters
};

class ObFilter {
  public:
    ObFilter();

    // 1 when the object passes: its type is selected and its name matches
    // one of the name patterns (case ignored).
    int matches(const object& item) const;
    // The object's type code and name checked the same way.
    int matches(int typeCode, const char* name) const;
    // "" for a filter that passes everything; otherwise the name and
    // description clauses, and with withTypes the type clause.
    std::string describe(bool withTypes) const;
    // The header's "Filter:" text: the name patterns as written, with "- "
    // in front when some type group is left out.
    std::string caption() const;

    // The dialog's record from the filter (texts in lower case) and the
    // filter rewritten from the record the user confirmed.
    ObFilterTransfer toTransfer() const;
    void fromTransfer(const ObFilterTransfer& record);

    // True when every type is selected.
    bool allTypes() const { return typeSelected[0] != 0; }

    std::array<int, ObFilterTypeCount> typeSelected{};
    std::array<int, 6> displayFields{};
    char firstPattern[25] = {};
    int matchesAll = 1;
    int extraPatternCount = 0;
    std::string namePatterns = "*";
    std::string descriptionPattern = "*";
};

// The type codes of the dialog's six groups, in the record's order; each
// list ends at 0.
const int* obFilterGroupCodes(int group);
