// Writes and reads 100,000 records of mixed strings, ints and doubles with this system's archives and
// with Boost's plain text archives; items_per_second is records per second.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>

#include "TextArchive/TextArchive.h"

namespace {

constexpr int kRecords = 100000;
// Long enough runs that a busy machine still gives steady figures.
constexpr double kMinSeconds = 2.0;

// One serialize member serves both libraries and both directions, so they handle the same fields
// in the same order.
struct BenchRecord {
    int id = 0;
    int dept = 0;
    double size = 0;
    double price = 0;
    CString name;
    CString path;
    std::string digest;

    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& id& dept& size& price& name& path& digest;
    }
};

// Built once, on the first call, and constant afterwards, so each benchmark works on identical
// data.
const std::vector<BenchRecord>& Records()
{
    static const std::vector<BenchRecord> records = [] {
        std::vector<BenchRecord> v(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            BenchRecord& r = v[static_cast<size_t>(i)];
            r.id = i;
            // The minus applies before the remainder, so values run from 0 down to -96: 98 gives
            // -1. This puts signs into the text.
            r.dept = -i % 97;
            r.size = i * 1048.5;
            // The small addend gives the prices a longer fraction to write and parse; record 0 has
            // 1e-5 itself.
            r.price = 0.1 * i + 1e-5;
            r.name = CString::Formatted(L"工程%d 土建预算", i);
            r.path = CString::Formatted(L"/data/projects/%08d/model.kvx", i);
            r.digest = "0123456789abcdef0123456789abcdef";
        }
        return v;
    }();
    return records;
}

template <class OArchive>
std::string Write()
{
    std::ostringstream os;
    OArchive oa(os);
    oa << Records();
    return os.str();
}

template <class OArchive>
void BM_Write(benchmark::State& state)
{
    // Builds the records before timing starts; otherwise the first iteration would pay for it.
    Records();
    for (auto _ : state) benchmark::DoNotOptimize(Write<OArchive>());
    state.SetItemsProcessed(state.iterations() * kRecords);
}

template <class OArchive, class IArchive>
void BM_Read(benchmark::State& state)
{
    // Written once outside the loop, so only reading is timed. Each reader gets text from its own
    // library's writer.
    const std::string text = Write<OArchive>();
    for (auto _ : state) {
        std::istringstream is(text);
        IArchive ia(is);
        // A new vector each time, so its allocation and release count towards the read time for
        // both libraries.
        std::vector<BenchRecord> back;
        ia >> back;
        benchmark::DoNotOptimize(back.data());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    // Covers the whole text, including the archive header, spread over the records; the cast keeps
    // the fraction.
    state.counters["bytes_per_record"] = static_cast<double>(text.size()) / kRecords;
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Write, TextArchive::TextOArchive)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(kMinSeconds)
    ->Name("Write/ours");
BENCHMARK_TEMPLATE(BM_Write, boost::archive::text_oarchive)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(kMinSeconds)
    ->Name("Write/boost");
BENCHMARK_TEMPLATE(BM_Read, TextArchive::TextOArchive, TextArchive::TextIArchive)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(kMinSeconds)
    ->Name("Read/ours");
BENCHMARK_TEMPLATE(BM_Read, boost::archive::text_oarchive, boost::archive::text_iarchive)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(kMinSeconds)
    ->Name("Read/boost");

BENCHMARK_MAIN();
