// system.h - the system object: equations estimated together, its record 37 and its words.
//
// A System is an RPNModel whose text holds the equations of a system, one
// a line, with the declaration lines that systems know (INST and PARAM
// lines among them). This build keeps, shows, edits, stores and fetches
// systems and makes them from VARs (MAKESYSTEM); estimating them is outside
// this system: the estimation words (LS, WLS, SUR, TSLS, WTSLS, 3SLS, GMM,
// FIML) raise error 1190 with "Estimating systems" and change nothing.
//
// Views and procedures: SPEC, SPECIFICATION and TEXT (view 0) show the
// text in the system's text window, where it is edited; APPEND (102) adds
// a line. The record of class 37 is the text record of text_object.h
// (reserved word, length, the two flag words, the text and its NUL).
//
// A system owned by an equation (the one-equation system through which an
// equation would be estimated) is never entered in a workfile; the owner
// keeps it.
#pragma once

#include "expr/equation_text_object.h"

class Equation;
class diskBuffer;
class workIOFile;

// The procedure codes of the system's estimation words: this base plus the
// method index (0 LS, 1 WLS, 2 SUR, 3 TSLS, 4 WTSLS, 5 3SLS, 6 GMM, 7 FIML).
constexpr int SystemEstimationProcCode = 110;
constexpr int SystemAppendProcCode = 102;

class System : public RPNModel {
  public:
    // An empty system; owner is the equation it estimates, or null for a
    // system of the workfile.
    System(int initialSize, Equation* owner);
    // Reads a record of class 37; the error is pending for a damaged record.
    System(diskBuffer& record, int fileVersion);
    System(const System&) = delete;
    System& operator=(const System&) = delete;
    ~System() override;

    int typeCode() const override { return TypeSystem; }
    // Writes the record of class 37.
    int save(workIOFile& file) override;
    const NobAttr& viewProcTable() const override;
    // The popups of a system that has never been estimated: System
    // Specification (32) and Estimate (33).
    int viewMenuIndex() const override { return 32; }
    int procMenuIndex() const override { return 33; }
    nobject* copy(const vstring& newName) override;
    int runProc(int& code, const vstring* options, const vstring& arguments) override;
    // The text window keeps its text; closing it applies nothing further.
    void applyText() override { commitEdits(); }


    Equation* owner = nullptr;
    // The method of the last estimation word (the index above).
    int methodIndex = 0;
};

// Installs the reader of record class 37 and systemServices().
void installSystemServices();
