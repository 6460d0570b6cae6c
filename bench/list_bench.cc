// The list operations against std::list<std::string> with an iterator as
// the cursor, doing the same work, at 4, 64, 1024 and 32767 elements.
//
// A build includes taking the nodes back (ReleaseAllNodes for ours, the
// destructor for std::list), so that every iteration starts from the same
// heap. ToLast and the walk run on a list built once beforehand.

#include <benchmark/benchmark.h>

#include <iterator>
#include <list>
#include <string>

#include "list/list.h"
#include "list/node_store.h"

namespace {

const list::ElementText kText = list::MakeElementText("x");
const std::string kStdText = "x";

void Sizes(benchmark::internal::Benchmark* benchmark) {
  for (const int size : {4, 64, 1024, 32767}) benchmark->Arg(size);
}

void SetItems(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

list::List BuiltList(int size) {
  list::List built = list::EmptyList;
  for (int i = 0; i < size; ++i) list::InsertAfter(built, kText);
  return built;
}

void BM_List_BuildByInsertAfter(benchmark::State& state) {
  const auto size = static_cast<int>(state.range(0));
  for (auto _ : state) {
    list::List built = list::EmptyList;
    for (int i = 0; i < size; ++i) list::InsertAfter(built, kText);
    benchmark::DoNotOptimize(built);
    list::ReleaseAllNodes();
  }
  SetItems(state);
}

void BM_StdList_BuildByInsertAfter(benchmark::State& state) {
  const auto size = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::list<std::string> built;
    auto cursor = built.end();
    for (int i = 0; i < size; ++i) {
      cursor = built.insert(cursor == built.end() ? cursor : std::next(cursor),
                            kStdText);
    }
    benchmark::DoNotOptimize(cursor);
  }
  SetItems(state);
}

void BM_List_BuildByInsertBefore(benchmark::State& state) {
  const auto size = static_cast<int>(state.range(0));
  for (auto _ : state) {
    list::List built = list::EmptyList;
    for (int i = 0; i < size; ++i) list::InsertBefore(built, kText);
    benchmark::DoNotOptimize(built);
    list::ReleaseAllNodes();
  }
  SetItems(state);
}

void BM_StdList_BuildByInsertBefore(benchmark::State& state) {
  const auto size = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::list<std::string> built;
    auto cursor = built.end();
    for (int i = 0; i < size; ++i) cursor = built.insert(cursor, kStdText);
    benchmark::DoNotOptimize(cursor);
  }
  SetItems(state);
}

void BM_List_ToLast(benchmark::State& state) {
  list::List built = BuiltList(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    list::ToFirst(built);
    list::ToLast(built);
    benchmark::DoNotOptimize(built.current);
  }
  list::ReleaseAllNodes();
  SetItems(state);
}

// The same walk from the front: std::prev(end()) would not walk at all.
void BM_StdList_ToLast(benchmark::State& state) {
  std::list<std::string> built(static_cast<std::size_t>(state.range(0)),
                               kStdText);
  for (auto _ : state) {
    auto cursor = built.begin();
    while (std::next(cursor) != built.end()) ++cursor;
    benchmark::DoNotOptimize(cursor);
  }
  SetItems(state);
}

void BM_List_Walk(benchmark::State& state) {
  list::List built = BuiltList(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    list::ToFirst(built);
    while (!list::IsLast(built)) list::Next(built);
    benchmark::DoNotOptimize(built.current);
  }
  list::ReleaseAllNodes();
  SetItems(state);
}

void BM_StdList_Walk(benchmark::State& state) {
  std::list<std::string> built(static_cast<std::size_t>(state.range(0)),
                               kStdText);
  for (auto _ : state) {
    auto cursor = built.begin();
    while (std::next(cursor) != built.end()) ++cursor;
    benchmark::DoNotOptimize(cursor);
  }
  SetItems(state);
}

}  // namespace

BENCHMARK(BM_List_BuildByInsertAfter)->Apply(Sizes);
BENCHMARK(BM_StdList_BuildByInsertAfter)->Apply(Sizes);
BENCHMARK(BM_List_BuildByInsertBefore)->Apply(Sizes);
BENCHMARK(BM_StdList_BuildByInsertBefore)->Apply(Sizes);
BENCHMARK(BM_List_ToLast)->Apply(Sizes);
BENCHMARK(BM_StdList_ToLast)->Apply(Sizes);
BENCHMARK(BM_List_Walk)->Apply(Sizes);
BENCHMARK(BM_StdList_Walk)->Apply(Sizes);

BENCHMARK_MAIN();
