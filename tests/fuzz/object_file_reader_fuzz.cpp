// object_file_reader_fuzz.cpp - fuzz target of the reader of single-object files (".dbl", ".dbs", ".dbe" and the rest).
//
// Each input is taken as the bytes of one object file, as FETCH(I) reads
// it: the stored object goes into a holding workfile and from there into a
// small annual workfile. The reader must take the object whole or refuse
// it: every object the workfile then holds is listed and found under its
// own name (an object that the workfile holds but no name finds is a half
// object, which a save would leave out), and the workfile survives a save
// and a second open unchanged (round_trip.h). A crash, a hang, a sanitizer
// report or an allocation out of proportion to the input is a finding.
// The bytes reach the reader through an in-memory stream.
#include "command/startup.h"
#include "core/dates.h"
#include "core/io_specification.h"
#include "core/object_list.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "round_trip.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t MaxInputBytes = 1 << 20;

// The objects of the workfile's list (its own unlisted ones included).
std::vector<const object*> objectsOf(const workfile& wf) {
    std::vector<const object*> items;
    if (const objectList* list = wf.objects())
        for (int i = 0; i < list->count; ++i) items.push_back(list->at(i));
    return items;
}

// Every object the fetch brought is listed and is the one its name finds.
void checkWhole(workfile& wf, const std::vector<const object*>& before) {
    for (const object* each : objectsOf(wf)) {
        const auto* item = dynamic_cast<const nobject*>(each);
        if (item == nullptr || std::find(before.begin(), before.end(), each) != before.end()) continue;
        if (!item->isListed()) roundtrip::fail("fetched object not listed:", item->nameText());
        if (wf.findObject(item->nameText(), 0, false) != item)
            roundtrip::fail("fetched object not found under its own name:", item->nameText());
    }
    clearError();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInputBytes) return 0;
    static const bool installed =
        (setenv("QUARIX_FIXED_TIME", "2000-01-01T12:00:00", 0), installEngineServices(), true);
    (void)installed;
    clearError();
    auto* wf = new workfile;
    setCurrentWorkfile(wf);
    wf->create(FreqAnnual, vstring("1990"), vstring("2000"));
    if (errorPending()) {
        roundtrip::discard(wf);
        return 0;
    }
    const std::vector<const object*> before = objectsOf(*wf);
    HelperWF* held =
        fetchStoredObject(std::make_unique<MemorySpecification>(data, size), vstring("FUZZ.DBL"), nullptr);
    if (held != nullptr && !errorPending())
        HelperWF::moveIntoWorkfile(held, 0, vstring());
    else
        delete held;
    clearError();
    setCurrentWorkfile(wf);
    checkWhole(*wf, before);
    roundtrip::checkNativeRoundTrip(*wf, "fuzz.wf1");
    roundtrip::discard(wf);
    return 0;
}
