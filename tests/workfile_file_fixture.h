// workfile_file_fixture.h - workfiles saved into a temporary folder of the test, read back and
// taken apart byte by byte, for the tests of the records that objects save.
#pragma once

#include "core/pending_error.h"
#include "workfile/object_records.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// Little-endian fields of a saved file.
inline std::int32_t le32(const Bytes& b, std::size_t at) {
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                     std::uint32_t(b[at + 3]) << 24);
}
inline std::int16_t le16(const Bytes& b, std::size_t at) {
    return static_cast<std::int16_t>(b[at] | b[at + 1] << 8);
}
inline void put32(Bytes& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(std::uint32_t(v) >> (8 * i));
}
inline void put16(Bytes& b, std::size_t at, std::int16_t v) {
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(std::uint16_t(v) >> 8);
}

// A fresh folder per case (named by the prefix, the process and the case),
// the record readers installed, and every workfile the case made closed at
// the end.
class WorkfileFileTest : public ::testing::Test {
  protected:
    explicit WorkfileFileTest(const char* prefix) : prefix_(prefix) {}
    void SetUp() override {
        clearError();
        installObjectRecordReaders();
        dir_ = std::filesystem::temp_directory_path() /
               (prefix_ + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        clearError();
        for (workfile* wf : made_) {
            WorkfileList::forget(wf);
            delete wf;
        }
        setCurrentWorkfile(nullptr);
        clearError();
        std::filesystem::remove_all(dir_);
    }
    workfile* activate(workfile* wf) {
        made_.push_back(wf);
        WorkfileList::add(wf, nullptr);
        setCurrentWorkfile(wf);
        return wf;
    }
    // A new annual workfile from first to last, current.
    workfile* annualWorkfile(const char* first, const char* last) {
        workfile* wf = activate(new workfile);
        EXPECT_EQ(wf->create(FreqAnnual, vstring(first), vstring(last)), 1) << pendingErrorCode();
        return wf;
    }
    int open(const std::string& p, workfile*& wf) {
        wf = activate(new workfile);
        readNative(*wf, vstring(p.c_str()));
        return pendingErrorCode();
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    static Bytes readBytes(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static void writeBytes(const std::string& p, const Bytes& b) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    // The directory entry of the name in a saved workfile; 0 when there is none.
    static std::size_t entryOf(const Bytes& b, const char* name) {
        const std::size_t entries = std::size_t(le32(b, 148));
        for (std::size_t i = 0; i < entries; ++i) {
            const std::size_t e = 174 + 70 * i;
            if (e + 70 <= b.size() &&
                std::strcmp(reinterpret_cast<const char*>(&b[e + 18]), name) == 0)
                return e;
        }
        return 0;
    }

    std::filesystem::path dir_;
    std::vector<workfile*> made_;

  private:
    std::string prefix_;
};
