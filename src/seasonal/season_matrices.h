// season_matrices.h - a quarterly or monthly series laid out season by season.
//
// The seasonal graphs draw a series by season: the means-by-season matrix
// (2 columns; s blocks of N rows, one per season, each followed by one NA
// row that breaks the line; column 0 the value of that season and year,
// column 1 the season's mean on every row of its block) and the lines
// matrix (N rows of years, s columns of seasons). s is 4 or 12, N the
// number of calendar years from the sample's first observation to its
// last. Only included observations contribute; NA values stay NA and are
// left out of the means.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class sample;

struct SeasonMatrices {
    int seasons = 0;            // 4 or 12
    int years = 0;              // N
    int firstYear = 0;
    std::vector<double> means;  // meansRows() x 2, row-major
    std::vector<double> lines;  // years x seasons, row-major
    std::vector<double> seasonMean;
    int meansRows() const { return (years + 1) * seasons - 1; }
};

// The two matrices of the sample's included observations of the values;
// empty for a sample that is not quarterly or monthly.
SeasonMatrices buildSeasonMatrices(const double* values, const sample& s);

// "Q1" ... "Q4" or "Jan" ... "Dec".
std::string seasonLabel(int seasons, int k);

// The season labels under a means-by-season graph of frame w x h inches, in
// layout units of 1/7200 inch.
struct SeasonLabelPlace {
    std::string text;
    std::int32_t x = 0;
    std::int32_t y = 0;
};
std::vector<SeasonLabelPlace> seasonLabelPlaces(const SeasonMatrices& data, double w, double h);
