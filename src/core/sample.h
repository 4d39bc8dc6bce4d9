// sample.h - sets of observations of a workfile range and the SMPL text language.
//
// A `sample` keeps one signed 16-bit flag per observation of a range (1
// included, 0 excluded) in its data block, the SMPL text that defined it in
// normalised upper-case form, and the span and counts of what it includes.
// Its date base is the date base of the workfile range it covers. The
// workfile's current sample governs every series operation; named samples
// (type code 1) stand in a workfile and may be named in SMPL texts.
//
// Invariants after every recount: `first` and `last` are the first and last
// included observation (first = last for an empty sample), `includedCount`
// and `gaps` count within them. The index arrays (`includedList`,
// `positionMap`) are not kept up to date by the flag operations: callers
// build them once the sample is final and free them afterwards.
//
// A SMPL text is date pairs ("1990:1 1995:4 1997:1 @LAST"), "@ALL", or the
// name of a sample object, each optionally followed by "IF" and a condition.
// Conditions are compiled and evaluated by the expression compiler through
// `expressionServices().compileSampleCondition` (core/engine_services.h);
// until it is installed a condition raises 400.
// Every operation that changes flags is linear in the observation count and
// allocates nothing per observation.
#pragma once

#include "core/containers.h"
#include "core/dates.h"
#include "core/nobject.h"
#include "core/vstring.h"

#include <cstdint>
#include <memory>
#include <vector>

// A compiled IF condition as the sample uses it.
class SampleCondition {
  public:
    virtual ~SampleCondition() = default;
    // The condition as the compiler normalised it.
    virtual const vstring& normalizedText() const = 0;
    // The smallest lag of its variables (0 or negative).
    virtual int minLag() const = 0;
    // Takes the current data of the operands; once before each pass.
    virtual void bindData() = 0;
    // The value at an observation; NA for missing data. May leave an error.
    virtual double evaluateAt(int obs) = 0;
};


// The integer value of an offset text: a plain signed digit string directly,
// "" as 0, anything else as an expression (NA gives 0; a value outside
// -4194304 to 4194304 raises 65).
int evalIntegerExpression(const vstring& text);

constexpr int MaxSampleDatePairs = 100;
// The sample procedure SET.
constexpr int SampleSetProcedure = 120;
// The member @OBS of samples.
constexpr int SampleObsMemberToken = 263;
constexpr int SampleObsMemberValue = 1528;

// A blank-separated scan over a text (the SMPL reader's view of a command).
struct SampleScanner {
    explicit SampleScanner(const vstring& t) : text(t) {}
    vstring text;
    int position = 0; // index of the next character to read
    // The next blank-separated token, "" at the end.
    vstring nextToken();
    // The text from the scan position on, trimmed.
    vstring rest() const;
};

// ---- the data a sample is narrowed to (sample adjustment) ----

// One member of a variable list as the sample adjustment sees it: its value
// at observation t is data[t + dataShift], readable while 0 <= t +
// dataShift < length (outside that it counts as missing); offset is the
// member's observation offset (-1 for X(-1)), which decides the
// observations for which it reaches outside the workfile. A series member
// has dataShift = offset and length = the workfile's observation count; a
// column computed over the sample has offset 0. source is the object the
// member reads (null for a computed column).
struct SampleDataMember {
    const double* data = nullptr;
    int dataShift = 0;
    int length = 0;
    int offset = 0;
    const void* source = nullptr;
    double at(int t) const;
};

// The members of a variable list, in order.
struct SampleDataList {
    std::vector<SampleDataMember> members;
    int count() const { return static_cast<int>(members.size()); }
    // The smallest offset, but at most 0; the largest, but at least 0.
    int minLag() const;
    int maxLag() const;
};

// The expanded AR lag set of an ARMA structure: the lags (AR and seasonal
// AR terms multiplied out), the largest of them and, with MA terms, the
// observation at which the MA initialisation starts.
struct ArLagSet {
    std::vector<int> lags;
    int largest = 0;
    bool hasMa = false;
    int maStart = 0;
    int count() const { return static_cast<int>(lags.size()); }
};

// What an estimator hands over of a compiled specification: its variable
// list (the dependent variable first) and its AR lag set when it has an
// ARMA structure.
struct SampleSpecData {
    SampleDataList list;
    const ArLagSet* arLags = nullptr;
};

class sample : public nobject, public basedate {
  public:
    // n < 0: the active workfile's observation count; a null base: the
    // active workfile's date base. Selects every observation.
    explicit sample(int n = -1, const basedate* base = nullptr);
    // A date base of the frequency starting at the text (no completion).
    sample(int frequency, const char* startText, int n);
    sample(const sample& other);
    sample& operator=(const sample&) = delete;
    ~sample() override;

    int typeCode() const override { return TypeSample; }
    int save(workIOFile& file) override;
    EvalValue evalMember(const vstring& word) override;
    const KeywordEntry* memberTable() const override;
    const NobAttr& viewProcTable() const override;
    nobject* copy(const vstring& newName) override;
    // Takes the range of the active workfile's current sample (which has the
    // new range already), keeping its own text.
    int adjustToRange() override;
    nobject* makeView(int, int) override { return nullptr; }
    int runProc(int& code, const vstring* options, const vstring& arguments) override;
    int show(int flag, int bringToTop) override;

    // Flags 0..n-1; null without a block.
    std::int16_t* flags() const { return reinterpret_cast<std::int16_t*>(data); }
    bool isIncluded(int obs) const {
        return obs >= 0 && obs < obsCount && flags() != nullptr && flags()[obs] != 0;
    }

    // ---- selection ----
    void selectAll();
    void selectEmptyAt(int obs);
    void setRange(int from, int to);
    void setFlagsFromRange();
    void recount();
    void copyFrom(const sample& other);
    int equals(const sample& other) const;
    // Over all n observations: 1 where any (union) or every (intersection)
    // sample of the list has 1; null entries are skipped.
    void setUnion(const sample* const* samples, int count);
    void setIntersection(const sample* const* samples, int count);

    // ---- SMPL text ----
    // The SMPL command; 1 on success, 0 with the error pending.
    int setFromText(const vstring& text, int ignoreCondition);
    void setFromSampleObject(const sample& other, const vstring& rest);
    // Excludes the included observations where the condition is not true
    // (0 or NA); the condition text becomes its normalised form.
    void applyCondition(vstring& condition, int recountAfter);
    vstring nextSampleToken(SampleScanner& scanner) const;
    int readSampleDate(SampleScanner& scanner, const vstring& token) const;
    void textRange(int& lowest, int& highest) const;
    // The display form of a SMPL text (the sample's own when text is null).
    static vstring& formatText(const sample& s, int lowerCase, const vstring* text);
    int reapplyText();

    // ---- index arrays and iteration ----
    void buildObsIndex();
    void freeObsIndex();
    int includedObs(int k) const;
    int positionOfObs(int obs) const;
    int beginIncluded();
    int nextIncluded();
    int advanceIncluded();

    // ---- sample adjustment for estimation (sample_adjust.cpp) ----
    // Each operation returns at once while an error is pending, ends with a
    // recount and marks the sample modified; observations it removes that
    // were included are added to `excludedCount`.

    // Excludes the observations where a member fromMember..toMember
    // (toMember 9999 or more: the last) is missing, reaches past the end
    // of the workfile, or, for the extra lags (the AR lags when given, else
    // 1..extraLags), is missing that many observations before or reaches
    // before the first observation. The number removed.
    int excludeNA(const SampleDataList& list, const ArLagSet* arLags, int extraLags, int fromMember,
                  int toMember);
    // The two ends of excludeNA, for a caller that screens the observations
    // between them itself. The first drops the observations where a member
    // fromMember..lastMember would read past the last observation or, with
    // its offset or `reach` observations further back, before the first,
    // and narrows first and last to the rest (no recount); the number
    // removed. The second recounts, adds `removed` to `excludedCount` and
    // marks the sample modified.
    int trimForMemberReach(const SampleDataList& list, int reach, int fromMember, int lastMember);
    void finishExclusion(int removed);
    // The same over one member.
    int excludeNAOfSeries(const SampleDataMember& member);
    // The same over a specification's list and its AR lags.
    int excludeNAOfSpec(const SampleSpecData& spec);
    // Drops the observations at the ends for which a lag (<= 0) or a lead
    // (>= 0) falls outside the workfile; every one dropped counts, included
    // or not.
    int trimForLags(int lag, int lead);
    int trimForLagsOfObject(const SampleDataMember& member);
    // Excludes the observations before -minLag and those t with t + maxLag
    // at or after n (counted when included).
    int trimForListLags(const SampleDataList& list);
    // Includes the n observations before each included observation, then
    // excludes again what the list's members (from fromMember) are missing,
    // or recounts without a list.
    void extendForLags(int n, const SampleDataList* list, int fromMember);
    // Excludes the observations whose value is neither NA nor 0 nor 1.
    int excludeNonBinary(const SampleDataMember& member);
    // The forecasting variant of excludeNA (the dependent variable, member
    // 0, is not checked; in a dynamic forecast its lags only at the first
    // observation); error 52 when nothing is left.
    int excludeNAForForecast(const SampleSpecData& spec, int dynamic, int ignoreARMA);
    // The two auxiliary samples evaluating an ARMA equation over this
    // sample needs (made over the active workfile when null); nothing
    // without an AR lag set.
    void adjustForEquationLags(const SampleSpecData& spec, std::unique_ptr<sample>& maSample,
                               std::unique_ptr<sample>& lagSample, int dynamic);
    // Adjusts this forecast sample and its two auxiliary samples to each
    // other and fills forecastOut; error 500 without forecastOut.
    void splitForForecast(sample& maSample, sample* lagSample, sample* forecastOut, int dynamic);
    // Keeps only the last run of included observations (announced on the
    // status line when asked); 1 when the sample changed. The text is then
    // trimmed to the included ends (makeOutputHeader without a header).
    int makeContiguous(int announce);
    // The name the filters and smoothers use for makeContiguous.
    int makeContinuous(int announce) { return makeContiguous(announce); }

    // ---- estimation output header (sample_adjust.cpp) ----
    // Trims each date pair of the text to its included ends, rewrites the
    // text with the trimmed pairs (a pair with nothing included is dropped;
    // an IF condition stays), reduces `excludedCount` by the observations
    // trimmed and returns their number. With header (three strings) it
    // writes "Sample: ..." ("Sample(adjusted): ..." after a trim),
    // "Included observations: n" and, with exclusions left,
    // "Excluded observations: m"; a trim appends " after adjusting
    // endpoints" to the last line written.
    int makeOutputHeader(vstring* header);

    // The date part of a text: everything before its "IF" token (or all).
    static vstring datePartOf(const vstring& text);
    // The condition after the "IF" token; "" without one.
    static vstring conditionOf(const vstring& text);

    vstring text;
    int first = 0;
    int last = 0;
    int obsCount = 0;
    int gaps = 0;
    int includedCount = 0;
    int excludedCount = 0;
    int cursor = 0;
    std::unique_ptr<Array<int>> includedList;
    std::unique_ptr<Array<int>> positionMap;

  private:
    // setUnion and setIntersection: one pass over the list with either rule.
    void combineFlags(const sample* const* samples, int count, bool intersect);
    bool allocateFlags(int n, int extra);
    void setDateBase(const basedate& base);
    int applyText(const vstring& text, int ignoreCondition, bool restoreOnFailure);
    void markChanged();
};

// The display form of a SMPL text in the case of dialog text: a text that
// starts with a digit (or an empty or absent text) is formatted against the
// active workfile's current sample; any other is only re-cased.
vstring& displaySampleText(const vstring* text);

// ---- the sample record (class 5) ----

class diskBuffer;
class workIOFile;
struct DiskLink;

// Writes the record: the text's link, the counts, the date base and one
// byte per observation; 1 on success. The second form fills the file's
// save target.
int saveSampleRecord(const sample& item, workIOFile& file, DiskLink& out);
int saveSampleRecord(const sample& item, workIOFile& file);
// The observation count at offset 18, read without moving.
std::int32_t peekSampleObsCount(const diskBuffer& record);
sample* readSampleRecord(diskBuffer& record, workIOFile& file);

// The active workfile's current sample, null without one.
const sample* activeSample();
// Installs `sampleServices()` (core/engine_services.h): the active sample
// and a sample's display text (`sample::formatText`, the extra argument as
// its lower-case flag), so that labels' history lines carry the sample they
// were made over.
void installSampleServices();
