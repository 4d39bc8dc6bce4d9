// workfile_io.cpp - the native workfile save and load, and the fetch of single objects.
//
// Saving: one `workIOFile` over an atomic stream, the listed objects in two
// passes (series, vectors, coefficients and scalars first), the root record
// and the header. Loading: the header and the root record are checked, the
// workfile is created over the stored date base and observation count (so it
// has its constant series, RESID and C from the start), and each saved
// object is built through the object factory and given its directory entry.
// The stored RESID and C fill the workfile's own objects in place, so the
// workfile's references to them stay valid. An object this build cannot read
// (errors 456 and 400) is skipped and its error raised once the rest of the
// file has been loaded. Any other inconsistency ends the load with error 51:
// a load gives every object of the file, each listed, and a sample of the
// workfile's own range, or the error, so a save never writes what the next
// open would refuse or drop.
//
// Fetching builds a `HelperWF` over the source's date base, fills it with
// the requested objects (named, but in no list) and lets
// `HelperWF::moveIntoWorkfile` put them into the active workfile.
#include "workfile/series_group.h"
#include "workfile/workfile_io.h"

#include "core/file_names.h"
#include "core/io_specification.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/names.h"
#include "core/nobject.h"
#include "core/object_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/text_utils.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "core/shell_services.h"
#include "core/disk_buffer.h"
#include "workfile/earlier_workfiles.h"
#include "workfile/frequency_conversion.h"
#include "workfile/member_list.h"
#include "workfile/object_records.h"
#include "workfile/series.h"
#include "core/work_io_file.h"
#include "workfile/workfile_list.h"

#include "core/engine_services.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int MinimumCoefficientLength = 750;
constexpr int VersionWithWorkfileLabel = 800009;
constexpr const char* ResidualName = "RESID";
constexpr const char* CoefficientName = "C";

bool isNumeric(const nobject& item) {
    const int type = item.typeCode();
    return type >= TypeSym && type <= TypeSeries;
}

// Destroys an object that stands in no list.
void destroyUnlisted(nobject* item) {
    if (item == nullptr) return;
    if (ObjectHeader* h = item->header()) h->name[0] = '\0';
    delete item;
}

// ---- saving ----

bool savedInFirstPass(const nobject& item) {
    const int type = item.typeCode();
    return type > TypeMatrix || type == TypeScalar;
}

// ---- loading ----

// A file stops loading at the first error, except an object this build
// cannot read: that one is left out and its error raised at the end.
bool isSkippableLoadError(int code) {
    return code == err::PartialLoad || code == err::NotYetImplemented;
}

// True when two date bases number the same observations with the same dates.
bool sameDateBase(const basedate& a, const basedate& b) {
    return a.frequency == b.frequency && a.periodsPerYear == b.periodsPerYear &&
           a.dateKind == b.dateKind && a.start.year == b.start.year &&
           a.start.period == b.start.period && a.start.day == b.start.day &&
           a.weekdayOffset == b.weekdayOffset;
}

// Creates the workfile over a stored date base and observation count.
bool createOverBase(workfile& wf, const basedate& base, int n) {
    if (errorPending()) return false;
    if (n < 1 || n > MaxWorkfileObservations || !isFrequencyCode(base.frequency)) {
        raiseError(err::NotWorkfileFormat);
        return false;
    }
    const vstring start(base.formatObs(0));
    const vstring end(base.formatObs(n - 1));
    if (errorPending()) {
        clearError();
        raiseError(err::NotWorkfileFormat);
        return false;
    }
    if (!wf.create(base.frequency, start, end)) return false;
    // The range is made from the text of the stored dates; a base that text
    // cannot give back (a dated year below 100 reads as 19xx) is damage.
    if (wf.observationCount() != n || !sameDateBase(*wf.currentSample(), base)) {
        raiseError(err::NotWorkfileFormat);
        return false;
    }
    return true;
}

// An entry with its name taken out, for objects that are named otherwise.
DirectoryEntry withoutName(const DirectoryEntry& entry) {
    DirectoryEntry copy = entry;
    std::memset(copy.name, 0, sizeof copy.name);
    return copy;
}

// The values of a stored object copied into the workfile's own RESID or C.
void fillBuiltin(nobject& own, const DirectoryEntry& entry, workIOFile& file, int n) {
    object* built = file.readObject(entry.link, nullptr);
    if (built == nullptr) {
        if (!errorPending()) raiseError(err::NotWorkfileFormat);
        return;
    }
    std::unique_ptr<object> holder(built);
    if (errorPending()) return;
    if (built->typeCode() != own.typeCode()) {
        raiseError(err::NotWorkfileFormat);
        return;
    }
    auto& stored = static_cast<BaseMatrix&>(*built);
    auto& target = static_cast<BaseMatrix&>(own);
    const int count = stored.cellCount();
    if (own.typeCode() == TypeSeries) {
        if (count != n) {
            raiseError(err::NotWorkfileFormat);
            return;
        }
    } else {
        const int length = std::max(count, MinimumCoefficientLength);
        if (target.cellCount() != length && !target.resize(1, length, 0.0, 0)) return;
        std::fill(target.cells(), target.cells() + length, 0.0);
    }
    if (count > 0) std::memcpy(target.cells(), stored.cells(), std::size_t(count) * sizeof(double));
    applyDirectoryEntry(withoutName(entry), file, own);
}

// True when an object loaded into the workfile agrees with it: a series
// has the workfile's length and a sample its observations and dates, which
// everything that works on them relies on.
bool fitsWorkfile(const nobject& item, const workfile& wf) {
    switch (item.typeCode()) {
    case TypeSeries:
        return static_cast<const series&>(item).observationCount() == wf.observationCount();
    case TypeSample:
        return isSampleOf(static_cast<const sample&>(item), wf);
    default:
        return true;
    }
}

// One saved object into the workfile being read. The root lists the
// objects a save wrote, each once and listed (a save writes listed objects
// only), so an index of a free entry, a second object of one name, an
// unlisted entry or an entry whose record holds no object is damage: it
// would otherwise leave an object out, or in the workfile but out of the
// next save, without a word.
void loadSavedObject(workfile& wf, workIOFile& file, int index) {
    const DirectoryEntry entry = file.directoryEntry(index);
    if (errorPending()) return;
    if (entry.isFree() || entry.listed == 0) {
        raiseError(err::NotWorkfileFormat);
        return;
    }
    const char* name = entry.name;
    const bool builtinName =
        std::strcmp(name, ResidualName) == 0 || std::strcmp(name, CoefficientName) == 0;
    if (builtinName) {
        if (nobject* own = wf.findObject(name, 0, false)) {
            fillBuiltin(*own, entry, file, wf.observationCount());
            return;
        }
    }
    nobject* item = file.loadObjectAt(index);
    if (pendingErrorCode() == err::AlreadyExists) {
        clearError();
        raiseError(err::NotWorkfileFormat);
    }
    if (errorPending()) return;
    if (item == nullptr) {
        raiseError(err::NotWorkfileFormat);
        return;
    }
    // An entry without a name leaves its object in no list: damage.
    if (!item->isNamed()) {
        delete item;
        raiseError(err::NotWorkfileFormat);
        return;
    }
    if (!fitsWorkfile(*item, wf)) {
        wf.deleteObject(item->nameText(), 0, false);
        raiseError(err::NotWorkfileFormat);
    }
}

// The root's indices name distinct entries, and RESID and C once each.
bool indicesAreDistinct(workIOFile& file, std::vector<std::int32_t> indices) {
    std::sort(indices.begin(), indices.end());
    if (std::adjacent_find(indices.begin(), indices.end()) != indices.end()) {
        raiseError(err::NotWorkfileFormat);
        return false;
    }
    int residuals = 0;
    int coefficients = 0;
    for (const std::int32_t index : indices) {
        const DirectoryEntry entry = file.directoryEntry(index);
        if (errorPending()) return false;
        residuals += std::strcmp(entry.name, ResidualName) == 0 ? 1 : 0;
        coefficients += std::strcmp(entry.name, CoefficientName) == 0 ? 1 : 0;
    }
    if (residuals > 1 || coefficients > 1) {
        raiseError(err::NotWorkfileFormat);
        return false;
    }
    return true;
}

// The root record's fixed part: n, n indices and three links.
std::int64_t rootRecordSize(std::int64_t n) {
    return 4 + 4 * n + 3 * RecordLinkSize;
}

// The indices of the root record (the position left after them); false
// with error 51 when n does not fit the record.
bool readRootIndices(diskBuffer& root, std::vector<std::int32_t>& indices) {
    const std::int32_t n = root.getInt();
    if (errorPending()) return false;
    if (n < 0 || rootRecordSize(n) > root.size()) {
        raiseError(err::NotWorkfileFormat);
        return false;
    }
    indices.resize(static_cast<std::size_t>(n));
    for (auto& index : indices) index = root.getInt();
    return !errorPending();
}

// Opens the root record of an open native file.
bool openRootRecord(workIOFile& file, diskBuffer& root) {
    const DirectoryEntry entry = file.directoryEntry(file.rootIndex());
    if (errorPending()) return false;
    if (entry.link.recordClass != RecordClassWorkfileRoot) {
        raiseError(err::NotWorkfileFormat);
        return false;
    }
    root.openRecord(entry.link, file, -1);
    return !errorPending();
}

// The date base of the root record's sample (the position left after it).
bool readRootSampleBase(diskBuffer& root, basedate& base) {
    std::unique_ptr<sample> stored(root.getSample());
    if (errorPending()) return false;
    if (!stored) {
        raiseError(err::NotWorkfileFormat);
        return false;
    }
    base = *stored;
    return true;
}

// Entries are names of at most 29 characters and a NUL.
bool entryNameIs(const DirectoryEntry& entry, const vstring& name) {
    return compareText(entry.name, name.text()) == 0;
}

} // namespace

// True when a stored sample is one of the workfile: its observations, their
// dates, and the dates its text names, which a SMPL takes only inside the
// range (a text from before the first observation would be shown and saved
// again as the sample). The workfile's own sample and every sample object are.
bool isSampleOf(const sample& s, const workfile& wf) {
    if (errorPending()) return false;
    const sample* own = wf.currentSample();
    if (own == nullptr || s.obsCount != wf.observationCount() || !sameDateBase(s, *own))
        return false;
    int lowest = 0;
    int highest = 0;
    s.textRange(lowest, highest);
    if (errorPending()) {
        clearError();
        return false;
    }
    return lowest >= 0 && highest < s.obsCount;
}

// ---------------------------------------------------------------------------
// Saving

int saveToFile(workfile& wf, const vstring& path) {
    if (errorPending()) return 0;
    // "dir/" or ".wf1" would write a hidden file, or fail on a folder.
    if (!hasBaseName(path)) {
        raiseErrorArgs(err::IllegalPath, vstring(), path);
        return 0;
    }
    const int kind = fileTypeOf(path);
    if (kind == FileKindWorkfile) {
        const bool backup = quarixIni == nullptr || quarixIni->backupWorkfiles != 0;
        writeNative(wf, path, backup);
    } else if (kind == FileKindDosWorkfile) {
        writeDosFile(wf, path);
    } else if (kind == FileKindMacWorkfile) {
        writeMacFile(wf, path);
    } else {
        raiseErrorArgs(err::ErrorReadingFile, vstring(), path);
        return 0;
    }
    if (quarixIni != nullptr) {
        GlobalErrorHolder hold;
        quarixIni->addRecentFile(path.text(), false);
    }
    if (errorPending()) return 0;
    // The earlier product's layouts keep the series only: a workfile saved in
    // them still holds work that no file has, and closing it asks again.
    if (kind == FileKindWorkfile) wf.modifiedFlag = 0;
    return 1;
}

void writeNative(workfile& wf, const vstring& path, bool keepBackup) {
    if (errorPending()) return;
    writeNative(wf, newAtomicSaveStream(), path, keepBackup);
}

void writeNative(workfile& wf, std::unique_ptr<IOSpecification> stream, const vstring& path,
                 bool keepBackup) {
    if (errorPending()) return;
    objectList* objects = wf.objects();
    const sample* smpl = wf.currentSample();
    if (objects == nullptr || smpl == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    // Objects look for the active workfile while they save.
    CurrentWorkfileScope active(&wf);
    workIOFile file(std::move(stream), path, 2, objects->count + 5, &wf, 0);
    if (errorPending()) return;
    if (keepBackup) file.backUpOnCommit();
    file.setDateRange(*smpl);
    file.setObservationCount(wf.observationCount());

    const int n = objects->countObjects(0, true);
    diskBuffer root(file, RecordClassWorkfileRoot, rootRecordSize(n));
    root.putInt(n);
    for (int pass = 0; pass < 2 && !errorPending(); ++pass) {
        for (int i = 0; i < objects->count && !errorPending(); ++i) {
            auto* item = static_cast<nobject*>(objects->at(i));
            if (item == nullptr || !item->isListed() || savedInFirstPass(*item) != (pass == 0))
                continue;
            root.putInt(saveRecords(*item, file));
            if (pass == 1) pumpMessages();
        }
    }
    if (errorPending()) return;

    root.putSample(*smpl);
    DiskLink nameLink;
    writeTextRecord(file, wf.wfName, RecordClassString, nameLink);
    root.putLink(nameLink);
    DiskLink labelLink;
    writeTextRecord(file, formattedLabel(wf), RecordClassString, labelLink);
    if (labelLink.total > 0)
        file.setLabelRecord(static_cast<std::int32_t>(labelLink.position), labelLink.total - 1);
    else
        file.setLabelRecord(0, -1);
    root.putLink(labelLink);

    DirectoryEntry entry;
    root.writeRecord(entry.link);
    if (errorPending()) return;
    if (wf.wfName.length() < EntryNameBytes) setEntryName(entry, wf.wfName);
    entry.typeCode = static_cast<std::int16_t>(wf.typeCode());
    entry.time = static_cast<std::int32_t>(wf.modificationStamp().time);
    entry.constant = DirectoryEntryConstant;
    entry.listed = 1;
    file.setRootIndex(file.addDirectoryEntry(entry));
    file.finish();
}

// ---------------------------------------------------------------------------
// Loading

workIOFile* openNativeFile(const vstring& path) {
    if (errorPending()) return nullptr;
    return openNativeFile(std::make_unique<FileSpecification>(), path);
}

workIOFile* openNativeFile(std::unique_ptr<IOSpecification> stream, const vstring& path) {
    if (errorPending()) return nullptr;
    auto file = std::make_unique<workIOFile>(std::move(stream), path, 0, 100);
    if (errorPending()) return nullptr;
    const std::int32_t n = file->observationCount();
    // A count the file's bytes cannot back is damage, however large; only
    // a file that holds that many observations is too large.
    if (n > MaxWorkfileObservations && std::int64_t(n) + SampleRecordHeadSize <= file->fileSize()) {
        raiseError(err::WorkfileTooLarge);
    } else if (n < 1 || n > MaxWorkfileObservations || file->rootIndex() == 0 || file->singleObject() ||
               std::int64_t(n) + SampleRecordHeadSize > file->fileSize()) {
        // Every workfile file holds its sample, one byte per observation, so
        // a count the file cannot back is damage, and the workfile made for
        // it stays in proportion to the file.
        raiseError(err::NotWorkfileFormat);
    } else {
        const DirectoryEntry entry = file->directoryEntry(file->rootIndex());
        if (!errorPending() && entry.link.recordClass != RecordClassWorkfileRoot)
            raiseError(err::NotWorkfileFormat);
    }
    if (errorPending()) {
        file->close();
        return nullptr;
    }
    return file.release();
}

namespace {
void readNativeBody(workfile& wf, std::unique_ptr<IOSpecification> stream, const vstring& path);
} // namespace

void readNative(workfile& wf, const vstring& path) {
    if (errorPending()) return;
    readNative(wf, std::make_unique<FileSpecification>(), path);
}

void refuseDamagedWorkfile(const vstring& path) {
    const int code = pendingErrorCode();
    switch (code) {
    case 0:
    case err::UserBreak:
    case err::SilentStop:
    case err::OutOfMemory:
    case err::NotFoundOnDisk:
    case err::UnableToOpenFile:
    case err::ErrorReadingFile:
    case err::WorkfileTooLarge:
    case err::PartialLoad:
    case err::DatabaseNotFound:
        return;
    default:
        break;
    }
    // A message that names the file already (a second pass over it) stays.
    if (code == err::NotWorkfileFormat && !pendingError.argument2.empty()) return;
    clearError();
    vstring named("(");
    named.append(path);
    named.appendChar(')');
    raiseErrorArgs(err::NotWorkfileFormat, vstring(), named);
}

void readNative(workfile& wf, std::unique_ptr<IOSpecification> stream, const vstring& path) {
    if (errorPending()) return;
    readNativeBody(wf, std::move(stream), path);
    refuseDamagedWorkfile(path);
}

namespace {

void readNativeBody(workfile& wf, std::unique_ptr<IOSpecification> stream, const vstring& path) {
    std::unique_ptr<workIOFile> file(openNativeFile(std::move(stream), path));
    if (!file) return;
    diskBuffer root;
    std::vector<std::int32_t> indices;
    basedate base;
    if (!openRootRecord(*file, root) || !readRootIndices(root, indices) ||
        !indicesAreDistinct(*file, indices) || !file->dateRange(base) ||
        !createOverBase(wf, base, file->observationCount())) {
        file->close();
        return;
    }
    CurrentWorkfileScope active(&wf);
    int skipped = 0;
    for (const std::int32_t index : indices) {
        if (pumpMessages() != 0) break;
        loadSavedObject(wf, *file, index);
        if (isSkippableLoadError(pendingErrorCode())) {
            if (skipped == 0) skipped = pendingErrorCode();
            clearError();
        }
    }
    if (errorPending()) {
        file->close();
        return;
    }

    // The stored sample becomes the workfile's own: it must be one of its
    // range, or a save would write a range and a sample that disagree.
    std::unique_ptr<sample> stored(root.getSample());
    if (!errorPending() && (!stored || !isSampleOf(*stored, wf))) raiseError(err::NotWorkfileFormat);
    if (!errorPending()) {
        wf.currentSample()->copyFrom(*stored);
        wf.setName(root.getString());
    }
    if (!errorPending() && file->version() >= VersionWithWorkfileLabel) {
        std::unique_ptr<object> label(root.getObject());
        if (!errorPending() && label && label->typeCode() == TypeString)
            setLabelFromText(wf, *static_cast<vstring*>(label.get()));
    }
    file->close();
    if (errorPending()) return;

    wf.setDefaultEquation(nullptr);
    wf.modifiedFlag = 0;
    if (skipped != 0) raiseError(skipped);
}

} // namespace

// ---------------------------------------------------------------------------
// The holding workfile

namespace {
// The holding workfile of the last fetch, emptied by its move and kept for
// the next fetch over the same dates: a FETCH of many stored series then
// builds the holding's sample and its C and RESID once, not per object.
// Engine thread only; left to the process's end.
HelperWF* spareHolding = nullptr;
// The objects a new holding workfile lists (its C and RESID).
int freshHoldingCount = -1;
} // namespace

HelperWF::HelperWF(const basedate& base, int observations, int /*listCapacity*/) : base_(base) {
    if (errorPending()) return;
    CurrentWorkfileScope active(this);
    if (!createOverBase(*this, base, observations) &&
        pendingErrorCode() == err::NotWorkfileFormat) {
        clearError();
        raiseError(err::NotYetImplemented);
    }
    if (!errorPending() && objects() != nullptr) freshHoldingCount = objects()->countObjects();
}

HelperWF::~HelperWF() = default;

namespace {

bool isBuiltinName(const vstring& name) {
    return std::strcmp(name.text(), ResidualName) == 0 ||
           std::strcmp(name.text(), CoefficientName) == 0;
}

// Gives the first object the second's label, view, display bytes, listed
// flag and conversion code (the labels change places).
void takeHeaderSettings(nobject& to, nobject& from) {
    ObjectHeader* a = to.header();
    ObjectHeader* b = from.header();
    if (a == nullptr || b == nullptr) return;
    std::swap(a->label, b->label);
    a->conversionCode = b->conversionCode;
    a->listed = b->listed;
    a->currentView = b->currentView;
    std::memcpy(a->displayOptions, b->displayOptions, sizeof a->displayOptions);
}

// The existing object takes the other one's contents and settings; the
// other is left with the old contents for its destruction. Both are
// numeric objects of one type, or scalars.
void replaceContents(nobject& existing, nobject& other) {
    if (existing.typeCode() == TypeScalar) {
        static_cast<Scalar&>(existing).value = static_cast<Scalar&>(other).value;
    } else {
        existing.swapData(other);
        existing.swapHeaders(other);
        // The shape of the numeric contents lives in the class words.
        std::swap(existing.header()->classWords, other.header()->classWords);
    }
    takeHeaderSettings(existing, other);
    existing.markModified();
}

bool replacesInPlace(const nobject& existing, const nobject& item) {
    return existing.typeCode() == item.typeCode() &&
           (isNumeric(item) || item.typeCode() == TypeScalar);
}

} // namespace

void HelperWF::hold(nobject* item, const vstring& name) {
    if (item == nullptr) return;
    if (ObjectHeader* h = item->header()) h->name[0] = '\0';
    if (errorPending()) {
        destroyUnlisted(item);
        return;
    }
    CurrentWorkfileScope active(this);
    // The holding workfile's own RESID and C take a fetched RESID or C.
    if (isBuiltinName(name)) {
        nobject* own = findObject(name.text(), 0, false);
        if (own != nullptr && replacesInPlace(*own, *item) &&
            (item->typeCode() != TypeSeries ||
             static_cast<const series*>(item)->observationCount() == observationCount())) {
            replaceContents(*own, *item);
            destroyUnlisted(item);
            held_.push_back(own);
            return;
        }
    }
    const int listed = item->header() != nullptr ? item->header()->listed : 1;
    if (!item->rename(name, 1, listed) || errorPending()) {
        if (!errorPending()) raiseErrorArgs(err::IllegalOrReservedName, name, vstring());
        destroyUnlisted(item);
        return;
    }
    held_.push_back(item);
}

nobject* HelperWF::findHeld(const char* name) const {
    for (nobject* item : held_)
        if (std::strcmp(item->nameText(), name) == 0) return item;
    return nullptr;
}

void HelperWF::adoptListed(nobject* item) {
    if (errorPending() || item == nullptr || !item->isNamed()) return;
    if (std::find(held_.begin(), held_.end(), item) != held_.end()) return;
    if (item->typeCode() == TypeSeries &&
        static_cast<const series*>(item)->observationCount() != observationCount()) {
        raiseError(err::NotWorkfileFormat);
        return;
    }
    held_.push_back(item);
}

void HelperWF::discardHeld(nobject* item) {
    // With an error pending the lookups below answer nothing; the holding
    // workfile's own destruction takes the object then.
    if (errorPending()) return;
    auto at = std::find(held_.begin(), held_.end(), item);
    if (at == held_.end()) return;
    held_.erase(at);
    CurrentWorkfileScope active(this);
    const vstring name(item->name());
    if (findObject(name.text(), 0, false) == item)
        deleteObject(name.text(), 0, false);
    else
        destroyUnlisted(item);
}

namespace {

// The held series over the active workfile's range: aligned by date at the
// same frequency, otherwise converted by the command's method word or the
// series' own. A converted series records where it came from in its label.
series* alignToActive(const series& held, const vstring& name, const basedate& from,
                      workfile& target, std::uint16_t commandWord) {
    const basedate* to = target.currentSample();
    series* aligned = series::makeUnnamed(target.observationCount(), NA);
    if (aligned == nullptr || errorPending()) {
        delete aligned;
        return nullptr;
    }
    ConversionSource source;
    source.base = &from;
    source.values = held.values();
    source.count = held.observationCount();
    source.storedWord = held.conversionMethod();
    source.name = name;
    if (!convertSeriesValues(source, *to, aligned->values(), target.observationCount(),
                             commandWord)) {
        delete aligned;
        return nullptr;
    }
    return aligned;
}

// True when some observation of the active workfile's range takes a value
// from the held series' dates: a column of ones over those dates, converted
// as the series is, is not NA everywhere there. A series whose own values
// are all NA still reaches the range when its dates do.
bool reachesActive(const series& held, const basedate& from, workfile& target,
                   std::uint16_t commandWord) {
    const int n = target.observationCount();
    const int count = held.observationCount();
    if (count <= 0 || n <= 0) return false;
    const std::vector<double> ones(static_cast<std::size_t>(count), 1.0);
    std::vector<double> reached(static_cast<std::size_t>(n), NA);
    ConversionSource source;
    source.base = &from;
    source.values = ones.data();
    source.count = count;
    source.storedWord = held.conversionMethod();
    if (!convertSeriesValues(source, *target.currentSample(), reached.data(), n, commandWord))
        return true; // the error stands; the caller stops on it
    return std::any_of(reached.begin(), reached.end(), [](double x) { return !isNA(x); });
}

// A fetched series whose dates lie wholly outside the active workfile's
// range brings nothing and makes nothing: a running program stops with the
// message; otherwise the user is told, and Cancel stops the command.
void refuseOutsideRange(const vstring& name) {
    vstring text(name);
    text.appendText(" sample is outside the workfile range - No data will be retrieved");
    if (programRunning()) {
        raiseErrorArgs(err::MessageInArgument, text, vstring());
        return;
    }
    if (askQuestion("OCExclamation", text) == ui::IdCancel) raiseErrorIfNone(err::SilentStop);
}

// "Frequency converted from Quarterly" and the like, or "" when the
// frequencies agree.
vstring conversionNote(const basedate& from, const basedate& to) {
    if (from.frequency == to.frequency || !from.isDated()) return vstring();
    vstring note("Frequency converted from ");
    note.appendText(frequencyName(from.frequency));
    return note;
}

// One object on its way out of the holding workfile: unlisted and unnamed.
struct MovingObject {
    nobject* item = nullptr; // null for a group, which is made again from its names
    vstring name;
    int listed = 1;
    bool isGroup = false;
    vstring memberNames;
    vstring label;
};

// A detached sample of other dates (another range or frequency) is set
// again over the active workfile's from its text, as SMPL sets it there:
// flags over other observations would make a workfile whose file LOAD
// refuses. A text the active workfile cannot take is error 41 or 59; the
// object is then destroyed and the entry left empty.
void convertSample(MovingObject& moving, workfile& target) {
    const auto& held = static_cast<const sample&>(*moving.item);
    if (isSampleOf(held, target)) return;
    nobject* item = std::exchange(moving.item, nullptr);
    auto* made = new sample(target.observationCount(), target.currentSample());
    if (!errorPending()) made->setFromText(static_cast<const sample&>(*item).text, 0);
    if (!errorPending() && !isSampleOf(*made, target)) raiseError(err::SampleOutsideRange);
    if (errorPending()) {
        destroyUnlisted(made);
        destroyUnlisted(item);
        return;
    }
    takeHeaderSettings(*made, *item);
    destroyUnlisted(item);
    moving.item = made;
}

// A detached series becomes one over the active workfile's range, a sample
// one of its dates; on error the object is destroyed and the entry left
// empty.
void convertMoving(MovingObject& moving, const basedate& from, workfile& target,
                   std::uint16_t commandWord) {
    if (moving.item != nullptr && moving.item->typeCode() == TypeSample) {
        convertSample(moving, target);
        return;
    }
    if (moving.item == nullptr || moving.item->typeCode() != TypeSeries) return;
    // A series over exactly the active workfile's dates goes as it is.
    const basedate* to = target.currentSample();
    if (from.frequency == to->frequency && from.isDated() == to->isDated() &&
        static_cast<const series*>(moving.item)->observationCount() == target.observationCount() &&
        from.obsOfDate(to->dateOfObs(0)) == 0)
        return;
    nobject* item = std::exchange(moving.item, nullptr);
    series* aligned = alignToActive(static_cast<const series&>(*item), moving.name, from, target, commandWord);
    if (aligned == nullptr) {
        destroyUnlisted(item);
        return;
    }
    const double* values = aligned->values();
    if (std::all_of(values, values + target.observationCount(), [](double x) { return isNA(x); }) &&
        !reachesActive(static_cast<const series&>(*item), from, target, commandWord)) {
        delete aligned;
        destroyUnlisted(item);
        if (!errorPending()) refuseOutsideRange(moving.name);
        return;
    }
    takeHeaderSettings(*aligned, *item);
    aligned->setModifiedTime(item->modificationStamp().time);
    destroyUnlisted(item);
    const vstring note(conversionNote(from, *target.currentSample()));
    if (!note.empty()) {
        setStatusLine(note);
        vstring line("Modified: ");
        line.append(note);
        addHistoryLine(*aligned, line);
    }
    moving.item = aligned;
}

// One detached object into the active workfile; takes ownership of it.
void moveOne(MovingObject& moving, workfile& target) {
    nobject* item = std::exchange(moving.item, nullptr);
    nobject* existing = target.findObject(moving.name.text(), 0, false);
    if (existing != nullptr && replacesInPlace(*existing, *item)) {
        replaceContents(*existing, *item);
        destroyUnlisted(item);
        return;
    }
    if (existing != nullptr) target.deleteObject(moving.name.text(), 0, true);
    if (errorPending() || !item->rename(moving.name, 0, moving.listed)) destroyUnlisted(item);
}

// A group made again in the active workfile from its member names, which
// find the series moved in before it.
void moveGroup(const MovingObject& moving, workfile& target) {
    if (errorPending()) return;
    if (nobject* existing = target.findObject(moving.name.text(), 0, false); existing != nullptr) {
        // Its window goes first: a window never outlives its object.
        if (existing->header() != nullptr && existing->header()->window != nullptr &&
            windowServices().closeObjectWindows != nullptr)
            windowServices().closeObjectWindows(existing);
        if (target.findObject(moving.name.text(), 0, false) != nullptr)
            target.deleteObject(moving.name.text(), 0, true);
    }
    if (errorPending()) return;
    auto* group = new series_list(30);
    group->addNames(moving.memberNames, 0, 1, 1, 0, 0);
    if (errorPending() || !group->rename(moving.name, 0, moving.listed)) {
        destroyUnlisted(group);
        return;
    }
    if (!moving.label.empty()) setLabelFromText(*group, moving.label);
}

} // namespace

void HelperWF::moveIntoWorkfile(HelperWF* holding, int method, const vstring& options) {
    if (holding == nullptr) return;
    std::unique_ptr<HelperWF> owned(holding);
    if (errorPending()) return;
    holding->conversionMethod = method;
    holding->optionText = options;
    workfile* target = currentWorkfile();
    if (target == nullptr || target == holding || target->currentSample() == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    // Out of the holding workfile while it is active: groups first, as they
    // hold on to their member series, then everything else.
    std::vector<MovingObject> moving;
    {
        CurrentWorkfileScope active(holding);
        std::vector<nobject*> held;
        held.swap(holding->held_);
        for (nobject*& item : held) {
            if (item->typeCode() != TypeGroup) continue;
            MovingObject group;
            group.isGroup = true;
            group.name = item->name();
            group.listed = item->isListed();
            group.memberNames = static_cast<var_list*>(item)->namesText(1, 0);
            group.label = formattedLabel(*item);
            item = nullptr;
            holding->deleteObject(group.name.text(), 0, false);
            moving.push_back(group);
        }
        for (nobject* item : held) {
            if (item == nullptr) continue;
            MovingObject one;
            one.name = item->name();
            one.listed = item->isListed();
            item->removeFromWorkfile();
            one.item = item;
            moving.push_back(one);
        }
    }
    // Every series is converted before anything moves, so a series whose
    // method forbids the conversion (823) leaves the workfile as it was.
    for (MovingObject& one : moving) {
        if (errorPending()) break;
        convertMoving(one, holding->base_, *target, static_cast<std::uint16_t>(method));
    }
    for (int pass = 0; pass < 2 && !errorPending(); ++pass) {
        for (MovingObject& one : moving) {
            if (one.item == nullptr || (one.item->typeCode() >= TypeMatrix) != (pass == 0))
                continue;
            if (errorPending()) break;
            moveOne(one, *target);
        }
    }
    for (const MovingObject& one : moving)
        if (one.isGroup) moveGroup(one, *target);
    // What an error left behind is destroyed.
    for (MovingObject& one : moving) destroyUnlisted(std::exchange(one.item, nullptr));
    bool touchedBuiltins = false;
    for (const MovingObject& one : moving)
        if (isBuiltinName(one.name)) touchedBuiltins = true;
    keepAsSpare(owned, touchedBuiltins);
}

void HelperWF::release(HelperWF* holding) {
    std::unique_ptr<HelperWF> owned(holding);
    if (holding == nullptr || errorPending()) return;
    bool touchedBuiltins = false;
    while (!holding->held_.empty() && !errorPending()) {
        nobject* item = holding->held_.back();
        if (isBuiltinName(item->name())) touchedBuiltins = true;
        holding->discardHeld(item);
    }
    keepAsSpare(owned, touchedBuiltins);
}

void HelperWF::keepAsSpare(std::unique_ptr<HelperWF>& owned, bool touchedBuiltins) {
    // A holding left as it was made (nothing stored into its own C or
    // RESID, nothing else listed) serves the next fetch.
    HelperWF* holding = owned.get();
    const bool asMade = !touchedBuiltins && !errorPending() && holding->objects() != nullptr &&
                        holding->objects()->countObjects() == freshHoldingCount &&
                        (holding->formulas() == nullptr || holding->formulas()->countObjects() == 0) &&
                        (holding->phantoms() == nullptr || holding->phantoms()->countObjects() == 0);
    if (!asMade) return;
    holding->conversionMethod = 0;
    holding->optionText = vstring();
    delete spareHolding;
    spareHolding = owned.release();
}

// ---------------------------------------------------------------------------
// Fetching

namespace {

// The object of a directory entry into the holding workfile under name.
void holdEntry(HelperWF& holding, workIOFile& file, const DirectoryEntry& entry,
               const vstring& name) {
    if (errorPending()) return;
    // A stored object is written listed, in a used entry: anything else is
    // damage, which would make an object that the workfile holds but no
    // name finds and no save writes.
    if (entry.isFree() || entry.listed != 1) {
        raiseError(err::NotWorkfileFormat);
        return;
    }
    object* built = file.readObject(entry.link, nullptr);
    // A record read past its end or a link beyond the directory is damage
    // in the stored file, which the user can act on; not an internal fault.
    if (pendingErrorCode() == err::RecordOverRead || pendingErrorCode() == err::DirectoryIndex) {
        clearError();
        raiseError(err::NotWorkfileFormat);
    }
    if (built == nullptr) {
        if (!errorPending()) raiseErrorArgs(err::WasNotFound, name, vstring());
        return;
    }
    if (errorPending() || !built->isNamedObject()) {
        raiseErrorIfNone(err::NotWorkfileFormat);
        delete built;
        return;
    }
    auto* item = static_cast<nobject*>(built);
    if (item->typeCode() == TypeSeries &&
        static_cast<const series*>(item)->observationCount() != holding.observationCount()) {
        raiseError(err::NotWorkfileFormat);
        destroyUnlisted(item);
        return;
    }
    applyDirectoryEntry(withoutName(entry), file, *item);
    holding.hold(item, name);
}

// The first of the indices whose entry has the name; 0 with error 182.
int findEntryIndex(workIOFile& file, const std::vector<std::int32_t>& indices,
                   const vstring& name) {
    for (const std::int32_t index : indices) {
        const DirectoryEntry entry = file.directoryEntry(index);
        if (errorPending()) return 0;
        if (entryNameIs(entry, name)) return index;
    }
    raiseErrorArgs(err::WasNotFound, name, vstring());
    return 0;
}

vstring upperText(const vstring& text) {
    vstring upper;
    upper.assignUpper(text.text());
    return upper;
}

vstring upperBaseName(const vstring& text) {
    vstring name(text);
    toBaseName(name);
    return upperText(name);
}

// A copy of an object of an open workfile for the holding workfile (which
// is active): values, label and conversion code.
nobject* copyForHolding(const nobject& item) {
    nobject* copy = item.typeCode() == TypeSeries
                        ? new series(static_cast<const series&>(item))
                        : const_cast<nobject&>(item).copy(vstring());
    if (copy == nullptr || errorPending()) {
        destroyUnlisted(copy);
        raiseErrorIfNone(err::NotYetImplemented);
        return nullptr;
    }
    const vstring label(formattedLabel(item));
    if (!label.empty()) setLabelFromText(*copy, label);
    if (ObjectHeader* h = copy->header(); h != nullptr && item.header() != nullptr)
        h->conversionCode = item.header()->conversionCode;
    return copy;
}

} // namespace

HelperWF* fetchObjectFromWorkfileFile(const vstring& path, const vstring& name,
                                      const vstring* newName) {
    if (errorPending()) return nullptr;
    vstring fullPath(path);
    makeFullFileName(fullPath, ".WF1");
    return fetchObjectFromWorkfileFile(std::make_unique<FileSpecification>(), fullPath, name,
                                       newName);
}

HelperWF* fetchObjectFromWorkfileFile(std::unique_ptr<IOSpecification> stream, const vstring& path,
                                      const vstring& name, const vstring* newName) {
    if (errorPending()) return nullptr;
    std::unique_ptr<workIOFile> file(openNativeFile(std::move(stream), path));
    if (!file) return nullptr;
    diskBuffer root;
    std::vector<std::int32_t> indices;
    basedate base;
    if (!openRootRecord(*file, root) || !readRootIndices(root, indices)) return nullptr;
    const int index = findEntryIndex(*file, indices, name);
    // The holding workfile takes the date base of the stored sample.
    if (!readRootSampleBase(root, base)) return nullptr;

    auto holding = std::make_unique<HelperWF>(base, file->observationCount(), 1);
    if (errorPending()) return nullptr;
    CurrentWorkfileScope active(holding.get());
    const DirectoryEntry entry = file->directoryEntry(index);
    if (errorPending()) return nullptr;
    if (entry.link.recordClass == RecordClassGroup) {
        // The member series come along under their stored names.
        diskBuffer group;
        group.openRecord(entry.link, *file, -1);
        const vstring members(group.getString());
        SampleScanner scan(members);
        for (vstring word = scan.nextToken(); !word.empty() && !errorPending();
             word = scan.nextToken()) {
            removeTrailingArgs(word);
            if (word.empty() || holding->findHeld(word.text()) != nullptr) continue;
            for (const std::int32_t i : indices) {
                const DirectoryEntry member = file->directoryEntry(i);
                if (errorPending()) break;
                if (!entryNameIs(member, word)) continue;
                holdEntry(*holding, *file, member, word);
                break;
            }
        }
    }
    const vstring target(newName != nullptr && !newName->empty() ? upperText(*newName) : name);
    holdEntry(*holding, *file, entry, target);
    file->close();
    if (errorPending()) return nullptr;
    return holding.release();
}

HelperWF* fetchFromWorkfile(const vstring& objectName, const vstring& workfileNameOrPath,
                            const vstring* newName) {
    if (errorPending()) return nullptr;
    const vstring target(
        upperText(newName != nullptr && !newName->empty() ? *newName : objectName));
    const vstring name(upperBaseName(objectName));
    const vstring wanted(upperText(workfileNameOrPath));
    workfile* source = nullptr;
    for (int i = 0; i < WorkfileList::count() && source == nullptr; ++i) {
        workfile* wf = WorkfileList::at(i);
        if (wf != nullptr && wf->currentSample() != nullptr &&
            std::strcmp(upperText(wf->wfName).text(), wanted.text()) == 0)
            source = wf;
    }
    if (source == nullptr) return fetchObjectFromWorkfileFile(workfileNameOrPath, name, &target);

    nobject* item = source->findObject(name.text(), 0, false);
    if (item == nullptr) {
        raiseErrorArgs(err::WasNotFound, name, vstring());
        return nullptr;
    }
    auto holding = std::make_unique<HelperWF>(*source->currentSample(),
                                              source->observationCount(), 1);
    if (errorPending()) return nullptr;
    CurrentWorkfileScope active(holding.get());
    if (item->typeCode() != TypeGroup) {
        holding->hold(copyForHolding(*item), target);
        return errorPending() ? nullptr : holding.release();
    }
    // A group: copies of its members under their own names, and a new group
    // of the same member texts under the target name.
    const auto& members = static_cast<const var_list&>(*item);
    vstring memberTexts;
    for (int i = 0; i < members.count() && !errorPending(); ++i) {
        nobject* member = members.memberAt(i);
        if (member == nullptr || member->isUnnamedDependent() || !member->isNamed()) continue;
        const vstring memberName(member->name());
        if (holding->findHeld(memberName.text()) == nullptr)
            holding->hold(copyForHolding(*member), memberName);
        memberTexts.append(members.memberName(i));
        memberTexts.appendChar(' ');
    }
    if (errorPending()) return nullptr;
    auto* group = new series_list(30);
    group->addNames(memberTexts, 0, 1, 1, 0, 0);
    const vstring label(formattedLabel(*item));
    if (!errorPending() && !label.empty()) setLabelFromText(*group, label);
    holding->hold(group, target);
    return errorPending() ? nullptr : holding.release();
}

vstring askFetchName(const vstring& name, const vstring* /*database*/) {
    if (errorPending()) return vstring();
    vstring kept(name);
    removeTrailingArgs(kept);
    if (errorPending()) clearError();
    vstring upper(upperText(kept));
    if (!isInvalidOrReservedName(upper.text())) return upper;
    // A running program asks nothing: the name is refused as it stands.
    if (programRunning()) {
        checkObjectName(upper, true);
        raiseErrorIfNone(err::IllegalOrReservedName);
        return vstring();
    }
    // The name as it came, arguments and all, is what the user is told about.
    std::string message;
    for (const char* c = name.text(); *c != '\0'; ++c)
        message += *c == '&' ? std::string("&&") : std::string(1, *c);
    message += " is an illegal or reserved object name.  Enter a name to be used in Quarix.";
    fetchNameTransfer = FetchNameTransfer{};
    fetchNameTransfer.name = name;
    fetchNameTransfer.name.toDialogCase();
    while (isInvalidOrReservedName(upper.text())) {
        fetchNameTransfer.message = message.c_str();
        if (runModalDialog(new FetchNameDialog(), false) != ui::IdOk) {
            raiseErrorIfNone(err::SilentStop);
            return vstring();
        }
        upper = upperText(fetchNameTransfer.name);
        trimTextBlanks(upper);
    }
    return upper;
}

FetchNameTransfer fetchNameTransfer;

FetchNameDialog::FetchNameDialog() : ResourceDialog(ui::NoWindow, "FetchName") {
    title = "Quarix Name";
}

int FetchNameDialog::execute() {
    return executeKeeping(fetchNameTransfer, fetchNameTransfer.name, FetchNameTransfer::NameLimit);
}

namespace {
// The fetch of a stored object; without a stream the file at the path, or
// the database's blob when one is named, is opened where the reading starts.
HelperWF* fetchStored(std::unique_ptr<IOSpecification> stream, const vstring& nameOrPath,
                      const vstring* database, const vstring* newName) {
    if (errorPending()) return nullptr;
    const bool hasDatabase = stream == nullptr && database != nullptr && !database->empty();
    vstring target(newName != nullptr && !newName->empty() ? *newName : nameOrPath);
    if (!hasDatabase) toBaseName(target);
    vstring upper(upperText(target));
    if (isInvalidOrReservedName(upper.text())) upper = askFetchName(upper, database);
    if (errorPending()) return nullptr;

    std::unique_ptr<workIOFile> opened =
        stream != nullptr
            ? std::make_unique<workIOFile>(std::move(stream), nameOrPath, 0, 100)
            : std::make_unique<workIOFile>(nameOrPath, 0, 100, hasDatabase ? database : nullptr);
    workIOFile& file = *opened;
    if (pendingErrorCode() == err::NotWorkfileFormat) {
        clearError();
        raiseErrorArgs(err::NotDatabankFile, nameOrPath, vstring());
    }
    if (errorPending()) return nullptr;
    basedate base;
    if (!file.dateRange(base)) return nullptr;
    int observations = file.observationCount();
    if (observations <= 0) {
        // An object stored without a workfile (the graph defaults of the
        // settings folder) has no dates: an undated holding workfile of one
        // observation takes it.
        vstring one("1");
        base = basedate();
        if (!base.setFrequency(FreqUndated, one, 'S')) return nullptr;
        observations = 1;
    }
    std::unique_ptr<HelperWF> holding;
    if (spareHolding != nullptr && spareHolding->observationCount() == observations &&
        sameDateBase(spareHolding->holdingBase(), base))
        holding.reset(std::exchange(spareHolding, nullptr));
    else
        holding = std::make_unique<HelperWF>(base, observations, 1);
    if (errorPending()) return nullptr;
    {
        CurrentWorkfileScope active(holding.get());
        const DirectoryEntry entry = file.directoryEntry(file.rootIndex());
        holdEntry(*holding, file, entry, upper);
    }
    file.close();
    // Damage found inside an object file is the databank reader's refusal,
    // naming the file; a database record keeps the record layer's.
    if (!hasDatabase && pendingErrorCode() == err::NotWorkfileFormat) {
        clearError();
        raiseErrorArgs(err::NotDatabankFile, nameOrPath, vstring());
    }
    if (errorPending()) return nullptr;
    return holding.release();
}

} // namespace

HelperWF* fetchStoredObject(const vstring& nameOrPath, const vstring* database,
                            const vstring* newName) {
    return fetchStored(nullptr, nameOrPath, database, newName);
}

HelperWF* fetchStoredObject(std::unique_ptr<IOSpecification> stream, const vstring& nameOrPath,
                            const vstring* newName) {
    if (stream == nullptr) return nullptr;
    return fetchStored(std::move(stream), nameOrPath, nullptr, newName);
}

HelperWF* fetchStoredOrTextObject(const vstring& name, const vstring* database) {
    if (database != nullptr && !database->empty()) return fetchStoredObject(name, database, nullptr);
    return fetchDbTextFile(name);
}
