// object.h - the root of the engine's class tree.
//
// `object` has a table of virtual operations and no data; every piece of
// data the engine handles descends from it. `bufferObject` adds one memory
// block from the object allocator and an optional reference count; the
// containers, record buffers and every named object (nobject.h) derive from it.
#pragma once

#include <cstdint>

class vstring;
class workIOFile;
struct KeywordEntry;
struct EvalValue;
struct ListingRecord;

// Type codes answered by object::typeCode (names in typeCodeName).
enum TypeCode : int {
    TypeObject = 0,
    TypeSample = 1,
    TypeFormula = 2,
    TypeEquation = 3,
    TypeGraph = 4,
    TypeTable = 5,
    TypeText = 6,
    TypeProgram = 7,
    TypeModel = 8,
    TypeSystem = 9,
    TypeVar = 10,
    TypeString = 11,
    TypePool = 12,
    TypeSspace = 13,
    TypeLogl = 14,
    TypeObjectAlias = 25,
    TypePlaceholder = 29,
    TypeGroupSpecStored = 30,
    TypeDbEntry = 31,
    TypeDatabase = 32,
    TypeWorkfile = 33,
    TypeStringArray = 34,
    TypeScalar = 35,
    TypeAnyData = 36,
    TypeCoefList = 37,
    TypeGroup = 38,
    TypeMatVecList = 39,
    TypeSym = 40,
    TypeMatrix = 41,
    TypeVector = 42,
    TypeCoef = 43,
    TypeSeries = 44,
    TypeUndefined = 45,
};

class object {
  public:
    virtual ~object() = default;                           // slot 0
    virtual int typeCode() const { return TypeUndefined; } // slot 1
    virtual const char* nameText() const;                  // slot 2
    virtual vstring& name() const;                         // slot 3: a temporary
    virtual void formatListEntry(ListingRecord& record, int& typeOut, char* buffer,
                                 int bufferLength) const; // slot 4
    virtual std::uint32_t listColor() const;              // slot 5
    virtual int isListed() const { return 1; }            // slot 6
    virtual int isNamedObject() const { return 0; }       // slot 7
    virtual int isBufferObject() const { return 0; }      // slot 8
    virtual int save(workIOFile& file);                   // slot 9: error 9090
    virtual int saveGraphAttributes(workIOFile& file);    // slot 10: 0
    virtual EvalValue evalMember(const vstring& word);    // slot 11: error 104
    virtual const KeywordEntry* memberTable() const;      // slot 12: empty table
};

// The system's window-text colour (0x00BBGGRR), the base colour of a listed
// object's entry.
constexpr std::uint32_t SystemWindowTextColor = 0x00000000;

// Bytes in front of a block's data: the header of a named object.
constexpr std::int64_t ObjectHeaderSize = 112;

class bufferObject : public object {
  public:
    bufferObject() = default;
    bufferObject(const bufferObject&) = delete;
    bufferObject& operator=(const bufferObject&) = delete;
    ~bufferObject() override; // frees the block through the object allocator
    int isBufferObject() const override { return 1; }

    // Byte size of the block, 0 without one.
    std::int64_t blockSize() const;

    char* block = nullptr; // from objectAllocator(); null when none
    char* data = nullptr;  // block + ObjectHeaderSize
    std::int16_t counted = 0;
    std::int16_t references = 0;
};
