// round_trip.h - the round-trip property the workfile reader fuzz targets check.
//
// A workfile that a reader opened without an error is saved again and opened
// again; the second workfile must hold the same objects as the first: the
// same names and type codes, listed flags, shapes and values (NA equal to
// NA, every other value exactly up to the sign of zero), member texts of
// groups, samples with the same selection, and the same range and current
// sample. The earlier product's layouts keep no more of the current sample
// than its first date pair (the Macintosh one not even that), so a round
// trip through them leaves the sample out of the comparison. A save that
// fails, a second open that fails, or any difference is a finding: the
// target prints what differs and aborts, which libFuzzer and the replay
// tests both report.
#pragma once

#include "core/na.h"
#include "core/nobject.h"
#include "core/object_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "workfile/member_list.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"
#include "core/io_specification.h"
#include "core/vstring.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace roundtrip {

struct ObjectImage {
    std::string name;
    int type = 0;
    int listed = 0;
    std::string shape; // rows, columns, member text, sample text ...
    std::vector<double> values;
};

struct WorkfileImage {
    std::string range;  // frequency, observations and start date
    std::string sample; // the current sample's selection
    std::vector<ObjectImage> objects;
};

inline std::string rangeOf(const sample& s) {
    return std::to_string(s.frequency) + " " + std::to_string(s.obsCount) + " " +
           std::to_string(s.start.year) + ":" + std::to_string(s.start.period) + ":" +
           std::to_string(s.start.day);
}

inline std::string selectionOf(const sample& s) {
    std::string out = "[" + std::to_string(s.first) + "," + std::to_string(s.last) + "] ";
    for (int i = 0; i < s.obsCount; ++i)
        out += s.isIncluded(i) ? '1' : '0';
    return out;
}

inline std::string sampleShape(const sample& s) {
    return rangeOf(s) + " " + selectionOf(s);
}

inline ObjectImage imageOf(const object& item) {
    ObjectImage image;
    image.type = item.typeCode();
    image.name = item.nameText();
    if (!item.isNamedObject()) return image;
    const auto& named = static_cast<const nobject&>(item);
    image.listed = named.isListed();
    if (const auto* m = dynamic_cast<const BaseMatrix*>(&item)) {
        image.shape = std::to_string(m->rowCount()) + "x" + std::to_string(m->columnCount());
        if (m->cells() != nullptr) image.values.assign(m->cells(), m->cells() + m->cellCount());
    } else if (const auto* s = dynamic_cast<const Scalar*>(&item)) {
        image.values.push_back(s->value);
    } else if (const auto* smpl = dynamic_cast<const sample*>(&item)) {
        image.shape = sampleShape(*smpl);
    } else if (const auto* group = dynamic_cast<const var_list*>(&item)) {
        image.shape = group->namesText(1, 0).text();
    }
    return image;
}

inline WorkfileImage imageOf(const workfile& wf) {
    WorkfileImage image;
    if (const sample* s = wf.currentSample()) {
        image.range = rangeOf(*s);
        image.sample = selectionOf(*s);
    }
    if (const objectList* list = wf.objects())
        for (int i = 0; i < list->count; ++i)
            if (const object* item = list->at(i)) image.objects.push_back(imageOf(*item));
    return image;
}

inline bool sameValue(double a, double b) {
    return isNA(a) ? isNA(b) : (!isNA(b) && a == b);
}

// The start of a long text, for a message.
inline std::string head(const std::string& text) {
    return text.size() <= 120 ? text : text.substr(0, 120) + "...";
}

// "" when the two images agree, else the first difference.
inline std::string difference(const WorkfileImage& first, const WorkfileImage& second,
                              bool withSample = true) {
    if (first.range != second.range) return "workfile range: " + first.range + " / " + second.range;
    if (withSample && first.sample != second.sample)
        return "workfile sample: " + head(first.sample) + " / " + head(second.sample);
    if (first.objects.size() != second.objects.size())
        return "object count " + std::to_string(first.objects.size()) + " / " +
               std::to_string(second.objects.size());
    for (std::size_t i = 0; i < first.objects.size(); ++i) {
        const ObjectImage& a = first.objects[i];
        const ObjectImage& b = second.objects[i];
        const std::string where = "object " + std::to_string(i) + " " + a.name + ": ";
        if (a.name != b.name) return where + "name / " + b.name;
        if (a.type != b.type)
            return where + "type " + std::to_string(a.type) + " / " + std::to_string(b.type);
        if (a.listed != b.listed) return where + "listed flag";
        if (a.shape != b.shape) return where + "shape " + head(a.shape) + " / " + head(b.shape);
        if (a.values.size() != b.values.size()) return where + "value count";
        for (std::size_t k = 0; k < a.values.size(); ++k)
            if (!sameValue(a.values[k], b.values[k]))
                return where + "value " + std::to_string(k) + " " + std::to_string(a.values[k]) +
                       " / " + std::to_string(b.values[k]);
    }
    return "";
}

// Reports a broken property and stops the run.
[[noreturn]] inline void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "round trip: %s %s\n", what, detail.c_str());
    std::abort();
}

// The workfile read from native bytes into a new active workfile; the
// pending code is left for the caller.
inline workfile* openNativeBytes(const std::uint8_t* data, std::size_t size, const char* name) {
    auto* wf = new workfile;
    setCurrentWorkfile(wf);
    readNative(*wf, std::make_unique<MemorySpecification>(data, size), vstring(name));
    return wf;
}

inline void discard(workfile* wf) {
    clearError();
    setCurrentWorkfile(wf);
    delete wf;
    setCurrentWorkfile(nullptr);
    clearError();
}

inline std::vector<unsigned char> savedNative(workfile& wf, const char* name) {
    std::vector<unsigned char> saved;
    setCurrentWorkfile(&wf);
    writeNative(wf, std::make_unique<MemorySpecification>(saved), vstring(name));
    if (errorPending()) fail("save failed with code", std::to_string(pendingErrorCode()));
    return saved;
}

// A workfile that opened is saved in the native layout and opened again:
// the same objects and values, and the same bytes when saved once more.
inline void checkNativeRoundTrip(workfile& wf, const char* name) {
    const WorkfileImage first = imageOf(wf);
    const std::vector<unsigned char> saved = savedNative(wf, name);
    workfile* back = openNativeBytes(saved.data(), saved.size(), name);
    if (errorPending()) fail("second open failed with code", std::to_string(pendingErrorCode()));
    const std::string differs = difference(first, imageOf(*back));
    if (!differs.empty()) fail("second open differs:", differs);
    const std::vector<unsigned char> again = savedNative(*back, name);
    if (again != saved) {
        std::size_t at = 0;
        while (at < saved.size() && at < again.size() && saved[at] == again[at])
            ++at;
        fail("second save differs from the first at byte",
             std::to_string(at) + " (sizes " + std::to_string(saved.size()) + ", " +
                 std::to_string(again.size()) + ")");
    }
    discard(back);
    setCurrentWorkfile(&wf);
}

} // namespace roundtrip
