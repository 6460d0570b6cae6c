// The list operations against std::list<std::string> with an iterator as
// the cursor, doing the same work, at 4, 64, 1024 and 32767 elements.
//
// Beside std::list<std::string> (48-byte nodes) runs std::list<FixedText>,
// whose nodes hold a 256-byte text as ours do: what the heap charges for a
// node of that size shows there.
//
// A build includes taking the nodes back (ReleaseAllNodes for ours, the
// destructor for std::list), so that every iteration starts from the same
// heap. ToLast and the walk run on a list built once beforehand.

#include <benchmark/benchmark.h>

#include <iterator>
#include <list>
#include <string>
#include <type_traits>

#include "list/list.h"
#include "list/node_store.h"

namespace {

const list::ElementText kText = list::MakeElementText("x");
const std::string kStdText = "x";

// A text stored the way ElementText is, copied the way the list copies it.
struct FixedText {
  explicit FixedText(const list::ElementText& text) {
    list::CopyText(text, value);
  }
  list::ElementText value;
};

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

// The element type's value to insert: a std::string or a FixedText.
template <typename Element>
Element Text() {
  if constexpr (std::is_same_v<Element, std::string>) {
    return kStdText;
  } else {
    return Element(kText);
  }
}

template <typename Element>
void BM_StdList_BuildByInsertAfter(benchmark::State& state) {
  const auto size = static_cast<int>(state.range(0));
  const Element text = Text<Element>();
  for (auto _ : state) {
    std::list<Element> built;
    auto cursor = built.end();
    for (int i = 0; i < size; ++i) {
      cursor = built.insert(cursor == built.end() ? cursor : std::next(cursor),
                            text);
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

template <typename Element>
void BM_StdList_BuildByInsertBefore(benchmark::State& state) {
  const auto size = static_cast<int>(state.range(0));
  const Element text = Text<Element>();
  for (auto _ : state) {
    std::list<Element> built;
    auto cursor = built.end();
    for (int i = 0; i < size; ++i) cursor = built.insert(cursor, text);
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

// ToLast and the walk with IsLast and Next are the same for an iterator:
// step from the front while the next one is not the end. (std::prev(end())
// would not walk at all.)
template <typename Element>
void StepToLast(benchmark::State& state) {
  const std::list<Element> built(static_cast<std::size_t>(state.range(0)),
                                 Text<Element>());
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

template <typename Element>
void BM_StdList_ToLast(benchmark::State& state) {
  StepToLast<Element>(state);
}

template <typename Element>
void BM_StdList_Walk(benchmark::State& state) {
  StepToLast<Element>(state);
}

}  // namespace

// Names: BM_<list>_<operation>/<size>, which bench/report.py reads.
#define LIST_BENCHMARKS(operation)                        \
  BENCHMARK(BM_List_##operation)->Apply(Sizes);           \
  BENCHMARK_TEMPLATE(BM_StdList_##operation, std::string) \
      ->Name("BM_StdList_" #operation)                    \
      ->Apply(Sizes);                                     \
  BENCHMARK_TEMPLATE(BM_StdList_##operation, FixedText)   \
      ->Name("BM_StdListFixed_" #operation)               \
      ->Apply(Sizes)

LIST_BENCHMARKS(BuildByInsertAfter);
LIST_BENCHMARKS(BuildByInsertBefore);
LIST_BENCHMARKS(ToLast);
LIST_BENCHMARKS(Walk);

BENCHMARK_MAIN();
