// metafile.h - writers of the two picture-record formats a graph is exported in.
//
// An enhanced metafile is a sequence of little-endian records, each a type
// word and a byte size followed by its fields; the first is a header that
// holds the picture's bounds (device units), its frame (hundredths of a
// millimetre), the byte and record counts and the size of the object table,
// the last an end-of-file record. A standard metafile is a 9-word header
// followed by records whose size is counted in 16-bit words; on disk it sits
// behind the 22-byte placeable header that gives its bounding box and units
// per inch. Both formats number their pens, brushes and fonts in an object
// table: a created object takes the lowest free slot, a deleted one frees it.
//
// The writers only make bytes: they know nothing of graphs. The graph's
// drawing peer (src/graph/metafile_painter.h) turns the calls of a graph
// painter into the calls below. Coordinates of a standard metafile are
// 16-bit; larger values are clamped. Text arrives as Windows-1252 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::metafile {

struct Box {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};
struct XY {
    std::int32_t x = 0, y = 0;
};

// Colours are 0x00BBGGRR words.
struct PenSpec {
    bool null = false;
    std::int32_t width = 1;
    std::uint32_t colour = 0;
};
// kind: 0 solid, 1 hollow, 2 hatched (hatch 0 horizontal, 1 vertical,
// 2 forward diagonal, 3 backward diagonal, 4 cross, 5 diagonal cross).
struct BrushSpec {
    int kind = 0;
    std::uint32_t colour = 0;
    int hatch = 0;
};
struct FontSpec {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0; // tenths of a degree
    std::int32_t weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    std::string face; // Windows-1252, at most 31 characters kept
};

// The stock objects an enhanced metafile can select without creating them.
enum class Stock : std::uint32_t {
    WhiteBrush = 0x80000000u,
    NullBrush = 0x80000005u,
    BlackPen = 0x80000007u,
    NullPen = 0x80000008u,
    DefaultFont = 0x8000000Eu,
};

// Record types of the enhanced format that the writer emits.
namespace emr {
constexpr std::uint32_t Header = 1, Polygon = 3, Polyline = 4, PolylineTo = 6, Eof = 14,
                        SetBkMode = 18, SetTextColor = 24, SetBkColor = 25, MoveToEx = 27,
                        SelectObject = 37, CreatePen = 38, CreateBrushIndirect = 39,
                        DeleteObject = 40, Ellipse = 42, Rectangle = 43, Pie = 47, LineTo = 54,
                        ExtSelectClipRgn = 75, ExtCreateFontIndirectW = 82, ExtTextOutW = 84;
}
constexpr std::uint32_t EnhancedSignature = 0x464D4520u; // " EMF"
constexpr std::size_t EnhancedHeaderSize = 108;

class EnhancedMetafile {
  public:
    // unitsPerInch: the resolution of the coordinates; frame: the picture's
    // frame in hundredths of a millimetre.
    EnhancedMetafile(int unitsPerInch, Box frame);

    std::uint32_t createPen(const PenSpec& pen);
    std::uint32_t createBrush(const BrushSpec& brush);
    std::uint32_t createFont(const FontSpec& font);
    void select(std::uint32_t handle);
    void select(Stock stock) { select(static_cast<std::uint32_t>(stock)); }
    void deleteObject(std::uint32_t handle);

    void setBackgroundMode(bool opaque);
    void setTextColour(std::uint32_t colour);
    void setBackgroundColour(std::uint32_t colour);

    void moveTo(std::int32_t x, std::int32_t y);
    // Consecutive lines are kept as one polyline record from the current point.
    void lineTo(std::int32_t x, std::int32_t y);
    void polyline(const XY* points, int count);
    void polygon(const XY* points, int count);
    void rectangle(const Box& box);
    void ellipse(const Box& box);
    void pie(const Box& box, XY start, XY end);
    // Text with its cell's top-left corner at (x, y); advances[i] is the
    // width given to character i (none: empty); cell: the text's box.
    void textOut(std::int32_t x, std::int32_t y, std::string_view text,
                 const std::vector<std::int32_t>& advances, const Box& cell);
    void setClip(const Box& box);
    void clearClip();

    // Appends the end record, completes the header and hands the bytes over.
    std::string finish();
    std::uint32_t recordCount() const { return records_ + 1; }

  private:
    void begin(std::uint32_t type, std::uint32_t size);
    void put32(std::uint32_t v);
    void putI32(std::int32_t v) { put32(static_cast<std::uint32_t>(v)); }
    void putBox(const Box& b);
    void touch(std::int32_t x, std::int32_t y);
    void flushLines();
    std::uint32_t takeSlot();

    std::string bytes_;
    std::uint32_t records_ = 0;
    int unitsPerInch_;
    Box frame_;
    bool anything_ = false;
    Box bounds_;
    XY current_;
    std::vector<XY> pendingLines_;
    std::vector<bool> slots_{true}; // slot 0 is the metafile itself
};

// Record functions of the standard format that the writer emits.
namespace wmr {
constexpr std::uint16_t Eof = 0x0000, SetBkMode = 0x0102, SetMapMode = 0x0103,
                        SetBkColor = 0x0201, SetTextColor = 0x0209, SetWindowOrg = 0x020B,
                        SetWindowExt = 0x020C, LineTo = 0x0213, MoveTo = 0x0214,
                        SelectObject = 0x012D, DeleteObject = 0x01F0, CreatePenIndirect = 0x02FA,
                        CreateFontIndirect = 0x02FB, CreateBrushIndirect = 0x02FC,
                        Polygon = 0x0324, Polyline = 0x0325, Ellipse = 0x0418,
                        Rectangle = 0x041B, Pie = 0x081A, ExtTextOut = 0x0A32;
}
constexpr std::uint32_t PlaceableSignature = 0x9AC6CDD7u;
constexpr std::size_t PlaceableHeaderSize = 22;
constexpr std::size_t StandardHeaderSize = 18;

// The 22-byte placeable header of a picture (0, 0, right, bottom) at
// unitsPerInch; its last word is the exclusive or of the ten before it.
std::string placeableHeader(std::int16_t right, std::int16_t bottom, std::uint16_t unitsPerInch);

class StandardMetafile {
  public:
    StandardMetafile();

    std::uint16_t createPen(const PenSpec& pen);
    std::uint16_t createBrush(const BrushSpec& brush);
    std::uint16_t createFont(const FontSpec& font);
    void select(std::uint16_t index);
    void deleteObject(std::uint16_t index);

    void setMapModeAnisotropic();
    void setWindowOrigin(std::int32_t x, std::int32_t y);
    void setWindowExtent(std::int32_t x, std::int32_t y);
    void setBackgroundMode(bool opaque);
    void setTextColour(std::uint32_t colour);
    void setBackgroundColour(std::uint32_t colour);

    void moveTo(std::int32_t x, std::int32_t y);
    // Consecutive lines are kept as one polyline from the current point.
    void lineTo(std::int32_t x, std::int32_t y);
    void polyline(const XY* points, int count);
    void polygon(const XY* points, int count);
    void rectangle(const Box& box);
    void ellipse(const Box& box);
    void pie(const Box& box, XY start, XY end);
    void textOut(std::int32_t x, std::int32_t y, std::string_view text,
                 const std::vector<std::int32_t>& advances);

    // The header, the records and the end record.
    std::string finish();
    std::uint32_t recordCount() const { return records_ + 1; }

  private:
    void begin(std::uint16_t function, std::uint32_t words);
    void put16(std::uint16_t v);
    void putI16(std::int32_t v);
    void put32(std::uint32_t v);
    void flushLines();
    void points(std::uint16_t function, const XY* points, int count);
    std::uint16_t takeSlot();

    std::string body_;
    std::uint32_t records_ = 0;
    std::uint32_t largestRecord_ = 3;
    XY current_;
    std::vector<XY> pendingLines_;
    std::vector<bool> slots_;
};

} // namespace platform::metafile
