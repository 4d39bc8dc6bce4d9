// report_spec.h - the settings of a group report: one for the whole table and one per member.
//
// A group keeps a `GrpReportSpec` (the table-wide settings, whose entry part
// holds the defaults that "table default" refers to) and one
// `ReportEntrySpec` per member once it has a report. The group owns them
// and frees them with itself; copying a group copies them.
//
// Row format words: bits 0-7 the transformation (ReportTransform), bits
// 8-15 the frequency conversion (ReportConversion). Digits: -999 automatic,
// -99 table default, 0..12 fixed decimals, -1..-15 a fixed width.
#pragma once

#include "core/object.h"
#include "core/settings.h"
#include "core/vstring.h"

#include <cstdint>
#include <optional>

namespace reportformat {
// Transformations (bits 0-7).
constexpr std::uint32_t noRow = 0x01;
constexpr std::uint32_t level = 0x02;
constexpr std::uint32_t percentChange = 0x04;
constexpr std::uint32_t yearPercentChange = 0x08;
constexpr std::uint32_t percentChangeAnnual = 0x10;
constexpr std::uint32_t transformDefault = 0x20;
constexpr std::uint32_t difference = 0x40;
constexpr std::uint32_t yearDifference = 0x80;
constexpr std::uint32_t transformMask = 0xFF;
// Frequency conversions (bits 8-15).
constexpr std::uint32_t transformThenAverage = 0x0100;
constexpr std::uint32_t sumThenTransform = 0x0200;
constexpr std::uint32_t firstPeriod = 0x0400;
constexpr std::uint32_t lastPeriod = 0x0800;
constexpr std::uint32_t averageThenTransform = 0x1000;
constexpr std::uint32_t conversionDefault = 0x4000;
constexpr std::uint32_t conversionMask = 0xFF00;
// Marks of a laid-out row.
constexpr std::uint32_t secondRow = 0x8000;
constexpr std::uint32_t headingRow = 0x10000;
} // namespace reportformat

constexpr int ReportDigitsAuto = -999;
constexpr int ReportDigitsDefault = -99;

// Column kinds of a column set.
constexpr int ReportColumnsAnnual = 0;
constexpr int ReportColumnsQuarterly = 1;
constexpr int ReportColumnsMonthly = 2;
constexpr int ReportColumnsNone = 50;
constexpr int ReportColumnsNative = 51;

class diskBuffer;
class workIOFile;

constexpr int ReportEntryRecordSize = 72;
constexpr int GroupReportRecordSize = 136;
constexpr int FirstVersionWithReportHeadings = 800423;

// Installs the readers of record classes 40 and 41.
void installReportSpecReaders();

class ReportEntrySpec : public object {
  public:
    // Table default in both rows, digits table default, no labels, no heading.
    ReportEntrySpec();
    ReportEntrySpec(const ReportEntrySpec&) = default;
    ReportEntrySpec& operator=(const ReportEntrySpec&) = default;
    ~ReportEntrySpec() override = default;

    // One class-41 record (72 bytes) into the file's save target: the row
    // count 2, each row's format, digits and label link, the heading link.
    int save(workIOFile& file) override;
    // Reads a class-41 record; the heading link only from files of version
    // 800423 on. Error 51 on a damaged record.
    static ReportEntrySpec* read(diskBuffer& record, workIOFile& file);

    std::uint32_t rowFormat[2];
    std::int32_t rowDigits[2];
    std::optional<vstring> rowLabels[2];
    std::optional<vstring> heading;
};

class GrpReportSpec : public ReportEntrySpec {
  public:
    // The settings a group gets with its first report, for a sample of the
    // given periods per year: levels averaged, no second row, automatic
    // digits, native columns then annual ones, five years per row for
    // annual data and one otherwise, display names, NA shown as "-- ".
    explicit GrpReportSpec(int periodsPerYear);
    GrpReportSpec(const GrpReportSpec&) = default;
    GrpReportSpec& operator=(const GrpReportSpec&) = default;
    ~GrpReportSpec() override = default;

    // One class-40 record (136 bytes): the two rows as in class 41 without
    // the heading, the column kinds, the sample mode, years and observations
    // per row, the display-name switch, the 50-byte font and the NA label.
    int save(workIOFile& file) override;
    static GrpReportSpec* read(diskBuffer& record, workIOFile& file);

    std::int32_t columnKinds[2] = {ReportColumnsNative, ReportColumnsAnnual};
    std::int32_t sampleMode = 0;
    std::int32_t obsPerRow = 1;
    std::int32_t yearsPerRow = 1;
    LogFont font; // the table font, height in points
    std::int32_t useDisplayNames = 1;
    vstring naLabel;
};
