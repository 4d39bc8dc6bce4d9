// graph_dialogs.cpp - the graph element dialogs and attribute pickers of the desktop program.
#include "app/graph_dialogs.h"

#include "graph/graph_dc.h"
#include "graph/graph_element_dialogs.h"
#include "graph/graph_pickers.h"
#include "shell/graph_window.h"
#include "ui/qt/graph_attr_pickers.h"
#include "ui/qt/graph_element_dialogs.h"

#include <cstring>
#include <string>

namespace {

template <std::size_t N> std::string fieldOf(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// The "&Font" button: the pane's font chooser, when the dialog belongs to a pane.
std::function<void()> fontButtonOf(GraphPaintTarget* pane) {
    auto* window = dynamic_cast<TGraphSubWindow*>(pane);
    if (window == nullptr) return {};
    return [window] { window->chooseFont(); };
}

PickerKind pickerKindOf(ui::qt::AttrPickerKind kind) {
    switch (kind) {
    case ui::qt::AttrPickerKind::LinePattern:
        return PickerKind::LinePattern;
    case ui::qt::AttrPickerKind::Colour:
        return PickerKind::Colour;
    case ui::qt::AttrPickerKind::GrayShade:
        return PickerKind::GrayShade;
    case ui::qt::AttrPickerKind::Hatch:
        return PickerKind::Hatch;
    case ui::qt::AttrPickerKind::LineWidth:
        return PickerKind::LineWidth;
    case ui::qt::AttrPickerKind::Symbol:
        return PickerKind::Symbol;
    }
    return PickerKind::LinePattern;
}

void showShadeModel(const ShadeDialogModel& model, ui::qt::ShadeForm& form) {
    form.isLine = model.record.isLine;
    form.axis = model.record.axis;
    form.pattern = model.record.dashed;
    form.width = model.record.widthIndex;
    form.colour = model.record.isLine ? model.record.lineColour : model.record.shadeColour;
    form.startLabel = model.startLabel;
    form.endLabel = model.endLabel;
    form.endEnabled = model.endEnabled;
    form.leftScaleEnabled = model.leftScaleEnabled;
    form.rightScaleEnabled = model.rightScaleEnabled;
}

} // namespace

void installGraphDialogs(std::function<QWidget*()> parent) {
    GraphDialogServices& s = graphDialogServices();
    if (!parent) {
        s.textDialog = nullptr;
        s.shadeDialog = nullptr;
        s.alignDialog = nullptr;
        s.templateDialog = nullptr;
        return;
    }
    ui::qt::AttrPickerPainting painting;
    painting.itemCount = [](ui::qt::AttrPickerKind k) { return pickerItemCount(pickerKindOf(k)); };
    painting.itemHeight = [](ui::qt::AttrPickerKind k) {
        return pickerItemHeight(pickerKindOf(k));
    };
    painting.paintItem = [](ui::qt::AttrPickerKind k, int index, ui::GraphPainter& painter,
                            const ui::Rect& rect, bool selected, ui::Colour colour) {
        GraphDC dc(&painter);
        drawPickerItem(dc, pickerKindOf(k), index, rect, selected, colour);
        dc.releaseDC();
    };
    painting.customColours = chooserCustomColours().entries;
    ui::qt::setAttrPickerPainting(std::move(painting));

    s.textDialog = [parent](GrTextTransfer& r, GraphPaintTarget* pane) {
        ui::qt::TextLabelForm form;
        form.x = fieldOf(r.x);
        form.y = fieldOf(r.y);
        const std::int32_t flags[9] = {r.left,      r.right, r.centre,    r.boxed,       r.above,
                                       r.below,     r.alongLeft, r.alongRight, r.userPosition};
        for (int i = 0; i < 9; ++i)
            form.flags[i] = flags[i];
        form.text = fieldOf(r.text);
        const int answer = ui::qt::runTextLabelDialog(parent(), form, fontButtonOf(pane));
        if (answer != ui::IdOk) return answer;
        setField(r.x, form.x);
        setField(r.y, form.y);
        std::int32_t* fields[9] = {&r.left,  &r.right,     &r.centre,     &r.boxed,       &r.above,
                                   &r.below, &r.alongLeft, &r.alongRight, &r.userPosition};
        for (int i = 0; i < 9; ++i)
            *fields[i] = form.flags[i];
        setField(r.text, form.text);
        return answer;
    };
    s.shadeDialog = [parent](ShadeDialogModel& model, GraphPaintTarget* pane) {
        ui::qt::ShadeForm form;
        form.from = fieldOf(model.record.from);
        form.to = fieldOf(model.record.to);
        showShadeModel(model, form);
        const auto respond = [&model](int control, ui::qt::ShadeForm& shown) {
            if (control == 2004) {
                model.editedColour() = shown.colour;
                return;
            }
            model.choose(control);
            showShadeModel(model, shown);
        };
        const int answer = ui::qt::runShadeDialog(parent(), form, respond, fontButtonOf(pane));
        if (answer != ui::IdOk) return answer;
        setField(model.record.from, form.from);
        setField(model.record.to, form.to);
        model.record.dashed = form.pattern;
        model.record.widthIndex = form.width;
        model.editedColour() = form.colour;
        return answer;
    };
    s.alignDialog = [parent](AlignTransfer& r, GraphPaintTarget* pane) {
        ui::qt::AlignForm form{fieldOf(r.columns), fieldOf(r.horizontal), fieldOf(r.vertical)};
        const int answer = ui::qt::runAlignDialog(parent(), form, fontButtonOf(pane));
        if (answer != ui::IdOk) return answer;
        setField(r.columns, form.columns);
        setField(r.horizontal, form.horizontal);
        setField(r.vertical, form.vertical);
        return answer;
    };
    s.templateDialog = [parent](TemplateTransfer& r) {
        ui::qt::TemplateForm form;
        form.copyTexts = r.copyTexts != 0;
        form.name = fieldOf(r.name);
        const int answer = ui::qt::runTemplateDialog(parent(), form);
        if (answer != ui::IdOk) return answer;
        r.copyTexts = form.copyTexts ? 1 : 0;
        r.copyOptions = form.copyTexts ? 0 : 1;
        setField(r.name, form.name);
        return answer;
    };
}
