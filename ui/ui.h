// ui.h - the window layer as the engine sees it.
//
// The engine never draws or asks the user anything itself: it calls the one
// installed UserInterface. The desktop program installs the Qt implementation
// (it arrives with the shell); `quarix -b` and the tests install the headless
// one (headless_ui.h), which prints what a user would see as text. All texts
// are bytes in the Windows-1252 code page, as the engine holds them.
//
// Windows the engine names to the layer are small handles (WindowRef): the
// command window, the frame and its client area have fixed ones. Dialog
// contents (captions, buttons, edit limits) come from the engine with each
// request, so a layer needs no resource files of its own. Input events that
// arrive while a computation runs are window messages with the platform's
// classic numbering (the constants below); the message pump of the shell
// takes them one by one and filters them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

// Button identifiers returned by questions and dialogs.
enum ButtonId : int {
    IdOk = 1,
    IdCancel = 2,
    IdYes = 6,
    IdNo = 7,
    IdMerge = 102,
    IdYesToAll = 160,
    IdMergeAll = 161,
};

// A window the engine names to the layer; 0 is none.
using WindowRef = int;
inline constexpr WindowRef NoWindow = 0;
inline constexpr WindowRef CommandWindowRef = 1; // the command window
inline constexpr WindowRef FrameWindowRef = 2;   // the main frame
inline constexpr WindowRef FrameClientRef = 3;   // the frame's client (MDI) area

// Screen rectangles: right and bottom lie just outside.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

enum class CursorShape { Arrow, Wait };

struct DialogButton {
    int id;
    std::string_view text;
};

// Where a dialog goes: its parent and, once placed, its top-left corner.
struct DialogPlace {
    WindowRef parent = NoWindow;
    bool placed = false;
    int x = 0, y = 0;
};

// A question or message box: the caption, the message for its static text
// and its buttons in the order shown (the first is the default button).
struct QuestionRequest {
    std::string_view resource;
    std::string_view caption;
    std::string_view message;
    const DialogButton* buttons = nullptr;
    int buttonCount = 0;
    DialogPlace place;
};

// A dialog with one edit field of at most `limit` characters.
struct EditRequest {
    std::string_view resource;
    int limit = 0;
    DialogPlace place;
    // A second field (an object's display name beside its name): edited
    // when the layer's form of the resource has a second edit, of at most
    // secondLimit characters; left as it is otherwise.
    std::string* secondText = nullptr;
    int secondLimit = 0;
};

// Drawing on a window or a printer page, with the system's colours and the
// stock brushes. Coordinates are device pixels; rectangles exclude their
// right and bottom edges as the platform's do.
enum class SystemColour { Window, WindowText };
enum class StockBrush { Gray, LightGray, White, Hollow };

class DrawContext {
  public:
    virtual ~DrawContext() = default;
    virtual void selectPen(SystemColour colour, int width) = 0;
    virtual void selectBrush(StockBrush brush) = 0;
    virtual void moveTo(int x, int y) = 0;
    // A line from the current point up to (not including) the point.
    virtual void lineTo(int x, int y) = 0;
    // The rectangle outlined with the pen and filled with the brush.
    virtual void rectangle(const Rect& r) = 0;
    // A one-pixel frame painted with the brush.
    virtual void frameRect(const Rect& r, StockBrush brush) = 0;
};

// One button of a window's button strip, as the engine placed it.
struct StripButton {
    int id = 0;
    std::string caption;
    Rect place;
};

// Editor commands of a text pane (the menu ids of Undo, Cut, Copy, Paste
// and Delete: Delete removes the selection).
inline constexpr int EditorUndo = 24321;
inline constexpr int EditorCut = 24322;
inline constexpr int EditorCopy = 24323;
inline constexpr int EditorPaste = 24324;
inline constexpr int EditorDelete = 24325;
inline constexpr int EditorCaretToEnd = 1; // the caret to the end of the text

// One item of a popup menu; id 0 is a separator. Consecutive items with the
// same submenu caption form one submenu at the place of the first of them.
// A submenu inside a submenu is named by the captions from the outside in,
// joined by SubmenuPathSeparator ("&Graph" "\n" "&Scatter"); a separator
// lies in the submenu it names.
struct PopupItem {
    int id = 0;
    std::string text; // "&" marks the mnemonic
    bool enabled = true;
    std::string submenu; // the captions of the submenus that hold the item; empty: none
    int menuId = 0;      // the menu command the item stands for (0: none), shown on the item
};
inline constexpr char SubmenuPathSeparator = '\n';

// The font dialog: a font in and, on OK, the font chosen out. Sizes are in
// tenths of a point.
struct FontRequest {
    std::string face;
    int tenthsOfPoint = 100;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool scalableOnly = false; // only fonts that scale to any size
};

struct FileDialogRequest {
    std::string_view filters; // "Program(*.prg)|*.prg|..."
    bool open = true;
    bool multiple = false;
    std::string_view folder;  // the start folder
    std::string_view name;    // the proposed file name (no folder)
    std::string_view title;   // "Open" or "SaveAs"
    bool updateFolderBox = false; // the "Update default directory" box starts ticked
};

struct FileDialogAnswer {
    std::vector<std::string> paths; // full names, in the order chosen
    int filterIndex = 0;
    bool updateFolder = false; // the box's state as the dialog closed
};

// A window message. Codes and key numbers are the platform's classic ones.
struct Message {
    WindowRef window = NoWindow;
    unsigned code = 0;
    std::uintptr_t first = 0;
    std::intptr_t second = 0;
};

namespace msg {
inline constexpr unsigned Paint = 0x000F;
inline constexpr unsigned NcLButtonDown = 0x00A1;
inline constexpr unsigned NcLButtonDblClk = 0x00A3;
inline constexpr unsigned KeyFirst = 0x0100; // key-down
inline constexpr unsigned KeyDown = 0x0100;
inline constexpr unsigned KeyUp = 0x0101;
inline constexpr unsigned Char = 0x0102;
inline constexpr unsigned DeadChar = 0x0103;
inline constexpr unsigned SysKeyDown = 0x0104;
inline constexpr unsigned SysKeyUp = 0x0105;
inline constexpr unsigned SysChar = 0x0106;
inline constexpr unsigned SysDeadChar = 0x0107;
inline constexpr unsigned KeyLast = 0x0108;
inline constexpr unsigned Command = 0x0111;
inline constexpr unsigned Timer = 0x0113;
inline constexpr unsigned InitMenu = 0x0116;
inline constexpr unsigned MouseMove = 0x0200;
inline constexpr unsigned LButtonDown = 0x0201;
inline constexpr unsigned DdeFirst = 0x03E0;
inline constexpr unsigned DdeLast = 0x03E8;
inline constexpr unsigned User = 0x0400;
// Hit-test codes of a non-client click (the second parameter's word).
inline constexpr int HitCaption = 2;
inline constexpr int HitSysMenu = 3;
inline constexpr int HitMenu = 5;
inline constexpr int HitMinButton = 8;
inline constexpr int HitMaxButton = 9;
inline constexpr int HitClose = 20;
// Virtual-key codes.
inline constexpr int KeyEscape = 27;
inline constexpr int KeyF1 = 112;
} // namespace msg

// A text window (an editor pane that collects appended text, such as the
// error log of a program run). 0 is no window.
using TextWindowId = int;

class ListViewClient;
class ListViewHost;
class GraphViewClient;
class GraphViewHost;

class GraphPainter;
class PropertySheetModel;
class TableViewClient;
class TableViewHost;

// A print job of text pages (tables). printer names the system printer
// ("" the default one); the printer "PDF" writes the pages to the file
// named by port. A job ends with endPrintJob, which also deletes it.
struct PrintJobRequest {
    std::string documentName;
    std::string printer;
    std::string port;
    bool landscape = false;
};

class PrintJob {
  public:
    virtual ~PrintJob() = default;
    // The page being drawn (device units of the printer).
    virtual GraphPainter& page() = 0;
    // Ends the page and starts the next; false when the job cannot go on.
    virtual bool newPage() = 0;
    // The user cancelled in the "Printing" dialog.
    virtual bool cancelled() { return false; }
};

struct ClipboardText {
    bool available = false;
    std::string text;
    int replaced = 0;
};

class UserInterface {
  public:
    virtual ~UserInterface() = default;

    // The default beep of a reported error.
    virtual void beep() = 0;
    // The frame's status line.
    virtual void setStatusLine(std::string_view text) = 0;
    virtual void clearStatusLine() = 0;
    // A modal message or question dialog named by its resource ("ErrorBox",
    // "BigErrorBox", "YNQuestion", "YANCQuestion") showing text; returns the
    // button pressed.
    virtual int askQuestion(std::string_view dialog, std::string_view text) = 0;
    // Any other modal dialog, by resource name; returns the button pressed.
    virtual int runDialog(std::string_view dialog) = 0;
    // Takes the waiting input events off the queue; true when the user asked
    // to break (F1 or Escape) since the last call.
    virtual bool pollUserBreak() = 0;
    // Opens a text window of a kind ("TEXT") titled by a file name, and
    // appends text at its caret.
    virtual TextWindowId openTextWindow(std::string_view kind, std::string_view title) = 0;
    virtual void appendToTextWindow(TextWindowId window, std::string_view text) = 0;
    // Shows a whole text view (for example a report) in a window of its own.
    virtual void showText(std::string_view title, std::string_view text) = 0;
    // Gives the keyboard focus back to the command window.
    virtual void focusCommandWindow() = 0;
    // The clipboard's plain text: set replaces it (false when the clipboard
    // cannot be opened), get reads it ("" when it holds no text). A layer
    // without a clipboard refuses.
    virtual bool setClipboardText(std::string_view) { return false; }
    virtual std::string clipboardText() { return std::string(); }
    // A copied table: rich text first (format "Rich Text Format"), then
    // plain text; false when the clipboard cannot be opened.
    virtual bool setClipboardTable(std::string_view rtf, std::string_view text) {
        (void)rtf;
        return setClipboardText(text);
    }
    // A picture on the clipboard: bytes of the format named by its media
    // type ("image/x-emf", "image/x-wmf", "image/svg+xml", "image/png");
    // false when the layer has no clipboard for pictures.
    virtual bool setClipboardPicture(std::string_view mediaType, std::string_view bytes) {
        (void)mediaType;
        (void)bytes;
        return false;
    }
    // A vector picture of a graph: kind "svg" or "pdf", widthInches by
    // heightInches, drawn through the painter of beginGraphPicture (device
    // units at unitsPerInch; null when the layer makes no such picture);
    // endGraphPicture hands back the file's bytes (false when the picture
    // failed) and deletes the painter.
    virtual GraphPainter* beginGraphPicture(std::string_view kind, double widthInches,
                                            double heightInches, int unitsPerInch) {
        (void)kind;
        (void)widthInches;
        (void)heightInches;
        (void)unitsPerInch;
        return nullptr;
    }
    virtual bool endGraphPicture(GraphPainter* painter, std::string& bytes) {
        (void)painter;
        bytes.clear();
        return false;
    }
    // The clipboard's plain text as engine text: Unicode turned into
    // Windows-1252 at the layer, a character the code page lacks becoming
    // "?" (counted in replaced); available false when there is no text.
    virtual ClipboardText clipboardEngineText() {
        ClipboardText c;
        c.text = clipboardText();
        c.available = !c.text.empty();
        return c;
    }
    // Whether the layer prints pages (else views print as text: headless).
    virtual bool printsPages() { return false; }
    // Whether the layer prints pages when the settings name a printer,
    // though it prints views as text otherwise (a run without a display
    // that can borrow a drawing device).
    virtual bool printsPagesOnRequest() { return printsPages(); }
    // A print job; null when the printer cannot be opened (the engine says so).
    virtual PrintJob* beginPrintJob(const PrintJobRequest& request) {
        (void)request;
        return nullptr;
    }
    // Finishes the last page and the job; false when the job failed.
    virtual bool endPrintJob(PrintJob* job) {
        delete job;
        return true;
    }
    // The printers the system knows, the pdf printer "PDF" last.
    virtual std::vector<std::string> printerNames() { return {"PDF"}; }
    // The digit width in pixels of a font (face, points, weight) on the screen.
    virtual int fontDigitWidth(const FontRequest& font) {
        (void)font;
        return 7;
    }
    // The width in pixels of a text in a font, plain or bold, on the screen;
    // by default every character a digit wide.
    virtual int fontTextWidth(const FontRequest& font, bool bold, std::string_view text) {
        (void)bold;
        return fontDigitWidth(font) * static_cast<int>(text.size());
    }
    // Where printed graph pages go when the print settings name a file
    // (empty: the printer). A layer without printers (headless) writes each
    // page there as text, one line a drawing call; a desktop layer ignores it.
    virtual void setGraphPrintFile(std::string_view path) { (void)path; }

    // The main frame: whether it exists, and an immediate repaint of it.
    virtual bool frameExists() { return true; }
    virtual void repaintFrame() {}
    // The mouse cursor over the program's windows.
    virtual void setCursor(CursorShape) {}

    // Geometry for placing dialogs. The work area is the screen less the
    // system's bars; false when the system cannot tell it.
    virtual Rect screenRect() { return Rect{0, 0, 1024, 768}; }
    virtual bool workArea(Rect&) { return false; }
    // A window's rectangle on the screen; false when it does not exist.
    virtual bool windowRect(WindowRef, Rect&) { return false; }
    // The size of a dialog built from its resource; false when unknown.
    virtual bool dialogSize(std::string_view, int&, int&) { return false; }

    // A question box; returns the id of the button pressed.
    virtual int runQuestion(const QuestionRequest& q) { return askQuestion(q.resource, q.message); }
    // A one-line edit dialog: text comes in as the field's first contents and
    // goes out as typed; returns the button pressed (OK 1, Cancel 2).
    virtual int runEditLine(const EditRequest& request, std::string& text) {
        (void)text;
        return runDialog(request.resource);
    }

    // Document windows of the frame, named by the engine's window ids (100
    // and up): opened with their kind word, closed, captioned, raised to the
    // top. A pane that takes a view receives the view's text (what a user
    // would read in it; a layer that draws ignores it); a refresh repaints.
    virtual void documentWindowOpened(int, std::string_view) {}
    virtual void documentWindowClosed(int) {}
    virtual void documentCaptionChanged(int, std::string_view) {}
    virtual void documentWindowRaised(int) {}
    virtual void viewShown(int, std::string_view, std::string_view) {}
    virtual void viewRefreshed(int) {}
    // An owner-drawn list pane for a document window (below): the
    // layer makes the widget and attaches itself as the client's host, or
    // answers null when it draws nothing; null client takes the widget away.
    virtual ListViewHost* attachListView(int, ListViewClient*) { return nullptr; }
    // A graph pane for a document window (below), the same way; a layer
    // that draws no graphs answers null.
    virtual GraphViewHost* attachGraphView(int, GraphViewClient*) { return nullptr; }
    // The widget of a table pane in the window (null client: the window's
    // text pane again); null when the layer has none (headless).
    virtual TableViewHost* attachTableView(int, TableViewClient*) { return nullptr; }

    // ---- Button strips and text panes ----
    // The interface font as button strips measure it: the width of a text,
    // the digit width and the character height. The defaults are the fixed
    // metric of runs without a display (every character 7 pixels wide).
    virtual int interfaceTextWidth(std::string_view text) { return 7 * static_cast<int>(text.size()); }
    virtual int interfaceDigitWidth() { return 7; }
    virtual int interfaceCharHeight() { return 13; }
    // A document window's strip of push buttons, laid out by the engine
    // (places relative to the window's client area); height 0 removes it.
    // A pressed button comes back as the window's command (its id).
    virtual void buttonStripShown(int window, const StripButton* buttons, int count, int height) {
        (void)window;
        (void)buttons;
        (void)count;
        (void)height;
    }
    // The window's pane becomes an editor (it keeps its text across views).
    virtual void editorOpened(int window) { (void)window; }
    // The editor's whole text; a set text is not a modification.
    virtual void setEditorText(int window, std::string_view text) {
        (void)window;
        (void)text;
    }
    virtual std::string editorText(int window) {
        (void)window;
        return std::string();
    }
    virtual bool editorModified(int window) {
        (void)window;
        return false;
    }
    virtual void setEditorModified(int window, bool modified) {
        (void)window;
        (void)modified;
    }
    // Inserts text at the caret, replacing the selection.
    virtual void insertEditorText(int window, std::string_view text) {
        (void)window;
        (void)text;
    }
    // The editor's undo, cut, copy, paste and delete (EditorUndo ... EditorDelete).
    virtual void editorCommand(int window, int command) {
        (void)window;
        (void)command;
    }
    // The font of the editor's whole text (size in tenths of a point, bold
    // from weight 700); fixedPitch asks for a face of fixed pitch.
    virtual void setEditorFont(int window, const FontRequest& font, bool fixedPitch) {
        (void)window;
        (void)font;
        (void)fixedPitch;
    }
    // The editor's selection as offsets into its text as editorText gives
    // it (a CR LF counts two); start equals end for a bare caret.
    virtual void editorSelection(int window, int& start, int& end) {
        (void)window;
        start = end = 0;
    }
    virtual void setEditorSelection(int window, int start, int end) {
        (void)window;
        (void)start;
        (void)end;
    }
    // The full file dialog: filters as a filter text (description, pattern,
    // each followed by "|"), open or save, the start folder, the proposed
    // name and multiple selection. Out: the chosen paths (full names) and
    // the selected file type (from 0). Returns the button pressed.
    virtual int runFileDialogEx(const FileDialogRequest& request, FileDialogAnswer& answer) {
        (void)request;
        (void)answer;
        return runDialog(request.open ? "FileOpen" : "FileSave");
    }

    // Printing a graph: the page of a print job under the title, drawn
    // through a graph painter, with the printer's colour setting; null when
    // no job can start. endGraphPrint ends the job begun last.
    virtual GraphPainter* beginGraphPrint(std::string_view title, bool& colour) {
        (void)title;
        colour = true;
        return nullptr;
    }
    virtual void endGraphPrint() {}

    // The font dialog; returns the button pressed (OK 1, Cancel 2). A layer
    // without one cancels.
    virtual int chooseFont(FontRequest& font) {
        (void)font;
        return IdCancel;
    }

    // A popup menu at the mouse position: the id of the item chosen, 0
    // when none was (the layer without menus chooses none).
    virtual int runPopupMenu(const std::vector<PopupItem>& items) {
        (void)items;
        return 0;
    }

    // A property sheet whose controls the engine drives (the graph options):
    // the layer builds the pages from their descriptions and hands every user
    // action to the model; returns the button that closed it (OK 1, Cancel
    // 2). A layer without sheets cancels.
    virtual int runPropertySheet(PropertySheetModel& sheet) {
        (void)sheet;
        return IdCancel;
    }

    // Takes one waiting message off the queue: only messages for the given
    // window, or any message of the thread for NoWindow. False when none.
    virtual bool takeMessage(WindowRef, Message&) { return false; }
    // Translates (keys to characters) and dispatches a message to its window.
    virtual void dispatchMessage(const Message&) {}
};

// ---- property sheets driven by the engine ----
//
// The engine keeps the state of every control of the sheet (texts, check
// and radio states, selections, list items, greyed and hidden controls);
// the layer lays the controls out from their descriptions, sends each user
// action to the model and then shows the page's states again. Control ids
// are the engine's; the layer names its widgets after them.
enum class SheetControlKind {
    Group,    // a framed group of the controls up to its EndGroup; text the caption
    EndGroup,
    Label,    // a static text
    Edit,     // a one-line edit field; the model hears every change of its text
    Check,    // a check box
    Radio,    // a radio button; the model sets the states of a set
    Push,     // a push button
    Combo,    // a drop-down list of texts
    List,     // a list of texts, one selected
    Picker,   // an attribute picker (pickerKind says which), a drop-down list
};

// The attribute pickers a page may hold.
enum class SheetPickerKind { None, Colour, LinePattern, LineWidth, Symbol, GrayShade, Hatch };

struct SheetControlSpec {
    SheetControlKind kind = SheetControlKind::Label;
    int id = 0;             // 0: an anonymous static text or group
    std::string text;       // caption or initial text
    bool sameRow = false;   // placed to the right of the control before it
    SheetPickerKind picker = SheetPickerKind::None;
};

struct SheetControlState {
    std::string text;                // label, button caption or edit text
    int state = 0;                   // check/radio 1 or 0; a list's selection (-1 none)
    bool enabled = true;
    bool visible = true;
    std::vector<std::string> items;  // lists, combos and pickers
    // The colour a colour picker shows (the symbol picker draws in it), 0x00BBGGRR.
    std::uint32_t colour = 0;
};

class PropertySheetModel {
  public:
    virtual ~PropertySheetModel() = default;
    virtual std::string sheetTitle() = 0;
    virtual int pageCount() = 0;
    virtual std::string pageCaption(int page) = 0;
    // The dialog resource of a page (for tools and tests).
    virtual std::string pageResource(int page) = 0;
    virtual std::vector<SheetControlSpec> pageControls(int page) = 0;
    virtual int startPage() = 0;
    virtual bool hasApplyButton() = 0;
    // The page becomes the one shown (also the first time).
    virtual void pageShown(int page) = 0;
    // A user action: a click on a check box, radio or push button with the
    // control's state after it; a new selection of a list, combo or picker;
    // a new text of an edit field.
    virtual void controlClicked(int page, int id, int state) = 0;
    virtual void controlSelected(int page, int id, int index) = 0;
    virtual void controlTextChanged(int page, int id, const std::string& text) = 0;
    // A colour confirmed in the colour chooser of a colour picker.
    virtual void controlColourChosen(int page, int id, std::uint32_t colour) {
        (void)page;
        (void)id;
        (void)colour;
    }
    // A list whose entries the model draws (the series samples of a graph
    // page): the height of its entries in pixels, or 0 for a plain list of
    // its item texts.
    virtual int listEntryHeight(int page, int id) {
        (void)page;
        (void)id;
        return 0;
    }
    // Draws entry `index` of such a list over rect (device pixels of the
    // entry) through the painter, light gray behind it when selected.
    virtual void paintListEntry(int page, int id, int index, GraphPainter& painter,
                                const Rect& rect, bool selected) {
        (void)page;
        (void)id;
        (void)index;
        (void)painter;
        (void)rect;
        (void)selected;
    }
    // The states of a page's controls by id, as they are to be shown now.
    virtual std::vector<std::pair<int, SheetControlState>> pageStates(int page) = 0;
    virtual bool applyEnabled() = 0;
    // The sheet's buttons: Apply (the sheet stays), OK and Cancel (it closes).
    virtual void applyPressed() = 0;
    virtual void okPressed() = 0;
    virtual void cancelPressed() = 0;
};

// The installed interface. Until one is installed, a headless interface
// that writes to standard output serves.
UserInterface& current();
// Installs an interface (not owned); null goes back to the default headless one.
void install(UserInterface* ui);

// ---- the device a graph draws on ----
//
// A graph's drawing context (src/graph/graph_dc.h) draws every line, shape
// and text through one GraphPainter. A peer stands behind it: the desktop
// one paints a window, a printer page or an image; the recording one
// (recording_painter.h) writes each call as a line of text, so tests compare
// what a graph drew with text checked by hand. Coordinates are device
// pixels. A rectangle covers left..right-1 and top..bottom-1, as the
// platform's do; an outlined shape is drawn with the selected pen and
// filled with the selected brush. Colours are 0x00BBGGRR words (rgb()).
//
// Fonts arrive at device size (height in pixels, negative for the height
// of the characters without their internal leading, as a logical font
// gives it). Text is measured in the selected font.
using Colour = std::uint32_t;
constexpr Colour rgb(int r, int g, int b) {
    return static_cast<Colour>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}
constexpr int redOf(Colour c) {
    return static_cast<int>(c & 255);
}
constexpr int greenOf(Colour c) {
    return static_cast<int>((c >> 8) & 255);
}
constexpr int blueOf(Colour c) {
    return static_cast<int>((c >> 16) & 255);
}

struct Point {
    int x = 0, y = 0;
};

enum class PenStyle { Solid, Null };

struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    Colour colour = 0;
};

// The hatch styles of a hatched brush.
enum class Hatch { Horizontal, Vertical, ForwardDiagonal, BackwardDiagonal, Cross, DiagonalCross };

struct Brush {
    enum class Kind { Hollow, Solid, Hatched };
    Kind kind = Kind::Hollow;
    Colour colour = 0;
    Hatch hatch = Hatch::Horizontal;
};

struct FontSpec {
    int height = 0;
    int width = 0;
    int escapement = 0; // tenths of a degree, counter-clockwise
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::string face;
};

// Metrics of the selected font: the cell height, the part of it above the
// characters (internal leading), the gap a line adds (external leading) and
// the average character width.
struct FontMetrics {
    int height = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int averageCharWidth = 0;
};

class GraphPainter {
  public:
    virtual ~GraphPainter() = default;

    // Logical pixels per inch of the device.
    virtual int pixelsPerInchX() const = 0;
    virtual int pixelsPerInchY() const = 0;
    // The rectangle that can be drawn on (a window's client area, a page).
    virtual Rect deviceRect() const = 0;

    // Pens and brushes: select one, or go back to the device's initial one
    // (a black one-pixel pen, a white brush).
    virtual void selectPen(const Pen& pen) = 0;
    virtual void restorePen() = 0;
    virtual void selectBrush(const Brush& brush) = 0;
    virtual void restoreBrush() = 0;
    // Whether hatched brushes and text fill the gaps with the background.
    virtual void setOpaqueBackground(bool opaque) = 0;
    virtual bool opaqueBackground() const = 0;

    virtual void moveTo(int x, int y) = 0;
    // A line from the current point up to (not including) the point.
    virtual void lineTo(int x, int y) = 0;
    virtual void rectangle(const Rect& r) = 0;
    virtual void ellipse(const Rect& box) = 0;
    // A closed polygon through the points.
    virtual void polygon(const Point* points, int count) = 0;
    // A pie slice of the ellipse in box, outlined and filled: the arc runs
    // counter-clockwise from where the ray from the centre through start
    // meets the ellipse to where the ray through end does; equal rays give
    // the whole ellipse.
    virtual void pie(const Rect& box, Point start, Point end) = 0;
    // Fills the rectangle with a brush, without an outline.
    virtual void fillRect(const Rect& r, const Brush& brush) = 0;

    // Drawing outside the rectangle is dropped until the clip is cleared.
    virtual void setClip(const Rect& r) = 0;
    virtual void clearClip() = 0;

    // Fonts and text: select a font, or go back to the initial one.
    virtual void selectFont(const FontSpec& font) = 0;
    virtual void restoreFont() = 0;
    virtual FontMetrics fontMetrics() const = 0;
    virtual int textWidth(std::string_view text) const = 0;
    // Draws text with its cell's top-left corner at (x, y), turned by the
    // selected font's escapement.
    virtual void textOut(int x, int y, std::string_view text) = 0;
};

// ---- owner-drawn object lists: what the engine's list pane and the layer ask of
// each other ----
//
// A list pane of the engine (shell/list_pane.h) lays out and paints its
// entries itself, in device pixels, through a `ListCanvas`; it is the
// `ListViewClient` of a widget that the layer makes for it
// (UserInterface::attachListView) and reaches that widget through its
// `ListViewHost`: repaints, the mouse capture, one timer, and the two
// scroll bars (whose positions count whole columns and rows). Icons are
// named by the icon code of an object's listing; the layer draws its own
// pictures for them. Texts are Windows-1252 bytes.
enum class ListColour { Window, WindowText, Highlight, HighlightText };

// Key and button flags of a mouse event (the platform's classic values).
inline constexpr unsigned ListKeyShift = 0x0004;
inline constexpr unsigned ListKeyControl = 0x0008;

class ListCanvas {
  public:
    virtual ~ListCanvas() = default;
    // The font's measures: the height of a line (ascent plus descent), its
    // internal leading, and the width of a text.
    virtual int textHeight() = 0;
    virtual int internalLeading() = 0;
    virtual int textWidth(std::string_view text) = 0;
    virtual void fillRect(const Rect& r, ListColour colour) = 0;
    // Text with its top-left corner at (x, y); colour is 0x00BBGGRR.
    virtual void drawText(int x, int y, std::string_view text, unsigned colour) = 0;
    // The 15 x 12 picture of an icon code; code 69 has none.
    virtual void drawIcon(int code, int x, int y) = 0;
    virtual void drawLine(int x1, int y1, int x2, int y2) = 0;
    // The colour value of a system colour.
    virtual unsigned colourOf(ListColour colour) = 0;
};

class ListViewHost {
  public:
    virtual ~ListViewHost() = default;
    // The client area's size in pixels.
    virtual int clientWidth() = 0;
    virtual int clientHeight() = 0;
    // The scroll-bar thumb height (room the horizontal bar takes).
    virtual int scrollBarHeight() = 0;
    // Marks the rectangle (the whole client when null) for painting.
    virtual void invalidate(const Rect* r) = 0;
    // Paints what is marked now.
    virtual void repaintNow() = 0;
    virtual void captureMouse(bool on) = 0;
    // The one timer of the pane: started (ticks every ms milliseconds) or stopped.
    virtual void startTimer(int ms) = 0;
    virtual void stopTimer() = 0;
    // The scroll ranges (0 to the maximum) and the current positions.
    virtual void setScrollRanges(int horizontalMax, int verticalMax) = 0;
    virtual void setScrollPositions(int horizontal, int vertical) = 0;
    // The mouse position in client coordinates.
    virtual void mousePosition(int& x, int& y) = 0;
    // A canvas for measuring outside a paint (the list font).
    virtual ListCanvas& measuringCanvas() = 0;
    // The client lets go of the host (it is going): nothing more is sent to it.
    virtual void clientGone() {}
};

class ListViewClient {
  public:
    virtual ~ListViewClient() = default;
    // The host the pane draws through, or null when it goes.
    virtual void attachHost(ListViewHost* host) = 0;
    virtual void paint(ListCanvas& canvas, const Rect& area) = 0;
    virtual void resized() = 0;
    virtual void leftButtonDown(unsigned keys, int x, int y) = 0;
    virtual void leftButtonUp(unsigned keys, int x, int y) = 0;
    virtual void leftDoubleClick(unsigned keys, int x, int y) = 0;
    virtual void rightButtonDown(unsigned keys, int x, int y) = 0;
    virtual void mouseMove(unsigned keys, int x, int y) = 0;
    virtual void timerTick() = 0;
    // The user moved a scroll bar (positions in columns and rows).
    virtual void scrollTo(int horizontal, int vertical) = 0;
};

// ---- graph panes: what the engine's graph pane and the layer ask of each other ----
//
// A graph pane of the engine (shell/graph_window.h) never paints in the
// layer's paint event: the layer keeps a picture of the pane's client size
// and asks the pane to paint (paintRequested) when part of it is invalid.
// The pane's background painter then draws on the picture through a
// GraphPainter from beginPaint and hands it back with endPaint, after which
// the layer shows the picture. beginPaint is called on the user-interface
// thread, endPaint may come from the painter's thread: the layer hands the
// finished picture to its window thread itself. A picture keeps what was
// drawn on it until the next paint draws over it. The drag outline is an
// overlay of its own, moved without touching the picture.
class GraphViewHost {
  public:
    virtual ~GraphViewHost() = default;
    virtual int clientWidth() = 0;
    virtual int clientHeight() = 0;
    // A painter on the picture and the part of it to repaint (all of it
    // after a resize); null when nothing can be drawn now.
    virtual GraphPainter* beginPaint(Rect& paintRect) = 0;
    // The painter of beginPaint is done: the picture is shown.
    virtual void endPaint(GraphPainter* painter) = 0;
    // Marks the rectangle (the whole client when null) as to be painted.
    virtual void invalidate(const Rect* r) = 0;
    // The one-pixel drag outline over the picture; null hides it.
    virtual void showDragOutline(const Rect* r) = 0;
    virtual void captureMouse(bool on) = 0;
    // Pops up the shared popup menu at the position (client coordinates).
    virtual void trackPopupMenu(int popupIndex, int x, int y) {
        (void)popupIndex;
        (void)x;
        (void)y;
    }
    // The client lets go of the host: nothing more is sent to it.
    virtual void clientGone() {}
};

class GraphViewClient {
  public:
    virtual ~GraphViewClient() = default;
    virtual void attachHost(GraphViewHost* host) = 0;
    // Part of the picture is invalid (the platform's paint message).
    virtual void paintRequested() = 0;
    virtual void resized() = 0;
    virtual void leftButtonDown(int x, int y) = 0;
    virtual void leftButtonUp(int x, int y) = 0;
    virtual void leftDoubleClick(int x, int y) = 0;
    virtual void rightButtonDown(int x, int y) = 0;
    virtual void mouseMove(int x, int y) = 0;
};

// ---- table panes: what the engine's table pane and the layer ask of each other ----
//
// A table pane of the engine (shell/table_window.h) lays out its title bar,
// edit bar, header panes and cell grid itself, in device pixels of one
// widget, and paints them through a `TableCanvas`. The layer's widget
// carries the two scroll bars (placed where the pane's layout says), the
// one edit field of the edit bar, the mouse capture and one timer. Scroll
// positions count in the pane's units (columns or pixel steps, and rows).
// Texts are Windows-1252 bytes.
enum class TableColour {
    Window,
    WindowText,
    Highlight,
    HighlightText,
    ButtonFace,
    ButtonText,
    Grid,
    EditedText, // a cell showing the edit bar's changed text
    GraphBar,   // the bars of graph cells
};

class TableCanvas {
  public:
    virtual ~TableCanvas() = default;
    // The table font (bold for header panes and the title): its line
    // height and the width of a text in it.
    virtual void setBold(bool bold) = 0;
    virtual int fontHeight() = 0;
    virtual int textWidth(std::string_view text) = 0;
    virtual void setClip(const Rect& r) = 0;
    virtual void fillRect(const Rect& r, TableColour colour) = 0;
    virtual void frameRect(const Rect& r, TableColour colour) = 0;
    virtual void drawLine(int x1, int y1, int x2, int y2, TableColour colour) = 0;
    // Text with its top-left corner at (x, y).
    virtual void drawText(int x, int y, std::string_view text, TableColour colour, bool underline) = 0;
    virtual void fillEllipse(const Rect& box, TableColour colour) = 0;
    // A bevelled button face over the rectangle.
    virtual void drawButton(const Rect& r) = 0;
    // A sunken frame (the title bar's).
    virtual void drawSunkenFrame(const Rect& r) = 0;
};

class TableViewHost {
  public:
    virtual ~TableViewHost() = default;
    virtual int clientWidth() = 0;
    virtual int clientHeight() = 0;
    // The width of the vertical and the height of the horizontal bar.
    virtual int scrollBarSize() = 0;
    // The table font the canvas draws in (face, size in points, weight).
    virtual void setTableFont(const FontRequest& font) = 0;
    // A canvas for measuring outside a paint, in the table font.
    virtual TableCanvas& measuringCanvas() = 0;
    virtual void invalidate(const Rect* r) = 0;
    virtual void captureMouse(bool on) = 0;
    virtual void startTimer(int ms) = 0;
    virtual void stopTimer() = 0;
    virtual void mousePosition(int& x, int& y) = 0;
    // The scroll bars: shown or hidden, ranges 0..max, where they go.
    virtual void placeScrollBars(bool horizontal, const Rect& hRect, int hMax, bool vertical,
                                 const Rect& vRect, int vMax) = 0;
    virtual void setScrollPositions(int horizontal, int vertical) = 0;
    // The edit bar's field: placed (null hides it), its text, the
    // modified mark, the caret, focus.
    virtual void placeEditField(const Rect* r) = 0;
    virtual void setEditText(std::string_view text, bool selectAll) = 0;
    virtual std::string editText() = 0;
    virtual void setEditCaretToEnd() = 0;
    virtual void focusEditField() = 0;
    virtual void clientGone() {}
};

// Keys the edit bar hands to the pane (the platform's classic key codes).
inline constexpr int KeyReturn = 0x0D;
inline constexpr int KeyEscape = 0x1B;
inline constexpr int KeyLeft = 0x25;
inline constexpr int KeyUp = 0x26;
inline constexpr int KeyRight = 0x27;
inline constexpr int KeyDown = 0x28;
inline constexpr int KeyF2 = 0x71;

class TableViewClient {
  public:
    virtual ~TableViewClient() = default;
    virtual void attachHost(TableViewHost* host) = 0;
    virtual void paint(TableCanvas& canvas, const Rect& area) = 0;
    virtual void resized() = 0;
    virtual void leftButtonDown(int x, int y) = 0;
    virtual void leftButtonUp(int x, int y) = 0;
    virtual void rightButtonDown(int x, int y) = 0;
    virtual void mouseMove(int x, int y) = 0;
    virtual void timerTick() = 0;
    virtual void scrollTo(int horizontal, int vertical) = 0;
    // A key in the edit field: true when the pane took it (the field
    // does not see it).
    virtual bool editKey(int key) = 0;
    // The user typed into the edit field, or clicked into it.
    virtual void editChanged() = 0;
    virtual void editClicked() = 0;
};

} // namespace ui
