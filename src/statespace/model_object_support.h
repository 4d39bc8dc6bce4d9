// model_object_support.h - the small pieces the LOGL and state space objects share.
//
// Both objects keep their results as owned matrices, copy them with the
// object and take them back from a record by their class; a damaged record
// is refused as not of the workfile format; scalar members are answered as
// temporary scalars, and counts go into 16-bit record fields.
#pragma once

#include "core/disk_buffer.h"
#include "core/eval_value.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/views.h"
#include "core/vstring.h"
#include "core/work_io_file.h"
#include "numeric/scalar.h"
#include "ui/ui.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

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

// The copy made, stored under the new name (showing its output when
// estimated); null, the copy deleted, when an error is pending.
template <class Model> nobject* storeCopy(nobject* source, Model* made, const vstring& newName) {
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    if (made->estimated == 1) made->setCurrentView(1);
    return storeNamedResult(source, made, newName);
}

// Reads m message links into the object's messages (those past what it
// keeps are skipped); the count kept is returned.
template <std::size_t Limit>
int readMessages(diskBuffer& record, std::array<vstring, Limit>& messages, int m) {
    for (int i = 0; i < m && !errorPending(); ++i) {
        if (i < int(Limit))
            messages[std::size_t(i)] = record.getString();
        else
            record.getLink();
    }
    return std::min(m, int(Limit));
}

// Saves the object as one record of the class given: the stored text is
// taken back first (whatever the answer to the question), then the
// window flag and the text length, what putBody(record, messages kept,
// clipped) writes, and the text (n bytes and a NUL) as the trailing block.
// A count saved saturated is noted on the status line, with the type
// named. 1, or 0 with the error pending.
template <class Model, class Body>
int saveWithText(Model& model, workIOFile& file, int recordClass, std::int64_t baseSize,
                 int messageLimit, const char* type, Body putBody) {
    if (errorPending()) return 0;
    model.commitSpecEdits();
    if (errorPending()) return 0;
    DiskLink& target = file.saveTarget();
    const int m = std::min(std::max(model.messageCount, 0), messageLimit);
    const std::uint32_t n = model.textLength();
    diskBuffer record(file, recordClass, baseSize + std::int64_t(RecordLinkSize) * m);
    bool clipped = false;
    record.putShort(static_cast<std::int16_t>(model.windowOwned != 0 ? 1 : 0));
    record.putInt(static_cast<std::int32_t>(n));
    putBody(record, m, clipped);
    if (errorPending()) return 0;
    record.writeRecord(target, model.text(), std::int64_t(n) + 1);
    model.lastSaveSaturated = clipped;
    if (clipped) {
        vstring note(type);
        note.append(" ");
        note.append(model.nameText());
        note.append(": a count above 32767 was stored as 32767");
        setStatusLine(note);
    }
    return errorPending() ? 0 : 1;
}

// Reads the record's trailing block (n bytes and a NUL) as the object's
// text, up to its first NUL; a block of another size is damage.
template <class Model>
void readTextBlock(diskBuffer& record, workIOFile& file, Model& model, std::int32_t n) {
    const DiskLink& link = record.link();
    if (std::int64_t(link.blockSize) != std::int64_t(n) + 1) {
        damaged();
        return;
    }
    std::string bytes(std::size_t(n) + 1, '\0');
    if (!file.readAt(std::int64_t(link.position) + link.fixedSize(), std::int64_t(n) + 1,
                     bytes.data())) {
        damaged();
        return;
    }
    const std::size_t length = std::min(std::strlen(bytes.c_str()), std::size_t(n));
    model.setText(bytes.data(), static_cast<std::uint32_t>(length));
    model.changed = 0;
}

// The reader of a record class: the object built from the record, or null
// with the error pending.
template <class Model> object* readModel(diskBuffer& record, workIOFile& file, object*) {
    if (errorPending()) return nullptr;
    auto* made = new Model(record, file);
    if (!errorPending()) return made;
    delete made;
    return nullptr;
}

} // namespace modelobject
