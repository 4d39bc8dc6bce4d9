// graph_bench_data.h - the data of the graph benchmarks: random walks loaded
// as a graph's series, the same on every run.
#pragma once

#include "graph/graph_object.h"
#include "numeric/matrix.h"

#include <random>

namespace benchsupport {

// `count` random walks of n observations as the graph's series: series i
// starts at 100 (i + 1) and steps by standard normal draws of one fixed seed.
inline void loadRandomWalks(Graph& graph, int n, int count) {
    graph.setSeriesCount(count);
    std::mt19937_64 random(20261229);
    std::normal_distribution<double> step(0, 1);
    for (int i = 0; i < count; ++i) {
        Vector v(n);
        double level = 100 * (i + 1);
        for (int k = 0; k < n; ++k) {
            level += step(random);
            v.cells()[k] = level;
        }
        graph.series(i)->loadData(graph, v, 0, nullptr);
    }
}

} // namespace benchsupport
