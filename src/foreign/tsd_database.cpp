// tsd_database.cpp - the store of TSD files that the database library serves as format 4.
//
// The store reads the whole file when the library opens it and keeps its
// text with the byte span of every block, taking the file again before
// each read and change when it differs; each change builds the new text,
// writes it atomically (platform/files.h) and takes it as the text of the
// store only once the write succeeded, so a failure changes neither the
// file nor the store. A block's header is checked when the file is opened;
// its values are read when the record is.
#include "foreign/tsd_database.h"

#include "core/dates.h"
#include "core/disk_buffer.h"
#include "core/io_specification.h"
#include "core/labels.h"
#include "core/value_span.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/text_utils.h"
#include "core/work_io_file.h"
#include "foreign/tsd_file.h"
#include "platform/database.h"
#include "platform/files.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qx = platform::qxdb;

namespace {

constexpr std::size_t MaxNameLength = 16;
constexpr int MaxObservations = 4000000;
constexpr int StoredHeaderBytes = 144;
// The name a block's series has while it travels; the record's name is
// the one the database keeps.
constexpr const char* TravelName = "TSDSERIES";

struct Block {
    std::string name;      // trimmed, upper case
    std::size_t begin = 0; // header line 1
    std::size_t data = 0;  // the first data line
    std::size_t end = 0;   // past the last data line
    TSDInfo info;
    int observations = 0;
};

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

// The failure the engine's pending error stands for.
int raised() {
    return qx::ErrEngineRaised;
}

// The letter a listing shows for a frequency.
int listedLetter(int frequency) {
    switch (frequency) {
    case FreqAnnual: return 'A';
    case FreqSemiannual: return 'S';
    case FreqQuarterly: return 'Q';
    case FreqMonthly: return 'M';
    case FreqWeekly: return 'W';
    case FreqDaily5: return 'D';
    case FreqDaily7: return '7';
    default: return 0;
    }
}

bool blank(const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

// The blocks of a TSD text; false with the reader's error pending.
bool parseBlocks(const std::string& text, std::vector<Block>& blocks) {
    blocks.clear();
    std::size_t at = 0;
    std::string line1, line2, skipped;
    for (;;) {
        std::size_t begin = at;
        while (nextTSDLine(text, at, line1) && blank(line1))
            begin = at;
        if (begin >= text.size() || blank(line1)) return true;
        Block b;
        b.begin = begin;
        if (!nextTSDLine(text, at, line2)) {
            raiseError(err::UnexpectedEndOfFile);
            return false;
        }
        if (!parseTSDHeader(line1, line2, b.info)) return false;
        b.name = b.info.name;
        b.observations = tsdObservationCount(b.info);
        if (b.observations < 0) return false;
        b.data = at;
        const int lines = (b.observations + 4) / 5;
        for (int k = 0; k < lines && nextTSDLine(text, at, skipped); ++k) {
        }
        b.end = at;
        blocks.push_back(std::move(b));
    }
}

// A base of the block's frequency that starts at its start; false with
// the error pending.
bool blockBase(const Block& b, basedate& base) {
    vstring start(b.info.start.c_str());
    return base.setFrequency(b.info.frequency, start, 'S');
}

class TSDStore : public qx::FormatStore {
  public:
    TSDStore(std::string path, std::string text, std::vector<Block> blocks, bool write)
        : path_(std::move(path)), text_(std::move(text)), blocks_(std::move(blocks)), write_(write) {}

    std::vector<qx::FormatRecord> records() const override {
        std::vector<qx::FormatRecord> out;
        out.reserve(blocks_.size());
        for (const Block& b : blocks_)
            out.push_back(qx::FormatRecord{b.name, listing(b)});
        return out;
    }

    int read(const std::string& name, std::vector<unsigned char>& bytes) override {
        if (int r = reload(); r != 0) return r;
        const Block* b = find(name);
        if (b == nullptr) return notFound(name);
        return readBlock(*b, bytes);
    }

    int write(const std::string& name, const unsigned char* bytes, std::size_t count,
              qx::RecordInfo& info) override {
        if (int r = writable(name); r != 0) return r;
        if (int r = reload(); r != 0) return r;
        const int type = count >= StoredHeaderBytes ? filebytes::load16(bytes + 46) : 0;
        if (type != TypeSeries) {
            const std::string kind = typeCodeText(type)[0] != '\0' ? typeCodeText(type) : "OBJECT";
            return qx::report_failure(qx::ErrFailure, "the " + kind + " " + name + " cannot be stored in " +
                                                          quoted(path_) + ": a TSD file holds series only");
        }
        std::unique_ptr<HelperWF> holding(fetchStoredObject(
            std::make_unique<MemorySpecification>(bytes, count), vstring(TravelName), nullptr));
        if (holding == nullptr || errorPending()) return raised();
        const series* s = nullptr;
        for (int i = 0; i < holding->heldCount() && s == nullptr; ++i)
            s = dynamic_cast<const series*>(holding->heldAt(i));
        if (s == nullptr)
            return qx::report_failure(qx::ErrFailure, "object " + quoted(name) + " holds no series");
        // The block runs from the first to the last value; a series with
        // none keeps its whole range, NA throughout.
        const int n = std::min(holding->observationCount(), s->observationCount());
        int first = 0;
        int last = n - 1;
        if (!valueSpan(s->values(), n, first, last)) {
            first = 0;
            last = n - 1;
        }
        std::string block;
        if (!writeTSDBlock(*s, *holding, name, first, last, block)) return raised();
        std::string text;
        if (const Block* old = find(name)) {
            text = text_.substr(0, old->begin) + block + text_.substr(old->end);
        } else {
            text = text_;
            if (!text.empty() && text.back() != '\n') text += "\r\n";
            text += block;
        }
        if (int r = commit(std::move(text)); r != 0) return r;
        if (const Block* written = find(name)) info = listing(*written);
        return 0;
    }

    int remove(const std::vector<std::string>& names) override {
        if (int r = writable(std::string()); r != 0) return r;
        if (int r = reload(); r != 0) return r;
        std::string text;
        std::size_t kept = 0;
        for (const Block& b : blocks_) {
            const bool gone = std::any_of(names.begin(), names.end(),
                                          [&](const std::string& n) { return sameNoCase(n, b.name); });
            if (!gone) continue;
            text.append(text_, kept, b.begin - kept);
            kept = b.end;
        }
        text.append(text_, kept, std::string::npos);
        return commit(std::move(text));
    }

    int rename(const std::string& name, const std::string& newName) override {
        if (int r = writable(newName); r != 0) return r;
        if (int r = reload(); r != 0) return r;
        const Block* b = find(name);
        if (b == nullptr) return notFound(name);
        std::size_t at = b->begin;
        std::string line1;
        nextTSDLine(text_, at, line1);
        std::string renamed = newName;
        renamed.resize(MaxNameLength, ' ');
        if (line1.size() > MaxNameLength) renamed += line1.substr(MaxNameLength);
        std::string text = text_;
        text.replace(b->begin, line1.size(), renamed);
        return commit(std::move(text));
    }

    int check(std::string& report) override {
        std::vector<unsigned char> bytes;
        for (const Block& b : blocks_) {
            if (readBlock(b, bytes) == 0) continue;
            std::string why = qx::get_errmsg();
            if (errorPending()) {
                why = errorMessageText().text();
                clearError();
            }
            qx::clear_error();
            report += "object " + quoted(b.name) + " is damaged: " + why + "\n";
        }
        return 0;
    }

  private:
    const Block* find(const std::string& name) const {
        for (const Block& b : blocks_)
            if (sameNoCase(b.name, name)) return &b;
        return nullptr;
    }

    int notFound(const std::string& name) const {
        return qx::report_failure(qx::ErrObjectNotFound,
                                  "object " + quoted(name) + " was not found in " + quoted(path_));
    }

    // 0 when the file may be changed and the name kept in a header.
    int writable(const std::string& name) const {
        if (!write_) return qx::report_failure(qx::ErrFailure, "file " + quoted(path_) + " is open for reading only");
        if (name.size() > MaxNameLength)
            return qx::report_failure(qx::ErrFailure, "the name " + name + " is longer than the 16 characters a " +
                                                          "TSD file keeps: " + quoted(path_));
        return 0;
    }

    static bool sameNoCase(const std::string& a, const std::string& b) {
        return platform::namesEqualIgnoringCase(a, b);
    }

    qx::RecordInfo listing(const Block& b) const {
        qx::RecordInfo info;
        info.type = TypeSeries;
        info.frequency = listedLetter(b.info.frequency);
        info.observations = b.observations;
        info.description = b.info.description;
        info.label = b.info.source;
        GlobalErrorHolder hold;
        basedate base;
        if (b.observations > 0 && blockBase(b, base)) {
            info.start = base.formatObs(0).text();
            info.end = base.formatObs(b.observations - 1).text();
        }
        return info;
    }

    // The block's series as the bytes of a stored series over the block's dates.
    int readBlock(const Block& b, std::vector<unsigned char>& bytes) const {
        bytes.clear();
        if (b.observations > MaxObservations) {
            raiseError(err::WorkfileTooLarge);
            return raised();
        }
        const int n = std::max(b.observations, 1);
        basedate base;
        if (!blockBase(b, base)) return raised();
        auto holding = std::make_unique<HelperWF>(base, n, 1);
        if (errorPending()) return raised();
        TSDActiveWorkfile active(holding.get());
        auto* made = new series(false);
        holding->hold(made, vstring(TravelName));
        if (errorPending()) return raised();
        if (b.observations > 0 && !readTSDValues(text_, b.data, b.observations, made->values())) return raised();
        if (!b.info.description.empty()) setLabelField(*made, LabelDescription, vstring(b.info.description.c_str()));
        if (!b.info.source.empty()) setLabelField(*made, LabelSource, vstring(b.info.source.c_str()));
        {
            workIOFile file(std::make_unique<MemorySpecification>(bytes), vstring(TravelName), 2,
                            made->storeDirectoryRoom(), made, 1);
            file.setDateRange(base);
            file.setObservationCount(n);
            file.setRootIndex(saveRecords(*made, file));
            file.finish();
        }
        return errorPending() ? raised() : 0;
    }

    // Takes the file as it is now: another handle on it (a database held
    // open, another store in the same command) may have changed it since
    // it was read, and a change made from the old text would undo that.
    int reload() {
        std::string now;
        if (const platform::FileError e = platform::readWholeFile(path_, now); e != platform::FileError::None)
            return qx::report_failure(qx::ErrFailure, "cannot read " + quoted(path_) + ": " + platform::fileErrorText(e));
        if (now == text_) return 0;
        std::vector<Block> blocks;
        if (!parseBlocks(now, blocks)) return raised();
        text_ = std::move(now);
        blocks_ = std::move(blocks);
        return 0;
    }

    // Writes the text as the file and makes it the store's.
    int commit(std::string text) {
        std::vector<Block> blocks;
        if (!parseBlocks(text, blocks)) return raised();
        const platform::FileError e = platform::writeFileAtomically(path_, text);
        if (e != platform::FileError::None)
            return qx::report_failure(qx::ErrFailure,
                                      "cannot write " + quoted(path_) + ": " + platform::fileErrorText(e));
        text_ = std::move(text);
        blocks_ = std::move(blocks);
        return 0;
    }

    std::string path_;
    std::string text_;
    std::vector<Block> blocks_;
    bool write_;
};

class TSDFormat : public qx::FormatProvider {
  public:
    std::unique_ptr<qx::FormatStore> open(const std::string& given, bool create, bool write) override {
        const std::string path = platform::resolveFileName(given);
        std::string text;
        if (!platform::fileExists(path)) {
            if (!create) {
                qx::report_failure(qx::ErrDatabaseNotFound, "file " + quoted(given) + " not found");
                return nullptr;
            }
            if (const platform::FileError e = platform::writeFileAtomically(path, std::string());
                e != platform::FileError::None) {
                qx::report_failure(qx::ErrFailure,
                                   "cannot create " + quoted(given) + ": " + platform::fileErrorText(e));
                return nullptr;
            }
        } else if (const platform::FileError e = platform::readWholeFile(path, text);
                   e != platform::FileError::None) {
            qx::report_failure(qx::ErrFailure, "cannot read " + quoted(given) + ": " + platform::fileErrorText(e));
            return nullptr;
        }
        std::vector<Block> blocks;
        if (!parseBlocks(text, blocks)) {
            qx::report_failure(qx::ErrEngineRaised, "file " + quoted(given) + " is not a readable TSD file");
            return nullptr;
        }
        return std::make_unique<TSDStore>(path, std::move(text), std::move(blocks), write);
    }
};

} // namespace

void installTSDDatabaseFormat() {
    static TSDFormat format;
    qx::set_format_provider(4, &format);
}
