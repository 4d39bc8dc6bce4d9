// nobject.cpp - named objects: header, stamps, reference counts, listing line, type names.
//
// The header lives at the start of the block and is reached through
// `nobject::header`; every accessor answers a neutral value for an object
// without a block. The stamp counter is one run-wide word used by the
// user-interface thread. Operations that belong to the names, links, views,
// windows, graph and database modules are in their own files.
#include "core/engine_services.h"
#include "core/nobject.h"

#include "core/keyword_table.h"
#include "core/engine_clock.h"
#include "core/eval_value.h"
#include "core/memory_manager.h"
#include "core/na.h"
#include "core/nobject_services.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/views.h"
#include "core/vstring.h"
#include "core/shell_services.h"
#include "ui/ui.h"

#include <cstring>
#include <ctime>
#include <limits>
#include <new>
#include <utility>

ActiveWorkfile* activeWorkfile = nullptr;

nobject* ActiveWorkfile::findObject(const char*, int, bool) const {
    return nullptr;
}

// ---------------------------------------------------------------------------
// Time stamps

namespace {

std::uint32_t stampCounter = 0;

// Stamps with the clock reading given and answers the second the stamp
// took (a later one when the sequence had to wrap), so that stamps made
// together can share one reading of the clock.
std::int64_t stampTimeAt(ModificationStamp& stamp, std::int64_t now) {
    stamp.time = static_cast<std::uint32_t>(now);
    ++stampCounter;
    if (stampCounter >= StampSequenceLimit) {
        now = waitForSecondAfter(now);
        stamp.time = static_cast<std::uint32_t>(now);
        stampCounter = 0;
    }
    stamp.sequence = stampCounter;
    return now;
}

} // namespace

void stampTime(ModificationStamp& stamp) {
    stampTimeAt(stamp, engineTimeSeconds());
}

std::uint32_t stampSequenceCounter() {
    return stampCounter;
}
void setStampSequenceCounter(std::uint32_t value) {
    stampCounter = value;
}

// ---------------------------------------------------------------------------
// Type codes

namespace {

struct TypeCodeNameEntry {
    int code;
    const char* name;
};

constexpr TypeCodeNameEntry TypeCodeNames[] = {
    {0, "OBJECT"},    {1, "SAMPLE"},    {2, "FORMULA"},      {3, "EQUATION"},   {4, "GRAPH"},
    {5, "TABLE"},     {6, "TEXT"},      {7, "PROGRAM"},      {8, "MODEL"},      {9, "SYSTEM"},
    {10, "VAR"},      {11, "STRING"},   {12, "POOL"},        {13, "SSPACE"},    {14, "LOGL"},
    {32, "DATABASE"}, {33, "WORKFILE"}, {34, "STRINGARRAY"}, {35, "SCALAR"},    {36, "MATRIX"},
    {37, "COEFLIST"}, {38, "GROUP"},    {39, "MATVECLIST"},  {40, "SYM"},       {41, "MATRIX"},
    {42, "VECTOR"},   {43, "COEF"},     {44, "SERIES"},      {45, "UNDEFINED"},
};

// Codes 0 to 64 have a slot; those not listed above have no name.
constexpr int TypeCodeTableSize = 65;

struct TypeCodeTable {
    const char* names[TypeCodeTableSize] = {};
    constexpr TypeCodeTable() {
        for (int i = 0; i < TypeCodeTableSize; ++i)
            names[i] = "";
        for (const auto& entry : TypeCodeNames)
            names[entry.code] = entry.name;
    }
};

constexpr TypeCodeTable typeCodeTable;

} // namespace

const char* typeCodeText(int code) {
    if (code < 0 || code >= TypeCodeTableSize) return "";
    return typeCodeTable.names[code];
}

vstring& typeCodeName(int code) {
    return nextTempString().assignText(typeCodeText(code));
}

vstring& nobject::typeName() const {
    return typeCodeName(typeCode());
}

// ---------------------------------------------------------------------------
// Attribute records

NobAttr::NobAttr(const KeywordEntry* table, ButtonBar* bar, int filter, TBaseWindow** untitled,
                 int* settings, const char* extension)
    : viewProcKeywords(table), buttonBar(bar), fileFilterResource(filter), untitledWindow(untitled),
      windowSettings(settings) {
    if (extension != nullptr) {
        std::size_t n = std::strlen(extension);
        if (n > 4) n = 4;
        std::memcpy(defaultExtension, extension, n);
        defaultExtension[n] = '\0';
    }
}

NobAttr::~NobAttr() {
    destroyButtonBar(buttonBar);
}

const NobAttr& baseNobAttr() {
    static const NobAttr base;
    return base;
}

// ---------------------------------------------------------------------------
// Life and block

nobject::~nobject() {
    ObjectHeader* h = header();
    if (h == nullptr) return;
    if (windowServices().objectGoing != nullptr) windowServices().objectGoing(this);
    if (h->name[0] != '\0') removeFromWorkfile();
    h = header();
    if (h == nullptr) return;
    dependencySpec* dependencies = std::exchange(h->dependencies, nullptr);
    destroyDependencySpec(dependencies);
    nobLabel* label = std::exchange(h->label, nullptr);
    destroyLabelRecord(label);
    GrAttributes* attributes = std::exchange(h->graphAttributes, nullptr);
    destroyGrAttributes(attributes);
}

char* nobject::allocData(std::int64_t n) {
    if (n < 0 || n > std::numeric_limits<std::int64_t>::max() - ObjectHeaderSize) {
        raiseErrorIfNone(err::OutOfMemory);
        return nullptr;
    }
    // The new block is made before the old one goes, so a failure leaves
    // the object as it was.
    bufferObject fresh;
    objectAllocator().allocateBuffer(ObjectHeaderSize + n, fresh);
    if (fresh.block == nullptr) return nullptr;
    ObjectHeader* made = new (fresh.block) ObjectHeader{};
    made->listed = 1;
    if (const ObjectHeader* old = header()) {
        // A block given again keeps the object's identity: the records it
        // owns and its place in the workfile would otherwise be lost.
        made->window = old->window;
        made->label = old->label;
        made->dependencies = old->dependencies;
        made->graphAttributes = old->graphAttributes;
        made->listed = old->listed;
        std::memcpy(made->name, old->name, sizeof made->name);
    }
    std::swap(block, fresh.block);
    std::swap(data, fresh.data);
    markModified();
    return data;
}

char* nobject::resizeData(std::int64_t n) {
    if (block == nullptr) return allocData(n);
    if (n < 0 || n > std::numeric_limits<std::int64_t>::max() - ObjectHeaderSize) {
        raiseErrorIfNone(err::OutOfMemory);
        return nullptr;
    }
    objectAllocator().reallocateBuffer(ObjectHeaderSize + n, *this);
    return block != nullptr && blockSize() == ObjectHeaderSize + n ? data : nullptr;
}

std::int64_t nobject::dataCount(std::int64_t byteSize) const {
    if (block == nullptr || byteSize <= 0) return 0;
    const std::int64_t bytes = blockSize() - ObjectHeaderSize;
    return bytes > 0 ? bytes / byteSize : 0;
}

void nobject::swapData(nobject& other) {
    std::swap(block, other.block);
    std::swap(data, other.data);
}

void nobject::swapHeaders(nobject& other) {
    if (block == nullptr || other.block == nullptr || &other == this) return;
    std::swap(*header(), *other.header());
}

// ---------------------------------------------------------------------------
// Names and listing

const char* nobject::nameText() const {
    return block != nullptr ? header()->name : "";
}

vstring& nobject::name() const {
    return nextTempString().assignText(nameText());
}

int nobject::isListed() const {
    return block != nullptr ? header()->listed : 1;
}

std::uint32_t nobject::listColor() const {
    return SystemWindowTextColor;
}

int formatListingTime(std::uint32_t time, char* buffer, int bufferLength) {
    if (buffer == nullptr || bufferLength <= 0) return 0;
    const std::tm local = engineLocalTime(time);
    const std::size_t room = bufferLength < 51 ? static_cast<std::size_t>(bufferLength) : 51;
    const std::size_t n = std::strftime(buffer, room, "%m/%d/%y  %H:%M    ", &local);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

void nobject::formatListEntry(ListingRecord& record, int& typeOut, char* buffer,
                              int bufferLength) const {
    std::memset(record.name, 0, sizeof record.name);
    const char* name = nameText();
    std::memcpy(record.name, name, strnlen(name, sizeof record.name - 1));
    typeOut = typeCode();
    if (buffer == nullptr || bufferLength <= 0) return;
    int at = formatListingTime(modificationStamp().time, buffer, bufferLength);
    const vstring& label = formattedLabelText(*this);
    const char* text = label.text();
    const int length = label.length();
    const int last = bufferLength - 1; // room for the terminating zero
    auto put = [&](const char* s) {
        while (*s != '\0' && at < last)
            buffer[at++] = *s++;
    };
    for (int i = 0; i < length && at < last; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 32) {
            buffer[at++] = static_cast<char>(c);
            continue;
        }
        if (last - at < 26) break;
        put(i + 1 < length && text[i + 1] == '[' ? "   " : "  -- ");
    }
    buffer[at] = '\0';
}

// ---------------------------------------------------------------------------
// Members

namespace {

constexpr int NameMemberToken = 264;
constexpr int NameMemberValue = 1327;

const KeywordEntry* nameMemberTable() {
    static const KeywordEntry table[] = {{"@NAME", NameMemberToken, NameMemberValue},
                                         {nullptr, 0, 0}};
    return table;
}

} // namespace

const KeywordEntry* nobject::memberTable() const {
    return nameMemberTable();
}

EvalValue nobject::evalMember(const vstring& word) {
    if (errorPending()) return {};
    int value = 0;
    lookupKeyword(nobject::memberTable(), word, &value);
    if (value == NameMemberValue) return {new vstring(nameText()), true};
    raiseErrorArgs(err::NotMemberOrProcedure, word, name());
    return {};
}

namespace {
constexpr int NotAMemberToken = 1401;
} // namespace

const KeywordEntry* poolMemberTable() {
    static const KeywordEntry table[] = {{"@NCROSS", 263, PoolMemberCrossSectionCount},
                                         {"@CROSSIDS", 264, PoolMemberCrossSectionIds},
                                         {nullptr, 0, 0}};
    return table;
}

// The word in the object's own table, then, for a pool, in the table all
// pools share; 0 when neither has it.
static int lookupMember(const nobject& item, const vstring& word, int* value) {
    const KeywordEntry* table = item.memberTable();
    int token = table != nullptr ? lookupKeyword(table, word, value) : 0;
    if (token == 0 && item.typeCode() == TypePool)
        token = lookupKeyword(poolMemberTable(), word, value);
    return token;
}

int nobject::memberToken(const vstring& word) const {
    int value = 0;
    const int token = lookupMember(*this, word, &value);
    return token != 0 ? token : NotAMemberToken;
}

int nobject::memberResultType(const vstring& word) const {
    int value = 0;
    const int token = lookupMember(*this, word, &value);
    if (token == 263 || token == 265) return TypeScalar;
    switch (value) {
    case 20:
    case 23:
    case 24:
        return TypeVector;
    case 21:
    case 22:
        return TypeSym;
    case 1327:
    case 1328:
        return TypeString;
    case 1527:
        return TypeScalar;
    default:
        return 0;
    }
}

vstring& integerExprText(const vstring& text) {
    vstring& out = nextTempString();
    out.clear();
    if (errorPending()) return out;
    vstring head(text);
    vstring index[1];
    splitOptions(head, index, 1);
    if (errorPending()) return out;
    const int n = evalIntegerExpression(index[0]);
    if (errorPending()) return out;
    out.assign(head);
    out.appendIndex(n);
    return out;
}

// ---------------------------------------------------------------------------
// Protocol slots with a base behaviour of their own

const NobAttr& nobject::viewProcTable() const {
    return baseNobAttr();
}

int nobject::isWorkfileBuiltin() const {
    return workfileServices().isBuiltin != nullptr && workfileServices().isBuiltin(*this) ? 1 : 0;
}

nobject* nobject::copy(const vstring&) {
    setStatusLineText("This object can not be copied");
    return nullptr;
}

double nobject::equationStdError(int) const {
    return NA;
}

int nobject::storeAs(obHolder* database, const vstring& storedName) {
    const vstring nameCopy(storedName);
    return store(database, nameCopy, 1);
}

int nobject::saveGraphAttributes(workIOFile& file) {
    if (block == nullptr || header()->graphAttributes == nullptr) return 0;
    return writeGrAttributesRecord(*header()->graphAttributes, file);
}

GrAttributes* nobject::graphAttributes(int create, int keep) {
    ObjectHeader* h = header();
    if (h == nullptr) return nullptr;
    if (!keep && h->graphAttributes != nullptr &&
        grAttributesState(*h->graphAttributes) != GrAttributesSynchronised) {
        destroyGrAttributes(std::exchange(h->graphAttributes, nullptr));
    }
    if (h->graphAttributes == nullptr && create > 0) h->graphAttributes = copyDefaultGrAttributes();
    if (h->graphAttributes != nullptr && grAttributesState(*h->graphAttributes) == GrAttributesNew)
        setGrAttributesState(*h->graphAttributes, GrAttributesInUse);
    return h->graphAttributes;
}

// ---------------------------------------------------------------------------
// Reference counts

int nobject::addRef() {
    if (!counted) return 1;
    return ++references;
}

int nobject::dropRef() {
    if (!counted) return 1;
    return --references;
}

int nobject::release() {
    if (dropRef() > 0) return 0;
    counted = 0;
    delete this;
    return 1;
}

int nobject::discard() {
    if (counted && dropRef() > 0) return 0;
    delete this;
    return 1;
}

// ---------------------------------------------------------------------------
// Modification

namespace {

// Stamps and flags the active workfile for a change of a named object (or
// of the workfile itself, whose own header was just stamped).
// `now` is the clock reading the change was stamped with; -1 when none was
// read yet.
void touchActiveWorkfile(nobject& changed, std::int64_t now) {
    if (activeWorkfile == nullptr) return;
    nobject& wf = activeWorkfile->workfileObject();
    if (&wf == &changed) {
        activeWorkfile->setModifiedFlag();
        return;
    }
    if (!changed.isNamed()) return;
    if (ObjectHeader* h = wf.header())
        stampTimeAt(h->modified, now >= 0 ? now : engineTimeSeconds());
    activeWorkfile->setModifiedFlag();
}

} // namespace

void nobject::markModified() {
    // The object and its workfile are stamped with one reading of the clock.
    std::int64_t now = -1;
    if (ObjectHeader* h = header()) now = stampTimeAt(h->modified, engineTimeSeconds());
    touchActiveWorkfile(*this, now);
}

void nobject::setModifiedTime(std::uint32_t t) {
    if (t == 0 || static_cast<std::int64_t>(t) > engineTimeSeconds()) {
        markModified();
        return;
    }
    if (ObjectHeader* h = header()) h->modified = {t, 0};
    touchActiveWorkfile(*this, -1);
}

ModificationStamp nobject::modificationStamp() const {
    return block != nullptr ? header()->modified : ModificationStamp{};
}

int nobject::currentView() const {
    return block != nullptr ? header()->currentView : 0;
}

void nobject::setCurrentView(int n) {
    ObjectHeader* h = header();
    if (h != nullptr && h->currentView != n) h->currentView = static_cast<std::int8_t>(n);
}

int nobject::displayOption(int i) const {
    if (block == nullptr || i < 0 || i > 3) return 0;
    return header()->displayOptions[i];
}

void nobject::setDisplayOption(int i, int value) {
    ObjectHeader* h = header();
    if (h == nullptr || i < 0 || i > 3) return;
    const auto v = static_cast<std::uint8_t>(value);
    if (h->displayOptions[i] == v) return;
    h->displayOptions[i] = v;
    if (activeWorkfile != nullptr) activeWorkfile->setModifiedFlag();
}

int nobject::isRemovable() const {
    if (isUnnamedDependent()) return 0;
    if (activeWorkfile != nullptr && activeWorkfile->keepsForItself(*this)) return 0;
    return 1;
}

// ---------------------------------------------------------------------------
// viewObject

// Printing hands the view's text to the window layer, which prints it (the
// headless layer writes it to standard output). A view class that has no
// text at all says so on the status line.
void viewObject::print(const vstring& title, int, TBaseWindow*) {
    if (errorPending()) return;
    if (applyOutputRedirection(*this) != 0 || errorPending()) return;
    vstring text;
    // The hook answers false with nothing pending for a view that has no text.
    if (tableServices().viewOutputText == nullptr ||
        (!tableServices().viewOutputText(*this, text) && !errorPending())) {
        setStatusLineText("This object does not print.");
        return;
    }
    if (errorPending()) return;
    ui::current().showText(std::string_view(title.text(), static_cast<std::size_t>(title.length())),
                           std::string_view(text.text(), static_cast<std::size_t>(text.length())));
}

void viewObject::print() {
    print(vstring(nameText()), 0, nullptr);
}

int viewObject::queryClose() {
    nobject* source = std::exchange(sourceObject, nullptr);
    if (source != nullptr && source->block != nullptr && source->header()->dependencies != nullptr)
        clearDependencyViewReference(*source->header()->dependencies, *this);
    return 1;
}
