#include "Utilities/Exceptions.h"

#include <typeinfo>

namespace Korvath::Utilities::Exceptions {

bool TraceableException::mUseImpliciteStackTrace = false;

std::string MakeStackTraceEntry(const std::string& signature, const std::string& file, unsigned long line)
{
    std::string::size_type paren = signature.find('(');
    if (paren == std::string::npos)
        paren = signature.size();
    const std::string::size_type blank = paren == 0 ? std::string::npos : signature.rfind(' ', paren - 1);
    const std::string::size_type start = blank == std::string::npos ? 0 : blank + 1;
    const std::string name = signature.substr(start, paren - start);
    const std::string::size_type src = file.rfind("/src/");
    const std::string filePart = src == std::string::npos ? file : file.substr(src);
    return name + "(): " + filePart + ":" + std::to_string(line);
}

TraceableException::TraceableException(const std::string& entry)
{
    mStackTrace.push_back(entry);
}

TraceableException::~TraceableException() = default;

std::ostream& TraceableException::print_stack_trace(std::ostream& out) const
{
    bool first = true;
    for (const std::string& entry : mStackTrace) {
        if (!entry.empty())
            out << (first ? "\t" : "\n\t") << entry;
        first = false;
    }
    return out;
}

void ExceptionTranslator::translate(const std::exception& caught) const
{
    translateRuntimeError(caught);
    translateLogicError(caught);
    translateBadError(caught);
    throw RuntimeException(std::string(typeid(caught).name()) + " " + caught.what(), mEntry);
}

void ExceptionTranslator::translateRuntimeError(const std::exception& caught) const
{
    const std::type_info& type = typeid(caught);
    if (type == typeid(std::runtime_error))
        throw RuntimeException(caught.what(), mEntry);
    if (type == typeid(std::overflow_error))
        throw OverflowException(caught.what(), mEntry);
    if (type == typeid(std::underflow_error))
        throw UnderflowException(caught.what(), mEntry);
    if (type == typeid(std::range_error))
        throw RangeException(caught.what(), mEntry);
}

void ExceptionTranslator::translateLogicError(const std::exception& caught) const
{
    const std::type_info& type = typeid(caught);
    if (type == typeid(std::logic_error))
        throw LogicException(caught.what(), mEntry);
    if (type == typeid(std::domain_error))
        throw DomainException(caught.what(), mEntry);
    if (type == typeid(std::invalid_argument))
        throw InvalidArgumentException(caught.what(), mEntry);
    if (type == typeid(std::length_error))
        throw LengthException(caught.what(), mEntry);
    if (type == typeid(std::out_of_range))
        throw OutOfRangeException(caught.what(), mEntry);
}

void ExceptionTranslator::translateBadError(const std::exception& caught) const
{
    const std::type_info& type = typeid(caught);
    if (type == typeid(std::bad_alloc))
        throw BadAllocException(mEntry);
    if (type == typeid(std::bad_typeid))
        throw BadTypeidException(mEntry);
    if (type == typeid(std::bad_cast))
        throw BadCastException(mEntry);
}

} // namespace Korvath::Utilities::Exceptions
