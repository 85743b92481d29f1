// Reading, writing and schema validation of small documents for the class model's tests.
#ifndef SKARNELL_CXF_TESTS_MODELTESTSUPPORT_H
#define SKARNELL_CXF_TESTS_MODELTESTSUPPORT_H

#include "CxF/CxfModel.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace cxftest {

#define CXF_NS                                                                                                         \
    " xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
#define CXF_DECL "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"

// Puts the namespace declarations into the first start tag of an element and the declaration
// line before it.
inline std::string fragment(const std::string& element)
{
    size_t end = element.find_first_of(" />", 1);
    return CXF_DECL + element.substr(0, end) + CXF_NS + element.substr(end);
}

// A reader whose hook records every code and lets reading go on.
class LenientReader : public lmx::c_xml_reader_memory {
public:
    explicit LenientReader(const std::string& text)
        : lmx::c_xml_reader_memory(text.data(), text.size())
    {
    }
    lmx::elmx_error user_handle_error(lmx::elmx_error code, const std::string& item, const char*, int) override
    {
        codes.push_back(code);
        items.push_back(item);
        return lmx::ELMX_OK;
    }
    std::vector<int> codes;
    std::vector<std::string> items;
};

template <typename T> struct Read {
    int code = -1;
    T object;
    std::string message;
};

template <typename T> Read<T> read(const std::string& text)
{
    Read<T> r;
    lmx::c_xml_reader_memory reader(text.data(), text.size());
    r.code = r.object.unmarshal(reader);
    if (r.code != 0)
        r.message = reader.get_error_message();
    return r;
}

// The item (the quoted part) of a reader's error message.
inline std::string itemOf(const std::string& message)
{
    size_t a = message.find("-'");
    size_t b = message.rfind("'-");
    if (a == std::string::npos || b == std::string::npos || b < a + 2)
        return std::string();
    return message.substr(a + 2, b - a - 2);
}

// One folder for the process's files, removed at its exit.
inline std::string tempFolder()
{
    static const VelquorTest::TestFolder folder("cxf3-model");
    return folder.isValid() ? folder.path() : VelquorTest::temporaryRoot();
}

// xmllint's verdict on a document against our schema of the model; -1 when xmllint is missing.
inline int schemaVerdict(const std::string& text)
{
#ifdef CXF_XMLLINT
    static int counter = 0;
    std::string path = tempFolder() + "/fragment-" + std::to_string(++counter) + ".xml";
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    std::string schema = std::string(VELQUOR_TEST_DATA) + "/cxf3-model.xsd";
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execl(CXF_XMLLINT, "xmllint", "--noout", "--nonet", "--schema", schema.c_str(), path.c_str(),
            static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    unlink(path.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
#else
    (void)text;
    return -1;
#endif
}

// Every fragment a test writes goes through the schema.
#define EXPECT_SCHEMA_VALID(text)                                                                                      \
    do {                                                                                                               \
        int verdict_ = cxftest::schemaVerdict(text);                                                                   \
        if (verdict_ >= 0) {                                                                                           \
            EXPECT_EQ(verdict_, 0) << "schema refuses:\n" << (text);                                                   \
        }                                                                                                              \
    } while (0)

// The document an object writes; what was written goes through the schema, unless the test
// wrote something the schema refuses on purpose (a value stored unchecked).
enum Schema { kSchemaValid, kSchemaInvalid };
template <typename T> std::string write(const T& object, int* code = nullptr, Schema schema = kSchemaValid)
{
    std::string text;
    int result = object.marshal(&text);
    if (code)
        *code = result;
    if (result == 0) {
        int verdict = schemaVerdict(text);
        if (verdict >= 0) {
            EXPECT_EQ(verdict == 0, schema == kSchemaValid) << "schema verdict " << verdict << " on:\n" << text;
        }
    }
    return text;
}

} // namespace cxftest

#endif
