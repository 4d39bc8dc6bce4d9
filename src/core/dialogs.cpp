// dialogs.cpp - question boxes, the one-line edit dialog and their placement.
//
// The question resources are data: caption and buttons per resource name, in
// the order the box shows them. The window layer draws the box from them.
#include "core/dialogs.h"
#include "core/file_dialog.h"

#include "core/pending_error.h"
#include "core/shell_services.h"

#include <cctype>
#include <string>
#include <string_view>

namespace {

using ui::DialogButton;

constexpr DialogButton YesNo[] = {{6, "&Yes"}, {7, "&No"}};
constexpr DialogButton YesNoCancel[] = {{6, "&Yes"}, {7, "&No"}, {2, "&Cancel"}};
constexpr DialogButton YesAllNo[] = {{6, "&Yes"}, {160, "Yes to &All"}, {7, "&No"}};
constexpr DialogButton YesAllNoCancel[] = {
    {6, "&Yes"}, {160, "Yes to &All"}, {7, "&No"}, {2, "&Cancel"}};
constexpr DialogButton Ok[] = {{1, "&OK"}};
constexpr DialogButton OkCancel[] = {{1, "&OK"}, {2, "&Cancel"}};
constexpr DialogButton StoreButtons[] = {{6, "&Yes"}, {160, "&All"}, {7, "&No"}, {2, "&Cancel"}};
constexpr DialogButton OverwriteMerge[] = {
    {6, "Overwrite Object"}, {102, "Merge if possible otherwise Overwrite"}, {7, "Cancel"}};
constexpr DialogButton OverwriteMergeAll[] = {{6, "Overwrite Object"},
                                              {160, "All"},
                                              {102, "Merge if possible otherwise Overwrite"},
                                              {161, "All"},
                                              {7, "Cancel"},
                                              {2, "All"}};

template <std::size_t N> constexpr int countOf(const DialogButton (&)[N]) {
    return static_cast<int>(N);
}

#define QX_QUESTION(name, caption, buttons)                                                        \
    { name, caption, buttons, countOf(buttons) }
constexpr QuestionResource QuestionResources[] = {
    QX_QUESTION("YNQUESTION", "Quarix", YesNo),
    QX_QUESTION("YNCQUESTION", "Quarix", YesNoCancel),
    QX_QUESTION("YANQUESTION", "Quarix", YesAllNo),
    QX_QUESTION("YANCQUESTION", "Quarix", YesAllNoCancel),
    QX_QUESTION("YNCEXCLAMATION", "Quarix", YesNoCancel),
    QX_QUESTION("EXCLAMATION", "Quarix", Ok),
    QX_QUESTION("BIGEXCLAMATION", "Quarix", Ok),
    QX_QUESTION("OCEXCLAMATION", "Quarix", OkCancel),
    QX_QUESTION("ERRORBOX", "Error Message", Ok),
    QX_QUESTION("BIGERRORBOX", "Error Message", Ok),
    QX_QUESTION("STOREDB", "Quarix", StoreButtons),
    QX_QUESTION("OVERWRITEMERGE", "Overwrite or Merge", OverwriteMerge),
    QX_QUESTION("OVERWRITEMERGEALL", "Overwrite or Merge", OverwriteMergeAll),
};
#undef QX_QUESTION

bool sameNameNoCase(std::string_view a, const char* upper) {
    std::size_t i = 0;
    for (; i < a.size() && upper[i] != '\0'; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(upper[i]))
            return false;
    return i == a.size() && upper[i] == '\0';
}

// Centres the rectangle's corner along one axis and keeps it inside the work
// area's edges: the low edge wins when the window is too big.
int centreAxis(int refLow, int refSize, int size, int low, int high) {
    int v = refLow + (refSize - size) / 2;
    if (v < low)
        v = low;
    else if (v + size > high)
        v = high - size;
    return v;
}

} // namespace

const QuestionResource* findQuestionResource(std::string_view name) {
    for (const QuestionResource& r : QuestionResources)
        if (sameNameNoCase(name, r.name)) return &r;
    return nullptr;
}

ui::Rect centerWindowOver(int width, int height, const ui::Rect* reference,
                          const ui::Rect& workArea) {
    const ui::Rect& ref = reference ? *reference : workArea;
    ui::Rect r;
    r.left = centreAxis(ref.left, ref.width(), width, workArea.left, workArea.right);
    r.top = centreAxis(ref.top, ref.height(), height, workArea.top, workArea.bottom);
    r.right = r.left + width;
    r.bottom = r.top + height;
    return r;
}

ui::Rect currentWorkArea() {
    ui::Rect area;
    if (ui::current().workArea(area)) return area;
    return ui::current().screenRect();
}

namespace {
ResourceDialog* currentResourceDialog = nullptr;
} // namespace

ResourceDialog::ResourceDialog(ui::WindowRef parent, const char* resource)
    : resource_(resource ? resource : "") {
    place_.parent = parent;
}

ResourceDialog::~ResourceDialog() {
    if (currentResourceDialog == this) currentResourceDialog = outerCurrent_;
}

ResourceDialog* ResourceDialog::current() {
    return currentResourceDialog;
}

void ResourceDialog::setupWindow() {
    setupCenteredDialog(*this);
}

int ResourceDialog::execute() {
    setupWindow();
    return ui::current().runDialog(resource_.text());
}

ui::EditRequest ResourceDialog::setUpEditRequest(int limit) {
    setupWindow();
    ui::EditRequest request;
    request.resource = resource_.text();
    request.limit = limit;
    request.place = place_;
    return request;
}

void setupCenteredDialog(ResourceDialog& dialog) {
    if (!dialog.setUp_ && currentResourceDialog != &dialog) {
        dialog.outerCurrent_ = currentResourceDialog;
        currentResourceDialog = &dialog;
    }
    dialog.setUp_ = true;
    ui::UserInterface& layer = ui::current();
    dialog.place_.placed = false;
    int width = 0, height = 0;
    if (!layer.dialogSize(dialog.resource_.text(), width, height)) return;
    const ui::Rect work = currentWorkArea();
    // A dialog over the command window goes over the frame's client area.
    ui::WindowRef over = dialog.place_.parent;
    if (over == ui::CommandWindowRef) over = ui::FrameClientRef;
    ui::Rect reference;
    const bool hasReference = over != ui::NoWindow && layer.windowRect(over, reference);
    const ui::Rect r = centerWindowOver(width, height, hasReference ? &reference : nullptr, work);
    dialog.place_.placed = true;
    dialog.place_.x = r.left;
    dialog.place_.y = r.top;
}

QuestionDialog::QuestionDialog(ui::WindowRef parent, const char* name,
                               const QuestionResource& resource, const vstring& message)
    : ResourceDialog(parent, name ? name : resource.name), question_(resource), message_(message) {
    title = resource.caption;
}

int QuestionDialog::endWithButton(int button) const {
    for (int i = 0; i < question_.buttonCount; ++i)
        if (question_.buttons[i].id == button) return button;
    return ui::IdCancel;
}

int QuestionDialog::execute() {
    setupWindow();
    ui::QuestionRequest request;
    request.resource = resource_.text();
    request.caption = title.text();
    request.message = message_.text();
    request.buttons = question_.buttons;
    request.buttonCount = question_.buttonCount;
    request.place = place_;
    return endWithButton(ui::current().runQuestion(request));
}

OneEdit::OneEdit(ui::WindowRef parent, const char* resource, int limit, const char* initialText,
                 bool asIs, vstring& transfer)
    : ResourceDialog(parent, resource), limit_(limit < 0 ? 0 : limit), transfer_(transfer) {
    transfer_.clear();
    if (initialText == nullptr) return;
    transfer_.assignText(initialText);
    if (!asIs) transfer_.toDialogCase();
}

int OneEdit::execute() {
    const ui::EditRequest request = setUpEditRequest(limit_);
    std::string text(transfer_.text(), static_cast<std::size_t>(transfer_.length()));
    const int result = ui::current().runEditLine(request, text);
    if (result == ui::IdOk || result == ui::IdYes) {
        // The field never holds more than its limit, whatever the layer did.
        if (text.size() > static_cast<std::size_t>(limit_))
            text.resize(static_cast<std::size_t>(limit_));
        transfer_ = vstring(text.data(), static_cast<int>(text.size()));
    }
    return result;
}

void drawBevelRect(ui::DrawContext& dc, int left, int top, int right, int bottom) {
    dc.selectPen(ui::SystemColour::Window, 1);
    dc.moveTo(left, bottom);
    dc.lineTo(left, top);
    dc.lineTo(right - 1, top);
    dc.selectPen(ui::SystemColour::WindowText, 1);
    dc.selectBrush(ui::StockBrush::Hollow);
    dc.rectangle(ui::Rect{left - 1, top - 1, right, bottom});
}

void drawSunkenFrame(ui::DrawContext& dc, int left, int top, int right, int bottom) {
    dc.frameRect(ui::Rect{left + 2, top + 2, right, bottom}, ui::StockBrush::Gray);
    dc.frameRect(ui::Rect{left + 1, top + 1, right - 1, bottom - 1}, ui::StockBrush::LightGray);
    dc.frameRect(ui::Rect{left, top, right - 2, bottom - 2}, ui::StockBrush::White);
}

// ---------------------------------------------------------------------------
// File dialogs

const char* fileFilterText(int resource) {
    switch (resource) {
    case 800:
        return "Workfile(*.wf1)|*.wf1|Database(*.qdb)|*.qdb|Old DOS Workfile(*.wf)|*.wf|"
               "Old Mac Workfile(*.*)|*.*?|Program(*.prg)|*.prg|Text-ASCII(*.*)|*.*|";
    case 801:
        return "Workfile(*.wf1)|*.wf1|Old DOS Workfile(*.wf)|*.wf|Old Mac Workfile(*.*)|*.*?|";
    case 808:
        return "Program(*.prg)|*.prg|Text-ASCII(*.*)|*.*|";
    case 809:
        return "Text-ASCII(*.*)|*.*|Program(*.prg)|*.prg|";
    case 815:
        return "Text-ASCII(*.*)|*.*|Lotus(*.wks-*.wk3)|*.wk?|Excel(*.xls)|*.xls|";
    case 816:
        return "Text-ASCII(*.*)|*.*|Lotus(*.wk1)|*.wk1|Lotus(*.wk3)|*.wk3|Excel(*.xls)|*.xls|";
    case 817:
        return "TSD File(*.tsd)|*.tsd|";
    case 820:
        return "Database(*.qdb)|*.qdb|Workfile(*.wf1)|*.wf1|Old DOS Workfile(*.wf)|*.wf|"
               "Old Mac Workfile|*.*?|Program(*.prg)|*.prg|Text-ASCII|*.*|";
    case 821:
        return "Program(*.prg)|*.prg|Workfile(*.wf1)|*.wf1|Database(*.qdb)|*.qdb|"
               "Old DOS Workfile(*.wf)|*.wf|Old Mac Workfile(*.*)|*.*?|Text-ASCII(*.*)|*.*|";
    case 822:
        return "Text-ASCII|*.*|Workfile  (*.wf1)|*.wf1|Database  (*.qdb)|*.qdb|"
               "Old DOS Workfile(*.wf)|*.wf|Old Mac Workfile(*.*)|*.*?|Program(*.prg)|*.prg|";
    default:
        return "";
    }
}

vstring filterPattern(const char* filters, int index) {
    // Fields alternate description, pattern; the pattern of pair i is field 2i + 1.
    std::string_view rest(filters);
    for (int field = 0; !rest.empty(); ++field) {
        const std::size_t end = rest.find('|');
        const std::string_view text = rest.substr(0, end);
        if (field == 2 * index + 1) return vstring(std::string(text).c_str());
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return vstring();
}

vstring showOpenFileDialog(int filterResource, vstring* chosenPattern) {
    // The common dialog, from the data folder; the name comes back bare.
    vstring extension;
    vstring name = showFileDialog(extension, filterResource, true, nullptr, false, chosenPattern);
    name.unquote();
    return name;
}
