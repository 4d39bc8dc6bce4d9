// qt_ui.cpp - the engine's window calls on the widgets of the frame.
#include "ui/qt/qt_ui.h"

#include "ui/qt/button_strip.h"
#include "ui/qt/command_editor.h"
#include "ui/qt/dialog_form.h"
#include "ui/qt/frame_window.h"
#include "ui/qt/graph_options_dialog.h"
#include "ui/qt/graph_view_widget.h"
#include "ui/qt/table_view_widget.h"
#include "ui/qt/list_view_widget.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/qt/qt_graph_picture.h"
#include "ui/qt/qt_print.h"
#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QCursor>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QTextCursor>

#include <algorithm>
#include <cmath>

namespace ui::qt {

namespace {

constexpr int PollIntervalMs = 50;

// Engine text has CR LF line ends; the editors hold "\n".
QString editorTextOf(std::string_view text) {
    QString out = fromEngine(text);
    out.replace("\r\n", "\n");
    out.replace('\r', '\n');
    return out;
}

std::string engineTextOf(QString text) {
    text.replace(QChar::ParagraphSeparator, '\n');
    text.replace("\n", "\r\n");
    return toEngine(text);
}

Rect rectOf(const QRect& r) {
    return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QRect globalRect(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

} // namespace

QtUi::QtUi(QtFrame* frame) : frame_(frame) {
    qApp->installEventFilter(this);
}

QtUi::~QtUi() {
    if (qApp != nullptr) qApp->removeEventFilter(this);
    if (waitCursor_) QApplication::restoreOverrideCursor();
}

DocumentWindow* QtUi::documentWindow(int id) const {
    auto it = documents_.find(id);
    return it == documents_.end() ? nullptr : it->second;
}

QWidget* QtUi::dialogParent() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return frame_;
}

void QtUi::beep() {
    QApplication::beep();
}

void QtUi::setStatusLine(std::string_view text) {
    if (frame_ != nullptr) frame_->statusStrip()->setMessage(fromEngine(text));
}

void QtUi::clearStatusLine() {
    if (frame_ != nullptr) frame_->statusStrip()->setMessage(QString());
}

int QtUi::askQuestion(std::string_view dialog, std::string_view text) {
    return runQuestionBox(dialogParent(), "Quarix", fromEngine(text), buttonsOfQuestion(dialog));
}

int QtUi::runQuestion(const QuestionRequest& q) {
    std::vector<QuestionButton> buttons;
    for (int i = 0; q.buttons != nullptr && i < q.buttonCount; ++i)
        buttons.push_back({q.buttons[i].id, fromEngine(q.buttons[i].text)});
    if (buttons.empty()) buttons = buttonsOfQuestion(q.resource);
    return runQuestionBox(dialogParent(), fromEngine(q.caption), fromEngine(q.message), buttons);
}

int QtUi::runEditLine(const EditRequest& request, std::string& text) {
    QString value = fromEngine(text);
    QString second = request.secondText != nullptr ? fromEngine(*request.secondText) : QString();
    const int button = runEditLineBox(dialogParent(), request.resource,
                                      findDialogTemplate(request.resource), request.limit, value,
                                      request.secondText != nullptr ? &second : nullptr,
                                      request.secondLimit);
    if (button != IdOk) return button;
    text = toEngine(value);
    if (request.secondText != nullptr) *request.secondText = toEngine(second);
    return button;
}

int QtUi::runDialog(std::string_view dialog) {
    if (dialogRunner_) {
        const int answer = dialogRunner_(dialog);
        if (answer >= 0) return answer;
    }
    // The dialogs of the other windows of the shell have no widgets in this
    // build: the request is cancelled, and the status line says why.
    setStatusLine(std::string("This dialog is not available: ") + std::string(dialog));
    return IdCancel;
}

bool QtUi::pollUserBreak() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPoll_ >= std::chrono::milliseconds(PollIntervalMs)) {
        lastPoll_ = now;
        // The third status field reads the break hint while work runs.
        if (frame_ != nullptr) frame_->statusStrip()->update();
        polling_ = true;
        QApplication::processEvents(QEventLoop::AllEvents, PollIntervalMs);
        polling_ = false;
    }
    return std::exchange(breakRequested_, false);
}

bool QtUi::eventFilter(QObject* watched, QEvent* event) {
    // While the engine polls (a computation runs), F1 and Escape break it.
    if (polling_ && event->type() == QEvent::KeyPress &&
        QApplication::activeModalWidget() == nullptr) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 || key->key() == Qt::Key_Escape) {
            breakRequested_ = true;
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

TextWindowId QtUi::openTextWindow(std::string_view kind, std::string_view title) {
    if (frame_ == nullptr) return 0;
    const int id = nextTextWindow_++;
    auto* window = new DocumentWindow(-id, fromEngine(kind), &frame_->handlers());
    window->markEngineClosed(); // belongs to no engine window: its close box closes it
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    window->setWindowTitle(title.empty() ? fromEngine(kind) : fromEngine(title));
    const bool maximised = anyMaximised();
    frame_->mdiArea()->addSubWindow(window);
    window->show();
    followMaximised(window, 70, maximised);
    textWindows_[id] = window;
    QObject::connect(window, &QObject::destroyed, this, [this, id] { textWindows_.erase(id); });
    return id;
}

void QtUi::appendToTextWindow(TextWindowId id, std::string_view text) {
    auto it = textWindows_.find(id);
    if (it == textWindows_.end()) return;
    QPlainTextEdit* pane = it->second->pane();
    QTextCursor cursor(pane->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(fromEngine(text));
}

void QtUi::showText(std::string_view title, std::string_view text) {
    const TextWindowId id = openTextWindow("TEXT", title);
    if (id != 0) textWindows_[id]->setViewText(fromEngine(text));
}

void QtUi::focusCommandWindow() {
    if (frame_ != nullptr) frame_->commandEditor()->setFocus(Qt::OtherFocusReason);
}

bool QtUi::setClipboardText(std::string_view text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    clipboard->setText(fromEngine(text));
    return true;
}

std::string QtUi::clipboardText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard != nullptr ? toEngine(clipboard->text()) : std::string();
}

void QtUi::repaintFrame() {
    if (frame_ != nullptr) frame_->statusStrip()->repaint();
}

void QtUi::setCursor(CursorShape shape) {
    const bool wait = shape == CursorShape::Wait;
    if (wait == waitCursor_) return;
    waitCursor_ = wait;
    if (wait)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

Rect QtUi::screenRect() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? rectOf(screen->geometry()) : Rect{0, 0, 1024, 768};
}

bool QtUi::workArea(Rect& area) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return false;
    area = rectOf(screen->availableGeometry());
    return true;
}

bool QtUi::windowRect(WindowRef window, Rect& rect) {
    if (frame_ == nullptr) return false;
    switch (window) {
    case FrameWindowRef:
        rect = rectOf(frame_->frameGeometry());
        return true;
    case FrameClientRef:
        rect = rectOf(globalRect(frame_->mdiArea()));
        return true;
    case CommandWindowRef:
        rect = rectOf(globalRect(frame_->commandEditor()));
        return true;
    default:
        if (DocumentWindow* document = documentWindow(window)) {
            rect = rectOf(globalRect(document));
            return true;
        }
        return false;
    }
}

// Cascades new windows down and to the right from the top left of the MDI
// area, one caption height a step, back to the origin when a window would
// leave the area; heights between 20 and 30 lines as room allows.
void QtUi::placeNewWindow(DocumentWindow* window, int wantedChars) {
    QMdiArea* area = frame_->mdiArea();
    const QFontMetrics metrics = window->pane()->fontMetrics();
    const int ch = metrics.height();
    const int cw = std::max(1, metrics.averageCharWidth());
    const int cap = std::max(ch + 6, window->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const int areaH = std::max(area->height(), 10 * ch);
    const int areaW = std::max(area->width(), 40 * cw);
    const int k = areaH > 26 * ch ? 4 : 2;
    const int h = std::max(20 * ch, std::min(areaH - k * cap, 30 * ch));
    const int wanted = wantedChars * cw + 2 * cap;
    int x = cascadeX_ * cap;
    if (x + wanted > areaW) cascadeX_ = x = 0;
    int y = cascadeY_ * cap;
    if (y + h > areaH) cascadeY_ = y = 0;
    window->setGeometry(x, y, std::min(areaW - x, wanted), std::min(areaH - y, h));
    ++cascadeX_;
    ++cascadeY_;
}

void QtUi::documentWindowOpened(int id, std::string_view kind) {
    if (kind == "COMMAND") {
        commandId_ = id;
        return;
    }
    if (frame_ == nullptr) return;
    auto* window = new DocumentWindow(id, fromEngine(kind), &frame_->handlers());
    documents_[id] = window;
    const bool maximised = anyMaximised();
    frame_->mdiArea()->addSubWindow(window);
    if (viewButtons_) {
        std::vector<std::pair<QString, int>> buttons;
        for (const auto& [caption, view] : viewButtons_(id))
            buttons.emplace_back(fromEngine(caption), view);
        window->setViewButtons(buttons);
    }
    raising_ = true;
    window->show();
    raising_ = false;
    // After show: the MDI area places a child on its first showing.
    followMaximised(window, 66, maximised);
}

bool QtUi::anyMaximised() const {
    if (frame_ == nullptr) return false;
    for (QMdiSubWindow* other : frame_->mdiArea()->subWindowList())
        if (other->isVisible() && other->isMaximized()) return true;
    return false;
}

void QtUi::followMaximised(DocumentWindow* window, int wantedChars, bool maximised) {
    // Beside a maximised window a new one opens maximised (the place given
    // first is where it restores to), so none is drawn frameless over
    // another; when one is restored, so are the others, and every window
    // shows its frame again. The MDI area may have maximised it on showing:
    // it is placed as a normal window first.
    if (window->isMaximized()) window->showNormal();
    placeNewWindow(window, wantedChars);
    if (maximised) window->showMaximized();
    QObject::connect(window, &QMdiSubWindow::windowStateChanged, this,
                     [this, window](Qt::WindowStates before, Qt::WindowStates now) {
                         if (!(before & Qt::WindowMaximized) || (now & Qt::WindowMaximized) ||
                             (now & Qt::WindowMinimized) || frame_ == nullptr)
                             return;
                         for (QMdiSubWindow* other : frame_->mdiArea()->subWindowList())
                             if (other != window && other->isMaximized()) other->showNormal();
                     });
}

ListViewWidget* QtUi::listView(int id) const {
    auto it = listViews_.find(id);
    return it == listViews_.end() ? nullptr : it->second;
}

ListViewHost* QtUi::attachListView(int id, ListViewClient* client) {
    DocumentWindow* window = documentWindow(id);
    if (ListViewWidget* old = listView(id)) {
        // The client is going: the widget forgets it before it is deleted.
        old->detach();
        if (window != nullptr) window->showCustomPane(nullptr);
        old->deleteLater();
        listViews_.erase(id);
    }
    if (client == nullptr || window == nullptr) return nullptr;
    auto* widget = new ListViewWidget(client, window);
    listViews_[id] = widget;
    window->showCustomPane(widget);
    return widget;
}

GraphViewWidget* QtUi::graphView(int id) const {
    auto it = graphViews_.find(id);
    return it == graphViews_.end() ? nullptr : it->second;
}

GraphViewHost* QtUi::attachGraphView(int id, GraphViewClient* client) {
    DocumentWindow* window = documentWindow(id);
    if (GraphViewWidget* old = graphView(id)) {
        // The client is going (the engine stopped its painter first).
        old->detach();
        if (window != nullptr) window->showCustomPane(nullptr);
        old->deleteLater();
        graphViews_.erase(id);
    }
    if (client == nullptr || window == nullptr) return nullptr;
    auto* widget = new GraphViewWidget(client, window);
    graphViews_[id] = widget;
    window->showCustomPane(widget);
    return widget;
}

TableViewWidget* QtUi::tableView(int id) const {
    auto it = tableViews_.find(id);
    return it == tableViews_.end() ? nullptr : it->second;
}

TableViewHost* QtUi::attachTableView(int id, TableViewClient* client) {
    DocumentWindow* window = documentWindow(id);
    if (TableViewWidget* old = tableView(id)) {
        old->detach();
        if (window != nullptr) window->showCustomPane(nullptr);
        old->deleteLater();
        tableViews_.erase(id);
    }
    if (client == nullptr || window == nullptr) return nullptr;
    auto* widget = new TableViewWidget(client, window);
    tableViews_[id] = widget;
    window->showCustomPane(widget);
    return widget;
}

bool QtUi::setClipboardTable(std::string_view rtf, std::string_view text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    auto* data = new QMimeData;
    // Rich text first, under the name other programs look for, then plain text.
    const QByteArray rich(rtf.data(), static_cast<qsizetype>(rtf.size()));
    data->setData("text/rtf", rich);
    data->setData("application/x-qt-windows-mime;value=\"Rich Text Format\"", rich);
    data->setText(fromEngine(text));
    clipboard->setMimeData(data);
    return true;
}

bool QtUi::setClipboardPicture(std::string_view mediaType, std::string_view bytes) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    auto* data = new QMimeData;
    const QByteArray picture(bytes.data(), static_cast<qsizetype>(bytes.size()));
    data->setData(QString::fromLatin1(mediaType.data(), static_cast<qsizetype>(mediaType.size())),
                  picture);
    if (mediaType == "image/x-emf")
        data->setData("application/x-qt-windows-mime;value=\"Enhanced Metafile\"", picture);
    clipboard->setMimeData(data);
    return true;
}

GraphPainter* QtUi::beginGraphPicture(std::string_view kind, double widthInches,
                                      double heightInches, int unitsPerInch) {
    return picture_.begin(kind, widthInches, heightInches, unitsPerInch);
}

bool QtUi::endGraphPicture(GraphPainter* painter, std::string& bytes) {
    return picture_.end(painter, bytes);
}

ClipboardText QtUi::clipboardEngineText() {
    ClipboardText answer;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    if (data == nullptr || !data->hasText()) return answer;
    answer.text = toEngine(data->text(), &answer.replaced);
    answer.available = true;
    return answer;
}

int QtUi::fontDigitWidth(const FontRequest& font) {
    return QFontMetrics(tableQFont(font)).horizontalAdvance("0123456789") / 10;
}

int QtUi::fontTextWidth(const FontRequest& font, bool bold, std::string_view text) {
    QFont f = tableQFont(font);
    if (bold) f.setBold(true);
    return QFontMetrics(f).horizontalAdvance(fromEngine(text));
}

PrintJob* QtUi::beginPrintJob(const PrintJobRequest& request) {
    auto* job = new QtPrintJob(request, frame_);
    if (job->ok()) return job;
    delete job;
    // A printer that cannot be opened: nothing printed; the engine says so.
    return nullptr;
}

bool QtUi::endPrintJob(PrintJob* job) {
    return finishPrintJob(job);
}

std::vector<std::string> QtUi::printerNames() {
    return systemPrinterNames();
}

void QtUi::documentWindowClosed(int id) {
    if (id == commandId_) return;
    if (TableViewWidget* table = tableView(id)) {
        table->detach();
        tableViews_.erase(id);
    }
    if (ListViewWidget* list = listView(id)) {
        list->detach();
        listViews_.erase(id);
    }
    if (GraphViewWidget* graph = graphView(id)) {
        graph->detach();
        graphViews_.erase(id);
    }
    auto it = documents_.find(id);
    if (it == documents_.end()) return;
    DocumentWindow* window = it->second;
    documents_.erase(it);
    window->markEngineClosed();
    if (frame_ != nullptr) frame_->mdiArea()->removeSubWindow(window);
    window->hide();
    window->deleteLater();
}

void QtUi::documentCaptionChanged(int id, std::string_view caption) {
    if (DocumentWindow* window = documentWindow(id)) window->setWindowTitle(fromEngine(caption));
}

void QtUi::documentWindowRaised(int id) {
    DocumentWindow* window = documentWindow(id);
    if (window == nullptr || frame_ == nullptr || raising_) return;
    raising_ = true;
    frame_->mdiArea()->setActiveSubWindow(window);
    raising_ = false;
}

void QtUi::viewShown(int id, std::string_view caption, std::string_view text) {
    DocumentWindow* window = documentWindow(id);
    if (window == nullptr) return;
    if (!caption.empty()) window->setWindowTitle(fromEngine(caption));
    if (!window->isEditor()) window->setViewText(fromEngine(text));
}

void QtUi::viewRefreshed(int id) {
    DocumentWindow* window = documentWindow(id);
    // An editor's text is the user's: a refresh never replaces it.
    if (window == nullptr || !viewText_ || window->isEditor()) return;
    window->setViewText(fromEngine(viewText_(id)));
}



// ---------------------------------------------------------------------------
// Button strips and editors

int QtUi::interfaceTextWidth(std::string_view text) {
    return QFontMetrics(QApplication::font()).horizontalAdvance(fromEngine(text));
}

int QtUi::interfaceDigitWidth() {
    return QFontMetrics(QApplication::font()).horizontalAdvance("0123456789") / 10;
}

int QtUi::interfaceCharHeight() {
    return QFontMetrics(QApplication::font()).height();
}

void QtUi::buttonStripShown(int id, const StripButton* buttons, int count, int height) {
    DocumentWindow* window = documentWindow(id);
    if (window == nullptr) return;
    std::vector<StripButton> list;
    if (buttons != nullptr && count > 0) list.assign(buttons, buttons + count);
    window->buttonStrip()->setButtons(std::move(list), height);
}

void QtUi::editorOpened(int id) {
    if (DocumentWindow* window = documentWindow(id)) window->makeEditable();
}

void QtUi::setEditorText(int id, std::string_view text) {
    DocumentWindow* window = documentWindow(id);
    if (window == nullptr) return;
    window->pane()->setPlainText(editorTextOf(text));
    window->pane()->document()->setModified(false);
}

std::string QtUi::editorText(int id) {
    DocumentWindow* window = documentWindow(id);
    return window == nullptr ? std::string() : engineTextOf(window->pane()->toPlainText());
}

bool QtUi::editorModified(int id) {
    DocumentWindow* window = documentWindow(id);
    return window != nullptr && window->pane()->document()->isModified();
}

void QtUi::setEditorModified(int id, bool modified) {
    if (DocumentWindow* window = documentWindow(id))
        window->pane()->document()->setModified(modified);
}

void QtUi::insertEditorText(int id, std::string_view text) {
    DocumentWindow* window = documentWindow(id);
    if (window == nullptr) return;
    window->pane()->textCursor().insertText(editorTextOf(text));
}

void QtUi::editorCommand(int id, int command) {
    // The command window's editing client is the frame's command band.
    DocumentWindow* window = documentWindow(id);
    QPlainTextEdit* pane = window != nullptr            ? window->pane()
                           : id == commandId_ && frame_ ? frame_->commandEditor()
                                                        : nullptr;
    if (pane == nullptr) return;
    switch (command) {
    case EditorUndo:
        pane->undo();
        break;
    case EditorDelete:
        pane->textCursor().removeSelectedText();
        break;
    case EditorCut:
        pane->cut();
        break;
    case EditorCopy:
        pane->copy();
        break;
    case EditorPaste:
        pane->paste();
        break;
    case EditorCaretToEnd:
        pane->moveCursor(QTextCursor::End);
        break;
    default:
        break;
    }
}

void QtUi::setEditorFont(int id, const FontRequest& font, bool fixedPitch) {
    DocumentWindow* window = documentWindow(id);
    QPlainTextEdit* pane = window != nullptr            ? window->pane()
                           : id == commandId_ && frame_ ? frame_->commandEditor()
                                                        : nullptr;
    if (pane == nullptr) return;
    QFont chosen(fromEngine(font.face));
    if (fixedPitch) {
        chosen.setFixedPitch(true);
        chosen.setStyleHint(QFont::Monospace);
    }
    chosen.setPointSizeF(std::max(1, font.tenthsOfPoint) / 10.0);
    chosen.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
    chosen.setItalic(font.italic);
    pane->setFont(chosen);
}

namespace {

// Editor positions count a line break as one character, the engine's text
// as two (CR LF).
int engineOffsetOf(const QString& plain, int position) {
    position = std::clamp(position, 0, static_cast<int>(plain.size()));
    return position + static_cast<int>(plain.left(position).count('\n'));
}

int editorPositionOf(const QString& plain, int offset) {
    int position = 0;
    for (int e = 0; position < plain.size() && e < offset; ++position)
        e += plain[position] == '\n' ? 2 : 1;
    return position;
}

} // namespace

void QtUi::editorSelection(int id, int& start, int& end) {
    start = end = 0;
    DocumentWindow* window = documentWindow(id);
    if (window == nullptr) return;
    const QTextCursor cursor = window->pane()->textCursor();
    const QString plain = window->pane()->toPlainText();
    start = engineOffsetOf(plain, cursor.selectionStart());
    end = engineOffsetOf(plain, cursor.selectionEnd());
}

void QtUi::setEditorSelection(int id, int start, int end) {
    DocumentWindow* window = documentWindow(id);
    if (window == nullptr) return;
    QPlainTextEdit* pane = window->pane();
    const QString plain = pane->toPlainText();
    QTextCursor cursor(pane->document());
    cursor.setPosition(editorPositionOf(plain, start));
    cursor.setPosition(editorPositionOf(plain, end), QTextCursor::KeepAnchor);
    pane->setTextCursor(cursor);
}

int QtUi::runPropertySheet(PropertySheetModel& sheet) {
    return runPropertySheetDialog(dialogParent(), sheet);
}

int QtUi::chooseFont(FontRequest& font) {
    QFont start(fromEngine(font.face));
    start.setPointSizeF(font.tenthsOfPoint / 10.0);
    start.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
    start.setItalic(font.italic);
    start.setUnderline(font.underline);
    start.setStrikeOut(font.strikeOut);
    QFontDialog dialog(start, dialogParent());
    dialog.setObjectName("fontDialog");
    dialog.setOption(QFontDialog::DontUseNativeDialog, true);
    if (font.scalableOnly) dialog.setOption(QFontDialog::ScalableFonts, true);
    if (dialog.exec() != QDialog::Accepted) return IdCancel;
    const QFont chosen = dialog.selectedFont();
    font.face = toEngine(chosen.family());
    font.tenthsOfPoint = static_cast<int>(std::lround(chosen.pointSizeF() * 10));
    font.weight = chosen.weight();
    font.italic = chosen.italic();
    font.underline = chosen.underline();
    font.strikeOut = chosen.strikeOut();
    return IdOk;
}

int QtUi::runPopupMenu(const std::vector<PopupItem>& items) {
    QMenu menu(dialogParent());
    menu.setObjectName("popupMenu");
    addPopupItems(menu, items, [](QAction& action, const PopupItem& item) {
        action.setObjectName(QString("popup%1").arg(item.id));
        action.setData(item.id);
    });
    QAction* chosen = menu.exec(QCursor::pos());
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

int QtUi::runFileDialogEx(const FileDialogRequest& request, FileDialogAnswer& answer) {
    QFileDialog dialog(dialogParent(), request.open ? "Open" : "Save As",
                       fromEngine(request.folder));
    dialog.setObjectName("fileDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true); // the engine asks
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(!request.open      ? QFileDialog::AnyFile
                       : request.multiple ? QFileDialog::ExistingFiles
                                          : QFileDialog::ExistingFile);
    const QStringList filters = qtFileFilters(request.filters).split(";;");
    dialog.setNameFilters(filters);
    if (!request.name.empty()) dialog.selectFile(fromEngine(request.name));
    auto* box = new QCheckBox("Update &default directory", &dialog);
    box->setObjectName("updateDefaultDirectory");
    box->setChecked(request.updateFolderBox);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    const int result = dialog.exec();
    answer.updateFolder = box->isChecked();
    if (result != QDialog::Accepted) return IdCancel;
    for (const QString& file : dialog.selectedFiles())
        answer.paths.push_back(toEngine(file));
    answer.filterIndex =
        std::max<int>(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    return answer.paths.empty() ? IdCancel : IdOk;
}

} // namespace ui::qt
