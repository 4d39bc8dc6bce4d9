// scalar.h - the scalar object: a named object holding one number.
//
// A `Scalar` (type code 35, "SCALAR") keeps its value in the object itself;
// its block holds the object header alone. A workfile saves a scalar as a
// record of class 32 whose fixed part is the 8 bytes of the value, stored as
// it is: an NA scalar keeps the NA bit pattern, unlike the cells of matrices
// and series, which store NA as 1e-37. Copies, the status-line display and
// the evaluator's ring of temporary scalars come with the command language.
#pragma once

#include "core/nobject.h"

class diskBuffer;
class workIOFile;

// The record class of a stored scalar.
constexpr int RecordClassScalar = 32;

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
    // Writes the record of class 32 into the file's save target.
    int save(workIOFile& file) override;

    double value = 0.0;
};
