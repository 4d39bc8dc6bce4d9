// graph_records.h - graphs in workfiles: the record classes of a graph page and their readers.
//
// A graph is stored as a tree of records of the file layer
// (core/work_io_file.h). The graph itself is a record of class 46 (56 when
// it has more than 10 series) holding the common element fields, the links
// of its attributes (class 47), its sample (class 5) and one series record
// (class 48) per plotted series. Every element of the page (texts 20, the
// legend 21, axes 25 to 27, lines and bands 28, member graphs 46 and 56)
// starts with the common element fields, whose child links name the
// element's children; they are written before the parent's fixed part,
// like every sub-object.
//
// Reading builds each child by its record class. The readers of the kinds
// built elsewhere (texts, legend, axes) are installed with
// setElementReader; a class without a reader, or one that is no element
// class, leaves an empty child slot. Records are untrusted: every count is
// checked against the bytes left in its record before anything is made
// (error 51), a tree nests at most MaxElementDepth records deep, and one
// graph reads at most as many element records as its file has links, so
// records shared by many links cannot make a small file take long.
#pragma once

#include "core/disk_buffer.h"
#include "core/object.h"
#include "graph/graph_attributes.h"

#include <memory>

class GraphObject;
class workIOFile;

// Element record classes.
constexpr int RecordClassGraphText = 20;
constexpr int RecordClassGraphLegend = 21;
constexpr int RecordClassValueAxis = 25;
constexpr int RecordClassObservationAxis = 26;
constexpr int RecordClassUserAxis = 27;
constexpr int RecordClassDrawing = 28;

// Fixed parts.
constexpr int CommonElementFieldsSize = 66; // and 18 a child
constexpr int GraphRecordBaseSize = 136;    // and 18 a child and a series
constexpr int AttributesRecordBaseSize = 480; // and 32 a series attribute
constexpr int GraphSeriesRecordSize = 40;
constexpr int DrawingRecordBaseSize = 95; // and 18 a child
// A graph with more series is written as class 56.
constexpr int MaxSeriesOfSmallGraphRecord = 10;
constexpr int MaxElementDepth = 32;

// Files of these versions and later hold the fields named.
constexpr int FirstVersionWithWidePositions = 800040;    // 32-bit x and y
constexpr int LastVersionWithOldDrawingRecord = 800041;   // two 32-bit positions
constexpr int LastVersionWithoutLineStyle = 800424;       // drawing dash, width, colours
constexpr int LastVersionWithoutLabelBothAxes = 800421;   // attributes
constexpr int FirstVersionWithoutSpareFrameByte = 800427; // attributes
constexpr int FirstVersionWithCurrentWidthIndex = 800424; // series attributes

// The size of an element's record: its fixed part and a link for each child.
std::int64_t elementRecordSize(const GraphObject& element, std::int64_t fixedPart);

// Builds an element of one record class from its opened record, owned by
// owner; null (error pending) when the record is damaged.
using ElementReader = std::unique_ptr<GraphObject> (*)(diskBuffer& record, workIOFile& file,
                                                       GraphObject* owner);
// Installs (or, with null, removes) the reader of an element class.
void setElementReader(int recordClass, ElementReader reader);
// The element a child link names; null for an empty link, a class that is
// no element class or has no reader, and (error pending) a damaged record.
std::unique_ptr<GraphObject> readGraphElement(const DiskLink& link, workIOFile& file,
                                              GraphObject* owner);

// Installs the readers of texts (20) and of the legend (21).
void installTextRecordReaders();

// Graph attributes as an object of the record factory (class 47): what
// the factory hands back for an attributes record and what an object's
// attached records carry.
class GrAttributesRecord : public object {
  public:
    explicit GrAttributesRecord(std::unique_ptr<GrAttributes> a) : attributes(std::move(a)) {}
    int save(workIOFile& file) override;
    std::unique_ptr<GrAttributes> attributes;
};

// 0 for NA; error 822 and 0 when the value's magnitude exceeds 1e37;
// otherwise 1.
int checkBandValue(double value);

// Installs the readers of graphs (46, 56), attributes (47), texts and the
// legend (20, 21) and lines and bands (28), the graph attribute services of named objects and the sink of
// attached attribute records. Idempotent.
void installGraphRecordServices();
