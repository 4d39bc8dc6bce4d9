// object_list_bench.cpp - look-up by name in a sorted object list of 100,000 objects.
//
// The names are S000000 to S099999 inserted in a shuffled order (fixed
// seed); each timed pass looks up one name chosen from a fixed sequence, so
// the cost is the bisection over compareText, about 17 comparisons.
#include "core/object_list.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int ObjectCount = 100000;

class NamedItem : public object {
  public:
    explicit NamedItem(std::string name) : name_(std::move(name)) {}
    const char* nameText() const override { return name_.c_str(); }
    int typeCode() const override { return TypeSeries; }

  private:
    std::string name_;
};

std::string nameOf(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "S%06d", i);
    return text;
}

struct Fixture {
    std::vector<std::unique_ptr<NamedItem>> items;
    std::vector<std::string> queries;
    objectList list{0, true};

    Fixture() {
        std::vector<int> order(ObjectCount);
        for (int i = 0; i < ObjectCount; ++i)
            order[i] = i;
        std::mt19937 generator(20000101);
        std::shuffle(order.begin(), order.end(), generator);
        for (int i : order) {
            items.push_back(std::make_unique<NamedItem>(nameOf(i)));
            list.insert(items.back().get());
        }
        std::uniform_int_distribution<int> pick(0, ObjectCount - 1);
        for (int i = 0; i < 4096; ++i)
            queries.push_back(nameOf(pick(generator)));
    }

    // The list must be complete and in order before anything is timed.
    bool check() const {
        if (list.count != ObjectCount) return false;
        for (int i = 0; i < ObjectCount; ++i)
            if (nameOf(i) != list.at(i)->nameText()) return false;
        for (const std::string& q : queries) {
            object* found = list.findByName(q.c_str());
            if (!found || q != found->nameText()) return false;
        }
        return !list.findByName("S100000") && !list.findByName("R");
    }
};

void BM_FindByNameSorted100k(benchmark::State& state) {
    static Fixture fixture;
    if (!fixture.check()) {
        state.SkipWithError("object list is not sorted or incomplete");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        object* found = fixture.list.findByName(fixture.queries[next].c_str(), TypeSeries);
        benchmark::DoNotOptimize(found);
        next = (next + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindByNameSorted100k);

} // namespace
