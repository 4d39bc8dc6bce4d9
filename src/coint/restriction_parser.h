// restriction_parser.h - reads linear restrictions on the coefficients A(k,i) and B(i,j) of a VEC.
//
// One line of a cointegration restriction text holds restrictions
// separated by commas, each an equation of linear expressions in numbers
// and the names A(k,i) (adjustment coefficient of relation i in equation
// k) and B(i,j) (coefficient of variable j in relation i). Every
// expression is held as a linear form: entry 0 is the constant, then one
// coefficient per A cell (A(k,i) at k + (i-1) n) and per B cell (B(i,j) at
// n n + i + (j-1) p). A restriction lhs = rhs becomes the form lhs - rhs.
// The evaluation stack holds at most six forms, so deeply nested text is
// refused rather than recursed into without bound.
#pragma once

#include <string>
#include <vector>

class LinearRestrictParser {
  public:
    LinearRestrictParser(int rowsA, int colsA, int rowsB, int colsB);
    void setText(const std::string& line);
    // The next restriction of the line into out (coefCount + 1 entries):
    // true, or false with `message` set ("empty expression" when the line
    // has no further restriction).
    bool parseRestriction(std::vector<double>& out);

    int rowsA, colsA, rowsB, colsB;
    int coefCount;
    std::string message;

  private:
    enum Token { Plus, Minus, Times, Divide, Equals, Comma, Number, Name, Open, Close, End };
    bool nextToken();
    bool fail(const char* text);
    bool push();
    bool parseEquation();
    bool parseSum();
    bool parseTerm();
    bool parseFactor();
    double* top(int fromTop = 0);
    bool isConstant(const double* form) const;

    std::string text;
    std::size_t position = 0;
    std::vector<double> stack;
    int depth = 0;
    Token token = End;
    double tokenValue = 0;
};
