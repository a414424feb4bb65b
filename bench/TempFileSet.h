// A file set written into a folder of its own under /tmp for one benchmark
// run and removed after it, and the baseline the processing benchmarks are
// measured against in the same run: reading that set from disk.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/FileSet.h"

namespace vx::bench {

class TempFileSet {
  public:
    // `write(base)` writes the set at the base name given and returns how
    // many measurements it holds; 0 (nothing written) ends the run.
    template <typename Write>
    TempFileSet(const char* name, Write write) {
        char folder[] = "/tmp/vx800bench-XXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        dir_ = folder;
        base_ = dir_ + "/" + name;
        samples_ = write(base_);
        if (samples_ <= 0)
            std::abort();
    }
    ~TempFileSet() { std::filesystem::remove_all(dir_); }
    TempFileSet(const TempFileSet&) = delete;
    TempFileSet& operator=(const TempFileSet&) = delete;

    const std::string& Base() const { return base_; }
    int Samples() const { return samples_; }
    void Open(Session& s) const {
        s.Store.FileBase = base_;
        if (!OpenFileSet(s))
            std::abort();
    }

  private:
    std::string dir_, base_;
    int samples_ = 0;
};

// Opens the set again and again; items are its samples.
inline void ReadFileSetBaseline(benchmark::State& state, const TempFileSet& set) {
    Session s;
    for (auto _ : state) {
        set.Open(s);
        benchmark::DoNotOptimize(s.Store.Count());
    }
    state.SetItemsProcessed(state.iterations() * set.Samples());
}

}  // namespace vx::bench
