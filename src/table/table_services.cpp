// table_services.cpp - installs the table record reader and the text of table views.
#include "table/table_services.h"

#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/views.h"
#include "core/work_io_file.h"
#include "table/dense_table.h"

namespace {

object* tableReader(diskBuffer& record, workIOFile& file, object*) {
    auto* made = new DenseSheet(record, file);
    if (!errorPending()) return made;
    delete made;
    return nullptr;
}

} // namespace

bool tableViewOutputText(viewObject& view, vstring& text) {
    if (errorPending()) return false;
    auto* table = dynamic_cast<Table*>(&view);
    if (table == nullptr) return false;
    text = table->renderText();
    return !errorPending();
}

void installTableServices() {
    setRecordReader(RecordClassTable, tableReader);
    viewHooks.viewOutputText = tableViewOutputText;
}
