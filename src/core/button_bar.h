// button_bar.h - the definitions of the button strips of object, text and program windows.
//
// A `ButtonBar` is the definition of one strip: the command ids of its
// buttons (3999 is a 7-pixel gap without a caption) and the string resource
// whose blank-separated words are the captions, one per button in order.
// The standard bars (resources 850 to 874) are built on first use and live
// for the run; `standardButtonBar` hands them out, `buttonBarForType` picks
// an object class's bar by its type code.
//
// `layoutButtons` places a bar's buttons as a strip shows them: from x = 1,
// at y = 2, each 5 digit widths wide or its caption's width plus
// floor(0.8 d) + 3 when that is wider, as high as the strip less 5; a gap
// adds 7 pixels. The strip is the character height + 9 high. At most 15
// buttons are made; further ids are left out. Drawing belongs to the window
// layer (ui::UserInterface::buttonStripShown).
#pragma once

#include "ui/ui.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

inline constexpr int ButtonSeparatorId = 3999;
inline constexpr int MaxStripButtons = 15;
inline constexpr int ButtonSeparatorWidth = 7;

class ButtonBar {
  public:
    // The ids up to the first 0 (the terminating 0 is kept).
    ButtonBar(const std::int16_t* ids, int captions);
    int count() const { return static_cast<int>(ids_.size()) - 1; }
    int captions() const { return captions_; }
    int idAt(int i) const { return ids_[static_cast<std::size_t>(i)]; }

  private:
    std::vector<std::int16_t> ids_;
    int captions_;
};

// The caption words of a strip's string resource ("" for an unknown one).
const char* buttonCaptionText(int resource);

// The standard bar of a caption resource (850 to 874); null for an unknown one.
ButtonBar* standardButtonBar(int captionsResource);
// A new copy of a standard bar, owned by the caller (a class's attributes
// own their bar); null for an unknown one.
ButtonBar* newStandardButtonBar(int captionsResource);
// The bar an object class shows by its type code; null when it has none.
ButtonBar* buttonBarForType(int typeCode);
// The bars of text windows and program windows.
inline constexpr int TextWindowBar = 863;
inline constexpr int ProgramWindowBar = 862;

// How a strip measures its captions.
struct StripMetrics {
    int digitWidth = 7;
    int charHeight = 13;
    std::function<int(std::string_view)> textWidth;
};
// The interface font of the installed window layer.
StripMetrics interfaceStripMetrics();
// The strip's height for the metrics: the character height + 9.
int stripHeightOf(const StripMetrics& metrics);

// The buttons of the bar, placed; captions run out to empty ones.
std::vector<ui::StripButton> layoutButtons(const ButtonBar& bar, const StripMetrics& metrics);
