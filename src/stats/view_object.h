// view_object.h - the object a view builder is asked to show.
#pragma once

#include "core/pending_error.h"
#include "workfile/view_builders.h"

// The object of the request as the kind the view shows (T may be const);
// an internal error and null when it is of another kind.
template <class T>
T* requestedObject(const ViewRequest& request) {
    T* object = dynamic_cast<T*>(request.object);
    if (object == nullptr) raiseError(err::InternalError);
    return object;
}
