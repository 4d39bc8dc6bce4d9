// options.h - option lists of command words (kept in core/option_list.h).
//
// The option-list queries live in the core layer so that the subsystems
// below the command language (the graph option commands, say) parse their
// procedures' options with the same rules; the command layer's code keeps
// including this header.
#pragma once

#include "core/option_list.h"
