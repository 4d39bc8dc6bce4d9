// object.cpp - the base behaviour of the root classes `object` and `bufferObject`.
//
// The root answers neutral values for every query (type 45, an empty name,
// the window-text colour, listed), refuses to be saved (error 9090) and has
// no data members (error 104). A buffer object gives its block back to the
// object allocator when it is destroyed.
#include "core/object.h"

#include "core/keyword_table.h"
#include "core/eval_value.h"
#include "core/memory_manager.h"
#include "core/pending_error.h"
#include "core/vstring.h"

namespace {

void raiseIfClear(int code) {
    raiseErrorIfNone(code);
}

} // namespace

const char* object::nameText() const {
    return name().text();
}

vstring& object::name() const {
    return nextTempString().clear();
}

void object::formatListEntry(ListingRecord&, int&, char*, int) const {}

std::uint32_t object::listColor() const {
    return SystemWindowTextColor;
}

int object::save(workIOFile&) {
    raiseIfClear(err::ObjectNotSaved);
    return 0;
}

int object::saveGraphAttributes(workIOFile&) {
    return 0;
}

EvalValue object::evalMember(const vstring&) {
    raiseIfClear(err::ObjectWithoutMethods);
    return {};
}

const KeywordEntry* object::memberTable() const {
    static const KeywordEntry emptyTable[1] = {};
    return emptyTable;
}

bufferObject::~bufferObject() {
    if (block != nullptr) objectAllocator().release(block);
    block = data = nullptr;
}
