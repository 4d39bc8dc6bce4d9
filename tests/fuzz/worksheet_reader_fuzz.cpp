// worksheet_reader_fuzz.cpp - fuzz target of the Lotus and BIFF worksheet readers.
//
// Each input is read as a WK1, a WK3 and a BIFF worksheet, series in columns
// and in rows, into a matrix and into a group of a small workfile whose
// names may come from the file. Every input must end in values or an
// error; a crash, a hang or a sanitizer report is a finding. The bytes
// reach the reader through an in-memory stream.
#include "command/startup.h"
#include "core/io_specification.h"
#include "core/pending_error.h"
#include "foreign/excel_file.h"
#include "foreign/transfer_target.h"
#include "numeric/matrix.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

constexpr std::size_t MaxInputBytes = 1 << 20;

FileInfo worksheetInfo(int k) {
    FileInfo info;
    info.isSpreadsheet = 1;
    info.nameLines = 1;
    info.dataCell = k % 2 == 0 ? "B2" : "A1";
    info.byObservation = k < 2 ? 1 : 0;
    return info;
}

std::unique_ptr<SpreadSheetFile> makeFile(int kind, IOSpecification& stream,
                                          TransferTarget* target, FileInfo& info) {
    if (kind == 0) return std::make_unique<LotusFile>(stream, target, info);
    if (kind == 1) return std::make_unique<Lotus3File>(stream, target, info);
    return std::make_unique<ExcelFile>(stream, target, info);
}

void readIntoMatrix(const std::uint8_t* data, std::size_t size, int kind, int k) {
    clearError();
    Matrix m(4, 3);
    MatrixTarget target(m);
    FileInfo info = worksheetInfo(k);
    info.objectType = m.typeCode();
    MemorySpecification stream(data, size);
    stream.openRead(true);
    auto file = makeFile(kind, stream, &target, info);
    file->read();
    if (!errorPending()) target.commitRead();
    clearError();
}

void readIntoGroup(const std::uint8_t* data, std::size_t size, int kind, int k) {
    clearError();
    auto* wf = new workfile;
    setCurrentWorkfile(wf);
    wf->create(6, vstring("1"), vstring("8"));
    {
        series_list group(4);
        group.addEmptySeries(3);
        GroupTarget target(group, false);
        FileInfo info = worksheetInfo(k);
        info.objectType = group.typeCode();
        info.namesFromFile = 1;
        MemorySpecification stream(data, size);
        stream.openRead(true);
        if (target.setSample(info)) {
            auto file = makeFile(kind, stream, &target, info);
            file->read();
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
    for (int kind = 0; kind < 3; ++kind)
        for (int k = 0; k < 4; ++k) {
            readIntoMatrix(data, size, kind, k);
            readIntoGroup(data, size, kind, k);
        }
    return 0;
}
