// subroutines.h - call frames of a running program and the alias objects of by-reference arguments.
//
// A CALL pushes a `CallFrame` on the handler's call stack. The frame owns the
// evaluated arguments, the argument table (string and number parameters,
// whose symbols point at the caller's value objects) and the alias list (an
// alias for every other parameter, standing under the parameter's name for
// the caller's object). A LOCAL subroutine's frame also owns a table of its
// own program variables and, per workfile it touches, a list of the objects
// it makes; both go when the call returns. The workfile reaches the aliases
// through its frame list and the local objects through its local list, which
// `ExecutionHandler::syncWorkfileScope` keeps pointing at the top frame.
#pragma once

#include "core/eval_value.h"
#include "core/nobject.h"
#include "core/vstring.h"

#include <memory>
#include <vector>

class objectList;
class SymbolTable;
class workfile;

// An object that stands in a list under its own name for another object.
class NobjectAlias : public nobject {
  public:
    NobjectAlias(const vstring& name, nobject* target) : aliasName_(name), target_(target) {}
    int typeCode() const override { return TypeObjectAlias; }
    const char* nameText() const override { return aliasName_.text(); }
    nobject* target() const { return target_; }
    void setTarget(nobject* target) { target_ = target; }

  private:
    vstring aliasName_;
    nobject* target_ = nullptr;
};

// Follows aliases to the first object that is not one; null when an alias
// has lost its target.
object* resolveObjectAlias(object* item);

// The objects a local subroutine made in one workfile.
struct LocalObjects {
    workfile* wf = nullptr;
    objectList* objects = nullptr; // owned with its objects
};

struct CallFrame {
    CallFrame();
    ~CallFrame();
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;

    std::unique_ptr<SymbolTable> localVariables;    // LOCAL subroutines only
    std::unique_ptr<SymbolTable> argumentVariables; // string and number parameters
    std::vector<LocalObjects> localLists;
    std::vector<EvalValue> arguments; // owned ones are released with the frame
    objectList* aliases = nullptr;    // owned with its alias objects
    workfile* boundWorkfile = nullptr;
    int routine = 0;
    int callerRoutine = 0;
    int returnLine = 0;
    bool local = false;
};
