// function_codes.h - names for the codes of the built-in functions and statements.
//
// The constants come from resources/function_codes.inc, which the keyword
// tables also use for the values of their function words: `BuiltinCode::Log`
// is the value of "@LOG" and "LOG", `BuiltinCode::FillRNorm` that of the
// fill statement "RNORM". Codes shared by several words ("@CEIL",
// "@CEILING") have one name.
#pragma once

namespace BuiltinCode {
#define FUNCTION_CODE(name, value) constexpr int name = value;
#include "resources/function_codes.inc"
#undef FUNCTION_CODE
} // namespace BuiltinCode
