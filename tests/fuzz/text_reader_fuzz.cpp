// text_reader_fuzz.cpp - fuzz target of the delimited text reader.
//
// Each input is read as a text file under a few sets of options (commas,
// blanks as one, a stream that is no rectangle, quotes and comments,
// number options, series in rows), into a matrix and into a group of a
// small workfile whose names may come from the file. Every input must end
// in values or an error; a crash, a hang, a sanitizer report or an
// allocation out of proportion to the input is a finding. The bytes reach
// the reader through an in-memory stream, so no file is read or written.
#include "command/startup.h"
#include "core/io_specification.h"
#include "core/pending_error.h"
#include "foreign/ascii_file.h"
#include "foreign/transfer_target.h"
#include "numeric/matrix.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr std::size_t MaxInputBytes = 1 << 20;

FileInfo optionSet(int k) {
    FileInfo info;
    AsciiOptions& a = info.ascii;
    switch (k) {
    case 0:
        a.commaDelimiter = 1;
        break;
    case 1:
        a.spaceDelimiter = a.multipleAsOne = 1;
        break;
    case 2:
        a.spaceDelimiter = a.tabDelimiter = 1;
        a.rectangle = 0;
        break;
    case 3:
        a.commaDelimiter = a.singleQuote = 1;
        a.commentChars = "#;";
        a.skipRows = 1;
        a.skipColumns = 1;
        break;
    case 4:
        a.tabDelimiter = a.parensNegative = a.allowCommas = a.dropStrings = 1;
        a.currencyChars = "$";
        a.naText = "-99";
        break;
    default:
        a.customDelimiter = a.alphaDelimiter = 1;
        a.customChars = "|";
        info.byObservation = 0;
        info.nameLines = 2;
        break;
    }
    return info;
}

void readIntoMatrix(const std::uint8_t* data, std::size_t size, int k) {
    clearError();
    Matrix m(3, 5);
    MatrixTarget target(m);
    FileInfo info = optionSet(k);
    info.objectType = m.typeCode();
    MemorySpecification stream(data, size);
    stream.openRead(true);
    AsciiFile file(stream, &target, info);
    file.read();
    if (!errorPending()) target.commitRead();
    clearError();
}

void readIntoGroup(const std::uint8_t* data, std::size_t size, int k) {
    clearError();
    auto* wf = new workfile;
    setCurrentWorkfile(wf);
    wf->create(6, vstring("1"), vstring("8"));
    {
        series_list group(4);
        group.addEmptySeries(3);
        GroupTarget target(group, false);
        FileInfo info = optionSet(k);
        info.objectType = group.typeCode();
        info.namesFromFile = 1;
        MemorySpecification sniffStream(data, size);
        sniffStream.openRead(true);
        if (k != 5) info.nameLines = sniffNameLine(sniffStream, info);
        MemorySpecification stream(data, size);
        stream.openRead(true);
        if (target.setSample(info)) {
            AsciiFile file(stream, &target, info);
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
    for (int k = 0; k < 6; ++k) {
        readIntoMatrix(data, size, k);
        readIntoGroup(data, size, k);
    }
    return 0;
}
