// view_object.h - the object a view builder is asked to show.
#pragma once

#include "core/pending_error.h"
#include "workfile/view_builders.h"

#include <type_traits>

// The object of the request as the kind the view shows (T may be const);
// an internal error and null when it is of another kind.
template <class T>
T* requestedObject(const ViewRequest& request) {
    T* object = dynamic_cast<T*>(request.object);
    if (object == nullptr) raiseError(err::InternalError);
    return object;
}

// The builder of a view made by View from the requested object (as T) and
// what the view reads of the request: its options; its range; or its
// options and argument text (the procedures that make series).
template <class T, auto View>
nobject* objectViewBuilder(const ViewRequest& request) {
    T* object = requestedObject<T>(request);
    if (object == nullptr) return nullptr;
    if constexpr (std::is_invocable_v<decltype(View), T&, const vstring*>)
        return View(*object, request.options);
    else if constexpr (std::is_invocable_v<decltype(View), T&, const sample*>)
        return View(*object, request.range);
    else
        return View(*object, request.options, request.arguments);
}
