// table_services.cpp - installs the table record reader and the text of table views.
#include "table/table_services.h"

#include "core/kept_unless_error.h"
#include "core/engine_services.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/views.h"
#include "core/work_io_file.h"
#include "workfile/view_builders.h"
#include "table/dense_table.h"
#include "table/group_report.h"
#include "table/label_table.h"
#include "table/spreadsheet.h"

namespace {

nobject* spreadsheetHook(nobject& object) {
    return makeSpreadsheetView(object);
}

object* tableReader(diskBuffer& record, workIOFile& file, object*) {
    return keptUnlessError(new DenseSheet(record, file));
}

nobject* groupReportBuilder(const ViewRequest& request) {
    if (errorPending() || request.object == nullptr) return nullptr;
    return makeGroupReportView(*request.object);
}

} // namespace

bool tableViewOutputText(viewObject& view, vstring& text) {
    if (errorPending()) return false;
    auto* table = dynamic_cast<Table*>(&view);
    if (table == nullptr) return false;
    // A group sheet's spare entry is left out, as when it is printed.
    auto* groupSheet = dynamic_cast<GroupSpreadSheet*>(table);
    if (groupSheet != nullptr) groupSheet->hideSpareEntry();
    text = table->renderText();
    if (groupSheet != nullptr) groupSheet->restoreSpareEntry();
    return !errorPending();
}

void installTableServices() {
    setRecordReader(RecordClassTable, tableReader);
    tableServices().viewOutputText = tableViewOutputText;
    tableServices().makeSpreadsheet = spreadsheetHook;
    tableServices().makeLabelTable = makeLabelTable;
    installViewBuilder(ViewKind::GroupReport, groupReportBuilder);
}
