// Feeds every file of one fuzz target's corpus to its entry function, as the fuzzer would: a
// refusal is fine, a crash, a hang or an exception that escapes is not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> corpusFiles()
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(VELQUOR_FUZZ_CORPUS, error))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

TEST(FuzzCorpusReplay, VELQUOR_FUZZ_NAME)
{
    const std::vector<std::filesystem::path> files = corpusFiles();
    ASSERT_FALSE(files.empty()) << "no corpus in " << VELQUOR_FUZZ_CORPUS;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(in.eof() || in.good()) << file;
        int result = -1;
        try {
            // The fuzzer hands an empty input as a valid pointer too.
            static const std::uint8_t none = 0;
            result = LLVMFuzzerTestOneInput(
                bytes.empty() ? &none : reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        } catch (const std::exception& e) {
            ADD_FAILURE() << file << ": exception " << e.what();
        } catch (...) {
            ADD_FAILURE() << file << ": unknown exception";
        }
        EXPECT_EQ(result, 0) << file;
    }
}
