// metafile_export.cpp - a graph written as an enhanced or a placeable standard metafile.
//
// Both writers borrow the graph's drawing context: they switch it to a
// metafile device kind and a rectangle of their own, lay the graph out for
// it with output off (nothing is drawn, but every element is measured and
// placed), take the graph's extent in inches, lay it out again at that
// extent and then paint it into the metafile. At the end the context goes
// back to the screen kind with colour on, without a painter: the window
// attaches its own before it paints again, and lays the graph out anew.
//
// The first pass only measures; the real pass lays the graph out for its
// own rectangle as it paints, so no second layout pass is needed.
//
// An enhanced metafile is made at twice the display's resolution and at
// most 10 inches wide; a standard one at 720 units to the inch and at most
// 8 inches wide, behind the 22-byte placeable header. The measures of a
// standard metafile come from the metafile painter itself, so the passes
// that elsewhere record text measures on a reference device for a replay
// are not needed. A file is written whole or not at all (a temporary file
// in the target's folder renamed over it), so a failed write leaves no
// partial file and no stray temporary.
#include "graph/graph_dc.h"
#include "graph/graph_object.h"
#include "graph/metafile_painter.h"

#include "core/file_names.h"
#include "core/pending_error.h"
#include "platform/files.h"
#include "platform/metafile.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace {

// The display's logical resolution that the enhanced metafile's doubles.
constexpr int DisplayPixelsPerInch = 96;

std::int32_t truncated(double v) {
    return static_cast<std::int32_t>(std::trunc(v));
}

// Sets the drawing context back to the screen, with colour and output on
// and no painter, however the writer ends.
struct ScreenAgain {
    explicit ScreenAgain(GraphDC& dc) : dc(dc) {}
    ~ScreenAgain() {
        dc.fillBackground = 1;
        dc.attachDC(nullptr);
        dc.deviceKind = DeviceScreen;
        dc.colour = 1;
    }
    GraphDC& dc;
};

// Switches the context to a metafile device of the kind at the resolution
// (units to the inch), in colour or black and white, not printing.
void useMetafileDevice(GraphDC& d, int resolution, int kind, int colour) {
    GraphDC::setMetafileResolution(resolution);
    d.deviceKind = kind;
    d.colour = colour ? 1 : 0;
    d.printing = 0;
}

} // namespace

void Graph::waitForPainter() {
    while (rootPaintThread() != nullptr)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void Graph::metafilePass(GraphDC& d, const ui::Rect& rect, int output) {
    d.drawingRect = rect;
    d.fillBackground = output;
    invalidateLayout();
    measured = false;
    // The measuring pass only lays the tree out: the extent needs no
    // drawing, and the real pass lays it out again for its rectangle.
    if (output)
        paintGraph();
    else
        measureGraph();
}

void Graph::metafileExtent(GraphDC& d, ui::GraphPainter& measure, const ui::Rect& rect,
                           double maxWidth, double& widthInches, double& heightInches) {
    d.attachDC(&measure);
    metafilePass(d, rect, 0);
    std::int32_t minX, minY, maxX, maxY;
    measureGraphExtent(this, minX, minY, maxX, maxY);
    double W = maxX / 7200.0, H = maxY / 7200.0;
    if (W > maxWidth) {
        H = H * maxWidth / W;
        W = maxWidth;
    }
    widthInches = W;
    heightInches = H;
}

void Graph::metafileFinalPass(GraphDC& d, ui::GraphPainter& picture, const ui::Rect& rect) {
    d.attachDC(&picture);
    metafilePass(d, rect, 1);
    d.attachDC(nullptr);
    invalidateLayout();
    measured = false;
}

bool Graph::metafileBytes(bool enhanced, int colour, std::string& bytes, double* widthInches,
                          double* heightInches) {
    bytes.clear();
    GraphDC* d = dc();
    if (d == nullptr || errorPending()) return false;
    waitForPainter();
    ScreenAgain screen(*d);
    const auto format = enhanced ? MetafilePainter::Format::Enhanced
                                 : MetafilePainter::Format::Standard;
    const int r = enhanced ? 2 * DisplayPixelsPerInch : 720;
    useMetafileDevice(*d, r, enhanced ? DeviceEnhancedMetafile : DeviceStandardMetafile, colour);
    d->kernMetafileText = quarixIni != nullptr ? quarixIni->metafileKern : 1;
    // The measuring passes draw on a painter whose records are dropped.
    const ui::Rect measureRect =
        enhanced ? ui::Rect{0, 0, 10 * r, 32000} : ui::Rect{0, 0, 2880, 30000};
    MetafilePainter measure(format, r, measureRect);
    double W, H;
    metafileExtent(*d, measure, measureRect, enhanced ? 10 : 8, W, H);
    // The frame of an enhanced metafile in hundredths of a millimetre, with
    // a margin of 1.5 mm; a standard one has none.
    const platform::metafile::Box frame =
        enhanced ? platform::metafile::Box{-150, -150, truncated(2540 * W + 150),
                                           truncated(2540 * H + 150)}
                 : platform::metafile::Box{};
    const ui::Rect rect{0, 0, truncated(r * W), truncated(r * H)};
    MetafilePainter picture(format, r, rect, frame);
    metafileFinalPass(*d, picture, rect);
    if (widthInches) *widthInches = W;
    if (heightInches) *heightInches = H;
    if (enhanced) {
        bytes = picture.finish();
    } else {
        bytes = platform::metafile::placeableHeader(static_cast<std::int16_t>(rect.right),
                                                    static_cast<std::int16_t>(rect.bottom), 720);
        bytes += picture.finish();
    }
    return !errorPending();
}

bool Graph::enhancedMetafileBytes(int colour, std::string& bytes, double* widthInches,
                                  double* heightInches) {
    return metafileBytes(true, colour, bytes, widthInches, heightInches);
}

bool Graph::placeableMetafileBytes(int colour, std::string& bytes, double* widthInches,
                                   double* heightInches) {
    return metafileBytes(false, colour, bytes, widthInches, heightInches);
}

namespace {

// Writes the bytes as the named file in one go; error 46 naming the file
// when the folder is missing or cannot be written, and a message naming
// it when it is a pipe or a device, which stays as it is.
int writePicture(const vstring& name, const std::string& bytes) {
    if (const platform::FileError e = platform::writeFileAtomically(name.text(), bytes);
        e != platform::FileError::None) {
        raiseUnableToWrite(name, e);
        return 0;
    }
    return 1;
}

} // namespace

int Graph::writeEnhancedMetafile(const vstring* name, int colour) {
    std::string bytes;
    if (!enhancedMetafileBytes(colour, bytes)) return 0;
    if (name == nullptr) return ui::current().setClipboardPicture("image/x-emf", bytes) ? 1 : 0;
    return writePicture(*name, bytes);
}

int Graph::writePlaceableMetafile(const vstring* name, int colour) {
    std::string bytes;
    if (!placeableMetafileBytes(colour, bytes)) return 0;
    if (name == nullptr) return ui::current().setClipboardPicture("image/x-wmf", bytes) ? 1 : 0;
    return writePicture(*name, bytes);
}

int Graph::writeVectorPicture(const vstring& name, const char* kind, int colour) {
    GraphDC* d = dc();
    if (d == nullptr || errorPending()) return 0;
    waitForPainter();
    std::string bytes;
    {
        ScreenAgain screen(*d);
        const int r = 2 * DisplayPixelsPerInch;
        useMetafileDevice(*d, r, DeviceOtherMetafile, colour);
        // A line of text goes into the picture whole, as one text element
        // that a reader can find and select: the picture's own fonts lay
        // the graph out, so the letter-by-letter placement that makes a
        // metafile's text as wide as the screen's has nothing to correct,
        // and it would leave the picture with single letters only.
        const int kern = d->kernMetafileText;
        d->kernMetafileText = 0;
        struct KernAgain {
            GraphDC& dc;
            int kern;
            ~KernAgain() { dc.kernMetafileText = kern; }
        } kernAgain{*d, kern};
        MetafilePainter measure(MetafilePainter::Format::Enhanced, r, ui::Rect{0, 0, 10 * r, 32000});
        double W, H;
        metafileExtent(*d, measure, ui::Rect{0, 0, 10 * r, 32000}, 10, W, H);
        d->attachDC(nullptr);
        ui::GraphPainter* picture = ui::current().beginGraphPicture(kind, W, H, r);
        if (picture == nullptr) {
            // A window layer that draws no pictures (a build without the
            // desktop's drawing library) refuses the kind.
            invalidateLayout();
            measured = false;
            raiseError(err::NotYetImplemented);
            return 0;
        }
        // The picture's own fonts measure the layout that it is drawn with:
        // the real pass lays the graph out on it.
        const ui::Rect rect{0, 0, truncated(r * W), truncated(r * H)};
        metafileFinalPass(*d, *picture, rect);
        if (!ui::current().endGraphPicture(picture, bytes) || errorPending()) {
            if (!errorPending()) raiseErrorArgs(err::UnableToOpenFile, vstring(), name);
            return 0;
        }
    }
    return writePicture(name, bytes);
}
