/*
 * Raises exceptions by hand, through a translator and through guard macros, then compares their
 * texts and stack traces with exact strings. An entry is made from a function signature, a file
 * and a line, and an exception gathers entries while its message stays separate. The translator
 * turns a standard exception into the matching class here and records the place it was given. The
 * guard macros are checked last, around lambdas that throw.
 */
#include "Utilities/Exceptions.h"
#include "Utilities/SkarnellException.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Korvath::Utilities::Exceptions;

TEST(StackTraceEntry, NamesFileAndLine)
{
    struct Case {
        const char* signature;
        const char* file;
        unsigned long line;
        const char* entry;
    };
    // The signature loses its return type and arguments, but a '*' stuck to the name stays: "char
    // *A::Name(int)" gives "*A::Name()". The path is kept from the last "/src/", so
    // "/a/src/b/src/c.cpp" becomes "/src/c.cpp"; a path without that part stays whole.
    const Case cases[] = {
        { "void A::B::Load(const string)", "/x/y/src/A/B.cpp", 95, "A::B::Load(): /src/A/B.cpp:95" },
        { "char *A::Name(int)", "/src/a.cpp", 1, "*A::Name(): /src/a.cpp:1" },
        { "Plain", "other/file.cpp", 7, "Plain(): other/file.cpp:7" },
        { "int f()", "/a/src/b/src/c.cpp", 3, "f(): /src/c.cpp:3" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeStackTraceEntry(c.signature, c.file, c.line), c.entry) << c.signature;
}

TEST(StackTrace, PrintsNonEmptyEntriesTabbed)
{
    RuntimeException first("broken", "");
    first.AddStackTraceEntry("second()");
    std::ostringstream out;
    first.print_stack_trace(out);
    // The empty entry passed to the constructor leaves no blank line; just "second()" is printed,
    // after its newline and tab.
    EXPECT_EQ(out.str(), "\n\tsecond()");

    RuntimeException plain("message", "");
    EXPECT_STREQ(plain.FullExceptionText(), "message");
    RuntimeException traced("message", "a()");
    traced.AddStackTraceEntry("b()");
    EXPECT_STREQ(traced.FullExceptionText(), "message\n\ta()\n\tb()");
    EXPECT_STREQ(traced.what(), "message");
}

namespace {
// Its dynamic type is not one of the standard classes, so the translated text gets the type name
// in front of "derived text".
struct DerivedError : std::runtime_error {
    DerivedError()
        : std::runtime_error("derived text")
    {
    }
};

template <typename Expected> void expectTranslated(const std::exception& caught, const std::string& text)
{
    try {
        // translate() has to throw. If it returns, or throws another class, control falls through
        // to the failure at the end.
        ExceptionTranslator("guard()").translate(caught);
    } catch (const Expected& translated) {
        EXPECT_EQ(translated.what(), text);
        EXPECT_EQ(translated.StackTrace().front(), "guard()");
        return;
    } catch (...) {
    }
    ADD_FAILURE() << "not translated to the expected class";
}
} // namespace

TEST(ExceptionTranslator, KeepsTheFamily)
{
    expectTranslated<InvalidArgumentException>(std::invalid_argument("empty library name!"), "empty library name!");
    expectTranslated<OutOfRangeException>(std::out_of_range("far"), "far");
    expectTranslated<BadAllocException>(std::bad_alloc(), std::bad_alloc().what());
    expectTranslated<RuntimeException>(DerivedError(), std::string(typeid(DerivedError).name()) + " derived text");
}

TEST(TraceGuard, AddsTheOperationsEntry)
{
    const auto guarded = [] {
        SKARNELL_TRACE_GUARD_BEGIN
        SKARNELL_THROW(0x3081, "No device connected");
        SKARNELL_TRACE_GUARD_END
    };
    try {
        guarded();
        FAIL();
    } catch (const Korvath::DeviceDriver::Skarnell::SkarnellException& e) {
        EXPECT_EQ(e.GetNumber(), 0x3081);
        EXPECT_STREQ(e.what(), "No device connected");
        // Two entries are expected after one throw through one guard, while number and text stay
        // as thrown.
        EXPECT_EQ(e.StackTrace().size(), 2u);
    }
    const auto allocating = [] {
        SKARNELL_TRACE_GUARD_BEGIN
        throw std::bad_alloc();
        SKARNELL_TRACE_GUARD_END
    };
    EXPECT_THROW(allocating(), BadAllocException);
}
