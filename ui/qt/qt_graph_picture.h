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

// The one picture a layer draws at a time, as UserInterface's
// beginGraphPicture and endGraphPicture hand it out.
class PictureSlot {
  public:
    GraphPainter* begin(std::string_view kind, double widthInches, double heightInches,
                        int unitsPerInch);
    // False, with bytes empty, for another painter than the one begun.
    bool end(GraphPainter* painter, std::string& bytes);

  private:
    std::unique_ptr<GraphPicture> picture_;
};

} // namespace ui::qt
