// earlier_workfiles.cpp - reads and writes the earlier product's Macintosh and DOS workfiles.
//
// Readers go through `FileSpecification` and check each count of the header
// against the bytes left in the file before they make anything for it, so a
// damaged header cannot ask for a workfile or a series the file could not
// fill. Every series is read as one block into one buffer of n four-byte
// values kept for the whole file. Writers go through `LegacyOutput`, an
// atomic stream: the bytes go to a temporary file beside the target, which
// replaces the target only when every byte was written.
//
// Numbers are assembled byte by byte (big-endian in the Macintosh file,
// little-endian MBF words in the DOS data file), so the layouts come out the
// same whatever the byte order of this machine.
#include "workfile/earlier_workfiles.h"

#include "core/dates.h"
#include "core/file_names.h"
#include "core/io_specification.h"
#include "core/na.h"
#include "core/names.h"
#include "core/number_text.h"
#include "core/object_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "platform/files.h"
#include "workfile/workfile_list.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* ResidualName = "RESID";

constexpr char MacMagic[] = "Tabvexon workfile"; // 17 characters, no terminator stored
constexpr std::int64_t MacCountsOffset = 27;
constexpr const char* DosMagic = "TABVXON"; // then four zero bytes
constexpr std::int64_t DosHeadBytes = 11;
constexpr std::size_t DosTrailerBytes = 128;
constexpr unsigned char ConditionEnd = 0xA5;

// ---- bytes ----

void putBigEndian32(std::string& out, std::uint32_t v) {
    const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    out.append(bytes, 4);
}

void putBigEndian16(std::string& out, std::uint16_t v) {
    const char bytes[2] = {static_cast<char>(v >> 8), static_cast<char>(v)};
    out.append(bytes, 2);
}

std::uint32_t bigEndian32(const unsigned char* b) {
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

std::uint32_t littleEndian32(const unsigned char* b) {
    return std::uint32_t(b[3]) << 24 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[1]) << 8 | b[0];
}

void storeBigEndian32(unsigned char* b, std::uint32_t v) {
    b[0] = static_cast<unsigned char>(v >> 24);
    b[1] = static_cast<unsigned char>(v >> 16);
    b[2] = static_cast<unsigned char>(v >> 8);
    b[3] = static_cast<unsigned char>(v);
}

void storeLittleEndian32(unsigned char* b, std::uint32_t v) {
    b[0] = static_cast<unsigned char>(v);
    b[1] = static_cast<unsigned char>(v >> 8);
    b[2] = static_cast<unsigned char>(v >> 16);
    b[3] = static_cast<unsigned char>(v >> 24);
}

// ---- values ----

// The single of a value as the Macintosh writer stores it: NA as
// MacSingleNA, everything else rounded to single precision; a value that
// rounds beyond the single range becomes an infinity, which reads back as NA.
std::uint32_t macSingleBits(double x) {
    if (isNA(x)) return MacSingleNA;
    // From the midpoint between the largest single and 2^128 on, rounding
    // to nearest gives an infinity; below it the conversion is exact rounding.
    constexpr double Overflow = 0x1p128 - 0x1p103;
    if (std::fabs(x) >= Overflow) return x < 0 ? 0xFF800000u : 0x7F800000u;
    return std::bit_cast<std::uint32_t>(static_cast<float>(x));
}

double macSingleValue(std::uint32_t bits) {
    if ((bits & 0x7F800000u) == 0x7F800000u) return NA;
    return static_cast<double>(std::bit_cast<float>(bits));
}

// ---- the atomic output stream ----

// A write-only stream over a temporary file beside the target. commit()
// renames it over the target; without a commit (an error, an early return)
// the temporary goes and the target stays as it was.
class LegacyOutput : public IOSpecification {
  public:
    ~LegacyOutput() override { file_.abort(); }

    bool begin(const vstring& target) {
        if (errorPending()) return false;
        path_ = target;
        path_.unquote();
        if (!file_.begin(path_.text())) {
            raiseErrorArgs(err::UnableToOpenFile, vstring(), path_);
            return false;
        }
        open_ = true;
        return true;
    }

    void write(const void* bytes, std::size_t count) override {
        if (errorPending() || !open_) return;
        if (!file_.file().write(bytes, count)) {
            raiseErrorArgs(err::ErrorWritingFile, vstring(), path_);
            abort();
        }
    }
    void write(const std::string& bytes) { write(bytes.data(), bytes.size()); }

    bool commit() {
        if (!open_ || errorPending()) {
            abort();
            return false;
        }
        open_ = false;
        if (file_.commit()) return true;
        raiseErrorArgs(err::ErrorWritingFile, vstring(), path_);
        return false;
    }

    void abort() {
        file_.abort();
        open_ = false;
    }

  private:
    platform::AtomicFile file_;
    bool open_ = false;
};

// ---- reading ----

// Reads count bytes; a file that ends first is error 47.
bool readExactly(IOSpecification& stream, void* buffer, std::size_t count) {
    if (errorPending()) return false;
    const std::size_t done = stream.read(buffer, count);
    if (errorPending()) return false;
    if (done != count) {
        raiseErrorArgs(err::ErrorReadingFile, vstring(), stream.path());
        return false;
    }
    return true;
}

// A binary file with its size, read by big-endian words.
class MacInput {
  public:
    explicit MacInput(IOSpecification& file) : file_(file) {
        size_ = file_.seekEnd();
        file_.seekRead(0, SeekFromStart);
    }
    std::int32_t int32() {
        unsigned char b[4] = {};
        if (!readExactly(file_, b, 4)) return 0;
        return static_cast<std::int32_t>(bigEndian32(b));
    }
    std::int64_t remaining() { return errorPending() ? 0 : size_ - file_.tell(); }
    // Error 47 (the file ends inside what the header announces) unless
    // bytes are left; false when an error is pending.
    bool holds(std::int64_t bytes) {
        if (errorPending()) return false;
        if (bytes <= remaining()) return true;
        raiseErrorArgs(err::ErrorReadingFile, vstring(), file_.path());
        return false;
    }

  private:
    IOSpecification& file_;
    std::int64_t size_ = 0;
};

// The bytes of count blocks of n four-byte values, saturated far above any
// file size so that no product of two header counts can overflow.
std::int64_t blockBytes(std::int64_t count, std::int32_t n) {
    constexpr std::int64_t Huge = std::int64_t(1) << 62;
    if (count <= 0 || n <= 0) return 0;
    if (count > Huge / (4 * std::int64_t(n))) return Huge;
    return 4 * count * n;
}

vstring numberText(std::int64_t value) {
    return vstring(std::to_string(value).c_str());
}

// The date text of observation obs (counted from 1 in the file) of the
// workfile; a range outside the workfile is error 59, as SMPL gives it.
bool appendFileObsDate(vstring& text, const workfile& wf, std::int64_t obs) {
    if (errorPending()) return false;
    if (obs < 1 || obs > wf.observationCount()) {
        raiseError(err::SampleOutsideRange);
        return false;
    }
    text.append(wf.dateBase()->formatObs(static_cast<int>(obs - 1)));
    return true;
}

// The sample a file's text made must be one of the workfile, as a native
// workfile's stored sample must (workfile_io.h): otherwise the file is
// refused with error 51.
void refuseForeignSample(const workfile& wf, const vstring& path) {
    if (errorPending() || isSampleOf(*wf.currentSample(), wf)) return;
    if (!errorPending()) raiseErrorArgs(err::NotWorkfileFormat, vstring(), path);
}

// The series of the workfile's own RESID, or null.
series* residualOf(const workfile& wf) {
    nobject* item = wf.findObject(ResidualName, 0, false);
    return item != nullptr && item->typeCode() == TypeSeries ? static_cast<series*>(item) : nullptr;
}

// Names a series read from a file. A series named RESID fills the
// workfile's own residual series, so the workfile's references to it stay
// valid. True when the workfile took (or copied and dropped) the series;
// false leaves it unnamed and the caller's, with the error pending.
bool nameReadSeries(workfile& wf, series& s, vstring name) {
    if (errorPending()) return false;
    if (std::strcmp(name.text(), ResidualName) == 0) {
        series* own = residualOf(wf);
        if (own != nullptr && own->observationCount() == s.observationCount()) {
            std::copy_n(s.values(), s.observationCount(), own->values());
            delete &s;
            return true;
        }
    }
    return renameFromFile(s, name) != 0;
}

// The series to export, in the order of the object list (sorted by name):
// every series but RESID and the constant series.
std::vector<const series*> exportedSeries(const workfile& wf) {
    std::vector<const series*> out;
    const objectList* objects = wf.objects();
    for (int i = 0; i < objects->count; ++i) {
        const object* item = objects->at(i);
        if (item == nullptr || item->typeCode() != TypeSeries) continue;
        const char* name = item->nameText();
        if (std::strcmp(name, ResidualName) == 0 || std::strcmp(name, ConstantSeriesName) == 0)
            continue;
        const auto* s = static_cast<const series*>(item);
        if (s->observationCount() == wf.observationCount()) out.push_back(s);
    }
    return out;
}

// A workfile read from a file is named after the file, as a native
// workfile is: its base name, without folder or extension.
void nameAfterFile(workfile& wf, const vstring& path) {
    vstring name(path);
    toBaseName(name);
    wf.setName(name);
}

bool checkWritable(const workfile& wf) {
    if (errorPending()) return false;
    if (wf.objects() == nullptr || wf.currentSample() == nullptr) {
        raiseError(err::NoWorkfile);
        return false;
    }
    return true;
}

// ---- the DOS header ----

// A header field that is missing or malformed: 49 at the end of the file,
// 51 otherwise.
void headerFault(FileSpecification& header) {
    if (errorPending()) return;
    raiseErrorArgs(header.atEnd() ? err::UnexpectedEndOfFile : err::NotWorkfileFormat, vstring(),
                   header.path());
}

// Everything up to and including the next comma; a field without one is a fault.
bool skipHeaderField(FileSpecification& header) {
    if (errorPending()) return false;
    char last = 0;
    header.readUntilComma(last);
    if (errorPending()) return false;
    if (last != ',') {
        headerFault(header);
        return false;
    }
    return true;
}

// One integer field, then (with a comma) everything up to and including its comma.
bool readHeaderInteger(FileSpecification& header, std::int32_t& value, bool comma) {
    if (errorPending()) return false;
    header.readLong(value);
    if (errorPending()) return false;
    if (!header.lastScanMatched()) {
        headerFault(header);
        return false;
    }
    return !comma || skipHeaderField(header);
}

// The observations (counted from 1) of the first date pair of the sample's
// text; the sample's span when its text does not start with two dates.
void dosSampleRange(const sample& s, int n, std::int64_t& first, std::int64_t& last) {
    SampleScanner scan(s.text);
    const vstring from = scan.nextToken();
    const vstring to = scan.nextToken();
    int a = s.parseDate(from);
    int b = s.parseDate(to);
    if (errorPending() || a < 0 || b < a || b >= n) {
        clearError();
        a = s.first;
        b = s.last;
    }
    first = std::int64_t(a) + 1;
    last = std::int64_t(b) + 1;
}

} // namespace

// ---------------------------------------------------------------------------
// Frequencies and MBF singles

LegacyFrequency legacyFrequencyOf(const basedate& base, bool macintosh) {
    LegacyFrequency f;
    switch (base.frequency) {
    case FreqAnnual:
    case FreqUndated:
        f.startYear = base.start.year;
        f.startPeriod = macintosh ? base.start.period : 0;
        break;
    case FreqQuarterly:
        f = {4, base.start.year, base.start.period, 0.1f, "####.#"};
        break;
    case FreqMonthly:
        f = {12, base.start.year, base.start.period, 0.01f, "####.##"};
        break;
    default:
        break; // undated data labelled 1 to n
    }
    return f;
}

bool createFromLegacyHeader(workfile& wf, int n, int periodsPerYear, int startYear, int startPeriod,
                            vstring& startText, vstring& endText) {
    if (errorPending()) return false;
    int frequency = FreqUndated;
    if (periodsPerYear == 1) {
        if (startYear == 1) {
            startText = "1";
            endText = numberText(n);
        } else {
            frequency = FreqAnnual;
            startText = numberText(startYear);
            endText = numberText(std::int64_t(startYear) + n - 1);
        }
    } else if (periodsPerYear == 4 || periodsPerYear == 12) {
        frequency = periodsPerYear == 4 ? FreqQuarterly : FreqMonthly;
        startText = numberText(startYear);
        startText.appendChar('.');
        startText.append(numberText(startPeriod));
        basedate base;
        vstring start(startText);
        if (!base.setFrequency(frequency, start, 'S')) return false;
        // A count below 1 gives the date before the start, which create refuses.
        endText = base.formatObs(std::max(n, 0) - 1);
    } else {
        raiseError(err::NotWorkfileFormat);
        return false;
    }
    return wf.create(frequency, startText, endText) == 1;
}

double mbfToDouble(std::uint32_t word) {
    if (word == 0) return 0.0;
    if (word == mbfNACode) return NA;
    const int exponent = static_cast<int>(word >> 24);
    const double mantissa = 1.0 + static_cast<double>(word & 0x7FFFFFu) / 0x1p23;
    const double value = std::ldexp(mantissa, exponent - 129);
    return (word & 0x800000u) != 0 ? -value : value;
}

std::uint32_t encodeMbf(double x) {
    if (x == 0.0 || std::isnan(x)) return 0;
    if (std::isinf(x)) return mbfNACode;
    const bool negative = x < 0;
    int e = 0;
    const double m = std::frexp(std::fabs(x), &e); // 0.5 <= m < 1
    const int exponent = e + 128;
    if (exponent >= 256) return mbfNACode;
    if (exponent < 0) return 0;
    // 2m - 1 and its scaling by 2^23 are exact; floor truncates the rest.
    const auto mantissa = static_cast<std::uint32_t>(std::floor(std::ldexp(2.0 * m - 1.0, 23)));
    return std::uint32_t(exponent) << 24 | (negative ? 0x800000u : 0u) | mantissa;
}

std::uint32_t doubleToMbf(double x) {
    return encodeMbf(isNA(x) ? 1e-37 : x);
}

bool isFloatNaN(const void* bytes) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, bytes, sizeof bits);
    return (bits & 0x7F800000u) == 0x7F800000u;
}

// ---------------------------------------------------------------------------
// Counted strings

void readCountedString(vstring& text, IOSpecification& stream) {
    if (errorPending()) return;
    unsigned char b[2] = {};
    if (!readExactly(stream, b, 2)) return;
    const std::size_t length = std::size_t(b[0]) << 8 | b[1];
    std::string chars(length, '\0');
    if (length > 0 && !readExactly(stream, chars.data(), length)) return;
    text = vstring(chars.data(), static_cast<int>(length));
}

void writeCountedString(const vstring& text, IOSpecification& stream) {
    if (errorPending()) return;
    const auto length = static_cast<std::size_t>(std::clamp(text.length(), 0, 0xFFFF));
    std::string bytes;
    putBigEndian16(bytes, static_cast<std::uint16_t>(length));
    bytes.append(text.text(), length);
    stream.write(bytes.data(), bytes.size());
}

// ---------------------------------------------------------------------------
// The Macintosh workfile

void readMacFile(workfile& wf, const vstring& path) {
    if (errorPending()) return;
    readMacFile(wf, std::make_unique<FileSpecification>(), path);
}

void readMacFile(workfile& wf, std::unique_ptr<IOSpecification> stream, const vstring& path) {
    if (errorPending() || stream == nullptr) return;
    CurrentWorkfileScope active(&wf);
    IOSpecification& file = *stream;
    if (!file.openNamedRead(path, true)) return;
    MacInput in(file);
    file.seekRead(MacCountsOffset, SeekFromStart);
    const std::int32_t n = in.int32();
    const std::int32_t k = in.int32();
    const std::int32_t periods = in.int32();
    const std::int32_t startYear = in.int32();
    const std::int32_t startPeriod = in.int32();
    in.int32(); // the display step
    vstring format;
    readCountedString(format, file);
    if (errorPending()) return;
    if (k < 0) {
        raiseErrorArgs(err::NotWorkfileFormat, vstring(), file.path());
        return;
    }
    // The value blocks must be there before a workfile is made for them.
    if (!in.holds(blockBytes(k, n))) return;
    vstring startText;
    vstring endText;
    if (!createFromLegacyHeader(wf, n, periods, startYear, startPeriod, startText, endText)) return;

    const std::int32_t r = in.int32();
    if (errorPending()) return;
    if (r < 0) {
        raiseErrorArgs(err::NotWorkfileFormat, vstring(), file.path());
        return;
    }
    const std::int64_t ranges = std::int64_t(r) + 1;
    if (!in.holds(8 * ranges)) return;
    std::vector<std::int32_t> firsts(static_cast<std::size_t>(ranges));
    std::vector<std::int32_t> lasts(static_cast<std::size_t>(ranges));
    for (auto& v : firsts)
        v = in.int32();
    for (auto& v : lasts)
        v = in.int32();
    vstring sampleText;
    for (std::size_t i = 0; i < firsts.size() && !errorPending(); ++i) {
        appendFileObsDate(sampleText, wf, firsts[i]);
        sampleText.appendChar(' ');
        appendFileObsDate(sampleText, wf, lasts[i]);
        sampleText.appendChar(' ');
    }
    const std::int32_t q = in.int32();
    if (errorPending()) return;
    if (q < 0) {
        raiseErrorArgs(err::NotWorkfileFormat, vstring(), file.path());
        return;
    }
    if (!in.holds(8 * (std::int64_t(q) + 1))) return;
    file.seekRead(8 * (std::int64_t(q) + 1), SeekFromCurrent);
    vstring condition;
    readCountedString(condition, file);
    if (errorPending()) return;
    if (!condition.empty()) {
        const char* c = condition.text();
        const char* end = std::strchr(c, static_cast<char>(ConditionEnd));
        sampleText.appendText(" IF ");
        sampleText.append(end != nullptr ? vstring(c, static_cast<int>(end - c)) : condition);
    }

    // Series are read whole, then named; what is not named yet is ours.
    std::vector<std::unique_ptr<series>> made;
    std::vector<unsigned char> buffer(4 * static_cast<std::size_t>(wf.observationCount()));
    for (std::int32_t i = 0; i < k && !errorPending(); ++i) {
        auto s = std::make_unique<series>(false);
        if (errorPending()) break;
        if (!readExactly(file, buffer.data(), buffer.size())) break;
        double* values = s->values();
        for (std::size_t t = 0; t < buffer.size() / 4; ++t)
            values[t] = macSingleValue(bigEndian32(&buffer[4 * t]));
        made.push_back(std::move(s));
    }
    for (auto& s : made) {
        if (errorPending()) break;
        vstring name;
        readCountedString(name, file);
        if (errorPending()) break;
        series* item = s.get();
        if (nameReadSeries(wf, *item, name)) s.release();
    }
    if (!errorPending()) {
        wf.currentSample()->setFromText(sampleText, 0);
        refuseForeignSample(wf, file.path());
        nameAfterFile(wf, path);
    }
    wf.modifiedFlag = 0;
    file.close();
}

void writeMacFile(workfile& wf, const vstring& path) {
    if (!checkWritable(wf)) return;
    const LegacyFrequency f = legacyFrequencyOf(*wf.currentSample(), true);
    const std::vector<const series*> exported = exportedSeries(wf);
    const int n = wf.observationCount();
    const auto k = static_cast<std::int32_t>(exported.size());

    LegacyOutput out;
    if (!out.begin(path)) return;
    std::string head(MacMagic, sizeof MacMagic - 1);
    head.append(6, '\0');
    putBigEndian16(head, 2);
    putBigEndian16(head, 1);
    putBigEndian32(head, static_cast<std::uint32_t>(n));
    putBigEndian32(head, static_cast<std::uint32_t>(k));
    putBigEndian32(head, static_cast<std::uint32_t>(f.periodsPerYear));
    putBigEndian32(head, static_cast<std::uint32_t>(f.startYear));
    putBigEndian32(head, static_cast<std::uint32_t>(f.startPeriod));
    putBigEndian32(head, std::bit_cast<std::uint32_t>(f.step));
    out.write(head);
    writeCountedString(vstring(f.format), out);

    // The file's sample is the whole range, whatever the workfile's sample.
    std::string ranges;
    for (const std::uint32_t v : {0u, 1u, std::uint32_t(n), 0u, 1u, std::uint32_t(n)})
        putBigEndian32(ranges, v);
    out.write(ranges);
    writeCountedString(vstring(), out);

    std::vector<unsigned char> buffer(4 * static_cast<std::size_t>(n));
    for (const series* s : exported) {
        if (errorPending()) break;
        const double* values = s->values();
        for (int t = 0; t < n; ++t)
            storeBigEndian32(&buffer[4 * std::size_t(t)], macSingleBits(values[t]));
        out.write(buffer.data(), buffer.size());
    }
    for (const series* s : exported)
        writeCountedString(vstring(s->nameText()), out);

    std::string tail;
    for (std::int32_t i = 1; i <= k; ++i)
        putBigEndian32(tail, static_cast<std::uint32_t>(i));
    putBigEndian32(tail, 0);
    putBigEndian16(tail, 0);
    putBigEndian16(tail, 0); // the empty string
    out.write(tail);
    out.commit();
}

// ---------------------------------------------------------------------------
// The DOS workfile

namespace {

// The header and data files of a DOS pair being read. A file error names
// the file it arose on, and closing a stream writes its own path into a
// pending file error, so the streams go in `closeBoth`, which keeps the name.
struct DosInput {
    std::unique_ptr<FileSpecification> header = std::make_unique<FileSpecification>();
    std::unique_ptr<FileSpecification> data = std::make_unique<FileSpecification>();

    DosInput() = default;
    DosInput(const DosInput&) = delete;
    DosInput& operator=(const DosInput&) = delete;
    ~DosInput() { closeBoth(); }

    void closeBoth() {
        const bool fileError = pendingError.code >= 40 && pendingError.code <= 49;
        const vstring named = pendingError.argument2;
        header.reset();
        data.reset();
        if (fileError) pendingError.argument2 = named;
    }
};

// The two files of a DOS workfile: the path unquoted, without its
// extension, with ".H" for the header and the data extension given.
void dosFilePaths(const vstring& path, const char* dataExtension, vstring& headerPath,
                  vstring& dataPath) {
    vstring base(path);
    base.unquote();
    removeExtension(base);
    headerPath = base;
    headerPath.appendText(".H");
    dataPath = base;
    dataPath.appendText(dataExtension);
}

// Raises a file error on one file and closes it, so the error names it.
void failOn(FileSpecification& file, int code) {
    if (errorPending()) return;
    raiseError(code);
    file.close();
}

} // namespace

void readDosFile(workfile& wf, const vstring& path) {
    if (errorPending()) return;
    CurrentWorkfileScope active(&wf);
    vstring headerPath;
    vstring dataPath;
    dosFilePaths(path, ".wf", headerPath, dataPath);

    DosInput in;
    FileSpecification& header = *in.header;
    FileSpecification& data = *in.data;
    if (!header.openNamedRead(headerPath, false)) return;
    if (!data.openNamedRead(dataPath, true)) return;

    std::int32_t status = 0, k = 0, n = 0, unused = 0, periods = 0, startYear = 0, startPeriod = 0,
                 r = 0;
    readHeaderInteger(header, status, true);
    readHeaderInteger(header, k, true);
    readHeaderInteger(header, n, true);
    readHeaderInteger(header, unused, true);
    readHeaderInteger(header, unused, true);
    readHeaderInteger(header, periods, true);
    readHeaderInteger(header, startYear, true);
    readHeaderInteger(header, startPeriod, true);
    float step = 0;
    if (!errorPending()) {
        header.readFloat(step);
        if (!errorPending() && !header.lastScanMatched()) headerFault(header);
    }
    if (!errorPending()) skipHeaderField(header); // the rest of the step field
    skipHeaderField(header);                      // the display format
    readHeaderInteger(header, r, false);
    if (!errorPending() && (status != 0 || k < 0 || r < 0))
        raiseErrorArgs(err::NotWorkfileFormat, vstring(), header.path());

    // RESID and the k blocks must be there before a workfile is made for them.
    if (!errorPending()) {
        const std::int64_t size = data.seekEnd();
        const std::int64_t needed = DosHeadBytes + blockBytes(std::int64_t(k) + 1, n);
        if (!errorPending() && size < needed) failOn(data, err::ErrorReadingFile);
    }
    vstring startText;
    vstring endText;
    if (!errorPending())
        createFromLegacyHeader(wf, n, periods, startYear, startPeriod, startText, endText);

    vstring sampleText;
    for (std::int64_t i = 0; i <= r && !errorPending(); ++i) {
        std::int32_t first = 0;
        std::int32_t last = 0;
        if (!readHeaderInteger(header, first, true) || !readHeaderInteger(header, last, false))
            break;
        if (i > 0) sampleText.appendChar(' ');
        appendFileObsDate(sampleText, wf, first);
        sampleText.appendChar(' ');
        appendFileObsDate(sampleText, wf, last);
    }
    if (!errorPending()) wf.currentSample()->setFromText(sampleText, 0);
    refuseForeignSample(wf, header.path());

    const int count = errorPending() ? 0 : wf.observationCount();
    std::vector<unsigned char> buffer(4 * static_cast<std::size_t>(count));
    auto readBlock = [&](series& into) {
        if (!readExactly(data, buffer.data(), buffer.size())) return false;
        double* values = into.values();
        for (int t = 0; t < count; ++t)
            values[t] = mbfToDouble(littleEndian32(&buffer[4 * t]));
        return true;
    };
    data.seekRead(DosHeadBytes, SeekFromStart);
    if (!errorPending()) {
        series* resid = residualOf(wf);
        if (resid == nullptr || resid->observationCount() != count)
            raiseError(err::NotWorkfileFormat);
        else
            readBlock(*resid);
    }

    vstring line;
    readTextLine(header, line, false); // the rest of the range line
    for (std::int32_t i = 0; i < k && !errorPending(); ++i) {
        readTextLine(header, line, true);
        if (errorPending()) break;
        line.trim();
        auto s = std::make_unique<series>(false);
        if (errorPending()) break;
        if (!nameReadSeries(wf, *s, line)) break;
        series* named = s.release();
        // A series named RESID went into the workfile's own.
        if (std::strcmp(line.text(), ResidualName) == 0) named = residualOf(wf);
        if (named == nullptr || !readBlock(*named)) break;
    }
    if (!errorPending()) nameAfterFile(wf, dataPath);
    wf.modifiedFlag = 0;
}

void writeDosFile(workfile& wf, const vstring& path) {
    if (!checkWritable(wf)) return;
    const sample& smpl = *wf.currentSample();
    const LegacyFrequency f = legacyFrequencyOf(smpl, false);
    const std::vector<const series*> exported = exportedSeries(wf);
    const int n = wf.observationCount();

    vstring headerPath;
    vstring dataPath;
    dosFilePaths(path, ".WF", headerPath, dataPath);
    LegacyOutput header;
    LegacyOutput data;
    if (!header.begin(headerPath) || !data.begin(dataPath)) return;

    std::int64_t first = 1;
    std::int64_t last = n;
    dosSampleRange(smpl, n, first, last);
    char line[256];
    std::snprintf(line, sizeof line, "0,%d,%d,3,0,%d,%d,%d,%s,\"%s\",0\n%lld,%lld\n",
                  static_cast<int>(exported.size()), n, f.periodsPerYear, f.startYear,
                  f.startPeriod, printDouble("%f", static_cast<double>(f.step)).c_str(), f.format,
                  static_cast<long long>(first), static_cast<long long>(last));
    std::string headerText(line);

    std::vector<unsigned char> buffer(4 * static_cast<std::size_t>(n));
    auto writeBlock = [&](const series* s) {
        const double* values = s != nullptr ? s->values() : nullptr;
        for (int t = 0; t < n; ++t)
            storeLittleEndian32(&buffer[4 * std::size_t(t)],
                                doubleToMbf(values != nullptr ? values[t] : NA));
        data.write(buffer.data(), buffer.size());
    };
    std::string head(DosMagic);
    head.append(4, '\0');
    data.write(head);
    writeBlock(residualOf(wf));
    for (const series* s : exported) {
        if (errorPending()) break;
        headerText.append(s->nameText());
        headerText.push_back('\n');
        writeBlock(s);
    }
    // Nothing reads the trailer; it is zeros.
    const std::string trailer(DosTrailerBytes, '\0');
    data.write(trailer);
    header.write(headerText);
    if (data.commit()) header.commit();
}
