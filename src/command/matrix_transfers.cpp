// matrix_transfers.cpp - MTOS, STOM and STOMNA: copies between matrices and series over a sample.
//
// MTOS(matrix, group or series [, sample]) writes a matrix's columns into
// the member series of a group, or a vector into a series, at the included
// observations of the sample. STOM(series or group, vector or matrix
// [, sample]) reads the values back: a series into a vector, a group into a
// matrix whose columns are its members. STOM keeps only the observations at
// which no member is missing; STOMNA keeps every observation of the sample,
// NA included. A missing destination is made from the source's shape and
// entered into the workfile under the given name: a group of new series
// (named from "SER" as the first free names) for a matrix, a series for a
// vector, a vector or matrix for a series or group. An integer in
// parentheses after the series or group operand, STOM(X(-1), V), is the lag
// of the values read (for STOM) or written (for MTOS).
#include "command/command_interpreter.h"

#include "command/evaluator.h"
#include "command/options.h"
#include "core/names.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/vstring.h"
#include "numeric/conversions.h"
#include "numeric/matrix.h"
#include "shell/base_window.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void refreshWorkfileViews() {
    if (TBaseWindow* window = currentWorkfileWindow()) TBaseWindow::refreshViews(window);
}

bool isSeriesKind(int type) {
    return type == TypeGroup || type == TypeSeries;
}

bool isMatrixKind(int type) {
    return type == TypeSym || type == TypeMatrix || type == TypeVector;
}

// Splits "NAME(k)" into the name and k; false (nothing written) when no
// number is given. Anything in the parentheses but an optionally signed
// integer raises the error given.
bool splitNumber(vstring& operand, int& number, int error) {
    vstring options[1];
    splitOptions(operand, options, 1);
    operand.trim();
    if (errorPending() || options[0].empty()) return false;
    vstring text(options[0]);
    trimTextBlanks(text);
    if (!isIntegerText(text.text())) {
        raiseError(error);
        return false;
    }
    const long value = std::strtol(text.text(), nullptr, 10);
    number = static_cast<int>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
    return true;
}

// The kind check of an operand: series and groups on the series side,
// symmetric matrices, matrices and vectors on the matrix side. Another kind
// is the "converted to" error, which names the source first.
bool kindAllowed(const nobject& item, bool seriesSide, const nobject& source,
                 const nobject* destination) {
    const int type = item.typeCode();
    if (seriesSide ? isSeriesKind(type) : isMatrixKind(type)) return true;
    if (isSeriesKind(type))
        raiseError(err::MtosCannotConvert);
    else if (isMatrixKind(type))
        raiseError(err::StomCannotConvert);
    else
        raiseOperandTypeError(OperandOp::Convert, source.typeCode(),
                              destination != nullptr ? destination->typeCode() : TypeUndefined,
                              source.nameText(),
                              destination != nullptr ? destination->nameText() : "");
    return false;
}

// A new destination of the source's shape, named and in the workfile; null
// when it could not be made or named.
nobject* makeDestination(workfile& wf, const nobject& source, const vstring& name) {
    nobject* made = nullptr;
    switch (source.typeCode()) {
    case TypeGroup:
        made = new Matrix();
        break;
    case TypeSeries:
        made = new Vector(0);
        break;
    case TypeVector:
        made = new series(vstring(""), 0, 0);
        break;
    case TypeSym:
    case TypeMatrix: {
        const int columns = dynamic_cast<const nvMatrix&>(source).columnCount();
        auto* group = new series_list(columns);
        for (int c = 0; c < columns && !errorPending(); ++c) {
            vstring base("SER");
            int number = 1;
            vstring memberName(wf.newUniqueName(base, &number));
            auto* member = new series(memberName, 1, 1);
            if (errorPending()) {
                delete member;
                break;
            }
            group->addMember(member, 0, 0, AtListEnd, 0, nullptr);
        }
        made = group;
        break;
    }
    default:
        raiseOperandTypeError(OperandOp::Convert, source.typeCode(), TypeUndefined,
                              source.nameText(), "");
        return nullptr;
    }
    if (errorPending()) {
        made->discard();
        return nullptr;
    }
    if (!made->rename(name, 1, 1) || errorPending()) {
        made->discard();
        return nullptr;
    }
    return made;
}

// A destination made for a copy that failed goes again, with the series
// made for a group; the copy's error stays pending.
void dropDestination(workfile& wf, nobject& destination) {
    GlobalErrorHolder hold;
    std::vector<vstring> names;
    if (auto* group = dynamic_cast<var_list*>(&destination))
        for (int i = 0; i < group->count(); ++i)
            names.push_back(vstring(group->memberAt(i)->nameText()));
    names.push_back(vstring(destination.nameText()));
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        wf.deleteObject(it->text(), 0, false);
    clearError();
}

// The copy shared by the three commands, from their options (source,
// destination, sample): toMatrix set for STOM and STOMNA, whose source may
// name a lag, while the destination of MTOS may end in a number; dropNA set
// leaves out the observations at which a value is missing.
void transferMatrixData(const vstring* options, bool toMatrix, int dropNA) {
    if (errorPending()) return;
    vstring sourceName(options[0]);
    vstring destinationName(options[1]);
    vstring sampleName(options[2]);
    int number = 0;
    const bool hasNumber = toMatrix ? splitNumber(sourceName, number, err::IllegalLagSpecification)
                                    : splitNumber(destinationName, number, err::SyntaxError);
    if (errorPending()) return;
    (toMatrix ? destinationName : sourceName).trim();
    sampleName.trim();
    const int* sourceLag = toMatrix && hasNumber ? &number : nullptr;
    const int* destinationNumber = !toMatrix && hasNumber ? &number : nullptr;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    if (sourceName.empty() || destinationName.empty()) {
        raiseError(err::IncompleteCommandInBatch);
        return;
    }
    nobject* source = wf->findObject(sourceName.text(), 0, false);
    if (errorPending()) return;
    if (source == nullptr) {
        raiseErrorArgs(err::NotDefined, sourceName, vstring());
        return;
    }
    nobject* destination = wf->findObject(destinationName.text(), 0, false);
    if (errorPending()) return;
    if (!kindAllowed(*source, toMatrix, *source, destination)) return;
    if (destination != nullptr && !kindAllowed(*destination, !toMatrix, *source, destination))
        return;
    const sample* s = activeSample();
    if (!sampleName.empty()) {
        nobject* named = wf->findObject(sampleName.text(), TypeSample, false);
        if (errorPending()) return;
        s = dynamic_cast<const sample*>(named);
        if (s == nullptr) {
            raiseErrorArgs(err::NotDefined, sampleName, vstring());
            return;
        }
    }
    if (checkObjectName(destinationName, true) != 0) return;
    const bool made = destination == nullptr;
    if (made) destination = makeDestination(*wf, *source, destinationName);
    if (destination == nullptr) return;
    // A symmetric matrix goes out as the full matrix it stands for.
    Matrix* expanded = nullptr;
    const nobject* from = source;
    if (source->typeCode() == TypeSym) {
        expanded = expandToMatrix(dynamic_cast<const TriangularMatrix&>(*source), nullptr);
        from = expanded;
    }
    if (from != nullptr) assignFrom(destination, from, 1, s, sourceLag, destinationNumber, dropNA);
    delete expanded;
    if (made && errorPending()) dropDestination(*wf, *destination);
    refreshWorkfileViews();
}

} // namespace

void CommandInterpreter::execMTOS() {
    if (errorPending() || requireWorkfile() != 0) return;
    transferMatrixData(options, false, 1);
}

void CommandInterpreter::execSTOM(int keepNA) {
    if (errorPending() || requireWorkfile() != 0) return;
    transferMatrixData(options, true, keepNA ? 0 : 1);
}
