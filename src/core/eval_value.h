// eval_value.h - a value handed out by an evaluation: an object and whether
// the receiver owns it (and must destroy it when it lets the value go).
#pragma once

class object;

struct EvalValue {
    object* value = nullptr;
    bool owned = false;
};
