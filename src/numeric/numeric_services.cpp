// numeric_services.cpp - installs the numeric layer's services (see the header).
#include "numeric/numeric_services.h"

#include "core/engine_services.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"

namespace {

object* makeScalar(double value) {
    auto* made = new Scalar(value);
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    return made;
}

// The target takes the source's values over the sample; a target that is
// no numeric object cannot take values, which a caller must not ask.
void assignOverSample(nobject& target, nobject& source) {
    auto* numeric = dynamic_cast<BaseMatrix*>(&target);
    if (numeric == nullptr) {
        raiseError(err::InternalError);
        return;
    }
    numeric->assignOverSample(source);
}

} // namespace

void installNumericServices() {
    numericServices().makeScalar = makeScalar;
    numericServices().assignOverSample = assignOverSample;
}
