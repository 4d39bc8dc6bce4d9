// help_browser.cpp - finds the guide's folder and shows its Markdown pages.
#include "ui/qt/help_browser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace ui::qt {

namespace {
QPointer<HelpBrowser> openBrowser;
} // namespace

QString helpFolder() {
    const QString exe = QCoreApplication::applicationDirPath();
    QStringList candidates = {exe + "/docs", exe + "/../docs", exe + "/../share/quarix/docs"};
#ifdef QUARIX_DOCS_DIR
    candidates << QString(QUARIX_DOCS_DIR);
#endif
    for (const QString& folder : candidates)
        if (QFileInfo::exists(folder + "/index.md")) return QDir(folder).canonicalPath();
    return QString();
}

HelpBrowser::HelpBrowser(const QString& folder) {
    setObjectName("helpBrowser");
    setWindowTitle("Quarix Help Topics");
    setAttribute(Qt::WA_DeleteOnClose, true);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    auto* back = new QPushButton("&Back", this);
    back->setObjectName("helpBack");
    auto* forward = new QPushButton("&Forward", this);
    forward->setObjectName("helpForward");
    auto* contents = new QPushButton("&Contents", this);
    contents->setObjectName("helpContents");
    row->addWidget(back);
    row->addWidget(forward);
    row->addWidget(contents);
    row->addStretch(1);
    layout->addLayout(row);
    text_ = new QTextBrowser(this);
    text_->setObjectName("helpText");
    text_->setSearchPaths({folder});
    text_->setOpenExternalLinks(true);
    layout->addWidget(text_, 1);
    QObject::connect(back, &QPushButton::clicked, text_, &QTextBrowser::backward);
    QObject::connect(forward, &QPushButton::clicked, text_, &QTextBrowser::forward);
    QObject::connect(contents, &QPushButton::clicked, this, [this] { showPage("index.md"); });
    QObject::connect(text_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    QObject::connect(text_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    back->setEnabled(false);
    forward->setEnabled(false);
    resize(720, 560);
    showPage("index.md");
}

void HelpBrowser::showPage(const QString& page) {
    text_->setSource(QUrl(page), QTextDocument::MarkdownResource);
}

HelpBrowser* showHelpTopics() {
    if (openBrowser.isNull()) {
        const QString folder = helpFolder();
        if (folder.isEmpty()) return nullptr;
        openBrowser = new HelpBrowser(folder);
    }
    openBrowser->show();
    openBrowser->raise();
    openBrowser->activateWindow();
    return openBrowser.data();
}

} // namespace ui::qt
