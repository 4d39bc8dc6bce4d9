// nobject_naming.cpp - the small forms of naming and labels that named objects call.
//
// Until objects can live in a workfile, a name is only text in the header:
// setNameText stores it (cut to 24 characters) and stamps the object,
// removeFromWorkfile clears it, and renaming into a workfile is not
// available (error 400). No label record can be made yet, so an object's
// formatted label is empty.
#include "core/nobject.h"
#include "core/nobject_services.h"
#include "core/pending_error.h"
#include "core/vstring.h"

#include <cstring>

void destroyLabelRecord(nobLabel*) {}

vstring& formattedLabelText(const nobject&) {
    return nextTempString().clear();
}

int nobject::rename(const vstring&, int, int) {
    if (!errorPending()) raiseError(400);
    return 0;
}

int nobject::setNameText(const vstring& newName, int) {
    if (errorPending()) return 0;
    ObjectHeader* h = header();
    if (h == nullptr) return 0;
    int n = newName.length();
    if (n > MaxObjectNameLength) n = MaxObjectNameLength;
    std::memset(h->name, 0, sizeof h->name);
    std::memcpy(h->name, newName.text(), static_cast<std::size_t>(n));
    markModified();
    return 1;
}

int nobject::removeFromWorkfile() {
    if (ObjectHeader* h = header()) h->name[0] = '\0';
    return 0;
}
