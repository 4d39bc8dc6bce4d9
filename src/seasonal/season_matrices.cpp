// season_matrices.cpp - the season-by-season layouts of a series.
#include "seasonal/season_matrices.h"

#include "core/na.h"
#include "core/sample.h"

SeasonMatrices buildSeasonMatrices(const double* values, const sample& s) {
    SeasonMatrices d;
    if (s.frequency != FreqQuarterly && s.frequency != FreqMonthly) return d;
    d.seasons = s.frequency == FreqQuarterly ? 4 : 12;
    d.firstYear = s.dateOfObs(s.first).year;
    d.years = s.dateOfObs(s.last).year - d.firstYear + 1;
    d.means.assign(static_cast<std::size_t>(d.meansRows()) * 2, NA);
    d.lines.assign(static_cast<std::size_t>(d.years) * d.seasons, NA);
    std::vector<double> sum(static_cast<std::size_t>(d.seasons), 0.0);
    std::vector<int> count(static_cast<std::size_t>(d.seasons), 0);
    // Observations of a regular frequency follow one another season by
    // season, so the season and year advance with the observation.
    int season = s.obsQuarter(s.first) - 1;
    int year = 0;
    for (int t = s.first; t <= s.last; ++t) {
        if (s.isIncluded(t)) {
            const double v = values[t];
            d.means[static_cast<std::size_t>(season * (d.years + 1) + year) * 2] = v;
            d.lines[static_cast<std::size_t>(year) * d.seasons + season] = v;
            if (!isNA(v)) {
                sum[static_cast<std::size_t>(season)] += v;
                ++count[static_cast<std::size_t>(season)];
            }
        }
        if (++season == d.seasons) {
            season = 0;
            ++year;
        }
    }
    d.seasonMean.assign(static_cast<std::size_t>(d.seasons), NA);
    for (int k = 0; k < d.seasons; ++k) {
        const std::size_t kk = static_cast<std::size_t>(k);
        if (count[kk] > 0) d.seasonMean[kk] = sum[kk] / count[kk];
        for (int y = 0; y < d.years; ++y)
            d.means[static_cast<std::size_t>(k * (d.years + 1) + y) * 2 + 1] = d.seasonMean[kk];
    }
    return d;
}

std::string seasonLabel(int seasons, int k) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (seasons == 12 && k >= 0 && k < 12) return months[k];
    return "Q" + std::to_string(k + 1);
}

std::vector<SeasonLabelPlace> seasonLabelPlaces(const SeasonMatrices& data, double w, double h) {
    std::vector<SeasonLabelPlace> places;
    const int rows = data.meansRows();
    if (rows <= 0) return places;
    const std::int32_t u = static_cast<std::int32_t>(w / rows * 7200);
    std::int32_t x = data.seasons == 4 ? u * data.years / 4 : 0;
    const std::int32_t y = static_cast<std::int32_t>(7200 * h);
    for (int k = 0; k < data.seasons; ++k) {
        places.push_back({seasonLabel(data.seasons, k), x, y});
        x += (data.years + 1) * u;
    }
    return places;
}
