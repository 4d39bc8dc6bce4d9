// workfile_reader_fuzz.cpp - fuzz target of the native workfile reader.
//
// Each input is taken as the bytes of a workfile file and read three ways:
// opened as a whole workfile, searched for one object to fetch, and opened
// as a single-object file. The reader must end every input with success or
// one of its errors; a crash, a hang, a sanitizer report or an allocation
// out of proportion to the input is a finding. A workfile that opens without
// an error must agree with itself (its default equation, its sample's text
// and the dates it is written with)
// and survive a save and a second open unchanged, saving the same bytes
// again (round_trip.h).
// The bytes reach the readers, and the save its buffer, through in-memory
// streams, so no file is written. QUARIX_FUZZ_REFUSALS in the environment
// prints the message of each refused input.
#include "command/startup.h"
#include "core/io_specification.h"
#include "core/object.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/text_utils.h"
#include "core/vstring.h"
#include "round_trip.h"
#include "workfile/group_spec.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Inputs above this size add nothing the small ones do not reach.
constexpr std::size_t MaxInputBytes = 1 << 20;

// The name the stream goes by; its base name is a valid object name, so a
// fetch of the single object reads on past the name check.
const char* const InputName = "fuzz.wf1";

std::unique_ptr<IOSpecification> input(const std::uint8_t* data, std::size_t size) {
    return std::make_unique<MemorySpecification>(data, size);
}

// A workfile that opened agrees with itself: its default equation is an
// equation found under its own name, and its sample's text names dates of
// its range only.
void checkConsistent(workfile& wf) {
    if (nobject* equation = wf.defaultEquation()) {
        if (equation->typeCode() != TypeEquation ||
            wf.findObject(equation->nameText(), 0, false) != equation)
            roundtrip::fail("default equation not found under its name", equation->nameText());
    }
    int lowest = 0;
    int highest = 0;
    sample& current = *wf.currentSample();
    current.textRange(lowest, highest);
    if (errorPending() || lowest < 0 || highest >= wf.observationCount())
        roundtrip::fail("sample text outside the range:", current.text.text());
    // Each date of the text is written as the workfile writes that date: a
    // text that only reads as the right dates ("0004:4" for 2004:4) shows
    // the user another sample than the one in effect.
    const vstring dates = sample::datePartOf(vstring(upperCased(current.text.text()).c_str()));
    std::size_t at = 0;
    const std::string text(dates.text());
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string::npos) break;
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string word = text.substr(start, end - start);
        at = end;
        const int obs = current.parseDateText(word.c_str());
        if (errorPending()) return;
        if (upperCased(current.formatObs(obs).text()) != word)
            roundtrip::fail("sample text not as the workfile writes it:", current.text.text());
    }
}

// With QUARIX_FUZZ_REFUSALS set, each refused input prints its message on
// standard error, so a campaign over many inputs can tally what a damaged
// file is told.
void reportRefusal() {
    static const bool wanted = std::getenv("QUARIX_FUZZ_REFUSALS") != nullptr;
    if (wanted && errorPending()) std::fprintf(stderr, "refused: %s\n", errorMessageText().text());
}

void readAsWorkfile(const std::uint8_t* data, std::size_t size) {
    workfile* wf = roundtrip::openNativeBytes(data, size, InputName);
    reportRefusal();
    if (!errorPending()) checkConsistent(*wf);
    if (!errorPending()) roundtrip::checkNativeRoundTrip(*wf, InputName);
    roundtrip::discard(wf);
}

void fetchOne(const std::uint8_t* data, std::size_t size) {
    const vstring name(InputName);
    delete fetchObjectFromWorkfileFile(input(data, size), name, vstring("X"), nullptr);
    clearError();
    delete fetchStoredObject(input(data, size), name, nullptr);
    clearError();
    // Once more with the series a stored group carries read along with it.
    sharedGroupStorageMode() = GroupStoreMembersFlag;
    delete fetchStoredObject(input(data, size), name, nullptr);
    sharedGroupStorageMode() = 0;
    clearError();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInputBytes) return 0;
    // The series a workfile makes and the readers of the record classes are
    // services the start-up installs; without them every file stops at the
    // first series with error 400.
    // The clock is fixed, as in every test, so that two saves a second apart
    // write the same stamps.
    static const bool installed =
        (setenv("QUARIX_FIXED_TIME", "2000-01-01T12:00:00", 0), installEngineServices(), true);
    (void)installed;
    clearError();
    readAsWorkfile(data, size);
    fetchOne(data, size);
    return 0;
}
