// nobject.h - named objects: the object header, the named-object protocol, views.
//
// A `nobject` is anything that can stand in a workfile. Its block begins
// with an `ObjectHeader` (window, modification stamp, label, dependency
// record, display settings, class words, name) and the class's own data
// follow at `data` = block + ObjectHeaderSize. The forty-four virtual
// operations of the protocol let the command language, the windows and
// persistence reach any object without knowing its class; `viewObject` adds
// the operations of objects shown in a window's pane and `obHolder` those of
// objects that hold others (the workfile, databases).
//
// Modification stamps order every change: `stampTime` writes the clock's
// second and a run-wide sequence number, and two stamps compare by time,
// then by sequence. A named object's change also stamps the active
// workfile, which the workfile module makes known through `ActiveWorkfile`.
#pragma once

#include "core/object.h"

#include <compare>
#include <cstddef>
#include <cstdint>

class ButtonBar;
class GrAttributes;
class TBaseWindow;
class TextObject;
class dependencySpec;
class diskBuffer;
class nobLabel;
class objectList;
class obHolder;
class basedate;
class sample;
class vstring;

// When an object was last changed. Stamps order by time, then sequence.
struct ModificationStamp {
    std::uint32_t time = 0;     // seconds since 1970
    std::uint32_t sequence = 0; // orders changes within one second
    friend auto operator<=>(const ModificationStamp&, const ModificationStamp&) = default;
};

// Writes the current time and the next sequence number into the stamp.
// After 0xFFFFFFF0 stamps the counter restarts at 0, but only once the clock
// shows a second other than the one just written, so the order holds.
void stampTime(ModificationStamp& stamp);
// The run-wide sequence counter (the last sequence number handed out).
std::uint32_t stampSequenceCounter();
void setStampSequenceCounter(std::uint32_t value);
constexpr std::uint32_t StampSequenceLimit = 0xFFFFFFF0u;

// Longest object name, and the bytes the header keeps for it.
constexpr int MaxObjectNameLength = 24;
constexpr int ObjectNameBytes = 32;

// The first bytes of every named object's block.
struct ObjectHeader {
    TBaseWindow* window; // the window that shows the object, null when none
    ModificationStamp modified;
    nobLabel* label;                // null without a label
    dependencySpec* dependencies;   // null when nothing links to or from the object
    std::int16_t conversionCode;    // frequency conversion of a series; 0 otherwise
    std::int8_t listed;             // 1 when made; 0 leaves it out of filtered lists
    std::int8_t currentView;        // the view last shown
    GrAttributes* graphAttributes;  // null when none
    std::uint8_t displayOptions[4]; // kept by views, read and written by index
    std::int32_t classWords[6];     // the class's own use (numeric shapes)
    char name[ObjectNameBytes];     // at most 24 characters and a zero; "" when unnamed
};
static_assert(sizeof(ObjectHeader) <= ObjectHeaderSize, "the header must fit in front of the data");
static_assert(ObjectHeaderSize % 8 == 0, "the data must stay 8-aligned");
static_assert(alignof(ObjectHeader) <= 8);

// One line of the workfile window's detailed list.
struct ListingRecord {
    char name[ObjectNameBytes] = {};
};

// The data members every pool answers besides its own table: "@NCROSS"
// (token 263, the number of cross-sections) and "@CROSSIDS" (token 264,
// the identifiers as one string).
constexpr int PoolMemberCrossSectionCount = 1529;
constexpr int PoolMemberCrossSectionIds = 1328;
const KeywordEntry* poolMemberTable();

// The per-class attribute record answered by nobject::viewProcTable.
struct NobAttr {
    NobAttr() = default;
    NobAttr(const KeywordEntry* table, ButtonBar* bar, int filter, TBaseWindow** untitled,
            int* settings, const char* extension);
    ~NobAttr(); // destroys the button bar
    NobAttr(const NobAttr&) = delete;
    NobAttr& operator=(const NobAttr&) = delete;

    const KeywordEntry* viewProcKeywords = nullptr; // null for a class without views
    ButtonBar* buttonBar = nullptr;                 // owned
    int fileFilterResource = 810;                   // "Data Bank(*.db?)|*.db*|"
    TBaseWindow** untitledWindow = nullptr;         // the class's current untitled window
    int* windowSettings = nullptr; // {warn when an untitled window closes, only one untitled}
    char defaultExtension[5] = {}; // at most 4 characters
};

// The record of the base class: no table, no bar, filter 810, no extension.
const NobAttr& baseNobAttr();

// Destroys a button bar (the shell's); a null bar is ignored.
void destroyButtonBar(ButtonBar* bar);

class nobject : public bufferObject {
  public:
    nobject() = default;
    ~nobject() override; // slot 0

    int typeCode() const override { return TypeObject; } // slot 1
    const char* nameText() const override;               // slot 2
    vstring& name() const override;                      // slot 3
    void formatListEntry(ListingRecord& record, int& typeOut, char* buffer,
                         int bufferLength) const override; // slot 4
    std::uint32_t listColor() const override;              // slot 5
    int isListed() const override;                         // slot 6
    int isNamedObject() const override { return 1; }       // slot 7
    int saveGraphAttributes(workIOFile& file) override;    // slot 10
    EvalValue evalMember(const vstring& word) override;    // slot 11: "@NAME"
    const KeywordEntry* memberTable() const override;      // slot 12
    // The token of a member word in the object's member table; 1401 when
    // the table has no such word.
    int memberToken(const vstring& word) const;
    // The type code of the member's result: 35 for a scalar (tokens 263
    // and 265, value 1527), 42 for a vector (values 20, 23, 24), 40 for a
    // symmetric matrix (21, 22), 11 for a string (1327, 1328), else 0.
    int memberResultType(const vstring& word) const;

    virtual int rename(const vstring& newName, int check, int listed);       // slot 13
    virtual int setNameText(const vstring& newName, int check);              // slot 14
    virtual const NobAttr& viewProcTable() const;                            // slot 15
    virtual int viewMenuIndex() const { return 0; }                          // slot 16
    virtual int procMenuIndex() const { return 0; }                          // slot 17
    virtual int objectMenuIndex() const { return 26; }                       // slot 18
    virtual int optionsMenuIndex() const { return 0; }                       // slot 19
    virtual int currentViewNumber() const { return currentView(); }          // slot 20
    virtual int isUnnamedDependent() const { return 0; }                     // slot 21
    virtual int isLinked() const { return 0; }                               // slot 22
    virtual int isWorkfileBuiltin() const;                                   // slot 23
    virtual nobject* copy(const vstring& newName);                           // slot 24
    virtual nobject* extractCopy(sample& range, int includedOnly);           // slot 25
    virtual int adjustToRange() { return 1; }                                // slot 26
    virtual std::uint32_t estimationTime() const { return 0; }               // slot 27
    virtual nobject* makeSimulationCoef(int /*index*/) { return nullptr; }   // slot 28
    virtual double equationStdError(int index) const;                        // slot 29: NA
    virtual TextObject* representationText(int /*mode*/) { return nullptr; } // slot 30
    virtual int checkIndex(int /*column*/, int /*row*/, int /*report*/) const {
        return 0;
    }                                                                                 // slot 31
    virtual nobject* makeView(int /*n*/, int /*report*/) { return nullptr; }          // slot 32
    virtual nobject* view(int n);                                                     // slot 33
    virtual int runProc(int& code, const vstring* options, const vstring& arguments); // slot 34
    virtual int store(obHolder* database, const vstring& storedName, int flag);     // slot 35
    virtual int storeAs(obHolder* database, const vstring& storedName);             // slot 36
    // Writes the object alone into a file at path in the workfile record
    // format (flag set: an existing file is replaced, else error 802).
    int storeToObjectFile(const vstring& path, int flag);
    virtual std::int64_t storedSize(int singleObject);                                // slot 37
    // The directory entries the single-object file of this object needs:
    // the object's own and room for its records; more for an object that
    // carries others with it (a stored group with its series).
    virtual int storeDirectoryRoom() const { return 5; }
    virtual int storeMembers(obHolder* /*database*/, int answer, int /*singlePrecision*/) {
        return answer; // slot 38
    }
    virtual TBaseWindow* makeWindow(TBaseWindow* /*parent*/) { return nullptr; }          // slot 40
    virtual int show(int flag, int bringToTop);                                           // slot 41
    virtual int collectDependencies(objectList& list, int flag, int includePlaceholders); // 42
    virtual dependencySpec* makeDependencySpec(const vstring& text, int kind);            // slot 43

    // The header, null without a block.
    ObjectHeader* header() const { return reinterpret_cast<ObjectHeader*>(block); }

    // A block of ObjectHeaderSize + n bytes with a fresh header (listed 1),
    // stamped modified; returns the data, null on failure (error 4) with the
    // object left as it was.
    char* allocData(std::int64_t n);
    // Resizes the block keeping the contents up to the smaller size.
    char* resizeData(std::int64_t n);
    // Elements of byteSize bytes that the data hold; 0 without a block.
    std::int64_t dataCount(std::int64_t byteSize) const;
    void swapData(nobject& other);
    void swapHeaders(nobject& other);

    // The graph attributes: unless keep is set, attributes not synchronised
    // (state 2) are dropped first; with none left and create > 0 a copy of
    // the defaults is made; attributes in state 0 move to state 1.
    GrAttributes* graphAttributes(int create, int keep);

    int addRef();
    int dropRef();
    int release(); // 1 when the object was destroyed
    int discard(); // 1 when the object was destroyed

    void markModified();
    void setModifiedTime(std::uint32_t t);
    ModificationStamp modificationStamp() const;

    int currentView() const;
    void setCurrentView(int n);
    int displayOption(int i) const;
    void setDisplayOption(int i, int value);

    // A model of the object: one link line ":NAME" for a named equation,
    // system or VAR, else the object's representation text (slot 30; nothing
    // without one). The name is an option N=NAME or the first word of the
    // arguments (`requestedResultName`). A named model stays unshown; a
    // name that is illegal or taken is refused with its error pending and
    // no model made; without a name the model is shown untitled.
    void makeModel(const vstring& arguments, const vstring* options = nullptr);

    int isRemovable() const;
    int removeFromWorkfile();
    vstring& typeName() const;
    bool isNamed() const { return block != nullptr && header()->name[0] != '\0'; }
};

// The active workfile as named objects see it. The workfile module installs
// it in `activeWorkfile` while a workfile is active (null otherwise).
class ActiveWorkfile {
  public:
    virtual ~ActiveWorkfile() = default;
    // The workfile as an object: its header is stamped when a named object changes.
    virtual nobject& workfileObject() = 0;
    virtual void setModifiedFlag() = 0;
    // The workfile's constant series and its second scratch series.
    virtual bool keepsForItself(const nobject& object) const = 0;
    // What samples read of the workfile: its length, its dates, its current
    // sample and its named objects (cls 0: any class; with report set a
    // missing name raises the lookup's error).
    virtual int observationCount() const { return 0; }
    virtual const basedate* dateBase() const { return nullptr; }
    virtual sample* currentSample() const { return nullptr; }
    virtual nobject* findObject(const char* name, int cls, bool report) const;
};
extern ActiveWorkfile* activeWorkfile;


class viewObject : public nobject {
  public:
    viewObject() = default;

    nobject* copy(const vstring& newName) override;                                 // slot 24
    virtual TBaseWindow* makeSubWindow(TBaseWindow* /*parent*/) { return nullptr; } // slot 44
    virtual void viewCommand(int /*command*/) {}                                    // slot 45
    // Prints the view under the title (ask: the printer may be chosen first;
    // the window: the one that shows it, or null). Redirected output goes to
    // a frozen object or the output file instead.
    virtual void print(const vstring& title, int ask, TBaseWindow* window); // slot 46
    void print();
    virtual viewObject* freezeCopy() { return nullptr; }                            // slot 47
    virtual int queryClose();                                                       // slot 48

    ButtonBar* buttonBar = nullptr;
    int viewNumber = 0;
    TBaseWindow* hostWindow = nullptr;
    nobject* sourceObject = nullptr;
    int stateWord = 1;
};

class obHolder : public viewObject {
  public:
    virtual void refreshContents() {} // slot 49
};

// The name of a type code as a temporary; "" for a code without a name.
vstring& typeCodeName(int code);
// The name as static text ("" without one).
const char* typeCodeText(int code);

// The listing line's time text, "%m/%d/%y  %H:%M    " of the local time.
int formatListingTime(std::uint32_t time, char* buffer, int bufferLength);

// A text that ends in a parenthesised expression (a name with an index):
// the expression evaluated as an integer and written back in parentheses,
// NAME(1+2) giving NAME(3). A temporary.
vstring& integerExprText(const vstring& text);

