// panel.h - the pool object: cross-section identifiers over the series of a workfile.
//
// A `Panel` (type 12, "POOL") is an equation whose data are pool lists
// (panel_list.h): it holds the identifiers of its cross-sections (upper
// case, letters, digits and "_", no repeats), and reads, writes and shows
// the series a pool list names for them. Its views are DEFINE (the
// identifiers, one a line; the edited text sets them) and SHEET (the
// spreadsheet of a pool list, stacked by cross-section), with the label
// view and the words every object knows (COPY, DNAME, LABEL); any other
// word is error 187. Its procedures
// are READ and WRITE of foreign files. Pooled estimation (LS, TSLS, EST)
// is not done here and says so (error 1190).
//
// The record (class 38) is the equation's shared part followed by the
// pool's own fields: text 1 and text 3 the identifiers, text 2 the last
// SHEET list, words 1 to 4 the sheet's option byte, 0, -1 and 0. What a
// file holds in these fields, and the stored estimates, are kept as read
// and written back unchanged until the pool changes them.
#pragma once

#include "core/text_object.h"
#include "estimation/equation.h"

#include <string>
#include <vector>

// The fixed part of a pool record: the equation's shared part with room
// for 20 options, then the pool fields.
constexpr int PoolRecordSize = 594;

class Panel : public Equation {
  public:
    Panel();
    // A pool with the identifiers of the text (errors 17 and 8 leave none).
    explicit Panel(const vstring& text);
    // Reads a record of class 38; the error is pending when it is damaged.
    Panel(diskBuffer& record, workIOFile& file);

    int typeCode() const override { return TypePool; }
    int save(workIOFile& file) override;
    const NobAttr& viewProcTable() const override;
    int viewMenuIndex() const override { return hasEstimates ? 36 : 82; }
    int procMenuIndex() const override { return hasEstimates ? 37 : 83; }
    nobject* copy(const vstring& newName) override;
    int runProc(int& code, const vstring* options, const vstring& arguments) override;
    nobject* makeView(int n, int report) override;
    EvalValue evalMember(const vstring& word) override;

    // Replaces the identifiers (errors 17 and 8 keep the old ones), marks
    // the pool modified and redisplays it.
    void setCrossSectionIds(const vstring& text);
    const std::vector<std::string>& crossSectionIds() const { return ids_; }
    // The identifiers, blank-separated.
    std::string crossSectionIdText() const;
    // READ (0) and WRITE (1) of the pool list in the argument text after
    // the file name (typed case kept).
    void foreignFileIO(int isWrite, const vstring& argumentText, const vstring* options);
    // The option words of the pool's method as its command form writes
    // them: the stored options up to the first empty one, joined by commas
    // ("F,CX"); empty when there are none.
    vstring estimationOptionText() const;
    // The last SHEET list.
    const vstring& sheetListText() const { return sheetList_; }

    // The view and procedure codes.
    static constexpr int DefineView = 0;
    static constexpr int SheetView = 1;
    static constexpr int EstimateProc = 190;

  private:
    vstring idText1_;
    vstring sheetList_; // pool text 2
    vstring idText3_;
    std::int16_t words_[4] = {0, 0, -1, 0};
    std::vector<std::string> ids_;
};

// The DEFINE view: the identifiers one a line, edited in place in the
// pool's window; applying the edited text sets them.
class PoolDefineText : public TextObject {
  public:
    explicit PoolDefineText(Panel& pool);
    ~PoolDefineText() override;
    void applyText() override;

  private:
    Panel* pool_;
};

// Installs the reader of class 38 records; start-up calls it.
void installPoolServices();
