// model_object_support.h - the small pieces the LOGL and state space objects share.
//
// Both objects keep their results as owned matrices, copy them with the
// object and take them back from a record by their class; a damaged record
// is refused as not of the workfile format, a view without estimates by
// naming the type; scalar members are answered as temporary scalars, and
// counts go into 16-bit record fields.
#pragma once

#include "core/eval_value.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "numeric/scalar.h"

#include <cstdint>
#include <memory>

namespace modelobject {

template <class T> std::unique_ptr<T> copyOf(const std::unique_ptr<T>& m) {
    if (!m) return nullptr;
    return std::make_unique<T>(*static_cast<const nobject*>(m.get()));
}

// The object read from a record as T; null (the object deleted) for another class.
template <class T> std::unique_ptr<T> takeAs(object* item) {
    auto* typed = dynamic_cast<T*>(item);
    if (typed == nullptr) delete item;
    return std::unique_ptr<T>(typed);
}

inline void damaged() {
    raiseErrorIfNone(err::NotWorkfileFormat);
}

// Error "estimates not valid" for the object type named.
inline void notValidFor(const char* type) {
    raiseErrorArgs(err::EstimatesNotValid, vstring(type), vstring());
}

using ::scalarValue;

// The largest count a 16-bit field of the records holds.
constexpr int CountFieldLimit = 32767;

// A count as its 16-bit field holds it: saturated at 32,767 (and at the
// negative end), never wrapped; clipped is set when it was cut.
inline std::int16_t saturated(int value, bool& clipped) {
    if (value > CountFieldLimit) {
        clipped = true;
        return CountFieldLimit;
    }
    if (value < -CountFieldLimit - 1) {
        clipped = true;
        return static_cast<std::int16_t>(-CountFieldLimit - 1);
    }
    return static_cast<std::int16_t>(value);
}

} // namespace modelobject
