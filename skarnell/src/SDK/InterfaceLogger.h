// The description an API call gives of itself: its name, its parameters in typed holders with a
// direction, and its result. It writes nothing of its own.
#ifndef SKARNELL_SDK_INTERFACELOGGER_H
#define SKARNELL_SDK_INTERFACELOGGER_H

#include "Utilities/Logging/Loggable.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

namespace Korvath::DeviceDriver::Skarnell::Utilities {

class FunctionParameterBase {
public:
    virtual ~FunctionParameterBase() = default;
    virtual std::string GetValue() const = 0;
};

template <typename T, bool IsArray> struct GetValueImplementation;

// Single values: callbacks by address, texts quoted, numbers, truth values and enumerations in
// decimal.
template <typename T> struct GetValueImplementation<T, false> {
    static std::string AsString(const T& value, std::uint64_t)
    {
        if constexpr (std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>) {
            if (!value)
                return "Null pointer";
            return std::to_string(reinterpret_cast<std::uintptr_t>(value));
        } else if constexpr (std::is_same_v<T, const char*>) {
            if (!value)
                return "Null pointer";
            return std::string("\"") + value + "\"";
        } else if constexpr (std::is_same_v<T, bool>) {
            return value ? "1" : "0";
        } else if constexpr (std::is_enum_v<T>) {
            return std::to_string(static_cast<std::underlying_type_t<T>>(value));
        } else {
            return std::to_string(value);
        }
    }
};

// Arrays: the first count elements joined by ", ".
template <typename T> struct GetValueImplementation<T, true> {
    static std::string AsString(const T& value, std::uint64_t count)
    {
        if (!value)
            return "Null pointer";
        std::string out;
        for (std::uint64_t i = 0; i < count; ++i) {
            out += element(value[i]);
            out += ", ";
        }
        if (!out.empty())
            out.resize(out.size() - 2);
        return out;
    }

private:
    static std::string element(float v)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.7g", static_cast<double>(v));
        return text;
    }
    static std::string element(unsigned char v) { return std::string(1, static_cast<char>(v)); }
    static std::string element(unsigned int v) { return std::to_string(v); }
};

template <typename T>
constexpr bool kIsArrayParameter
    = std::is_same_v<T, float*> || std::is_same_v<T, unsigned char*> || std::is_same_v<T, unsigned int*>;

template <typename T> class FunctionParameter : public FunctionParameterBase {
public:
    explicit FunctionParameter(T& value, std::uint64_t count = 1)
        : mValue(value)
        , mCount(count)
    {
    }
    std::string GetValue() const override
    {
        return GetValueImplementation<T, kIsArrayParameter<T>>::AsString(mValue, mCount);
    }
    static std::string ToString(const char* text) { return std::string("\"") + text + "\""; }
    static std::string ToString(const std::string& text) { return "\"" + text + "\""; }

private:
    T& mValue;
    std::uint64_t mCount;
};

class InterfaceLogger : public Korvath::Utilities::Logging::Loggable {
public:
    enum Direction { In = 0, Out = 1, InOut = 2 };

    InterfaceLogger(const std::string& channel, const std::string& functionName);
    explicit InterfaceLogger(const std::string& channel);
    ~InterfaceLogger() override;

    void AddParameter(const std::string& name, std::shared_ptr<FunctionParameterBase> holder, Direction direction);
    template <typename R> void ReturnValue(FunctionParameter<R>&) { }
    void LogText(const std::string&) { }

    const std::string& FunctionName() const { return mFunctionName; }
    std::size_t KeptParameterCount() const { return mParameters.size(); }
    std::shared_ptr<FunctionParameterBase> KeptParameter(const std::string& name) const;

private:
    std::string mFunctionName;
    std::map<std::string, std::shared_ptr<FunctionParameterBase>> mParameters;
};

template <typename R> class ReturnValueHelper {
public:
    ReturnValueHelper(InterfaceLogger& logger, R& value)
        : mValue(value)
    {
        FunctionParameter<R> holder(mValue, 1);
        logger.ReturnValue(holder);
    }
    R Value() const { return mValue; }
    operator R() const { return mValue; }

private:
    R& mValue;
};

} // namespace Korvath::DeviceDriver::Skarnell::Utilities

#endif
