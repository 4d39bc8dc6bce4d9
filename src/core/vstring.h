// vstring.h - the engine's string, its temporaries and the text scratch area.
//
// A vstring is empty (no buffer, reads as "") or owns one buffer from the
// "String" allocator: a 32-bit word holding N + 1, the N characters and a
// NUL; the text pointer points behind the word, so the length is read, never
// counted. Routines that compute a text return a temporary from a per-thread
// ring of 96 strings; a temporary stays valid until 95 further temporaries
// have been taken on the same thread, so a caller that keeps one copies it.
// Text is bytes (Windows-1252); a character counts as blank when its code is
// at most 32 (the control characters and the space). Bytes from 128 up are
// characters of text, never blanks.
#pragma once

#include "core/object.h"

#include <cstdint>

class ByteBuffer;

class vstring : public object {
  public:
    vstring() = default;
    vstring(const char* text); // NOLINT: implicit, as texts pass freely
    vstring(const vstring& other);
    vstring(vstring&& other) noexcept;
    vstring(const char* chars, int count);
    explicit vstring(const ByteBuffer& buffer);
    vstring& operator=(const vstring& other);
    vstring& operator=(const char* text);
    vstring& operator=(vstring&& other) noexcept;
    ~vstring() override;

    int typeCode() const override { return TypeString; }
    int save(workIOFile& file) override;

    // A buffer for count characters, NUL-terminated but otherwise not
    // initialised; 0 (or less) leaves the string empty and returns "".
    char* allocate(int count);
    void freeBuffer();
    vstring& clear();
    int length() const;
    const char* text() const;
    const char* c_str() const { return text(); }
    char* data(); // writable text; "" storage must not be written
    char& operator[](int i) { return data()[i]; }
    char operator[](int i) const { return text()[i]; }
    bool empty() const { return length() == 0; }

    void swap(vstring& other);
    void takeFrom(vstring& other);
    vstring& assignText(const char* text);
    vstring& assignUpper(const char* text);
    vstring& assign(const vstring& other);
    vstring& copyFrom(const vstring& other) { return assign(other); }
    vstring& assignBuffer(const ByteBuffer& buffer);
    vstring& assignPart(const vstring& source, int offset, int count);
    void overwriteAt(const vstring& source, int position);
    char* copyTo(char* buffer) const;
    char* copyChars(char* buffer, int flag) const;
    char* copyLower(char* buffer) const;

    // Searches: 1-based positions, 0 when not found.
    int findChar(char c) const;
    int findLastChar(char c) const;
    int findNthChar(char c, int n) const;
    int findNth(const char* text, int n) const;
    bool hasBlank() const;

    void toUpperOutsideQuotes();
    void toLowerOutsideQuotes();
    void toDialogCase();
    char* copyToDialogCase(char* buffer) const;
    void toOutputCase();
    void toSheetCase();

    vstring& trim();
    void removeBlanks();
    void tabsToBlanks();
    void quote();
    void unquote();

    vstring& append(const vstring& other);
    vstring& appendText(const char* text);
    vstring& appendChar(char c);
    vstring& appendIndex(int i);
    vstring& appendIndexPair(int i, int j);

    long toLong() const;
    int toInt() const;
    double toDouble() const;

  private:
    char* text_ = nullptr;
};

// The case of dialog text, estimation output and spreadsheets: 1 lower
// case, 0 upper case. Start-up fixes them at 1, 0, 0.
extern int dialogLowerCase;
extern int outputLowerCase;
extern int sheetLowerCase;

// Comparison: exact and case-sensitive; [ \ ] ^ _ ` sort after the digits
// and before every letter.
int compareText(const char* a, const char* b);
int compareTextN(const char* a, const char* b, int count);

// The one rule for blanks in every text of the engine: the control
// characters and the space. Bytes from 128 up are letters of the code page,
// so trimming or splitting a text never eats an accented letter. (A plain
// char is signed here: compare its code as unsigned, never as char.)
inline bool isTextBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}
// Removes those blanks from both ends, in place.
void trimTextBlanks(vstring& text);
// A copy upper-cased (ASCII letters) and trimmed of those blanks.
vstring upperTrimmed(const vstring& text);

// Blanks; the results are temporaries unless noted.
const vstring& trimString(const vstring& s); // the argument itself when nothing to trim
vstring& trimLeft(const vstring& s);
vstring& trimRight(const vstring& s);

vstring& leftString(const vstring& s, int n);
vstring& rightString(const vstring& s, int n);
vstring& midString(const vstring& s, int start, int n);
const vstring& leftAtBlank(const vstring& s, int n);
vstring& joinStrings(const vstring& a, const vstring& b);
vstring& joinTextString(const char* a, const vstring& b);
vstring& joinStringText(const vstring& a, const char* b);
vstring& joinStringChar(const vstring& a, char c);

double parseNumberWithCommas(const char* text);
bool isNumberText(const char* text);
bool isIntegerText(const char* text);

// The next string of the calling thread's ring of 96 temporaries.
vstring& nextTempString();
// Deletes the calling thread's ring (the last step of a worker thread).
void deleteTempStrings();

// The process-wide scratch area of the text routines.
struct TextScratch {
    char* buffer = nullptr;
    int capacity = 0;
    char* second = nullptr; // fixed block of SecondSize bytes
    static constexpr int StartCapacity = 65535;
    static constexpr int MaxCapacity = 786432;
    static constexpr int SecondSize = 24576;
};
extern TextScratch textScratch;

// Sizes the scratch blocks at start-up (idempotent).
void initTextScratch();
// True when the buffer holds at least needed + 1 bytes' room (needed below
// the capacity); otherwise grows it to needed + extra (at most MaxCapacity)
// keeping its contents, or answers false when extra is 0 or the cap is short.
bool ensureScratchBuffer(int needed, int extra);
// Frees both scratch blocks (the last step of shutdown).
void freeTextScratch();
