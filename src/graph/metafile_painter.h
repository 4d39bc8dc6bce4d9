// metafile_painter.h - a graph painter that records into an enhanced or a standard metafile.
//
// A graph's drawing context (graph_dc.h) draws through a ui::GraphPainter;
// this peer turns those calls into the records of platform/metafile.h.
// Pens, brushes and fonts become objects of the metafile's table: the one
// selected last is deleted when the next replaces it, so the table stays a
// few entries long however long the graph. Text is measured with the same
// fixed metric as headless runs (every character half as wide as the line
// is high) unless a reference painter is given, and each character is
// placed at its measured width, so a reader's fonts cannot shift the
// layout. A standard metafile maps its window extent (the device rectangle)
// anisotropically, so a reader scales it to the placeable header's box.
#pragma once

#include "platform/metafile.h"
#include "ui/ui.h"

#include <memory>
#include <string>

class MetafilePainter : public ui::GraphPainter {
  public:
    enum class Format { Enhanced, Standard };
    // device: the drawing rectangle in metafile units (unitsPerInch of
    // them to the inch); frame: the enhanced picture's frame in hundredths
    // of a millimetre (unused for a standard one). reference, when given,
    // measures text (not owned).
    MetafilePainter(Format format, int unitsPerInch, ui::Rect device,
                    platform::metafile::Box frame = {}, ui::GraphPainter* reference = nullptr);
    ~MetafilePainter() override;

    // The metafile's bytes (a standard one without its placeable header);
    // the painter records nothing after.
    std::string finish();

    int pixelsPerInchX() const override { return unitsPerInch_; }
    int pixelsPerInchY() const override { return unitsPerInch_; }
    ui::Rect deviceRect() const override { return device_; }

    void selectPen(const ui::Pen& pen) override;
    void restorePen() override;
    void selectBrush(const ui::Brush& brush) override;
    void restoreBrush() override;
    void setOpaqueBackground(bool opaque) override;
    bool opaqueBackground() const override { return opaque_; }

    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void rectangle(const ui::Rect& r) override;
    void ellipse(const ui::Rect& box) override;
    void polygon(const ui::Point* points, int count) override;
    void pie(const ui::Rect& box, ui::Point start, ui::Point end) override;
    void fillRect(const ui::Rect& r, const ui::Brush& brush) override;

    void setClip(const ui::Rect& r) override;
    void clearClip() override;

    void selectFont(const ui::FontSpec& font) override;
    void restoreFont() override;
    ui::FontMetrics fontMetrics() const override;
    int textWidth(std::string_view text) const override;
    void textOut(int x, int y, std::string_view text) override;

  private:
    std::uint32_t makePen(const ui::Pen& pen);
    std::uint32_t makeBrush(const ui::Brush& brush);
    void selectHandle(std::uint32_t handle);
    void dropHandle(std::uint32_t& handle);
    // Selects an object just made for the slot (pen, brush or font) and
    // deletes the one the slot held.
    void selectNew(std::uint32_t& slot, std::uint32_t made);
    // Selects the initial object of the slot again and deletes the slot's own.
    void selectInitial(std::uint32_t& slot, std::uint32_t initial);
    int charWidth(char c) const;

    Format format_;
    int unitsPerInch_;
    ui::Rect device_;
    ui::GraphPainter* reference_;
    std::unique_ptr<platform::metafile::EnhancedMetafile> emf_;
    std::unique_ptr<platform::metafile::StandardMetafile> wmf_;
    // The objects the picture starts with (a black pen, a white brush, the
    // default font): stock objects of an enhanced metafile, created ones of
    // a standard metafile.
    std::uint32_t initialPen_ = 0, initialBrush_ = 0, initialFont_ = 0, nullPen_ = 0;
    // The objects created for the current selection (NoHandle: the initial one).
    static constexpr std::uint32_t NoHandle = 0xFFFFFFFFu;
    std::uint32_t pen_ = NoHandle, brush_ = NoHandle, font_ = NoHandle;
    ui::Pen currentPen_;
    ui::Brush currentBrush_{ui::Brush::Kind::Solid, ui::rgb(255, 255, 255)};
    ui::FontSpec currentFont_;
    std::uint32_t textColour_ = 0;
    bool opaque_ = true;
    bool finished_ = false;
};
