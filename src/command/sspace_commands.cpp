// sspace_commands.cpp - the SSPACE declaration.
#include "command/sspace_commands.h"

#include "command/text_model_commands.h"
#include "statespace/state_space.h"

void declareSspaceObject(CommandInterpreter& ci) {
    declareTextModelObject(ci, TypeSspace, []() -> nobject* { return new StateSpace; });
}
