// logl_commands.cpp - the LOGL declaration.
#include "command/logl_commands.h"

#include "command/text_model_commands.h"
#include "statespace/logl_object.h"

void declareLoglObject(CommandInterpreter& ci) {
    declareTextModelObject(ci, TypeLogl, []() -> nobject* { return new MLEobject; });
}
