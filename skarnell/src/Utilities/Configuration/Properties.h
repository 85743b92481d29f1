// Named string properties in sets. Sets form groups; a lookup falls back from a set to the other
// sets of its group and then to the one global set.
#ifndef SKARNELL_UTILITIES_CONFIGURATION_PROPERTIES_H
#define SKARNELL_UTILITIES_CONFIGURATION_PROPERTIES_H

#include "Utilities/SkarnellException.h"

#include <boost/any.hpp>
#include <boost/lexical_cast.hpp>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>

namespace Korvath::DeviceDriver::Skarnell::Utilities::Configuration {

enum PropertyError : std::int64_t {
    kPropertyReadOnly = 0x10001,
    kPropertyMissing = 0x10002,
    kPropertiesIllegal = 0x10003,
    kDynamicPropertyUnset = 0x10005,
    kPropertyCheckFailed = 0x10006,
};

class BaseProperty {
public:
    virtual ~BaseProperty();
    virtual void Set(const boost::any& value) = 0;
    virtual boost::any Get() const = 0;
    virtual const std::type_info& GetType() const = 0;
    virtual boost::any StringToAny(const std::string& text) const = 0;
    virtual std::string AnyToString(const boost::any& value) const = 0;

    template <typename T> T GetValue() const
    {
        const boost::any value = Get();
        if (value.type() == typeid(T))
            return boost::any_cast<T>(value);
        return boost::lexical_cast<T>(AnyToString(value));
    }
    void SetValue(const std::string& value)
    {
        if (GetType() == typeid(std::string))
            Set(boost::any(value));
        else
            Set(StringToAny(value));
    }
    void SetValue(const char* value) { Set(StringToAny(std::string(value))); }
};

template <typename T> class TemplateBaseProperty : public BaseProperty {
public:
    const std::type_info& GetType() const override { return typeid(T); }
    boost::any StringToAny(const std::string& text) const override { return boost::any(convert<T>(text)); }
    std::string AnyToString(const boost::any& value) const override
    {
        return convert<std::string>(boost::any_cast<T>(value));
    }

private:
    template <typename To, typename From> static To convert(const From& from)
    {
        if constexpr (std::is_same_v<To, From>)
            return from;
        else
            return boost::lexical_cast<To>(from);
    }
};

template <typename T> class Property : public TemplateBaseProperty<T> {
public:
    using Check = std::function<bool(const T&)>;
    Property(const T& value, bool readOnly, Check check = Check())
        : mValue(value)
        , mReadOnly(readOnly)
        , mCheck(std::move(check))
    {
        if (mCheck && !mCheck(value))
            SKARNELL_THROW(kPropertyCheckFailed, "Property value check failed");
    }
    void Set(const boost::any& value) override
    {
        if (mReadOnly)
            SKARNELL_THROW(kPropertyReadOnly, "Property is read only and may not be altered");
        if (mCheck && !mCheck(boost::any_cast<T>(value)))
            SKARNELL_THROW(kPropertyCheckFailed, "Property value check failed");
        mValue = value;
    }
    boost::any Get() const override { return mValue; }

private:
    boost::any mValue;
    bool mReadOnly;
    Check mCheck;
};

template <typename T> class DynamicProperty : public TemplateBaseProperty<T> {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    DynamicProperty(Getter getter, Setter setter, bool cache)
        : mGetter(std::move(getter))
        , mSetter(std::move(setter))
        , mCache(cache)
    {
    }
    void Set(const boost::any& value) override
    {
        if (!mSetter)
            SKARNELL_THROW(kPropertyReadOnly, "Property is read only and may not be altered");
        mSetter(boost::any_cast<T>(value));
        if (mCache) {
            mCachedValue = value;
            mValueSet = true;
        }
    }
    boost::any Get() const override
    {
        if (mGetter && !mCache)
            return boost::any(mGetter());
        if (!mGetter && (!mCache || !mValueSet))
            SKARNELL_THROW(kDynamicPropertyUnset, "Value of dynamic property wasn't set");
        if (!mValueSet) {
            mCachedValue = boost::any(mGetter());
            mValueSet = true;
        }
        return mCachedValue;
    }

private:
    Getter mGetter;
    Setter mSetter;
    bool mCache;
    mutable boost::any mCachedValue;
    mutable bool mValueSet = false;
};

class Properties {
public:
    using PropertyPointer = std::shared_ptr<BaseProperty>;
    using Group = std::list<Properties*>;
    using Registry = std::list<Group>;

    Properties(Properties* parent, const std::string& name);
    Properties(const Properties&) = delete;
    Properties& operator=(const Properties&) = delete;
    virtual ~Properties();

    // Meaningful only under the registry's lock, which the members of this class hold while they use it.
    static Registry::iterator GetAssociatedPropertiesSet(const Properties* set);
    static std::shared_ptr<Properties> GlobalProperties();

    PropertyPointer FindProperty(const std::string& name) const;
    bool HasProperty(const std::string& name) const;

    template <typename T> void AddProperty(const std::string& name, const T& value, bool readOnly)
    {
        enter(name, std::make_shared<Property<T>>(value, readOnly));
    }
    template <typename T>
    void AddProperty(
        const std::string& name, std::function<T()> getter, std::function<void(const T&)> setter, bool cache)
    {
        enter(name, std::make_shared<DynamicProperty<T>>(std::move(getter), std::move(setter), cache));
    }
    template <typename T>
    void AddPropertyWithCheck(const std::string& name, const T& value, std::function<bool(const T&)> check)
    {
        enter(name, std::make_shared<Property<T>>(value, false, std::move(check)));
    }

    template <typename T> T GetValue(const std::string& name) const
    {
        return findForAccess(name, "GetValue")->template GetValue<T>();
    }
    void SetValue(const std::string& name, const std::string& value);
    void SetValue(const std::string& name, const char* value);

    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsEnabled() const { return mEnabled; }
    const std::string& GetName() const { return mName; }

    static std::string Dump();
    static std::ostringstream& Dump(std::ostringstream& out);

private:
    void enter(const std::string& name, PropertyPointer property);
    PropertyPointer findForAccess(const std::string& name, const char* operation) const;
    static Registry& registry();

    std::map<std::string, PropertyPointer> mProperties;
    std::string mName;
    bool mEnabled = true;

    static bool smGlobalPropertiesDeleted;
};

} // namespace Korvath::DeviceDriver::Skarnell::Utilities::Configuration

#endif
