// Printer profile parameters and their optical-brightener data: plain values plus copies of the
// engine objects they are given, so callers keep and release their own handles.
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Cxf3Internal.h"
#include "Internal.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLPrinterParams.h"
#include "PatchSetInternal.h"

using kaleon::setStatus;

namespace {

// Deleter that carries the release function as a template argument, so the handle object has no
// function pointer to store. unique_ptr calls it only for a non-null handle, so an empty holder
// releases nothing.
template <typename Handle, void (*Release)(Handle)> struct Releaser {
    void operator()(Handle h) const { Release(h); }
};
// Handles are pointer typedefs, while unique_ptr wants the type pointed to; remove_pointer_t
// bridges the two. Whatever is put in such a holder must be a reference the holder may release.
template <typename Handle, void (*Release)(Handle)>
using Owned = std::unique_ptr<std::remove_pointer_t<Handle>, Releaser<Handle, Release>>;

using MapHandle = Owned<ZVNameValueMapRef, ZVNameValueMapRelease>;
using BlackHandle = Owned<ZVBlackGenerationRef, ZVBlackGenerationRelease>;
using InkHandle = Owned<ZVInkGenerationRef, ZVInkGenerationRelease>;
using EnvironmentHandle = Owned<ZVViewingEnvironmentRef, ZVViewingEnvironmentRelease>;
using OBCHandle = Owned<ZVProfileOBCParamsRef, ZVProfileOBCParamsRelease>;
using InkLimitHandle = Owned<ZVInkLimitRef, ZVInkLimitRelease>;

// Colours owned by a list, released with it.
class ColorList {
public:
    // Has to be spelled out, because declaring the copy constructor below suppresses the implicit
    // default constructor.
    ColorList() = default;
    // A member-wise copy would leave two lists releasing the same colours. Declaring these also
    // rules out implicit moves, so contents change hands through swap and are duplicated through
    // copyFrom.
    ColorList(const ColorList&) = delete;
    ColorList& operator=(const ColorList&) = delete;
    ~ColorList() { clear(); }

    void clear()
    {
        // The vector holds bare references and would drop them without releasing, so each one is
        // released before the vector is emptied.
        for (ZVColorRef c : m_colors)
            ZVColorRelease(c);
        m_colors.clear();
    }
    void swap(ColorList& other) { m_colors.swap(other.m_colors); }
    // Copies count colours; false with status set (and nothing kept) when one cannot be copied.
    bool copyFrom(const ZVColorRef* colors, int count, KLStatus& status)
    {
        // Copies gather in a local list. On an early return its destructor releases the ones made
        // so far, and this list still has its former colours.
        ColorList made;
        // With the room reserved here, push_back below cannot reallocate and throw, which would
        // lose a fresh copy that no list owns yet. The count must not be negative, since the cast
        // would turn it into a huge size; the setters reject such counts first.
        made.m_colors.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            KLStatus st = KL_SUCCESS;
            ZVColorRef copy = ZVColorCopy(colors[i], &st);
            // Both signs of failure count: a null copy, and a copy that arrives with an error
            // status and must still be released.
            if (!copy || st != KL_SUCCESS) {
                ZVColorRelease(copy);
                // A null copy that came with KL_SUCCESS is reported as KL_FAILURE, so a false
                // result never carries a success status.
                status = st != KL_SUCCESS ? st : KL_FAILURE;
                return false;
            }
            made.m_colors.push_back(copy);
        }
        // The former colours move into the local list and are released on return, after the
        // copying is done. The source array may therefore be this list's own.
        swap(made);
        return true;
    }
    // An empty source succeeds too: the loop runs zero times and the swap leaves this list empty.
    bool copyFrom(const ColorList& other, KLStatus& status)
    {
        return copyFrom(other.m_colors.data(), int(other.m_colors.size()), status);
    }
    // An empty vector may return any pointer from data(), so emptiness is turned into a definite
    // null for callers of the C interface. The pointer stays good only until the list is next
    // replaced or destroyed.
    const ZVColorRef* data() const { return m_colors.empty() ? nullptr : m_colors.data(); }
    int size() const { return int(m_colors.size()); }

private:
    std::vector<ZVColorRef> m_colors;
};

} // namespace

// Reference-counted set of colour lists and attributes. The three gray lists are replaced
// together, as are the two UV lists, so entry i in one list of a group belongs with entry i in the
// others. Getters rely on this when they report one count for a whole group.
struct _ZVProfileOBCParams : kaleon::Counted {
    // Starts at one, the reference handed to whoever created the object. Only the count is atomic;
    // the lists and attributes have no lock.
    std::atomic<int> refs { 1 };
    ColorList grayTargets;
    ColorList grayM0;
    ColorList grayM2;
    ColorList uvM0;
    ColorList uvM2;
    // Null until attributes are set, which the getter reports as KL_NOT_PRESENT.
    MapHandle attributes;
};

// Holds the settings themselves plus owned copies of the parts. Deleting it releases each part
// through its holder, so it needs no destructor body.
struct _ZVProfilePrinterParams : _ZVProfileParams {
    _ZVProfilePrinterParams()
        : _ZVProfileParams(Printer)
    {
    }
    std::atomic<int> refs { 1 };
    int version = 4;
    ZVColorSpace space = kZVColorSpaceUnset;
    // This and the next three values are only checked for being finite when set; no range is
    // enforced.
    double saturation = 50.0;
    double smoothness = 50.0;
    double contrast = 50.0;
    double neutralizeGray = 0.0;
    int bitDepth = 16;
    // A size choice from 1 to 5, as its setter enforces, and the same goes for the B-to-A field.
    int aToBSize = 2;
    int bToASize = 2;
    int adaptation = kZVAdaptationBradford;
    double geometry = 45.0;
    bool enableCxf = false;
    // For this and the other holders, null means the part was not set. The Has functions and
    // copyHeld both depend on that.
    InkLimitHandle inkLimit;
    BlackHandle black;
    // Callers number inks from 1, so ink 1 is in slot 0 and ink 4 in slot 3.
    std::array<InkHandle, 4> inks;
    EnvironmentHandle viewIlluminant;
    // Empty at first, and one to four names after a successful set. Names and ink curves are
    // stored independently, so an ink can have either one without the other.
    std::vector<std::string> extraNames;
    MapHandle attributes;
    OBCHandle obc;
};

namespace {

// Guards every index into the four ink slots; ink 0 would otherwise become slot size_t(-1).
bool validInk(int ink)
{
    return ink >= 1 && ink <= 4;
}

// Accepts the unset value as well as spaces with device channels, so a caller can put the colour
// space back to unset.
bool deviceOrUnset(ZVColorSpace space)
{
    return space == kZVColorSpaceUnset || kaleon::deviceChannels(space) > 0;
}

// A new map with the entries of source, or null with status set.
ZVNameValueMapRef copyMap(ZVNameValueMapRef source, KLStatus& status)
{
    // The holder releases the new map if the append fails, so a half-filled map never reaches the
    // caller.
    MapHandle copy(ZVNameValueMapCreate(&status));
    if (!copy || status != KL_SUCCESS)
        return nullptr;
    ZVNameValueMapAppend(copy.get(), source, &status);
    // release() gives up ownership without freeing, which makes the caller responsible for the
    // map.
    return status == KL_SUCCESS ? copy.release() : nullptr;
}

// Builds the copy by reading the curve and settings through the public getters and creating a new
// object from them. The caller owns the result; a null result means nothing was made.
ZVBlackGenerationRef copyBlack(ZVBlackGenerationRef source, KLStatus& status)
{
    const long count = ZVBlackGenerationGetCurveNumberOfPoints(source, &status);
    if (status != KL_SUCCESS)
        return nullptr;
    // One element more than the curve needs, so the buffers are not empty even for a curve with no
    // points. Only count is passed on: three points use the first three of four elements.
    std::vector<double> x(size_t(count) + 1), y(size_t(count) + 1);
    ZVBlackGenerationGetCurvePoints(source, x.data(), y.data(), count, &status);
    if (status != KL_SUCCESS)
        return nullptr;
    KLStatus st = KL_SUCCESS;
    const bool maximum = ZVBlackGenerationGetUseMaximumBlack(source, &st);
    const bool intelligent = ZVBlackGenerationGetIsIntelligentBlackEnabled(source, &st);
    const double width = ZVBlackGenerationGetBlackWidth(source, &st);
    const int type = ZVBlackGenerationGetCurveType(source, &st);
    return ZVBlackGenerationCreate(maximum, intelligent, width, x.data(), y.data(), count, type, &status);
}

ZVInkGenerationRef copyInk(ZVInkGenerationRef source, KLStatus& status)
{
    const long count = ZVInkGenerationGetPointCount(source, &status);
    if (status != KL_SUCCESS)
        return nullptr;
    // The static_cast form matters: fractions(size_t(count)) would be parsed as the declaration of
    // a function with a parameter named count, not as a vector of that size.
    std::vector<double> fractions(static_cast<size_t>(count)), positions(static_cast<size_t>(count));
    ZVInkGenerationGetPoints(source, fractions.data(), positions.data(), count, &status);
    if (status != KL_SUCCESS)
        return nullptr;
    KLStatus st = KL_SUCCESS;
    const double neutral = ZVInkGenerationGetNeutralAmount(source, &st);
    const double hue = ZVInkGenerationGetHueLikeness(source, &st);
    const bool preserve = ZVInkGenerationGetPreserveGamut(source, &st);
    return ZVInkGenerationCreate(neutral, hue, preserve, fractions.data(), positions.data(), count, &status);
}

ZVViewingEnvironmentRef copyEnvironment(ZVViewingEnvironmentRef source, KLStatus& status)
{
    // Returns a separate illuminant that this function owns until an environment takes it over.
    ZVIlluminantRef illuminant = ZVViewingEnvironmentCreateIlluminantCopy(source, &status);
    if (!illuminant || status != KL_SUCCESS) {
        ZVIlluminantRelease(illuminant);
        return nullptr;
    }
    // The environment takes the illuminant over only when it is made.
    ZVViewingEnvironmentRef copy = ZVViewingEnvironmentCreateWithIlluminant(illuminant, &status);
    // No environment was made, so the illuminant still belongs here and would leak without this
    // release.
    if (!copy)
        ZVIlluminantRelease(illuminant);
    // Here the environment already owns the illuminant, so only the environment is released;
    // releasing both would free the illuminant twice.
    if (copy && status != KL_SUCCESS) {
        ZVViewingEnvironmentRelease(copy);
        return nullptr;
    }
    return copy;
}

// Makes a deep copy: each colour and attribute entry is duplicated, so later changes to the source
// do not reach the copy.
ZVProfileOBCParamsRef copyOBC(const _ZVProfileOBCParams& source, KLStatus& status)
{
    // Every early return below leaves through this holder, which releases the partly filled copy
    // with the lists it already has.
    OBCHandle copy(ZVProfileOBCParamsCreate(&status));
    if (!copy || status != KL_SUCCESS)
        return nullptr;
    // The chain stops at the first list that fails, and status keeps that list's error.
    if (!copy->grayTargets.copyFrom(source.grayTargets, status) || !copy->grayM0.copyFrom(source.grayM0, status)
        || !copy->grayM2.copyFrom(source.grayM2, status) || !copy->uvM0.copyFrom(source.uvM0, status)
        || !copy->uvM2.copyFrom(source.uvM2, status))
        return nullptr;
    // Missing attributes stay null in the copy and do not become an empty map, so the getter
    // answers KL_NOT_PRESENT for source and copy alike.
    if (source.attributes) {
        copy->attributes.reset(copyMap(source.attributes.get(), status));
        if (!copy->attributes)
            return nullptr;
    }
    status = KL_SUCCESS;
    return copy.release();
}

// Runs a setter's body on valid parameters under the exception guard.
template <typename Body> void withParams(ZVProfilePrinterParamsRef params, KLStatus* status, Body&& body)
{
    if (!params) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    // guarded needs a result type, so a dummy int is returned and dropped. The outcome travels
    // through status alone, which means the body has to set it on every path.
    kaleon::guarded<int>(status, 0, [&] {
        body(*params);
        return 0;
    });
}

// The caller's copy of a part the parameters hold: KL_INVALID_HANDLE without parameters,
// KL_NOT_PRESENT when they hold no such part, else the copy with the copier's status.
template <typename Ref, typename Select, typename Copy>
Ref copyHeld(ZVProfilePrinterParamsRef params, KLStatus* status, Select&& select, Copy&& copy)
{
    if (!params) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    // Yields only a borrowed pointer to the held part; the copier below makes the object the
    // caller will own.
    const auto part = select(*params);
    if (!part) {
        setStatus(status, KL_NOT_PRESENT);
        return nullptr;
    }
    return kaleon::guarded<Ref>(status, nullptr, [&] {
        // The copier reports into a local status, which starts as success so that a copier that
        // never touches it still yields KL_SUCCESS.
        KLStatus st = KL_SUCCESS;
        Ref result = copy(part, st);
        setStatus(status, st);
        return result;
    });
}

void setFinite(double& field, double value, KLStatus* status)
{
    // NaN and both infinities are refused and the field keeps its old value. Any finite number is
    // stored as given, so -5 or 250 passes just as 50 does.
    if (!std::isfinite(value)) {
        setStatus(status, KL_BAD_VALUE);
        return;
    }
    field = value;
    setStatus(status, KL_SUCCESS);
}

bool validColors(const ZVColorRef* colors, int count)
{
    // Requires an array with no null entry among the first count. Callers check that count is
    // positive beforehand, because a count of zero would pass here with any non-null array.
    if (!colors)
        return false;
    for (int i = 0; i < count; ++i)
        if (!colors[i])
            return false;
    return true;
}

} // namespace

extern "C" {

KL_API void ZVNameValueMapAppend(ZVNameValueMapRef map, ZVNameValueMapRef source, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!map || !source) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    kaleon::guarded<int>(status, 0, [&] {
        // A snapshot, so appending a map to itself reads no entry it is replacing.
        std::vector<std::pair<std::string, std::string>> entries;
        // The strings are copied out of the source, so the snapshot stays valid while the map
        // changes underneath it.
        entries.reserve(source->entries.size());
        for (const auto& entry : source->entries)
            entries.emplace_back(entry.first->utf8, entry.second->utf8);
        // Entries go in one at a time with no rollback, so a failure partway leaves the earlier
        // ones in place. copyMap avoids exposing this by appending to a fresh map that it discards
        // on error.
        for (auto& entry : entries)
            map->set(entry.first, std::move(entry.second));
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

KL_API ZVProfilePrinterParamsRef ZVProfilePrinterParamsCreate(KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return kaleon::guarded<ZVProfilePrinterParamsRef>(status, nullptr, [&] {
        // The new object starts with a count of one, which the caller gives back with
        // ZVProfilePrinterParamsRelease.
        auto* params = new _ZVProfilePrinterParams;
        setStatus(status, KL_SUCCESS);
        return params;
    });
}

KL_API ZVProfilePrinterParamsRef ZVProfilePrinterParamsRetain(ZVProfilePrinterParamsRef params)
{
    // Null passes straight through, and the same handle comes back, so the call can be used inside
    // an assignment.
    if (params)
        ++params->refs;
    return params;
}

KL_API void ZVProfilePrinterParamsRelease(ZVProfilePrinterParamsRef params)
{
    // The test uses the result of the atomic decrement itself, so exactly one release sees zero
    // and deletes. With two references, the first release gets 1 and the second gets 0.
    if (params && --params->refs == 0)
        delete params;
}

KL_API void ZVProfilePrinterParamsSetProfileVersion(ZVProfilePrinterParamsRef params, int version, KLStatus* status)
{
    KL_ENTRY(status, );
    withParams(params, status, [&](_ZVProfilePrinterParams& p) {
        // Only 0, 2 and 4 are accepted; any other number leaves the stored version as it was.
        if (version != 0 && version != 2 && version != 4) {
            setStatus(status, KL_BAD_PARAMETER);
            return;
        }
        p.version = version;
        setStatus(status, KL_SUCCESS);
    });
}

KL_API void ZVProfilePrinterParamsSetInkLimit(
    ZVProfilePrinterParamsRef params, ZVInkLimitRef inkLimit, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!inkLimit) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    withParams(params, status, [&](_ZVProfilePrinterParams& p) {
        // The new limit is built before reset frees the old one, so an allocation failure leaves
        // the old limit in place.
        p.inkLimit.reset(new _ZVInkLimit(*inkLimit));
        setStatus(status, KL_SUCCESS);
    });
}

KL_API void ZVProfilePrinterParamsSetBlackGeneration(
    ZVProfilePrinterParamsRef params, ZVBlackGenerationRef generation, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!generation) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    withParams(params, status, [&](_ZVProfilePrinterParams& p) {
        KLStatus st = KL_SUCCESS;
        BlackHandle copy(copyBlack(generation, st));
        setStatus(status, st);
        // Without a copy the setter stops here: the copier's status has been passed on and the
        // previous black generation remains in force.
        if (!copy)
            return;
        p.black = std::move(copy);
        setStatus(status, KL_SUCCESS);
    });
}

KL_API void ZVProfilePrinterParamsSetExtraColorNames(
    ZVProfilePrinterParamsRef params, const ZVUniStringRef* names, int count, KLStatus* status)
{
    KL_ENTRY(status, );
    withParams(params, status, [&](_ZVProfilePrinterParams& p) {
        // The upper bound matches the four ink slots. Since zero is refused, this setter can
        // replace the names but not clear them.
        if (count < 1 || count > 4) {
            setStatus(status, KL_BAD_PARAMETER);
            return;
        }
        if (!names) {
            setStatus(status, KL_INVALID_PTR);
            return;
        }
        // Names are collected aside, so a null entry in the middle of the array leaves the stored
        // names untouched.
        std::vector<std::string> made;
        for (int i = 0; i < count; ++i) {
            if (!names[i]) {
                setStatus(status, KL_INVALID_HANDLE);
                return;
            }
            made.push_back(names[i]->utf8);
        }
        // Replaces the whole set. Going from four names to two makes the name count 2, while
        // curves stored for inks 3 and 4 stay where they are.
        p.extraNames.swap(made);
        setStatus(status, KL_SUCCESS);
    });
}

KL_API void ZVProfilePrinterParamsSetExtraColorInkGeneration(
    ZVProfilePrinterParamsRef params, ZVInkGenerationRef generation, int ink, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!generation) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    withParams(params, status, [&](_ZVProfilePrinterParams& p) {
        // Checked against the four slots and not against the number of names, so a curve can be
        // set before its ink is named.
        if (!validInk(ink)) {
            setStatus(status, KL_BAD_PARAMETER);
            return;
        }
        KLStatus st = KL_SUCCESS;
        InkHandle copy(copyInk(generation, st));
        setStatus(status, st);
        if (!copy)
            return;
        p.inks[size_t(ink - 1)] = std::move(copy);
        setStatus(status, KL_SUCCESS);
    });
}

KL_API void ZVProfilePrinterParamsSetSaturation(ZVProfilePrinterParamsRef params, double value, KLStatus* status)
{
    KL_ENTRY(status, );
    withParams(params, status, [&](_ZVProfilePrinterParams& p) { setFinite(p.saturation, value, status); });
}

KL_API void ZVProfilePrinterParamsSetSmoothness(ZVProfilePrinterParamsRef params, double value, KLStatus* status)
{
    KL_ENTRY(status, );
    withParams(params, status, [&](_ZVProfilePrinterParams& p) { setFinite(p.smoothness, value, status); });
}

KL_API void ZVProfilePrinterParamsSetContrast(ZVProfilePrinterParamsRef params, double value, KLStatus* status)
{
    KL_ENTRY(status, );
    withParams(params, status, [&](_ZVProfilePrinterParams& p) { setFinite(p.contrast, value, status); });
}

KL_API void ZVProfilePrinterParamsSetNeutralizeGray(ZVProfilePrinterParamsRef params, double value, KLStatus* status)
{
    KL_ENTRY(status, );
    withParams(params, status, [&](_ZVProfilePrinterParams& p) { setFinite(p.neutralizeGray, value, status); });
}

KL_API void ZVProfilePrinterParamsSetTableBitDepth(ZVProfilePrinterParamsRef params, int bits, KLStatus* status)
{
    KL_ENTRY(status, );
    withParams(params, status, [&](_ZVProfilePrinterParams& p) {
        // These are table entry widths in bits; nothing but 8 or 16 is stored.
        if (bits != 8 && bits != 16) {
            setStatus(status, KL_BAD_PARAMETER);
            return;
        }
        p.bitDepth = bits;
        setStatus(status, KL_SUCCESS);
    });
}

KL_API void ZVProfilePrinterParamsSetTableSizeAToBWithEnum(
    ZVProfilePrinterParamsRef params, int size, ZVColorSpace space, KLStatus* status)
{
    KL_ENTRY(status, );
    withParams(params, status, [&](_ZVProfilePrinterParams& p) {
        // The colour space is only validated here; p.space is changed by
        // ZVProfilePrinterParamsSetColorSpace alone. Because this test comes first, an unsupported
        // space together with size 9 reports KL_COLORSPACE_NOTSUPPORTED.
        if (!deviceOrUnset(space)) {
            setStatus(status, KL_COLORSPACE_NOTSUPPORTED);
            return;
        }
        if (size < 1 || size > 5) {
            setStatus(status, KL_BAD_PARAMETER);
            return;
        }
        p.aToBSize = size;
        setStatus(status, KL_SUCCESS);
    });
}

KL_API void ZVProfilePrinterParamsSetTableSizeBToAWithEnum(ZVProfilePrinterParamsRef params, int size, KLStatus* status)
{
    KL_ENTRY(status, );
    withParams(params, status, [&](_ZVProfilePrinterParams& p) {
        // Same range as the A-to-B size, but the two are stored separately and may differ.
        if (size < 1 || size > 5) {
            setStatus(status, KL_BAD_PARAMETER);
            return;
        }
        p.bToASize = size;
        setStatus(status, KL_SUCCESS);
    });
}

KL_API void ZVProfilePrinterParamsSetColorSpace(ZVProfilePrinterParamsRef params, ZVColorSpace space, KLStatus* status)
{
    KL_ENTRY(status, );
    withParams(params, status, [&](_ZVProfilePrinterParams& p) {
        if (!deviceOrUnset(space)) {
            setStatus(status, KL_COLORSPACE_NOTSUPPORTED);
            return;
        }
        p.space = space;
        setStatus(status, KL_SUCCESS);
    });
}

KL_API void ZVProfilePrinterParamsSetChromaticAdaptation(ZVProfilePrinterParamsRef params, int method, KLStatus* status)
{
    KL_ENTRY(status, );
    withParams(params, status, [&](_ZVProfilePrinterParams& p) {
        // None is tested by itself, so it is accepted wherever its value lies. The range test
        // takes every value from Bradford to CAT02, so a new method placed between them would be
        // accepted without a change here.
        if (method != kZVAdaptationNone && (method < kZVAdaptationBradford || method > kZVAdaptationCAT02)) {
            setStatus(status, KL_BAD_PARAMETER);
            return;
        }
        p.adaptation = method;
        setStatus(status, KL_SUCCESS);
    });
}

KL_API void ZVProfilePrinterParamsSetViewIlluminant(
    ZVProfilePrinterParamsRef params, ZVViewingEnvironmentRef environment, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!environment) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    withParams(params, status, [&](_ZVProfilePrinterParams& p) {
        KLStatus st = KL_SUCCESS;
        EnvironmentHandle copy(copyEnvironment(environment, st));
        setStatus(status, st);
        // A failed copy keeps the earlier viewing environment.
        if (!copy)
            return;
        p.viewIlluminant = std::move(copy);
        setStatus(status, KL_SUCCESS);
    });
}

KL_API void ZVProfilePrinterParamsSetCustomAttributes(
    ZVProfilePrinterParamsRef params, ZVNameValueMapRef map, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!map) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    withParams(params, status, [&](_ZVProfilePrinterParams& p) {
        // A caller can hold this very map, since ZVProfilePrinterParamsGetCustomAttributes returns
        // the stored one. Changes made through it are already in effect, so there is nothing to
        // copy.
        if (map == p.attributes.get()) {
            setStatus(status, KL_SUCCESS);
            return;
        }
        KLStatus st = KL_SUCCESS;
        MapHandle copy(copyMap(map, st));
        setStatus(status, st);
        if (!copy)
            return;
        // The assignment releases the previous map, so a pointer obtained earlier from the getter
        // must not be relied on after this.
        p.attributes = std::move(copy);
        setStatus(status, KL_SUCCESS);
    });
}

KL_API void ZVProfilePrinterParamsSetEnableCxfData(ZVProfilePrinterParamsRef params, bool enable, KLStatus* status)
{
    KL_ENTRY(status, );
    withParams(params, status, [&](_ZVProfilePrinterParams& p) {
        p.enableCxf = enable;
        setStatus(status, KL_SUCCESS);
    });
}

KL_API void ZVProfilePrinterParamsSetOBCParams(
    ZVProfilePrinterParamsRef params, ZVProfileOBCParamsRef obc, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!obc) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    withParams(params, status, [&](_ZVProfilePrinterParams& p) {
        // Setting the object that the getter returned is a no-op, as with the custom attributes.
        if (obc == p.obc.get()) {
            setStatus(status, KL_SUCCESS);
            return;
        }
        KLStatus st = KL_SUCCESS;
        // Takes a deep copy, so the caller may go on editing or release its own object without
        // affecting these parameters.
        OBCHandle copy(copyOBC(*obc, st));
        setStatus(status, st);
        if (!copy)
            return;
        p.obc = std::move(copy);
        setStatus(status, KL_SUCCESS);
    });
}

// Generates a getter. The value expression is expanded after the null check, so it may use params
// freely, and it must refer to it by that name. The fallback is an error result and not the
// default setting: GetSaturation gives 0.0 for a null handle but 50.0 for new parameters.
#define KL_PARAMS_GETTER(name, type, fallback, value)                                                                  \
    KL_API type name(ZVProfilePrinterParamsRef params, KLStatus* status)                                               \
    {                                                                                                                  \
        KL_ENTRY(status, fallback);                                                                                    \
        if (!params) {                                                                                                 \
            setStatus(status, KL_INVALID_HANDLE);                                                                      \
            return fallback;                                                                                           \
        }                                                                                                              \
        setStatus(status, KL_SUCCESS);                                                                                 \
        return value;                                                                                                  \
    }

// The holders convert to bool only explicitly, hence the casts. A false with KL_SUCCESS means the
// part is not set, while a false with an error means the question could not be answered.
KL_PARAMS_GETTER(ZVProfilePrinterParamsHasInkLimit, bool, false, bool(params->inkLimit))
KL_PARAMS_GETTER(ZVProfilePrinterParamsHasBlackGeneration, bool, false, bool(params->black))
KL_PARAMS_GETTER(ZVProfilePrinterParamsHasViewIlluminant, bool, false, bool(params->viewIlluminant))
KL_PARAMS_GETTER(ZVProfilePrinterParamsGetExtraColorNameCount, int, 0, int(params->extraNames.size()))
KL_PARAMS_GETTER(ZVProfilePrinterParamsGetSaturation, double, 0.0, params->saturation)
KL_PARAMS_GETTER(ZVProfilePrinterParamsGetSmoothness, double, 0.0, params->smoothness)
KL_PARAMS_GETTER(ZVProfilePrinterParamsGetContrast, double, 0.0, params->contrast)
KL_PARAMS_GETTER(ZVProfilePrinterParamsGetNeutralizeGray, double, 0.0, params->neutralizeGray)
KL_PARAMS_GETTER(ZVProfilePrinterParamsGetTableBitDepth, int, 0, params->bitDepth)
KL_PARAMS_GETTER(ZVProfilePrinterParamsGetTableSizeAToBEnum, int, 0, params->aToBSize)
KL_PARAMS_GETTER(ZVProfilePrinterParamsGetTableSizeBToAEnum, int, 0, params->bToASize)
KL_PARAMS_GETTER(ZVProfilePrinterParamsGetChromaticAdaptation, int, kZVAdaptationNone, params->adaptation)
KL_PARAMS_GETTER(ZVProfilePrinterParamsGetGeometry, double, 0.0, params->geometry)
KL_PARAMS_GETTER(ZVProfilePrinterParamsGetProfileVersion, int, 0, params->version)
KL_PARAMS_GETTER(ZVProfilePrinterParamsGetColorSpace, ZVColorSpace, kZVColorSpaceUnset, params->space)
KL_PARAMS_GETTER(ZVProfilePrinterParamsGetEnableCxfData, bool, false, params->enableCxf)

KL_API bool ZVProfilePrinterParamsHasExtraColorInkGeneration(
    ZVProfilePrinterParamsRef params, int ink, KLStatus* status)
{
    KL_ENTRY(status, false);
    if (!params) {
        setStatus(status, KL_INVALID_HANDLE);
        return false;
    }
    // Comes after the null test, so null parameters with a bad ink number report
    // KL_INVALID_HANDLE.
    if (!validInk(ink)) {
        setStatus(status, KL_BAD_PARAMETER);
        return false;
    }
    setStatus(status, KL_SUCCESS);
    return bool(params->inks[size_t(ink - 1)]);
}

KL_API ZVInkLimitRef ZVProfilePrinterParamsInkLimitCopy(ZVProfilePrinterParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    // The limit is duplicated by its copy constructor, which reports no status, so copyHeld's
    // initial KL_SUCCESS stands. The caller owns the new object.
    return copyHeld<ZVInkLimitRef>(
        params, status, [](_ZVProfilePrinterParams& p) { return p.inkLimit.get(); },
        [](ZVInkLimitRef limit, KLStatus&) { return new _ZVInkLimit(*limit); });
}

KL_API ZVBlackGenerationRef ZVProfilePrinterParamsBlackGenerationCopy(
    ZVProfilePrinterParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return copyHeld<ZVBlackGenerationRef>(
        params, status, [](_ZVProfilePrinterParams& p) { return p.black.get(); }, copyBlack);
}

KL_API ZVInkGenerationRef ZVProfilePrinterParamsExtraColorInkGenerationCopy(
    ZVProfilePrinterParamsRef params, int ink, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    // Null parameters skip this test so that copyHeld can report KL_INVALID_HANDLE. For valid ones
    // it must come before copyHeld, whose selector indexes the slots unchecked.
    if (params && !validInk(ink)) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    return copyHeld<ZVInkGenerationRef>(
        params, status, [&](_ZVProfilePrinterParams& p) { return p.inks[size_t(ink - 1)].get(); }, copyInk);
}

KL_API ZVViewingEnvironmentRef ZVProfilePrinterParamsViewIlluminantCopy(
    ZVProfilePrinterParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return copyHeld<ZVViewingEnvironmentRef>(
        params, status, [](_ZVProfilePrinterParams& p) { return p.viewIlluminant.get(); }, copyEnvironment);
}

KL_API ZVUniStringRef ZVProfilePrinterParamsCopyExtraColorName(
    ZVProfilePrinterParamsRef params, int ink, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!params) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    // The limit is the number of names stored and not four: with two names, ink 3 gives
    // KL_OUT_OF_RANGE.
    if (ink < 1 || ink > int(params->extraNames.size())) {
        setStatus(status, KL_OUT_OF_RANGE);
        return nullptr;
    }
    return kaleon::guarded<ZVUniStringRef>(status, nullptr, [&] {
        // Makes a new string from the stored UTF-8 text, so later changes to the names do not
        // affect what the caller received.
        ZVUniStringRef name = kaleon::makeString(params->extraNames[size_t(ink - 1)]);
        setStatus(status, KL_SUCCESS);
        return name;
    });
}

KL_API ZVNameValueMapRef ZVProfilePrinterParamsGetCustomAttributes(ZVProfilePrinterParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!params) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    // Absence is reported as KL_NOT_PRESENT along with a null result, which tells it apart from a
    // null handle.
    setStatus(status, params->attributes ? KL_SUCCESS : KL_NOT_PRESENT);
    // Returns the stored map itself without adding a reference, unlike the Copy functions. The
    // caller must not release it, and appending to it changes these parameters directly.
    return params->attributes.get();
}

KL_API ZVProfileOBCParamsRef ZVProfilePrinterParamsGetOBCParams(ZVProfilePrinterParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!params) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    setStatus(status, params->obc ? KL_SUCCESS : KL_NOT_PRESENT);
    // Also borrowed: the OBC setters called on this handle change the data these parameters hold.
    return params->obc.get();
}

KL_API ZVProfileOBCParamsRef ZVProfileOBCParamsCreate(KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return kaleon::guarded<ZVProfileOBCParamsRef>(status, nullptr, [&] {
        auto* obc = new _ZVProfileOBCParams;
        setStatus(status, KL_SUCCESS);
        return obc;
    });
}

KL_API ZVProfileOBCParamsRef ZVProfileOBCParamsRetain(ZVProfileOBCParamsRef obc)
{
    if (obc)
        ++obc->refs;
    return obc;
}

KL_API void ZVProfileOBCParamsRelease(ZVProfileOBCParamsRef obc)
{
    // Deleting the object also releases its colours, so arrays obtained from its getters end with
    // the last reference.
    if (obc && --obc->refs == 0)
        delete obc;
}

KL_API void ZVProfileOBCParamsSetGrayPatches(ZVProfileOBCParamsRef obc, const ZVColorRef* targets, const ZVColorRef* m0,
    const ZVColorRef* m2, int count, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!obc) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    // Has to precede the array checks, which loop up to count and would accept a non-null array
    // for zero or fewer entries.
    if (count <= 0) {
        setStatus(status, KL_BAD_PARAMETER);
        return;
    }
    if (!validColors(targets, count) || !validColors(m0, count) || !validColors(m2, count)) {
        setStatus(status, KL_INVALID_PTR);
        return;
    }
    kaleon::guarded<int>(status, 0, [&] {
        // All three lists are copied before any is stored. If the last one fails, the locals
        // release their copies and the object keeps its old, matching set.
        ColorList t, a, b;
        KLStatus st = KL_SUCCESS;
        if (!t.copyFrom(targets, count, st) || !a.copyFrom(m0, count, st) || !b.copyFrom(m2, count, st)) {
            setStatus(status, st);
            return 0;
        }
        // Swapping cannot fail, so the three lists always change together. The old colours end up
        // in the locals and are released when the body returns, which also lets a caller pass in
        // arrays it got from the getter.
        obc->grayTargets.swap(t);
        obc->grayM0.swap(a);
        obc->grayM2.swap(b);
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

KL_API void ZVProfileOBCParamsSetMeasuredUVSpectrals(
    ZVProfileOBCParamsRef obc, const ZVColorRef* m0, const ZVColorRef* m2, int count, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!obc) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    if (count <= 0) {
        setStatus(status, KL_BAD_PARAMETER);
        return;
    }
    if (!validColors(m0, count) || !validColors(m2, count)) {
        setStatus(status, KL_INVALID_PTR);
        return;
    }
    kaleon::guarded<int>(status, 0, [&] {
        // As with the gray patches, both lists must be complete before either is stored, so their
        // lengths stay equal.
        ColorList a, b;
        KLStatus st = KL_SUCCESS;
        if (!a.copyFrom(m0, count, st) || !b.copyFrom(m2, count, st)) {
            setStatus(status, st);
            return 0;
        }
        obc->uvM0.swap(a);
        obc->uvM2.swap(b);
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

KL_API void ZVProfileOBCParamsSetOBCCustomAttributes(ZVProfileOBCParamsRef obc, ZVNameValueMapRef map, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!obc || !map) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    // The map is the one already stored, so copying it would change nothing.
    if (map == obc->attributes.get()) {
        setStatus(status, KL_SUCCESS);
        return;
    }
    kaleon::guarded<int>(status, 0, [&] {
        KLStatus st = KL_SUCCESS;
        MapHandle copy(copyMap(map, st));
        setStatus(status, st);
        // On failure the status from copyMap has already been passed on and the old attributes
        // stay.
        if (copy) {
            obc->attributes = std::move(copy);
            setStatus(status, KL_SUCCESS);
        }
        return 0;
    });
}

KL_API void ZVProfileOBCParamsGetGrayPatches(ZVProfileOBCParamsRef obc, const ZVColorRef** targets,
    const ZVColorRef** m0, const ZVColorRef** m2, int* count, KLStatus* status)
{
    KL_ENTRY(status, );
    // Tested before the handle, because the outputs are cleared next and each pointer is written
    // through.
    if (!targets || !m0 || !m2 || !count) {
        setStatus(status, KL_INVALID_PTR);
        return;
    }
    *targets = *m0 = *m2 = nullptr;
    *count = 0;
    // The outputs have been cleared by now, so a null handle leaves the caller with null arrays
    // and a count of 0, not stale values.
    if (!obc) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    *targets = obc->grayTargets.data();
    *m0 = obc->grayM0.data();
    *m2 = obc->grayM2.data();
    *count = obc->grayTargets.size();
    // One count serves all three arrays because they are only set together. Before any set the
    // result is still KL_SUCCESS, with null arrays and a count of 0. The arrays and colours remain
    // the object's own and last until the next ZVProfileOBCParamsSetGrayPatches or its deletion.
    setStatus(status, KL_SUCCESS);
}

KL_API void ZVProfileOBCParamsGetMeasuredUVSpectrals(
    ZVProfileOBCParamsRef obc, const ZVColorRef** m0, const ZVColorRef** m2, int* count, KLStatus* status)
{
    KL_ENTRY(status, );
    // Every output is required, even if the caller wants just one of the lists.
    if (!m0 || !m2 || !count) {
        setStatus(status, KL_INVALID_PTR);
        return;
    }
    *m0 = *m2 = nullptr;
    *count = 0;
    if (!obc) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    *m0 = obc->uvM0.data();
    *m2 = obc->uvM2.data();
    *count = obc->uvM0.size();
    // The count comes from the M0 list and holds for M2 too. The arrays are borrowed, and the next
    // set of UV spectrals invalidates them.
    setStatus(status, KL_SUCCESS);
}

KL_API ZVNameValueMapRef ZVProfileOBCParamsGetOBCCustomAttributes(ZVProfileOBCParamsRef obc, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!obc) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    setStatus(status, obc->attributes ? KL_SUCCESS : KL_NOT_PRESENT);
    // Borrowed like the printer parameters' map: not to be released by the caller, and replaced
    // when other attributes are set.
    return obc->attributes.get();
}
}
