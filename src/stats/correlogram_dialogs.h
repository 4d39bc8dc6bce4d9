// correlogram_dialogs.h - the two small dialogs that ask for a correlogram's lag count and difference.
//
// "LagSpec" (`CorrelogramDialog`) asks for the lag count alone, "IdentSpec"
// (`IdentDialog`) for the difference order (Level, 1st or 2nd difference)
// and the lag count. Both edit the display bytes of the object they are
// made for: byte 1 the lag count (0 for the default, which then follows
// the sample), byte 2 the difference order times 7 plus a remainder below
// 7 kept as it was. Each dialog reads the bytes when it is made and writes
// them when it is destroyed, whatever the answer, so a cancelled dialog
// stores what it showed. A lag text longer than its field (the window
// layer's limit, checked again here) or one that is not a number is
// refused: the stored count stays as it was.
#pragma once

#include "core/dialogs.h"

#include <array>
#include <cstdint>

class nobject;

// Edit limits, the terminating null included.
constexpr int LagSpecTextLimit = 4;
constexpr int IdentSpecTextLimit = 5;
// The most lags a dialog stores.
constexpr int MaxDialogLags = 200;

// The lag byte for a typed count: the default stored as 0, 200 or more as
// 200, a negative count as 0.
int storedLagCount(int typed, int defaultLags);

class CorrelogramDialog : public ResourceDialog {
  public:
    CorrelogramDialog(ui::WindowRef parent, nobject& object);
    ~CorrelogramDialog() override;
    int execute() override;

    nobject& object() const { return object_; }
    int defaultLags() const { return defaultLags_; }
    // The transfer record: the text of edit 340.
    vstring lagText;

  protected:
    nobject& object_;
    int defaultLags_ = 0;
};

class IdentDialog : public ResourceDialog {
  public:
    IdentDialog(ui::WindowRef parent, nobject& object);
    ~IdentDialog() override;
    int execute() override;

    nobject& object() const { return object_; }
    int defaultLags() const { return defaultLags_; }
    // The transfer record: radio buttons 685 (Level), 686 (1st difference)
    // and 687 (2nd difference), then the text of edit 701.
    std::array<std::int32_t, 3> order{};
    vstring lagText;

  private:
    nobject& object_;
    int defaultLags_ = 0;
};

// The lag byte after the text was typed, or the old byte when the text is
// refused (too long for the limit, or no number).
int lagByteFromText(const vstring& text, int limit, int defaultLags, int oldByte);
