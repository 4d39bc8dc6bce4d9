// method_codes.h - the estimation method codes of an equation, their families, words and names.
//
// An equation keeps a detailed method code (1 least squares, 2 two-stage
// least squares, 3 logit, 4 probit, ..., 26 to 37 the extreme-value,
// censored, ordered and count variants) and the family that code belongs
// to (12 censored, 13 ordered, 14 count, 15 binary; every other code is its
// own family). The estimation command word gives a family code, which the
// options' distribution letter (D=) and the fixed variance (V=) turn into a
// detailed code.
#pragma once

#include "core/vstring.h"

// The number of option words an equation keeps.
constexpr int EquationOptionCount = 20;

namespace MethodCode {
constexpr int LeastSquares = 1;
constexpr int TwoStage = 2;
constexpr int Logit = 3;
constexpr int Probit = 4;
constexpr int Arch = 5;
constexpr int Gmm = 6;
constexpr int AuxiliaryRegression = 11;
constexpr int CensoredFamily = 12;
constexpr int OrderedFamily = 13;
constexpr int CountFamily = 14;
constexpr int BinaryFamily = 15;
constexpr int ExtremeValue = 26;
constexpr int CensoredNormal = 27;
constexpr int CensoredLogistic = 28;
constexpr int CensoredExtreme = 29;
constexpr int OrderedProbit = 30;
constexpr int OrderedLogit = 31;
constexpr int OrderedExtreme = 32;
constexpr int CountPoisson = 33;
constexpr int CountNegBinomial = 34;
constexpr int CountExponential = 35;
constexpr int CountNormal = 36;
constexpr int CountNegBinomialQml = 37;
} // namespace MethodCode

// The family of a detailed code: 3, 4, 26 give 15; 27-29 12; 30-32 13;
// 33-37 14; any other code is its own family.
int methodFamily(int methodCode);
// The code of a command word (without regard to case): "LS" and "NLS" 1,
// "TSLS" 2, "ARCH" 5, "LOGIT" 3, "PROBIT" 4, "GMM" 6, "EXTREME" 26,
// "TOBIT" and "CENSORED" 12, "ORDERED" 13, "COUNT" 14, "BINARY" 15, then
// through methodCodeFromOptions; 0 for any other word.
int methodCodeFromWord(const char* word, const vstring* options);
// A family code 12 to 15 made detailed by the D= and V= options (in
// order; a V= option counts only after D=B); other codes come back as
// they are. `options` may be null (no options).
int methodCodeFromOptions(int code, const vstring* options);
// The display name of a code ("Least Squares", "ML - Binary Probit" ...);
// "" for codes without one.
const char* methodDisplayName(int methodCode);
// The command word of a family ("LS", "BINARY" ...); "" for the others.
const char* familyCommandWord(int familyCode);
// The D= word a detailed code stands for ("D=L" ...), "" when none.
const char* distributionOptionWord(int methodCode);

// The parts of an option word: its first letter, upper-cased (0 for an
// empty word), and the trimmed text after the first "=" ("" when none).
char optionLetter(const vstring& option);
vstring optionValue(const vstring& option);
