// A save and a load of a store with 50 integer and 10 text cells: the whole write (encode, then
// the atomic replace with its flushes) and the whole read (file, decode), and the codec alone.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Storage.h"
#include "platform/World.h"
#include "shell/EasySaveData.h"
#include "shell/SaveStreamCodec.h"

namespace {

using tumbler::EasySaveData;
using tumbler::SaveStreamCodec;

// Owns a scratch folder and a world whose one store is filled with the cells under test. Each
// benchmark builds its own before its timed loop, so set-up stays out of the figures.
class SaveFixture {
public:
    SaveFixture() {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string
        // rather than a constant.
        std::string pattern = (std::filesystem::temp_directory_path() / "tumbler-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            folder_ = pattern;
        world_.Logger().SetEchoToStderr(false);
        world_.Service<tumbler::Storage>().SetDataFolder(folder_);
        EasySaveData::SaveDataPrefix() = "Tumbler";
        store_ = &world_.CreateNode("SaveData").AddComponent<EasySaveData>();
        // Keys differ by index, giving 50 separate cells with values from 0 to 49 * 7919 = 388031.
        for (int i = 0; i < 50; ++i)
            EasySaveData::SetIntValue("intKey" + std::to_string(i), i * 7919);
        for (int i = 0; i < 10; ++i)
            EasySaveData::SetStringValue("textKey" + std::to_string(i), "a text value " + std::to_string(i));
    }
    ~SaveFixture() {
        // The error_code overload reports a failed removal without throwing, since an exception
        // leaving a destructor would end the process.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    EasySaveData& Store() { return *store_; }

private:
    std::string folder_;
    tumbler::World world_;
    // Must stay declared after world_: members are built in order, so the scope gets a live world
    // and is destroyed before it.
    tumbler::World::Scope current_{world_};  // the store is filled through its static forms
    EasySaveData* store_ = nullptr;
};

void BM_SaveDataSave(benchmark::State& state) {
    SaveFixture f;
    for (auto _ : state)
        f.Store().SaveInternal();
}
BENCHMARK(BM_SaveDataSave)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_SaveDataLoad(benchmark::State& state) {
    SaveFixture f;
    // Puts a file in place for the loop to load; this one save is not timed.
    f.Store().SaveInternal();
    for (auto _ : state) {
        f.Store().LoadInternal();
        benchmark::DoNotOptimize(f.Store().intCells.data());
    }
}
BENCHMARK(BM_SaveDataLoad)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_SaveStreamsEncode(benchmark::State& state) {
    SaveFixture f;
    std::string bytes;
    for (auto _ : state) {
        // The codec appends, so without this the buffer would grow on every pass and the byte
        // count below would no longer be one pass's size.
        bytes.clear();
        SaveStreamCodec::AppendIntCells(bytes, f.Store().intCells);
        SaveStreamCodec::AppendStringCells(bytes, f.Store().stringCells);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SaveStreamsEncode)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_SaveStreamsDecode(benchmark::State& state) {
    SaveFixture f;
    std::string bytes;
    SaveStreamCodec::AppendIntCells(bytes, f.Store().intCells);
    SaveStreamCodec::AppendStringCells(bytes, f.Store().stringCells);
    std::vector<tumbler::IntCell> ints;
    std::vector<tumbler::StringCell> strings;
    std::string error;
    for (auto _ : state) {
        // Both readers share this offset: the integer read leaves it where the text cells begin,
        // so each pass has to start again from 0.
        std::size_t position = 0;
        SaveStreamCodec::ReadIntCells(bytes, position, ints, error);
        SaveStreamCodec::ReadStringCells(bytes, position, strings, error);
        benchmark::DoNotOptimize(ints.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SaveStreamsDecode)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
