// workbook_reader_fuzz.cpp - fuzz target of the compound-document and workbook readers.
//
// Each input is opened as a compound document; every stream of its root
// storage is read whole. The input is then read as a workbook (the first
// sheet, and the sheet named "Data"), series in columns and in rows, into a
// group of a small workfile whose names may come from the file. Every input
// must end in values or an error; a crash, a hang or a sanitizer report is
// a finding. The bytes reach the reader through an in-memory stream.
#include "command/startup.h"
#include "core/io_specification.h"
#include "core/pending_error.h"
#include "foreign/excel_file.h"
#include "foreign/transfer_target.h"
#include "platform/compound_file.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t MaxInputBytes = 1 << 20;

void readStreams(const std::uint8_t* data, std::size_t size) {
    platform::CompoundFile cf;
    if (cf.open(data, size) != platform::CompoundError::None) return;
    std::vector<unsigned char> bytes;
    for (const auto& element : cf.elements())
        if (element.type == platform::CompoundFile::ElementType::Stream) cf.readStream(element, bytes);
}

void readWorkbook(const std::uint8_t* data, std::size_t size, int k) {
    clearError();
    auto* wf = new workfile;
    setCurrentWorkfile(wf);
    wf->create(6, vstring("1"), vstring("8"));
    {
        series_list group(4);
        group.addEmptySeries(3);
        GroupTarget target(group, false);
        FileInfo info;
        info.isSpreadsheet = 1;
        info.nameLines = 1;
        info.dataCell = "B2";
        info.byObservation = k % 2 == 0 ? 1 : 0;
        info.sheetName = k < 2 ? "" : "Data";
        info.fileName = "fuzz.xls";
        info.objectType = group.typeCode();
        info.namesFromFile = 1;
        MemorySpecification stream(data, size);
        stream.openRead(true);
        if (target.setSample(info)) {
            Excel5File file(stream, &target, info);
            file.read();
            if (errorPending()) {
                target.abandonRead();
            } else {
                target.commitRead();
                target.nameReadMembers();
            }
        }
        clearError();
    }
    clearError();
    delete wf;
    setCurrentWorkfile(nullptr);
    clearError();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInputBytes) return 0;
    static const bool installed = (installEngineServices(), true);
    (void)installed;
    readStreams(data, size);
    for (int k = 0; k < 4; ++k)
        readWorkbook(data, size, k);
    return 0;
}
