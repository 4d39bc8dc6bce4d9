// procedure_output.h - the output series of a series procedure (HPF, SMOOTH).
//
// A procedure that writes its result into a series named by the user finds
// that series or makes it. The name may not be the source's (451) nor that
// of an object of another type (72). A series made by the run is removed
// again when the run ends with an error pending; an existing series keeps
// its values until the procedure writes the new ones, which it does only
// once they exist, so a failing run leaves it as it was.
#pragma once

#include "core/vstring.h"

#include <string>
#include <vector>

class series;

class ProcedureOutput {
  public:
    ProcedureOutput() = default;
    ~ProcedureOutput();
    ProcedureOutput(const ProcedureOutput&) = delete;
    ProcedureOutput& operator=(const ProcedureOutput&) = delete;

    // Looks the name up among the active workfile's objects; false with
    // the error pending when it names the source or a non-series.
    bool find(const series& source, const vstring& name);
    // The series found, or a new one made and named now; null with the
    // error pending when the name is refused.
    series* obtain();
    series* target() const { return target_; }
    bool created() const { return created_; }

  private:
    vstring name_;
    series* target_ = nullptr;
    bool created_ = false;
};

// The first blank-separated word of a text and the rest after it.
std::vector<std::string> procedureWords(const vstring* text);
