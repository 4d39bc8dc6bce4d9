// filter_dialog.cpp - the object filter dialog on Qt widgets.
#include "ui/qt/filter_dialog.h"

#include "ui/qt/qt_text.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ui::qt {

int runFilterDialog(QWidget* parent, const char* resource, FilterDialogRecord& record) {
    static const char* const GroupLabels[6] = {
        "&Series",
        "&Groups - Samples",
        "G&raphs - Tables - Text",
        "&Estimation objects (i.e. equations, systems, ...)",
        "&Linear algebra objects (i.e. matrices,scalars, ...)",
        "&Models",
    };
    static const int GroupIds[6] = {1140, 1148, 1144, 1141, 1145, 1147};
    const bool query = std::string_view(resource) == "EasyQuery";
    static const char* const FieldLabels[6] = {"&Frequency",   "S&tart",       "E&nd",
                                               "Last &update", "&Description", "L&abel"};
    static const int FieldIds[6] = {1156, 1157, 1158, 1159, 1160, 1155};

    QDialog dialog(parent);
    dialog.setObjectName(resource);
    dialog.setWindowTitle(query ? "Easy Query" : "Object Filter");
    auto* layout = new QVBoxLayout(&dialog);
    QCheckBox* groups[6];
    for (int i = 0; i < 6; ++i) {
        groups[i] = new QCheckBox(GroupLabels[i], &dialog);
        groups[i]->setObjectName(QString("control%1").arg(GroupIds[i]));
        groups[i]->setChecked(record.groups[static_cast<std::size_t>(i)] != 0);
        layout->addWidget(groups[i]);
    }
    // The display fields are a query's; the workfile filter keeps them unseen.
    QCheckBox* fields[6];
    for (int i = 0; i < 6; ++i) {
        fields[i] = new QCheckBox(query ? FieldLabels[i] : "", &dialog);
        fields[i]->setObjectName(QString("control%1").arg(FieldIds[i]));
        fields[i]->setChecked(record.fields[static_cast<std::size_t>(i)] != 0);
        fields[i]->setVisible(query);
        layout->addWidget(fields[i]);
    }
    layout->addWidget(
        new QLabel("&Name filter (or multiple filters separated by spaces)", &dialog));
    auto* names = new QLineEdit(fromEngine(record.names), &dialog);
    names->setObjectName("control1146");
    names->setMaxLength(255);
    layout->addWidget(names);
    auto* description = new QLineEdit(fromEngine(record.description), &dialog);
    description->setObjectName("control1149");
    description->setMaxLength(255);
    description->setVisible(query);
    layout->addWidget(description);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    names->setFocus();
    if (dialog.exec() != QDialog::Accepted) return 2;
    for (int i = 0; i < 6; ++i) {
        record.groups[static_cast<std::size_t>(i)] = groups[i]->isChecked() ? 1 : 0;
        record.fields[static_cast<std::size_t>(i)] = fields[i]->isChecked() ? 1 : 0;
    }
    record.names = toEngine(names->text());
    record.description = toEngine(description->text());
    return 1;
}

} // namespace ui::qt
