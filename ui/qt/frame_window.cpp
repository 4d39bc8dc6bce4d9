// frame_window.cpp - the main frame, its status strip and the document windows.
#include "ui/qt/frame_window.h"

#include "ui/qt/button_strip.h"
#include "ui/qt/command_editor.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/splash_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace ui::qt {

namespace {

// The rows of the menu resources, in their order.
struct MenuRow {
    enum Kind { Menu, Popup, End, Item, Separator, Done } kind;
    int id;
    const char* text;
    const char* accelerator;
};

constexpr MenuRow MenuRows[] = {
#define MENU(name) {MenuRow::Menu, 0, name, ""},
#define POPUP(text) {MenuRow::Popup, 0, text, ""},
#define END_POPUP() {MenuRow::End, 0, "", ""},
#define ITEM(id, text, accelerator) {MenuRow::Item, id, text, accelerator},
#define SEPARATOR() {MenuRow::Separator, 0, "", ""},
#define MENU_DONE() {MenuRow::Done, 0, "", ""},
#include "resources/menus.inc"
#undef MENU
#undef POPUP
#undef END_POPUP
#undef ITEM
#undef SEPARATOR
#undef MENU_DONE
};

// Adds the popups of the named menu resource to the bar.
void addMenuResource(QMenuBar* bar, const char* name, const std::function<void(int)>* command) {
    const std::size_t count = sizeof(MenuRows) / sizeof(MenuRows[0]);
    std::size_t i = 0;
    while (i < count &&
           !(MenuRows[i].kind == MenuRow::Menu && std::string_view(MenuRows[i].text) == name))
        ++i;
    std::vector<QMenu*> open;
    for (++i; i < count && MenuRows[i].kind != MenuRow::Done; ++i) {
        const MenuRow& row = MenuRows[i];
        switch (row.kind) {
        case MenuRow::Popup: {
            QMenu* menu = open.empty() ? bar->addMenu(fromEngine(row.text))
                                       : open.back()->addMenu(fromEngine(row.text));
            menu->setObjectName(QString("menu:%1").arg(QString(row.text).remove('&')));
            open.push_back(menu);
            break;
        }
        case MenuRow::End:
            if (!open.empty()) open.pop_back();
            break;
        case MenuRow::Item: {
            if (open.empty()) break;
            QString text = fromEngine(row.text);
            if (*row.accelerator != '\0') text += "\t" + QString(row.accelerator);
            QAction* action = open.back()->addAction(text);
            action->setObjectName(QString("command%1").arg(row.id));
            action->setData(row.id);
            QObject::connect(action, &QAction::triggered, [command, id = row.id] {
                if (*command) (*command)(id);
            });
            break;
        }
        case MenuRow::Separator:
            if (!open.empty()) open.back()->addSeparator();
            break;
        default:
            break;
        }
    }
}

void drawSunkenFrame(QPainter& p, const QRect& r, const QPalette& palette) {
    p.setPen(palette.color(QPalette::Dark));
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(palette.color(QPalette::Light));
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

} // namespace

// ---------------------------------------------------------------------------
// The status strip

StatusStrip::StatusStrip(QWidget* parent) : QWidget(parent) {
    setObjectName("statusStrip");
    button_ = new QToolButton(this);
    button_->setObjectName("statusButton");
    button_->setFocusPolicy(Qt::NoFocus);
}

void StatusStrip::setMessage(const QString& message) {
    message_ = message;
    update();
}

void StatusStrip::setFieldSource(std::function<std::array<std::string, 3>()> source) {
    source_ = std::move(source);
    update();
}

QSize StatusStrip::sizeHint() const {
    return QSize(400, fontMetrics().height() + 9);
}

void StatusStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int h = fontMetrics().height();
    button_->setGeometry(4, 4, h - 1, h - 1);
}

void StatusStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFontMetrics metrics = fontMetrics();
    const int d = metrics.horizontalAdvance("0123456789") / 10;
    const int h = metrics.height();
    const int top = 0, bottom = height() - 1, right = width();
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::ButtonText));

    std::array<QString, 3> texts;
    if (source_) {
        const std::array<std::string, 3> fields = source_();
        for (int i = 0; i < 3; ++i)
            texts[static_cast<std::size_t>(i)] = fromEngine(fields[static_cast<std::size_t>(i)]);
    }
    int fieldsWidth = 0;
    std::array<int, 3> widths{};
    for (std::size_t i = 0; i < 3; ++i) {
        if (texts[i].isEmpty()) continue;
        widths[i] = metrics.horizontalAdvance(texts[i]) + 2 * (d + 1) + 1;
        fieldsWidth += widths[i];
    }
    const int messageWidth = metrics.horizontalAdvance(message_);
    const int textY = top + (height() - metrics.height()) / 2 + metrics.ascent();
    int leftmost = right;
    shown_ = {};
    if (messageWidth + h + fieldsWidth + 2 * (d + 1) + 1 < right) {
        // From the right end leftwards: workfile, database, third.
        for (std::size_t i = 0; i < 3; ++i) {
            if (widths[i] == 0) continue;
            const int left = leftmost - widths[i];
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(left + d + 1, textY, texts[i]);
            drawSunkenFrame(p, QRect(QPoint(left + 1, top), QPoint(leftmost - 1, bottom)),
                            palette());
            shown_[i] = texts[i];
            leftmost = left;
        }
    }
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(d + 1 + h + 1, textY, message_);
    drawSunkenFrame(p, QRect(QPoint(0, top), QPoint(leftmost - 1, bottom)), palette());
}

// ---------------------------------------------------------------------------
// Document windows

DocumentWindow::DocumentWindow(int id, const QString& kind, FrameHandlers* handlers)
    : id_(id), kind_(kind), handlers_(handlers) {
    setObjectName(QString("document%1").arg(id));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buttonStrip_ = new ButtonStrip(body);
    buttonStrip_->setCommandHandler([this](int command) {
        if (handlers_->windowCommand) handlers_->windowCommand(id_, command);
    });
    layout->addWidget(buttonStrip_);
    strip_ = new QWidget(body);
    strip_->setObjectName("buttonStrip");
    stripLayout_ = new QHBoxLayout(strip_);
    stripLayout_->setContentsMargins(2, 2, 2, 2);
    stripLayout_->setSpacing(2);
    stripLayout_->addStretch(1);
    layout->addWidget(strip_);
    auto* divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);
    pane_ = new QPlainTextEdit(body);
    pane_->setObjectName("viewPane");
    pane_->setReadOnly(true);
    pane_->setLineWrapMode(QPlainTextEdit::NoWrap);
    pane_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(pane_, 1);
    setWidget(body);
    strip_->hide();
}

void DocumentWindow::showCustomPane(QWidget* widget) {
    auto* layout = static_cast<QVBoxLayout*>(pane_->parentWidget()->layout());
    if (custom_ != nullptr) {
        layout->removeWidget(custom_);
        custom_->hide();
    }
    custom_ = widget;
    if (custom_ != nullptr) {
        custom_->setParent(pane_->parentWidget());
        layout->addWidget(custom_, 1);
        custom_->show();
    }
    pane_->setVisible(custom_ == nullptr);
}

void DocumentWindow::makeEditable() {
    if (editable_) return;
    editable_ = true;
    pane_->setObjectName("textPane");
    pane_->setReadOnly(false);
    pane_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    pane_->setFocusPolicy(Qt::StrongFocus);
}

void DocumentWindow::setViewText(const QString& text) {
    const int scroll = pane_->verticalScrollBar() ? pane_->verticalScrollBar()->value() : 0;
    pane_->setPlainText(text);
    if (pane_->verticalScrollBar()) pane_->verticalScrollBar()->setValue(scroll);
}

void DocumentWindow::setViewButtons(const std::vector<std::pair<QString, int>>& buttons) {
    while (stripLayout_->count() > 1) {
        QLayoutItem* item = stripLayout_->takeAt(0);
        delete item->widget();
        delete item;
    }
    int at = 0;
    for (const auto& [caption, view] : buttons) {
        auto* button = new QToolButton(strip_);
        button->setText(caption);
        button->setObjectName(QString("view%1").arg(view));
        button->setFocusPolicy(Qt::NoFocus);
        QObject::connect(button, &QToolButton::clicked, [this, view = view] {
            if (handlers_->showView) handlers_->showView(id_, view);
        });
        stripLayout_->insertWidget(at++, button);
    }
    strip_->setVisible(!buttons.empty());
}

void DocumentWindow::closeEvent(QCloseEvent* event) {
    if (engineClosed_) {
        event->accept();
        return;
    }
    // The engine decides; when it closes the window it says so, and the
    // window then goes.
    event->ignore();
    if (handlers_->closeDocument) handlers_->closeDocument(id_);
}

// ---------------------------------------------------------------------------
// The frame

namespace {
// The document window a widget lies in, or null.
DocumentWindow* documentWindowOf(QWidget* widget) {
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget())
        if (auto* document = dynamic_cast<DocumentWindow*>(w)) return document;
    return nullptr;
}
} // namespace

QtFrame::QtFrame() {
    setObjectName("frame");
    setWindowTitle("Quarix");
    // Every window of the program shows the program's icon.
    if (QApplication::windowIcon().isNull()) QApplication::setWindowIcon(programIcon());
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    splitter_ = new QSplitter(Qt::Vertical, central);
    command_ = new CommandEditor(splitter_);
    mdi_ = new QMdiArea(splitter_);
    mdi_->setObjectName("mdiArea");
    mdi_->setBackground(palette().brush(QPalette::Dark));
    splitter_->addWidget(command_);
    splitter_->addWidget(mdi_);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setCollapsible(0, false);
    splitter_->setSizes({command_->fontMetrics().height() * 6, 600});
    layout->addWidget(splitter_, 1);
    status_ = new StatusStrip(central);
    status_->setFixedHeight(status_->sizeHint().height());
    layout->addWidget(status_);
    setCentralWidget(central);
    QObject::connect(status_->button(), &QToolButton::clicked, [this] {
        if (handlers_.command) handlers_.command(2222);
    });
    QObject::connect(mdi_, &QMdiArea::subWindowActivated, [this](QMdiSubWindow* window) {
        auto* document = dynamic_cast<DocumentWindow*>(window);
        if (document != nullptr && handlers_.documentActivated)
            handlers_.documentActivated(document->id());
    });
    // Clicking into the active document window after the command band had
    // the focus changes no active sub-window, so the area sends nothing: the
    // focus moving into a document window from outside it makes that window
    // current again.
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
        auto* document = documentWindowOf(to);
        if (document == nullptr || document == documentWindowOf(from)) return;
        if (mdi_->activeSubWindow() != document) return; // the area reports it itself
        if (handlers_.documentActivated) handlers_.documentActivated(document->id());
    });
    status_->setFieldSource([this] {
        return handlers_.statusFields ? handlers_.statusFields() : std::array<std::string, 3>{};
    });
    buildMenus();
    // The accelerator table: these keys send their ids whichever window is
    // active (an editor with the focus keeps its own editing keys).
    const std::pair<QKeySequence, int> keys[] = {
        {QKeySequence("Ctrl+X"), 24322},  {QKeySequence("Shift+Del"), 24322},
        {QKeySequence("Ctrl+C"), 24323},  {QKeySequence("Ctrl+Ins"), 24323},
        {QKeySequence("Ctrl+V"), 24324},  {QKeySequence("Shift+Ins"), 24324},
        {QKeySequence("Ctrl+F"), 24351},  {QKeySequence("Ctrl+R"), 24352},
        {QKeySequence("F3"), 24353},      {QKeySequence("F1"), 1906},
        {QKeySequence("F5"), 199},        {QKeySequence("F6"), 198},
    };
    for (const auto& [sequence, id] : keys) {
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setObjectName(QString("accelerator%1").arg(id));
        QObject::connect(shortcut, &QShortcut::activated, [this, id = id] {
            if (handlers_.command) handlers_.command(id);
        });
    }
}

void addPopupItems(QMenu& menu, const std::vector<PopupItem>& items,
                   const std::function<void(QAction&, const PopupItem&)>& made) {
    // The submenus open at the moment, outermost first, with their captions.
    std::vector<std::pair<std::string, QMenu*>> open;
    for (const PopupItem& item : items) {
        std::vector<std::string> path;
        for (std::size_t start = 0; !item.submenu.empty();) {
            const std::size_t end = item.submenu.find(SubmenuPathSeparator, start);
            path.push_back(item.submenu.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        std::size_t kept = 0;
        while (kept < open.size() && kept < path.size() && open[kept].first == path[kept])
            ++kept;
        open.resize(kept);
        for (std::size_t level = kept; level < path.size(); ++level) {
            QMenu* outer = open.empty() ? &menu : open.back().second;
            open.emplace_back(path[level], outer->addMenu(fromEngine(path[level])));
        }
        QMenu* into = open.empty() ? &menu : open.back().second;
        if (item.id == 0) {
            into->addSeparator();
            continue;
        }
        QAction* action = into->addAction(fromEngine(item.text));
        action->setEnabled(item.enabled);
        if (item.menuId != 0) action->setProperty("menuId", item.menuId);
        made(*action, item);
    }
}

void QtFrame::arrangeIcons() {
    const QSize area = mdi_->viewport()->size();
    int x = 0;
    int bottom = area.height();
    int rowHeight = 0;
    for (QMdiSubWindow* window : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isVisible() || !window->isMinimized()) continue;
        const QSize icon = window->size();
        if (x > 0 && x + icon.width() > area.width()) {
            x = 0;
            bottom -= rowHeight;
            rowHeight = 0;
        }
        window->move(x, bottom - icon.height());
        x += icon.width();
        rowHeight = std::max(rowHeight, icon.height());
    }
}

void QtFrame::buildMenus() {
    addMenuResource(menuBar(), "Commands", &handlers_.command);
    // The Help popup at position 8 (no update help file is installed).
    addMenuResource(menuBar(), "Help91", &handlers_.command);
    if (QMenu* file = findChild<QMenu*>("menu:File"))
        QObject::connect(file, &QMenu::aboutToShow, [this] { prepareFileMenu(); });
    if (QMenu* edit = findChild<QMenu*>("menu:Edit"))
        QObject::connect(edit, &QMenu::aboutToShow, [this] { prepareEditMenu(); });
    if (QMenu* window = findChild<QMenu*>("menu:Window"))
        QObject::connect(window, &QMenu::aboutToShow, [this] { prepareWindowMenu(); });
    if (QMenu* quick = findChild<QMenu*>("menu:Quick"))
        QObject::connect(quick, &QMenu::aboutToShow, [this] { prepareQuickMenu(); });
    if (QMenu* options = findChild<QMenu*>("menu:Options"))
        QObject::connect(options, &QMenu::aboutToShow, [this] { prepareOptionsMenu(); });
    if (QMenu* view = findChild<QMenu*>("menu:View"))
        QObject::connect(view, &QMenu::aboutToShow, [this] { prepareObjectMenu(0); });
    if (QMenu* procs = findChild<QMenu*>("menu:Procs"))
        QObject::connect(procs, &QMenu::aboutToShow, [this] { prepareObjectMenu(1); });
    if (QMenu* objects = findChild<QMenu*>("menu:Objects"))
        QObject::connect(objects, &QMenu::aboutToShow, [this] { prepareObjectMenu(2); });
}

void QtFrame::prepareObjectMenu(int which) {
    const char* const names[] = {"menu:View", "menu:Procs", "menu:Objects"};
    if (which < 0 || which > 2) return;
    QMenu* menu = findChild<QMenu*>(names[which]);
    if (menu == nullptr) return;
    menu->clear();
    std::vector<PopupItem> items;
    if (handlers_.objectMenu) items = handlers_.objectMenu(which);
    if (items.empty()) {
        menu->addAction("None available for this window")->setEnabled(false);
        return;
    }
    addPopupItems(*menu, items, [this, which](QAction& action, const PopupItem& item) {
        action.setObjectName(QString("objectMenu%1.%2").arg(which).arg(item.id));
        QObject::connect(&action, &QAction::triggered, [this, which, id = item.id] {
            if (handlers_.objectMenuChosen) handlers_.objectMenuChosen(which, id);
        });
    });
}

void QtFrame::prepareEditMenu() {
    if (!handlers_.editMenu) return;
    for (const auto& [id, enabled] : handlers_.editMenu())
        if (QAction* action = findChild<QAction*>(QString("command%1").arg(id)))
            action->setEnabled(enabled);
}

void QtFrame::prepareOptionsMenu() {
    auto mark = [this](int on, int off, bool first) {
        QAction* a = findChild<QAction*>(QString("command%1").arg(on));
        QAction* b = findChild<QAction*>(QString("command%1").arg(off));
        if (a == nullptr || b == nullptr) return;
        a->setCheckable(true);
        b->setCheckable(true);
        a->setChecked(first);
        b->setChecked(!first);
    };
    mark(246, 247, handlers_.errorsInMessageBox && handlers_.errorsInMessageBox());
    mark(270, 271, handlers_.automaticLabels && handlers_.automaticLabels());
}

void QtFrame::prepareFileMenu() {
    const bool active = handlers_.workfileActive && handlers_.workfileActive();
    for (int id : {226, 791, 790, 227, 792, 279, 280, 281})
        if (QAction* action = findChild<QAction*>(QString("command%1").arg(id)))
            action->setEnabled(active);
    QMenu* file = findChild<QMenu*>("menu:File");
    if (file == nullptr) return;
    for (QAction* action : file->actions()) {
        const int id = action->data().toInt();
        if (id >= 1400 && id <= 1409) {
            file->removeAction(action);
            delete action;
        }
    }
    if (!handlers_.recentFiles) return;
    int i = 0;
    for (const std::string& entry : handlers_.recentFiles()) {
        if (i > 9) break;
        if (entry.empty()) continue;
        // "&", the number and a blank: the number is the mnemonic.
        QAction* action =
            file->addAction(QString("&%1 ").arg(i) + fromEngine(entry).replace("&", "&&"));
        const int id = 1400 + i;
        action->setData(id);
        action->setObjectName(QString("command%1").arg(id));
        QObject::connect(action, &QAction::triggered, [this, id] {
            if (handlers_.command) handlers_.command(id);
        });
        ++i;
    }
}

void QtFrame::prepareQuickMenu() {
    const bool active = handlers_.workfileActive && handlers_.workfileActive();
    QMenu* quick = findChild<QMenu*>("menu:Quick");
    if (quick == nullptr) return;
    const QList<QAction*> actions = quick->actions();
    for (qsizetype i = 0; i < actions.size() && i < 10; ++i)
        actions[i]->setEnabled(active);
}

void QtFrame::prepareWindowMenu() {
    QMenu* menu = findChild<QMenu*>("menu:Window");
    if (menu == nullptr) return;
    for (QAction* action : menu->actions()) {
        if (!action->property("windowEntry").toBool()) continue;
        menu->removeAction(action);
        delete action;
    }
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList(QMdiArea::CreationOrder);
    int n = 0;
    for (QMdiSubWindow* window : windows) {
        if (!window->isVisible() && !window->isMinimized()) continue;
        if (n == 0) menu->addSeparator()->setProperty("windowEntry", true);
        ++n;
        const QString number = n < 10 ? QString("&%1 ").arg(n) : QString("%1 ").arg(n);
        QAction* action = menu->addAction(number + QString(window->windowTitle()).replace("&", "&&"));
        action->setProperty("windowEntry", true);
        action->setObjectName(QString("windowEntry%1").arg(n));
        action->setCheckable(true);
        action->setChecked(window == mdi_->activeSubWindow());
        QPointer<QMdiSubWindow> chosen(window);
        QObject::connect(action, &QAction::triggered, [this, chosen] {
            if (chosen == nullptr) return;
            if (chosen->isMinimized()) chosen->showNormal();
            mdi_->setActiveSubWindow(chosen);
        });
    }
}

void QtFrame::closeWithoutAsking() {
    // For this close only: a frame shown again asks again.
    closeAsked_ = true;
    close();
    closeAsked_ = false;
}

void QtFrame::closeEvent(QCloseEvent* event) {
    if (closeAsked_ || !handlers_.canClose || handlers_.canClose()) {
        event->accept();
        return;
    }
    event->ignore();
}

} // namespace ui::qt
