// tramo_output_test.cpp - reading the TRAMO and SEATS result data files, and their file tables.
#include "seasonal/tramo_output.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using tramo::ResultLayout;

constexpr const char* Header6 = "h1\nh2\nh3\nh4\nh5\nh6\n";

// Ten observations, the sample 2 to 5, every cell 99 before a read.
struct Cells {
    std::vector<double> values = std::vector<double>(10, 99.0);
    tramo::ResultTarget target() {
        tramo::ResultTarget t;
        t.values = values.data();
        t.first = 2;
        t.last = 5;
        t.end = 9;
        return t;
    }
};

TEST(TramoResultFiles, PerObservationFilesFillTheSampleOnly) {
    Cells c;
    std::vector<std::string> headers;
    const std::string bytes = std::string(Header6) + " 1.5  2\n3\r\n -4.25D+01\n";
    EXPECT_EQ(tramo::readResultBytes(bytes, 6, ResultLayout::PerObservation, c.target(), headers), 0);
    EXPECT_EQ(headers.size(), 6u);
    EXPECT_EQ(headers[5], "h6");
    const std::vector<double> want = {99, 99, 1.5, 2, 3, -42.5, 99, 99, 99, 99};
    EXPECT_EQ(c.values, want);
}

TEST(TramoResultFiles, ShortOrDamagedFilesAreRefused) {
    struct Case {
        const char* what;
        std::string bytes;
        ResultLayout layout;
        int code;
    } cases[] = {
        // One number short is an error too: the last observation would keep
        // an old value.
        {"one value short", std::string(Header6) + "1 2 3\n", ResultLayout::PerObservation, err::UnexpectedEndOfFile},
        {"no values", Header6, ResultLayout::PerObservation, err::UnexpectedEndOfFile},
        {"headers cut", "h1\nh2\n", ResultLayout::PerObservation, err::UnexpectedEndOfFile},
        {"not a number", std::string(Header6) + "1 2 x 4\n", ResultLayout::PerObservation, err::ErrorReadingFile},
        {"a number too long", std::string(Header6) + std::string(100, '1') + "\n", ResultLayout::PerObservation,
         err::ErrorReadingFile},
        {"forecasts short", "3\nh\nh\nh\nh\nh\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n", ResultLayout::TramoForecast,
         err::UnexpectedEndOfFile},
        {"negative count", "-3\nh\nh\nh\nh\nh\n1 2 3\n", ResultLayout::TramoForecast, err::ErrorReadingFile},
        {"huge count", "999999999999\nh\nh\nh\nh\nh\n1\n", ResultLayout::SeatsForecast, err::ErrorReadingFile},
        {"count not a number", "many\nh\nh\nh\nh\nh\n1\n", ResultLayout::SeatsForecast, err::ErrorReadingFile},
    };
    for (const Case& k : cases) {
        Cells c;
        std::vector<std::string> headers;
        EXPECT_EQ(tramo::readResultBytes(k.bytes, 6, k.layout, c.target(), headers), k.code) << k.what;
    }
}

// A SEATS forecast file: header line 1 c, line 3 the row width flag.
std::string seatsForecast(int c, const char* flag, int skipped, const std::string& rows) {
    std::string text = std::to_string(c) + "\nh2\n" + flag + "\nh4\nh5\nh6\n";
    for (int i = 0; i < skipped; ++i) text += " -7";
    return text + "\n" + rows;
}

TEST(TramoResultFiles, SeatsForecastsSkipTheirFirstRows) {
    // c = 17: h = 8 forecasts of one number; 9 numbers skipped. The workfile
    // ends 4 observations after the sample, so only 4 are stored.
    {
        Cells c;
        std::vector<std::string> headers;
        const std::string bytes = seatsForecast(17, "0", 9, "11 12 13 14 15 16 17 18\n");
        EXPECT_EQ(tramo::readResultBytes(bytes, 6, ResultLayout::SeatsForecast, c.target(), headers), 0);
        const std::vector<double> want = {99, 99, 99, 99, 99, 99, 11, 12, 13, 14};
        EXPECT_EQ(c.values, want);
    }
    // c = 6: h = 2; a nonzero third line gives rows of three: 9 skipped.
    {
        Cells c;
        std::vector<std::string> headers;
        const std::string bytes = seatsForecast(6, " 3", 9, "0 0 21\n0 0 22\n");
        EXPECT_EQ(tramo::readResultBytes(bytes, 6, ResultLayout::SeatsForecast, c.target(), headers), 0);
        EXPECT_EQ(c.values[6], 21);
        EXPECT_EQ(c.values[7], 22);
        EXPECT_EQ(c.values[8], 99);
    }
    // c = 0 and c = 1: no forecasts, one row skipped.
    for (int count : {0, 1}) {
        Cells c;
        std::vector<std::string> headers;
        EXPECT_EQ(tramo::readResultBytes(seatsForecast(count, "0", 1, ""), 6, ResultLayout::SeatsForecast,
                                         c.target(), headers),
                  0);
        EXPECT_EQ(c.values, std::vector<double>(10, 99.0));
    }
}

TEST(TramoResultFiles, TramoForecastsTakeTheThirdOfEachRow) {
    // m = 3: 3 (m + 1) = 12 numbers skipped, then rows of three.
    Cells c;
    std::vector<std::string> headers;
    std::string bytes = "3\nh\nh\nh\nh\nh\n";
    for (int i = 0; i < 12; ++i) bytes += "5 ";
    bytes += "\n1 0 31\n2 0 32\n3 0 33\n";
    EXPECT_EQ(tramo::readResultBytes(bytes, 6, ResultLayout::TramoForecast, c.target(), headers), 0);
    const std::vector<double> want = {99, 99, 99, 99, 99, 99, 31, 32, 33, 99};
    EXPECT_EQ(c.values, want);
}

TEST(TramoResultFiles, ReadsAResultFileAtTheWorkfileLimit) {
    // 4,000,000 observations, the most a workfile holds, value i at row i.
    constexpr int N = 4'000'000;
    std::string bytes = Header6;
    bytes.reserve(bytes.size() + static_cast<std::size_t>(N) * 9);
    for (int i = 0; i < N; ++i) bytes += std::to_string(i) + "\n";
    std::vector<double> values(N, -1.0);
    tramo::ResultTarget t;
    t.values = values.data();
    t.first = 0;
    t.last = N - 1;
    t.end = N - 1;
    std::vector<std::string> headers;
    EXPECT_EQ(tramo::readResultBytes(bytes, 6, ResultLayout::PerObservation, t, headers), 0);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[1234567], 1234567);
    EXPECT_EQ(values[N - 1], N - 1);
}

TEST(TramoResultFiles, FileTablesNameFoldersAndDescriptions) {
    clearError();
    const TramoOutput t("/run/");
    const SeatsOutput s("/run/");
    EXPECT_EQ(t.fileName(13), "XINT.T");
    EXPECT_EQ(t.fileDescription(14), "Linearized series");
    EXPECT_EQ(t.fileDescription(12), "SERCOR.T");
    EXPECT_EQ(t.fileDescription(3), "");
    bool several = false;
    EXPECT_EQ(t.folderFor(20, &several), "/run/TRAMO/GRAPH/REGOUTSE/");
    EXPECT_TRUE(several);
    EXPECT_EQ(s.fileName(46), "SAFIN.T");
    EXPECT_EQ(s.fileDescription(46), "Final seasonally adjusted series");
    EXPECT_EQ(s.fileDescription(50), "Final transitory component/factor");
    EXPECT_EQ(s.fileDescription(2), "Linearized series from TRAMO");
    EXPECT_EQ(s.fileDescription(106), "Forecast of original (uncorrected) series");
    EXPECT_EQ(s.fileDescription(107), "FSAFIN.T5");
    EXPECT_EQ(s.fileName(111), "FCYCFIN.T5");
    EXPECT_EQ(s.folderFor(82), "/run/SEATS/GRAPH/FILTERS/");
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(s.fileName(112), "");
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
    clearError();
    EXPECT_EQ(t.folderFor(8), "");
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
    clearError();
}

TEST(TramoResultFiles, MatchingFilesAreDeletedWithoutRegardToCase) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("quarix-tramo-match-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const char* name : {"REG1.T", "reg22.t", "REGSUM.TX", "XREG1.T", "QXREG1.DAT"})
        std::ofstream(folder / name) << "x";
    EXPECT_EQ(tramo::deleteMatchingFiles(folder.string() + "/", "REG*.T"), 0);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(folder)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"QXREG1.DAT", "REGSUM.TX", "XREG1.T"}));
    // No match, and no folder at all, are fine.
    EXPECT_EQ(tramo::deleteMatchingFiles(folder.string() + "/", "TRAD*.T"), 0);
    EXPECT_EQ(tramo::deleteMatchingFiles(folder.string() + "/none/", "TRAD*.T"), 0);
    std::filesystem::remove_all(folder);
}

} // namespace
