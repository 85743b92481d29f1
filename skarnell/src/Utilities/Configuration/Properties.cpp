#include "Utilities/Configuration/Properties.h"

#include <boost/format.hpp>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace Korvath::DeviceDriver::Skarnell::Utilities::Configuration {

BaseProperty::~BaseProperty() = default;

bool Properties::smGlobalPropertiesDeleted = false;

namespace {

// Guards the registry and every set's map of properties: sets come and go on the callers' threads
// (an instrument's sets while it is opened and removed) while the event threads look names up.
// Recursive: a set made during a lookup (the global one) enters the registry under it.
std::recursive_mutex& registryMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// The registry outlives the global set: it is made first, so it is destroyed last; its lock is
// made before it, so it is destroyed after it.
Properties::Registry* makeRegistry()
{
    registryMutex();
    static Properties::Registry made;
    return &made;
}

using RegistryLock = std::lock_guard<std::recursive_mutex>;

Properties::Registry& theRegistry()
{
    static Properties::Registry* registry = makeRegistry();
    return *registry;
}

struct GlobalHolder {
    GlobalHolder()
    {
        theRegistry();
        set = std::make_shared<Properties>(nullptr, "smGlobalProperties");
    }
    std::shared_ptr<Properties> set;
};

GlobalHolder& globalHolder()
{
    static GlobalHolder holder;
    return holder;
}

// Made while the library is loaded.
const bool kGlobalMade = (globalHolder(), true);

} // namespace

Properties::Registry& Properties::registry()
{
    return theRegistry();
}

Properties::Properties(Properties* parent, const std::string& name)
    : mName(name)
{
    RegistryLock lock(registryMutex());
    Registry& groups = registry();
    if (!parent) {
        groups.push_back(Group { this });
        return;
    }
    const auto group = GetAssociatedPropertiesSet(parent);
    if (group == groups.end())
        SKARNELL_THROW(kPropertiesIllegal, "Illegal parameter for constructor of Properties.");
    group->push_back(this);
}

Properties::~Properties()
{
    // At exit, once the global set is gone the registry and its lock may be gone too.
    if (smGlobalPropertiesDeleted)
        return;
    RegistryLock lock(registryMutex());
    if (mName == "smGlobalProperties" && GetAssociatedPropertiesSet(this) == registry().begin()) {
        smGlobalPropertiesDeleted = true;
        return;
    }
    const auto group = GetAssociatedPropertiesSet(this);
    if (group != registry().end())
        group->remove(this);
}

Properties::Registry::iterator Properties::GetAssociatedPropertiesSet(const Properties* set)
{
    RegistryLock lock(registryMutex());
    Registry& groups = registry();
    for (auto group = groups.begin(); group != groups.end(); ++group)
        if (std::find(group->begin(), group->end(), set) != group->end())
            return group;
    return groups.end();
}

std::shared_ptr<Properties> Properties::GlobalProperties()
{
    (void)kGlobalMade;
    return globalHolder().set;
}

void Properties::enter(const std::string& name, PropertyPointer property)
{
    RegistryLock lock(registryMutex());
    mProperties[name] = std::move(property);
}

Properties::PropertyPointer Properties::FindProperty(const std::string& name) const
{
    const std::shared_ptr<Properties> global = GlobalProperties();
    RegistryLock lock(registryMutex());
    if (mEnabled) {
        const auto own = mProperties.find(name);
        if (own != mProperties.end())
            return own->second;
    }
    const auto group = GetAssociatedPropertiesSet(this);
    if (group == registry().end())
        SKARNELL_THROW(kPropertiesIllegal, "Strange things happens. This should never ever be the case");
    for (const Properties* member : *group) {
        if (!member->mEnabled)
            continue;
        const auto found = member->mProperties.find(name);
        if (found != member->mProperties.end())
            return found->second;
    }
    if (global && global.get() != this && global->mEnabled) {
        const auto found = global->mProperties.find(name);
        if (found != global->mProperties.end())
            return found->second;
    }
    return PropertyPointer();
}

bool Properties::HasProperty(const std::string& name) const
{
    if (name.empty())
        return false;
    try {
        return FindProperty(name) != nullptr;
    } catch (...) {
        return false;
    }
}

Properties::PropertyPointer Properties::findForAccess(const std::string& name, const char* operation) const
{
    PropertyPointer property = name.empty() ? PropertyPointer() : FindProperty(name);
    if (!property)
        SKARNELL_THROW(kPropertyMissing,
            (boost::format("Property \"%1%\" does not exist in Properties::%2%()") % name % operation).str());
    return property;
}

void Properties::SetValue(const std::string& name, const std::string& value)
{
    findForAccess(name, "SetValue")->SetValue(value);
}

void Properties::SetValue(const std::string& name, const char* value)
{
    findForAccess(name, "SetValue")->SetValue(value);
}

std::ostringstream& Properties::Dump(std::ostringstream& out)
{
    struct SetView {
        std::string name;
        bool enabled;
        std::vector<std::pair<std::string, PropertyPointer>> properties;
    };
    // A copy taken under the lock; the getters run after it, since they may do anything.
    std::vector<std::vector<SetView>> groups;
    {
        RegistryLock lock(registryMutex());
        for (const Group& group : registry()) {
            std::vector<SetView>& sets = groups.emplace_back();
            for (const Properties* set : group)
                sets.push_back({ set->mName, set->mEnabled, { set->mProperties.begin(), set->mProperties.end() } });
        }
    }
    out << "Assosciated: (" << groups.size() << ")\n";
    for (const std::vector<SetView>& group : groups) {
        out << "  Subset (" << group.size() << ")\n";
        for (const SetView& set : group) {
            out << "    " << set.name << ": " << (set.enabled ? "enabled (" : "disabled (") << set.properties.size()
                << ")\n";
            for (const auto& [name, property] : set.properties) {
                out << "      " << name << ": ";
                if (name == "PropertiesDump") {
                    out << "\n";
                    continue;
                }
                try {
                    out << property->GetValue<std::string>() << "\n";
                } catch (...) {
                    out << "-\n";
                }
            }
        }
    }
    return out;
}

std::string Properties::Dump()
{
    std::ostringstream out;
    Dump(out);
    return out.str();
}

} // namespace Korvath::DeviceDriver::Skarnell::Utilities::Configuration
