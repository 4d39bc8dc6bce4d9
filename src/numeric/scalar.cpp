// scalar.cpp - the scalar object, its record of class 32, its status-line display and the ring.
//
// The record is the value's 8 bytes in the file's byte order, written
// unchanged: the stored-data NA code of numeric arrays does not apply. The
// ring of temporaries lives in static storage of ten scalars side by side,
// constructed in place on first use, so an entry is recognised by its
// address alone and handing one out is an index step and a store.
#include "numeric/scalar.h"

#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "core/shell_services.h"
#include "core/disk_buffer.h"
#include "core/work_io_file.h"

#include <cstdint>
#include <functional>
#include <new>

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

nobject* Scalar::copy(const vstring& newName) {
    if (errorPending()) return nullptr;
    return storeNamedResult(this, new Scalar(value), newName);
}

vstring& Scalar::statusText() const {
    vstring number;
    assignNumber(number, value, 0);
    vstring& text = nextTempString();
    text.assignText("Scalar ");
    text.appendText(nameText());
    text.appendText(" = ");
    text.appendText(number.text());
    return text;
}

int Scalar::show(int, int) {
    if (errorPending()) return 0;
    setStatusLine(statusText(), true);
    return 0;
}

// ---------------------------------------------------------------------------
// The ring of temporary scalars

namespace {

alignas(Scalar) unsigned char ringStorage[TempScalarCount * sizeof(Scalar)];
bool ringMade = false;
std::int32_t ringCounter = 0; // the entry handed out next

Scalar* ringEntries() {
    return std::launder(reinterpret_cast<Scalar*>(ringStorage));
}

void makeRing() {
    Scalar* entries = reinterpret_cast<Scalar*>(ringStorage);
    for (int k = 0; k < TempScalarCount; ++k)
        new (entries + k) Scalar();
    ringMade = true;
    ringCounter = 0;
}

} // namespace

Scalar* nextTempScalar(double value, int ringFlag) {
    if (!ringMade) makeRing();
    Scalar* entries = ringEntries();
    if (ringFlag) return entries;
    const std::int32_t k = ringCounter;
    ringCounter = k + 1 > TempScalarCount - 1 ? 0 : k + 1;
    entries[k].value = value;
    return entries + k;
}

int isTempScalar(const object* item) {
    if (item == nullptr) return 0;
    const Scalar* first = nextTempScalar(0, 1);
    const object* low = first;
    const object* high = first + (TempScalarCount - 1);
    const std::less<const object*> before;
    return !before(item, low) && !before(high, item) ? 1 : 0;
}

void releaseEvalValue(EvalValue& value) {
    if (value.owned && value.value != nullptr && !isTempScalar(value.value)) {
        if (auto* named = dynamic_cast<nobject*>(value.value))
            named->discard();
        else
            delete value.value;
    }
    value = EvalValue{};
}

void destroyTempScalars() {
    if (!ringMade) return;
    Scalar* entries = ringEntries();
    for (int k = TempScalarCount - 1; k >= 0; --k)
        entries[k].~Scalar();
    ringMade = false;
    ringCounter = 0;
}

EvalValue scalarValue(double x) {
    auto* made = new Scalar(x);
    if (errorPending()) {
        delete made;
        return {};
    }
    return {made, true};
}
