// scalar.h - the scalar object: a named object holding one number, and the ring of temporaries.
//
// A `Scalar` (type code 35, "SCALAR") keeps its value in the object itself;
// its block holds the object header alone. Operations that yield a single
// number as an object return a new scalar, a workfile keeps named scalars
// among its objects, and the expression evaluator passes numeric
// intermediate results as entries of a ring of ten temporary scalars, so a
// number costs no allocation.
//
// A workfile saves a scalar as a record of class 32 whose fixed part is the
// 8 bytes of the value, stored as it is: an NA scalar keeps the NA bit
// pattern, unlike the cells of matrices and series, which store NA as 1e-37.
// A scalar has no view and no procedure of its own and only the "@NAME"
// data member; showing it puts "Scalar NAME = value" on the status line.
//
// The ring: ten scalars made on first use, unnamed, in no workfile, owned by
// the ring. `nextTempScalar` hands them out in turn, 0, 1, ..., 9, 0, ...,
// so a value handed out stays intact until ten further calls; a receiver
// reads it (or copies the scalar) and never destroys it. The ring, its
// counter and its made flag are used by the user-interface thread only,
// without a lock.
#pragma once

#include "core/eval_value.h"
#include "core/nobject.h"

class diskBuffer;
class workIOFile;

// The record class of a stored scalar.
constexpr int RecordClassScalar = 32;

// Entries in the ring of temporary scalars.
constexpr int TempScalarCount = 10;

class Scalar : public nobject {
  public:
    // A scalar holding the value (left at 0 while an error is pending).
    explicit Scalar(double value);
    Scalar() : Scalar(0.0) {}
    // The value alone; not the name, label or header.
    Scalar(const Scalar& other);
    Scalar& operator=(const Scalar&) = delete;
    // Reads the value from a record of class 32 (byte-swapped for a file of
    // the big-endian platform); a record too short for it raises 502.
    explicit Scalar(diskBuffer& record);
    ~Scalar() override = default;

    int typeCode() const override { return TypeScalar; }
    // Writes the record of class 32 into the file's save target; nothing
    // while an error is pending.
    int save(workIOFile& file) override;
    // A new scalar with this value, given this scalar's label and stored
    // under the name (unnamed for an empty name); null when the user refuses
    // to replace an object of that name.
    nobject* copy(const vstring& newName) override;
    // "Scalar " + name + " = " + the value ("%.12g", "NA" for NA) on the
    // status line, repainted at once; no window. Returns 0.
    int show(int flag, int bringToTop) override;

    // The status-line text of show, as a temporary.
    vstring& statusText() const;

    double value = 0.0;
};

// A new scalar holding x as an evaluation result the receiver owns; none
// when an error is pending.
EvalValue scalarValue(double x);

// The next entry of the ring, now holding the value. With the ring flag set:
// the first entry, unchanged, and the counter does not move. The ring is made
// on the first call.
Scalar* nextTempScalar(double value, int ringFlag = 0);
// 1 when the object is an entry of the ring, else 0 (also for null).
int isTempScalar(const object* item);
// Releases a value handed out by an evaluation when the receiver owns it (a
// named object through discard, any other by delete; an entry of the ring
// never) and empties it; a value not owned is only forgotten.
void releaseEvalValue(EvalValue& value);
// Destroys the ring when it has been made; the exit routine calls it after
// the last command. A later nextTempScalar makes a fresh ring.
void destroyTempScalars();
