// qt_graph_picture.cpp - SVG and PDF pictures of a graph over QSvgGenerator and QPdfWriter.
#include "ui/qt/qt_graph_picture.h"

#include "ui/qt/qt_graph_painter.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <cmath>

namespace ui::qt {

struct GraphPicture::State {
    QBuffer buffer;
    std::unique_ptr<QSvgGenerator> svg;
    std::unique_ptr<QPdfWriter> pdf;
    QPainter painter;
    std::unique_ptr<QtGraphPainter> peer;
    bool done = false;
};

GraphPicture::GraphPicture() : state_(std::make_unique<State>()) {}

GraphPicture::~GraphPicture() {
    if (state_ && state_->painter.isActive()) state_->painter.end();
}

std::unique_ptr<GraphPicture> GraphPicture::begin(std::string_view kind, double widthInches,
                                                  double heightInches, int unitsPerInch) {
    if (!(widthInches > 0) || !(heightInches > 0) || unitsPerInch <= 0) return nullptr;
    std::unique_ptr<GraphPicture> picture(new GraphPicture());
    State& s = *picture->state_;
    if (!s.buffer.open(QIODevice::WriteOnly)) return nullptr;
    const int w = std::max(1, static_cast<int>(std::trunc(widthInches * unitsPerInch)));
    const int h = std::max(1, static_cast<int>(std::trunc(heightInches * unitsPerInch)));
    bool begun = false;
    if (kind == "svg") {
        s.svg = std::make_unique<QSvgGenerator>();
        s.svg->setOutputDevice(&s.buffer);
        s.svg->setResolution(unitsPerInch);
        s.svg->setSize(QSize(w, h));
        s.svg->setViewBox(QRect(0, 0, w, h));
        s.svg->setTitle("Graph");
        begun = s.painter.begin(s.svg.get());
    } else if (kind == "pdf") {
        s.pdf = std::make_unique<QPdfWriter>(&s.buffer);
        s.pdf->setResolution(unitsPerInch);
        s.pdf->setPageLayout(QPageLayout(QPageSize(QSizeF(widthInches, heightInches), QPageSize::Inch),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        s.pdf->setCreator("Quarix");
        begun = s.painter.begin(s.pdf.get());
    }
    if (!begun) return nullptr;
    s.peer = std::make_unique<QtGraphPainter>(s.painter);
    return picture;
}

GraphPainter* GraphPicture::painter() {
    return state_->peer.get();
}

bool GraphPicture::finish(std::string& bytes) {
    bytes.clear();
    State& s = *state_;
    if (s.done) return false;
    s.done = true;
    s.peer.reset();
    if (!s.painter.end()) return false;
    s.buffer.close();
    const QByteArray& data = s.buffer.data();
    bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
    return !bytes.empty();
}

GraphPainter* PictureSlot::begin(std::string_view kind, double widthInches, double heightInches,
                                 int unitsPerInch) {
    picture_ = GraphPicture::begin(kind, widthInches, heightInches, unitsPerInch);
    return picture_ ? picture_->painter() : nullptr;
}

bool PictureSlot::end(GraphPainter* painter, std::string& bytes) {
    bytes.clear();
    if (!picture_ || picture_->painter() != painter) return false;
    const bool done = picture_->finish(bytes);
    picture_.reset();
    return done;
}

} // namespace ui::qt
