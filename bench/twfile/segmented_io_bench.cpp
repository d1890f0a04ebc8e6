// 64 MB through the segmented file (64 segments of 1 MB, written whole and
// read back into the caller's buffer) against plain fwrite/fread of the same
// bytes in the same chunks.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "twfile/tw_file.h"

namespace {

// Each iteration of either benchmark writes 64 chunks to a file, closes it, reopens it and reads
// them back, so the two rates cover the same work. Both share one Scratch, whose single source
// chunk is written 64 times and whose single return chunk is overwritten by each read. The
// contents read back are not compared with the source.
constexpr std::size_t kChunk = 1 << 20;
constexpr int kChunks = 64;

// The fixed seed gives the same bytes in every run, while the random folder name keeps
// simultaneous runs out of each other's files.
struct Scratch {
  Scratch() : data(kChunk), back(kChunk) {
    std::mt19937 rng(7);
    for (auto& b : data) b = static_cast<unsigned char>(rng());
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("veldmark-twfile-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
  }
  ~Scratch() {
    // The error_code overload reports failure without throwing a filesystem_error, which would end
    // the program if it left a destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::vector<unsigned char> data, back;
  std::filesystem::path dir;
};

// Built on first use and destroyed at normal program exit, which is when the folder goes.
Scratch& S() {
  static Scratch s;
  return s;
}

void BM_SegmentedWriteRead(benchmark::State& state) {
  std::string path = (S().dir / "bench.dat").string();
  for (auto _ : state) {
    TWFile w;
    w.SetName(path.c_str());
    if (w.Open(TW_FILE_NEW) != TW_OK) state.SkipWithError("open for writing");
    for (int i = 0; i < kChunks; ++i) {
      TWFileSegmentInfo info;
      // Segments differ only by name, Chunk0 to Chunk63; the payload is the same buffer each time.
      std::snprintf(info.Name, sizeof info.Name, "Chunk%d", i);
      info.Size = kChunk;
      info.Data = S().data.data();
      if (w.WriteSegment(&info) != TW_OK) state.SkipWithError("write");
    }
    w.Close();
    TWFile r;
    r.SetName(path.c_str());
    if (r.Open(TW_FILE_READ_ONLY) != TW_OK) state.SkipWithError("open for reading");
    for (int i = 0; i < kChunks; ++i) {
      TWFileSegmentInfo info;
      info.Size = kChunk;
      info.Data = S().back.data();
      if (r.GetNextSegment(&info, 0) != TW_OK) state.SkipWithError("read");
    }
    r.Close();
    benchmark::DoNotOptimize(S().back.data());
  }
  // Counts both directions: 2 * 1,048,576 * 64 = 134,217,728 bytes per iteration.
  state.SetBytesProcessed(state.iterations() * 2 * kChunk * kChunks);
}

void BM_PlainWriteRead(benchmark::State& state) {
  std::string path = (S().dir / "bench.bin").string();
  for (auto _ : state) {
    std::FILE* w = std::fopen(path.c_str(), "wb");
    if (!w) state.SkipWithError("fopen for writing");
    for (int i = 0; i < kChunks; ++i)
      if (std::fwrite(S().data.data(), 1, kChunk, w) != kChunk) state.SkipWithError("fwrite");
    std::fclose(w);
    std::FILE* r = std::fopen(path.c_str(), "rb");
    if (!r) state.SkipWithError("fopen for reading");
    for (int i = 0; i < kChunks; ++i)
      if (std::fread(S().back.data(), 1, kChunk, r) != kChunk) state.SkipWithError("fread");
    std::fclose(r);
    benchmark::DoNotOptimize(S().back.data());
  }
  state.SetBytesProcessed(state.iterations() * 2 * kChunk * kChunks);
}

}  // namespace

BENCHMARK(BM_PlainWriteRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SegmentedWriteRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
