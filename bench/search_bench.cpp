// The time of one move choice, fast search against plain recursion, position
// by position.
#include "ai/ai.h"
#include "game/game.h"
#include "positions.h"
#include "support/reference_search.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

void fastmove(benchmark::State &state, const benchposition *p)
{
    std::copy(p->board, p->board + 9, whatswhere);
    for (auto _ : state)
        benchmark::DoNotOptimize(make_comp_move(p->mark));
}

void referencemove(benchmark::State &state, const benchposition *p)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(reference_make_comp_move(p->board, p->mark));
}

// Each position's pair runs back to back, so the two times are read side by
// side.
const bool registered = [] {
    for (const benchposition &p : benchpositions) {
        std::string name = p.name;
        benchmark::RegisterBenchmark(("fast/" + name).c_str(), fastmove, &p)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark(("reference/" + name).c_str(), referencemove, &p)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
