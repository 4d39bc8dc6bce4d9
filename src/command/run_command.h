// run_command.h - the Run Program dialog of RUN without a program name.
//
// RUN with no name asks in the dialog "RunProg" (caption "Run Program") for
// the program, its arguments and the mode; the record is filled as the
// dialog opens (the mode in use, the error limit, and the current program
// window's program, "Untitled" when it was never saved) and read after OK:
// the mode and the error limit take effect, the mode becomes the default
// ("Verbose Programs") when the box says so, and the program runs by name,
// or from its window when the name is Untitled. Cancel or an empty name end
// the command without an error; inside a running program RUN without a
// name is error 80.
#pragma once

#include "core/dialogs.h"
#include "core/vstring.h"

#include <cstdint>

class TProgramWindow;

struct RunDialogRecord {
    static constexpr int NameLimit = 127;
    static constexpr int ArgumentsLimit = 1023;
    static constexpr int MaxErrorsLimit = 7;
    std::int32_t verbose = 1;     // radio 862
    std::int32_t quiet = 0;       // radio 863
    std::int32_t makeDefault = 0; // check box 864
    vstring name;                 // edit 860
    vstring arguments;            // edit 861
    vstring maxErrors;            // edit 869
    TProgramWindow* window = nullptr; // the current program window's program, or null
};
extern RunDialogRecord runDialogRecord;

class RunDialog : public ResourceDialog {
  public:
    RunDialog();
    int execute() override;
};
