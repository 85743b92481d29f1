// Feeds every file of each fuzz target's corpus to its entry function, as the fuzzer would: a
// refusal is fine, a crash, a hang or an exception that escapes is not. One test per target,
// FuzzCorpusReplay.<target>.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzEntries.h"

namespace {

std::vector<std::filesystem::path> corpusFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class Replay : public testing::Test {
public:
    explicit Replay(const FuzzEntry& entry)
        : mEntry(entry)
    {
    }
    void TestBody() override
    {
        const std::filesystem::path folder = std::filesystem::path(VELQUOR_FUZZ_CORPORA) / mEntry.name;
        const std::vector<std::filesystem::path> files = corpusFiles(folder);
        ASSERT_FALSE(files.empty()) << "no corpus in " << folder;
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ASSERT_TRUE(in.eof() || in.good()) << file;
            int result = -1;
            try {
                // The fuzzer hands an empty input as a valid pointer too.
                static const std::uint8_t none = 0;
                result = mEntry.run(
                    bytes.empty() ? &none : reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            } catch (const std::exception& e) {
                ADD_FAILURE() << file << ": exception " << e.what();
            } catch (...) {
                ADD_FAILURE() << file << ": unknown exception";
            }
            EXPECT_EQ(result, 0) << file;
        }
    }

private:
    const FuzzEntry& mEntry;
};

[[maybe_unused]] const bool kRegistered = [] {
    for (std::size_t i = 0; i < kFuzzEntryCount; ++i) {
        const FuzzEntry& entry = kFuzzEntries[i];
        testing::RegisterTest("FuzzCorpusReplay", entry.name, nullptr, nullptr, __FILE__, __LINE__,
            [&entry]() -> testing::Test* { return new Replay(entry); });
    }
    return true;
}();

} // namespace
