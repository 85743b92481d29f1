// Numbers: integers, doubles and booleans, compared by numeric value.
#include <cmath>
#include <cstring>
#include <limits>

#include "Values.h"

namespace {

using Kind = ZVNumberObject::Kind;

// The value as an integer when it is one exactly, so that 2 and 2.0 compare and hash alike.
bool exactInteger(const ZVNumberObject& n, int64_t& out)
{
    if (n.kind != Kind::Double) {
        out = n.integer;
        return true;
    }
    if (!std::isfinite(n.real) || std::trunc(n.real) != n.real || std::fabs(n.real) >= 9.2e18)
        return false;
    out = int64_t(n.real);
    return true;
}

const ZVNumberObject* asNumber(ZVNumberRef n)
{
    return zevrin::as<ZVNumberObject>(n);
}

ZVNumberRef make(Kind kind, int64_t i, double d)
{
    return zevrin::guarded<ZVNumberRef>("ZVNumberCreate", nullptr, [&] { return new ZVNumberObject(kind, i, d); });
}

} // namespace

bool ZVNumberObject::equals(const Object& other) const
{
    const auto* n = zevrin::as<ZVNumberObject>(&other);
    if (!n)
        return false;
    int64_t a = 0;
    int64_t b = 0;
    if (exactInteger(*this, a) && exactInteger(*n, b))
        return a == b;
    return asDouble() == n->asDouble();
}

ZVHashCode ZVNumberObject::hash() const
{
    int64_t i = 0;
    if (exactInteger(*this, i))
        return zevrin::fnv1a(&i, sizeof i);
    return zevrin::fnv1a(&real, sizeof real);
}

extern "C" {

ZVTypeID ZVNumberGetTypeID(void)
{
    return zevrin::kNumberType;
}

ZVNumberRef ZVNumberCreateWithInteger(int64_t value)
{
    return make(Kind::Integer, value, 0.0);
}

ZVNumberRef ZVNumberCreateWithDouble(double value)
{
    return make(Kind::Double, 0, value);
}

ZVNumberRef ZVNumberCreateWithBoolean(bool value)
{
    return make(Kind::Boolean, value ? 1 : 0, 0.0);
}

int64_t ZVNumberGetInteger(ZVNumberRef number)
{
    const ZVNumberObject* n = asNumber(number);
    if (!n)
        return 0;
    if (n->kind != Kind::Double)
        return n->integer;
    if (std::isnan(n->real))
        return 0;
    if (n->real >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (n->real <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return int64_t(n->real);
}

double ZVNumberGetDouble(ZVNumberRef number)
{
    const ZVNumberObject* n = asNumber(number);
    return n ? n->asDouble() : 0.0;
}

float ZVNumberGetFloat(ZVNumberRef number)
{
    return float(ZVNumberGetDouble(number));
}

bool ZVNumberGetBoolean(ZVNumberRef number)
{
    const ZVNumberObject* n = asNumber(number);
    return n && n->asDouble() != 0.0;
}

bool ZVNumberIsFloatType(ZVNumberRef number)
{
    const ZVNumberObject* n = asNumber(number);
    return n && n->kind == Kind::Double;
}

bool ZVNumberIsBooleanType(ZVNumberRef number)
{
    const ZVNumberObject* n = asNumber(number);
    return n && n->kind == Kind::Boolean;
}

} // extern "C"
