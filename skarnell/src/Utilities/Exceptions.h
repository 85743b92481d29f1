// The driver's exception library: one class per standard exception family that also carries a
// trace of the operations it passed, the translator of caught standard exceptions, and the guard
// that adds an operation's trace entry on the way out.
#ifndef SKARNELL_UTILITIES_EXCEPTIONS_H
#define SKARNELL_UTILITIES_EXCEPTIONS_H

#include <list>
#include <new>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

namespace Korvath::Utilities::Exceptions {

// "Name(): /src/file.cpp:line" for a pretty function name, a source file and a line.
std::string MakeStackTraceEntry(const std::string& signature, const std::string& file, unsigned long line);

class TraceableException {
public:
    explicit TraceableException(const std::string& entry);
    virtual ~TraceableException();
    virtual const char* what() const noexcept = 0;

    std::ostream& print_stack_trace(std::ostream& out) const;
    void AddStackTraceEntry(const std::string& entry) { mStackTrace.push_back(entry); }
    const std::list<std::string>& StackTrace() const { return mStackTrace; }
    static bool use_implicite_stack_trace() { return mUseImpliciteStackTrace; }

private:
    std::list<std::string> mStackTrace;
    static bool mUseImpliciteStackTrace;
};

class TraceableExceptionAdapter : public TraceableException {
public:
    using TraceableException::TraceableException;
    virtual const char* TraceableWhat() const = 0;
};

template <typename E> class StdExceptionAdapter : public E {
public:
    template <typename... A>
    explicit StdExceptionAdapter(A&&... args)
        : E(std::forward<A>(args)...)
    {
    }
    const char* what() const noexcept override { return StdWhat(); }
    virtual const char* StdWhat() const = 0;
};

template <typename E> class ExceptionAdapter : public StdExceptionAdapter<E>, public TraceableExceptionAdapter {
public:
    // Message families: (message, entry); the "bad" families: (entry).
    ExceptionAdapter(const std::string& message, const std::string& entry)
        : StdExceptionAdapter<E>(message)
        , TraceableExceptionAdapter(entry)
    {
    }
    explicit ExceptionAdapter(const std::string& entry)
        : StdExceptionAdapter<E>()
        , TraceableExceptionAdapter(entry)
    {
    }

    const char* what() const noexcept override
    {
        if (!use_implicite_stack_trace())
            return TraceableWhat();
        return FullExceptionText();
    }
    const char* StdWhat() const override { return what(); }
    const char* TraceableWhat() const override { return E::what(); }

    // The message, then one tab-indented line per non-empty trace entry.
    const char* FullExceptionText() const
    {
        std::ostringstream trace;
        print_stack_trace(trace);
        mFullText = E::what();
        if (!trace.str().empty())
            mFullText += "\n" + trace.str();
        return mFullText.c_str();
    }

private:
    mutable std::string mFullText;
};

#define SKARNELL_MESSAGE_EXCEPTION(Name, Std)                                                                          \
    class Name : public ExceptionAdapter<Std> {                                                                        \
    public:                                                                                                            \
        Name(const std::string& message, const std::string& entry)                                                     \
            : ExceptionAdapter<Std>(message, entry)                                                                    \
        {                                                                                                              \
        }                                                                                                              \
    };
#define SKARNELL_BAD_EXCEPTION(Name, Std)                                                                              \
    class Name : public ExceptionAdapter<Std> {                                                                        \
    public:                                                                                                            \
        explicit Name(const std::string& entry)                                                                        \
            : ExceptionAdapter<Std>(entry)                                                                             \
        {                                                                                                              \
        }                                                                                                              \
    };

SKARNELL_MESSAGE_EXCEPTION(RuntimeException, std::runtime_error)
SKARNELL_MESSAGE_EXCEPTION(OverflowException, std::overflow_error)
SKARNELL_MESSAGE_EXCEPTION(UnderflowException, std::underflow_error)
SKARNELL_MESSAGE_EXCEPTION(RangeException, std::range_error)
SKARNELL_MESSAGE_EXCEPTION(LogicException, std::logic_error)
SKARNELL_MESSAGE_EXCEPTION(DomainException, std::domain_error)
SKARNELL_MESSAGE_EXCEPTION(InvalidArgumentException, std::invalid_argument)
SKARNELL_MESSAGE_EXCEPTION(LengthException, std::length_error)
SKARNELL_MESSAGE_EXCEPTION(OutOfRangeException, std::out_of_range)
SKARNELL_BAD_EXCEPTION(BadAllocException, std::bad_alloc)
SKARNELL_BAD_EXCEPTION(BadTypeidException, std::bad_typeid)
SKARNELL_BAD_EXCEPTION(BadCastException, std::bad_cast)

#undef SKARNELL_MESSAGE_EXCEPTION
#undef SKARNELL_BAD_EXCEPTION

class NullPointerException : public RuntimeException {
public:
    template <typename T>
    NullPointerException(const T* pointer, const std::string& entry)
        : RuntimeException(GenerateExceptionText(pointer), entry)
    {
    }
    template <typename T> static std::string GenerateExceptionText(const T*)
    {
        return std::string("accessed null pointer (") + typeid(T).name() + ")";
    }
};

class ResourceException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

class ResourceNotAvailableException : public ResourceException {
public:
    using ResourceException::ResourceException;
};

// Turns a caught standard exception into the library's class of the same family.
class ExceptionTranslator {
public:
    explicit ExceptionTranslator(std::string entry)
        : mEntry(std::move(entry))
    {
    }
    [[noreturn]] void translate(const std::exception& caught) const;
    void translateRuntimeError(const std::exception& caught) const;
    void translateLogicError(const std::exception& caught) const;
    void translateBadError(const std::exception& caught) const;

private:
    std::string mEntry;
};

} // namespace Korvath::Utilities::Exceptions

#define SKARNELL_TRACE_ENTRY()                                                                                         \
    ::Korvath::Utilities::Exceptions::MakeStackTraceEntry(__PRETTY_FUNCTION__, __FILE__, __LINE__)

// The guard around a body: a traceable exception gets this operation's entry and goes on, any other
// standard exception is translated, anything else becomes "unkown exception caught".
#define SKARNELL_TRACE_GUARD_BEGIN try {
#define SKARNELL_TRACE_GUARD_END                                                                                       \
    }                                                                                                                  \
    catch (::Korvath::Utilities::Exceptions::TraceableException & traceable)                                           \
    {                                                                                                                  \
        traceable.AddStackTraceEntry(SKARNELL_TRACE_ENTRY());                                                          \
        throw;                                                                                                         \
    }                                                                                                                  \
    catch (const std::exception& standard)                                                                             \
    {                                                                                                                  \
        ::Korvath::Utilities::Exceptions::ExceptionTranslator(SKARNELL_TRACE_ENTRY()).translate(standard);             \
    }                                                                                                                  \
    catch (...)                                                                                                        \
    {                                                                                                                  \
        throw ::Korvath::Utilities::Exceptions::RuntimeException("unkown exception caught", SKARNELL_TRACE_ENTRY());   \
    }

#endif
