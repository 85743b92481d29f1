#include "Utilities/Configuration/Properties.h"

#include <boost/format.hpp>

#include <algorithm>

namespace Korvath::DeviceDriver::Skarnell::Utilities::Configuration {

BaseProperty::~BaseProperty() = default;

bool Properties::smGlobalPropertiesDeleted = false;

namespace {

// The registry outlives the global set: it is made first, so it is destroyed last.
Properties::Registry* makeRegistry()
{
    static Properties::Registry made;
    return &made;
}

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
    if (mName == "smGlobalProperties" && GetAssociatedPropertiesSet(this) == registry().begin()) {
        smGlobalPropertiesDeleted = true;
        return;
    }
    if (smGlobalPropertiesDeleted)
        return;
    const auto group = GetAssociatedPropertiesSet(this);
    if (group != registry().end())
        group->remove(this);
}

Properties::Registry::iterator Properties::GetAssociatedPropertiesSet(const Properties* set)
{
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

Properties::PropertyPointer Properties::FindProperty(const std::string& name) const
{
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
    const std::shared_ptr<Properties> global = GlobalProperties();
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
    const Registry& groups = registry();
    out << "Assosciated: (" << groups.size() << ")\n";
    for (const Group& group : groups) {
        out << "  Subset (" << group.size() << ")\n";
        for (const Properties* set : group) {
            out << "    " << set->mName << ": " << (set->mEnabled ? "enabled (" : "disabled (")
                << set->mProperties.size() << ")\n";
            for (const auto& [name, property] : set->mProperties) {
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
