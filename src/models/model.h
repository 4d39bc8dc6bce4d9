// model.h - the model object: a text of equations and links to estimated objects, record 35.
//
// A `Model` (type 8) is an RPNModel whose lines are equations and link
// lines, ":" followed by the name of an equation, system, VAR or any object
// with a representation text, whose equations join the model's when it is
// compiled (equation_text_object.h). This build keeps, shows and edits the
// specification; solving a model is outside this system (error 1190).
//
// Record 35 is the text object's record (reserved word, length, the
// wide-lines and fixed-font words for files after 800432, the text and its
// NUL) under class 35.
#pragma once

#include "expr/equation_text_object.h"
#include "models/series_proxy_list.h"

class diskBuffer;
class workIOFile;

class Model : public RPNModel {
  public:
    // An empty model.
    Model();
    // A new untitled model with one link line ":NAME" per blank-separated
    // word of the text (upper-cased); the size is a hint for the text.
    Model(int initialSize, const vstring& names);
    // Reads a record of class 35; error 51 for a damaged record.
    Model(diskBuffer& record, int fileVersion);
    ~Model() override;

    int typeCode() const override { return TypeModel; }
    int save(workIOFile& file) override;
    // SPEC and TEXT (view 0, the specification), APPEND and ADD (102),
    // SOLVE (103, refused: 1190).
    const NobAttr& viewProcTable() const override;
    int viewMenuIndex() const override { return 0; }
    int procMenuIndex() const override { return 0; }
    // View 0 is the model itself; 80 its label.
    nobject* makeView(int n, int report) override;
    nobject* view(int n) override;
    int runProc(int& code, const vstring* options, const vstring& arguments) override;
    nobject* copy(const vstring& newName) override;
    TBaseWindow* makeWindow(TBaseWindow* parent) override;

    // Appends one link line ":NAME" per blank-separated word of the text;
    // every word must be a legal object name (else 17 and nothing added).
    void appendLinks(const vstring& names);

    // The model's variables: the proxy series its equations solve into.
    SeriesProxyList variables;
};

// True for the types a model can link to by name: EQUATION, MODEL, SYSTEM
// and VAR.
bool isModelLinkable(int type);

// The words of a text that are not all legal object names: the first such
// word, or empty when every word is one.
vstring firstIllegalModelName(const vstring& names);

// Installs the reader of record class 35 and the model services of
// core/engine_services.h.
void installModelServices();
