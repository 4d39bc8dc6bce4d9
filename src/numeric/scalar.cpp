// scalar.cpp - the scalar object and its record of class 32.
//
// The record is the value's 8 bytes in the file's byte order, written
// unchanged: the stored-data NA code of numeric arrays does not apply.
#include "numeric/scalar.h"

#include "core/pending_error.h"
#include "workfile/disk_buffer.h"
#include "workfile/work_io_file.h"

Scalar::Scalar(double v) {
    allocData(0);
    if (!errorPending()) value = v;
}

Scalar::Scalar(const Scalar& other) : nobject() {
    allocData(0);
    if (!errorPending()) value = other.value;
}

Scalar::Scalar(diskBuffer& record) {
    allocData(0);
    if (errorPending()) return;
    const double stored = record.getDouble();
    if (!errorPending()) value = stored;
}

int Scalar::save(workIOFile& file) {
    if (errorPending()) return 0;
    DiskLink& target = file.saveTarget();
    diskBuffer record(file, RecordClassScalar, 8);
    record.putDouble(value);
    record.writeRecord(target);
    return errorPending() ? 0 : 1;
}
