// qt_graph_picture.h - a graph drawn as a scalable picture: an SVG document or a one-page PDF.
//
// The engine lays the graph out and paints it through the QtGraphPainter of
// a picture; the picture's bytes are kept in memory and handed back whole,
// so the engine writes the file in one go (or not at all). The page is
// exactly the graph's extent, without margins, at the resolution the
// engine draws in.
#pragma once

#include "ui/ui.h"

#include <memory>
#include <string>
#include <string_view>

namespace ui::qt {

class GraphPicture {
  public:
    // kind "svg" or "pdf"; null for any other kind or when painting cannot begin.
    static std::unique_ptr<GraphPicture> begin(std::string_view kind, double widthInches,
                                               double heightInches, int unitsPerInch);
    ~GraphPicture();
    GraphPainter* painter();
    // Ends the painting; false when the picture failed.
    bool finish(std::string& bytes);

  private:
    GraphPicture();
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace ui::qt
