// The fuzz targets' entry functions, each renamed from the fuzzer's LLVMFuzzerTestOneInput, for the
// one executable that replays every target's corpus.
#ifndef VELQUOR_FUZZENTRIES_H
#define VELQUOR_FUZZENTRIES_H

#include <cstddef>
#include <cstdint>

struct FuzzEntry {
    const char* name;
    int (*run)(const std::uint8_t* data, std::size_t size);
};

extern const FuzzEntry kFuzzEntries[];
extern const std::size_t kFuzzEntryCount;

#endif
