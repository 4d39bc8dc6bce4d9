// table_view_widget.h - the table pane on a Qt widget: the canvas, the scroll bars and the edit field.
//
// A `TableViewWidget` is the widget of an engine table pane (ui/ui.h,
// shell/table_window.h). The pane lays out and paints everything inside
// the widget itself through a `QtTableCanvas`; the widget carries what
// must be real widgets: the two scroll bars, placed where the pane says,
// and the one-line edit field of the edit bar, whose keys go to the pane
// first. Texts cross the seam through fromEngine / toEngine (qt_text.h).
#pragma once

#include "ui/ui.h"

#include <QFont>
#include <QWidget>

#include <memory>

class QLineEdit;
class QPainter;
class QScrollBar;
class QTimer;

namespace ui::qt {

class QtTableCanvas : public TableCanvas {
  public:
    // A canvas that only measures (no painter) or one that paints.
    QtTableCanvas(const QFont& font, QPainter* painter);
    void setBold(bool bold) override;
    int fontHeight() override;
    int textWidth(std::string_view text) override;
    void setClip(const Rect& r) override;
    void fillRect(const Rect& r, TableColour colour) override;
    void frameRect(const Rect& r, TableColour colour) override;
    void drawLine(int x1, int y1, int x2, int y2, TableColour colour) override;
    void drawText(int x, int y, std::string_view text, TableColour colour, bool underline) override;
    void fillEllipse(const Rect& box, TableColour colour) override;
    void drawButton(const Rect& r) override;
    void drawSunkenFrame(const Rect& r) override;
    void setFont(const QFont& font);

  private:
    QFont font_;
    QFont current_;
    QPainter* painter_;
};

// The Qt font of a table font request.
QFont tableQFont(const FontRequest& font);

class TableViewWidget : public QWidget, public TableViewHost {
  public:
    explicit TableViewWidget(TableViewClient* client, QWidget* parent = nullptr);
    ~TableViewWidget() override;
    TableViewClient* client() const { return client_; }
    void detach();
    QLineEdit* editField() const { return edit_; }
    QScrollBar* horizontalBar() const { return hBar_; }
    QScrollBar* verticalBar() const { return vBar_; }

    int clientWidth() override { return width(); }
    int clientHeight() override { return height(); }
    int scrollBarSize() override;
    void setTableFont(const FontRequest& font) override;
    TableCanvas& measuringCanvas() override { return *measure_; }
    void invalidate(const Rect* r) override;
    void captureMouse(bool on) override;
    void startTimer(int ms) override;
    void stopTimer() override;
    void mousePosition(int& x, int& y) override;
    void placeScrollBars(bool horizontal, const Rect& hRect, int hMax, bool vertical, const Rect& vRect,
                         int vMax) override;
    void setScrollPositions(int horizontal, int vertical) override;
    void placeEditField(const Rect* r) override;
    void setEditText(std::string_view text, bool selectAll) override;
    std::string editText() override;
    void setEditCaretToEnd() override;
    void focusEditField() override;
    void clientGone() override { detach(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void scrolled();

    TableViewClient* client_;
    QFont font_;
    std::unique_ptr<QtTableCanvas> measure_;
    QScrollBar* hBar_;
    QScrollBar* vBar_;
    QLineEdit* edit_;
    QTimer* timer_;
    bool settingBars_ = false;
    bool settingText_ = false;
};

} // namespace ui::qt
