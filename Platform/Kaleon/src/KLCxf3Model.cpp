// The CxF3 document model and its helpers: groups by name, conditions, numbers, pairs and the copy
// of printer parameters.
#include <charconv>
#include <cmath>
#include <cstring>

#include "Cxf3Internal.h"
#include "Numbers.h"
#include "Kaleon/KLBlackGeneration.h"
#include "Kaleon/KLColorSpace.h"
#include "Kaleon/KLString.h"

namespace kaleon {

// Returns the colours of one space, making the entry on first use, so Reader::add can append
// without testing for it. The scan is linear over the spaces of one group. Reader::add uses the
// returned reference at once, before another space can be added.
CxfSpaceColors& CxfGroup::space(ZVColorSpace code)
{
    for (auto& s : spaces)
        if (s.space == code)
            return s;
    spaces.emplace_back();
    spaces.back().space = code;
    // codes grows in the same step as spaces, so position i of one describes position i of the
    // other; a change that adds to just one of them breaks that pairing.
    codes.push_back(code);
    return spaces.back();
}

// The read-only counterpart of space(): a space the group lacks gives null and no empty entry is
// made.
const CxfSpaceColors* CxfGroup::findSpace(ZVColorSpace code) const
{
    for (const auto& s : spaces)
        if (s.space == code)
            return &s;
    return nullptr;
}

// groupIndex stores positions in groups, not pointers, so erasing or reordering groups makes it
// stale. Reader::run does both and rebuilds the index before it ends.
CxfGroup* CxfDocument::findGroup(const std::string& name) const
{
    const auto it = groupIndex.find(name);
    return it == groupIndex.end() ? nullptr : groups[it->second].get();
}

// Find or create: objects of the same type name end up in one group, because readObjects calls
// this for each of them.
CxfGroup& CxfDocument::group(const std::string& name)
{
    if (CxfGroup* found = findGroup(name))
        return *found;
    auto made = std::make_unique<CxfGroup>();
    made->name = name;
    made->engineName.reset(makeString(name));
    // The size is read before the push, so it is the position the new group is about to take: with
    // two groups present the index gets 2.
    groupIndex.emplace(name, groups.size());
    groups.push_back(std::move(made));
    return *groups.back();
}

// The first condition of a specification wins. Reader::readPrivate relies on the null answer to
// keep one condition per specification.
CxfCondition* CxfDocument::findCondition(const std::string& specId)
{
    for (auto& c : conditions)
        if (c.specId == specId)
            return &c;
    return nullptr;
}

// Null means that no entry names the group, which differs from an entry whose list is empty. If a
// group is named twice, the first entry is returned.
const std::vector<std::string>* CxfDocument::findSpots(const std::string& group) const
{
    for (const auto& entry : spotNames)
        if (entry.first == group)
            return &entry.second;
    return nullptr;
}

// A null map gives an empty list, so the caller cannot tell a missing map from one without
// entries. Order and repeated names are kept.
Pairs pairsOf(ZVNameValueMapRef map)
{
    Pairs pairs;
    if (!map)
        return pairs;
    pairs.reserve(map->entries.size());
    for (const auto& entry : map->entries)
        pairs.emplace_back(entry.first->utf8, entry.second->utf8);
    return pairs;
}

// The reverse of pairsOf. The caller owns the map and has to release it, as the readers in this
// program do after handing it on.
ZVNameValueMapRef mapOf(const Pairs& pairs)
{
    KLStatus status = KL_SUCCESS;
    ZVNameValueMapRef map = ZVNameValueMapCreate(&status);
    // A null map and a bad status both count as failure and become an exception, so callers get a
    // usable map or none and need no null test.
    if (!map || status != KL_SUCCESS) {
        ZVNameValueMapRelease(map);
        throw std::bad_alloc();
    }
    // Entries are appended without a search for an equal name, so duplicates in the pairs survive
    // in their order.
    for (const auto& pair : pairs)
        map->entries.emplace_back(
            std::make_unique<_ZVUniString>(pair.first), std::make_unique<_ZVUniString>(pair.second));
    return map;
}

// to_chars without a precision writes the shortest text that reads back as the same double,
// whatever the locale: 0.1 becomes "0.1". It writes no NUL, hence the string is built from the
// range up to result.ptr.
std::string formatNumber(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Takes a range that need not end in a NUL. The value may have been overwritten even when the
// answer is false, so test the result before using it.
bool parseNumber(const char* begin, const char* end, double& value)
{
    while (begin < end && isXmlSpace(*begin))
        ++begin;
    while (end > begin && isXmlSpace(end[-1]))
        --end;
    // from_chars refuses a leading plus sign, so it is stepped over first: " +1.5 " is trimmed to
    // "+1.5" and then read as "1.5".
    if (begin < end && *begin == '+')
        ++begin;
    if (begin == end)
        return false;
    // A number taken by the short path is final; whatever it declines goes to the general parser
    // below.
    if (parseShortDecimal(std::string_view(begin, size_t(end - begin)), value))
        return true;
    const auto result = std::from_chars(begin, end, value);
    // The pointer test refuses trailing characters, since from_chars stops at the 'a' of "12a" and
    // still reports success. The isfinite test refuses "inf" and "nan", which from_chars accepts.
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

namespace {

// Releases a C handle when the scope ends, with the release function fixed at compile time.
// Copying is deleted because two holders would release the same handle twice.
template <typename T, void (*Release)(T)> struct Holder {
    T value;
    explicit Holder(T v)
        : value(v)
    {
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    ~Holder() { Release(value); }
};

// Keeps the first failure: if the saturation is refused and the contrast after it too, status
// still tells of the saturation.
void check(KLStatus st, KLStatus& status)
{
    if (st != KL_SUCCESS && status == KL_SUCCESS)
        status = st;
}

} // namespace

// Copies field by field through the getters and setters. It runs on after a failure and decides at
// the end; the caller owns the result, and null comes with a status that says why.
ZVProfilePrinterParamsRef copyPrinterParams(ZVProfilePrinterParamsRef source, KLStatus& status)
{
    status = KL_SUCCESS;
    KLStatus st = KL_SUCCESS;
    Holder<ZVProfilePrinterParamsRef, ZVProfilePrinterParamsRelease> copy(ZVProfilePrinterParamsCreate(&st));
    if (!copy.value) {
        status = st != KL_SUCCESS ? st : KL_MEM_ALLOC_ERROR;
        return nullptr;
    }
    ZVProfilePrinterParamsRef p = copy.value;
    // Getter failures land in this variable and are not reported; the statuses of the setters and
    // of the Copy calls are the ones that count.
    KLStatus ignored = KL_SUCCESS;
    ZVProfilePrinterParamsSetProfileVersion(p, ZVProfilePrinterParamsGetProfileVersion(source, &ignored), &st);
    check(st, status);
    // Read once and kept, since the A-to-B table size further down is set together with the colour
    // space.
    const ZVColorSpace space = ZVProfilePrinterParamsGetColorSpace(source, &ignored);
    ZVProfilePrinterParamsSetColorSpace(p, space, &st);
    check(st, status);
    ZVProfilePrinterParamsSetSaturation(p, ZVProfilePrinterParamsGetSaturation(source, &ignored), &st);
    check(st, status);
    ZVProfilePrinterParamsSetSmoothness(p, ZVProfilePrinterParamsGetSmoothness(source, &ignored), &st);
    check(st, status);
    ZVProfilePrinterParamsSetContrast(p, ZVProfilePrinterParamsGetContrast(source, &ignored), &st);
    check(st, status);
    ZVProfilePrinterParamsSetNeutralizeGray(p, ZVProfilePrinterParamsGetNeutralizeGray(source, &ignored), &st);
    check(st, status);
    ZVProfilePrinterParamsSetTableBitDepth(p, ZVProfilePrinterParamsGetTableBitDepth(source, &ignored), &st);
    check(st, status);
    ZVProfilePrinterParamsSetTableSizeAToBWithEnum(
        p, ZVProfilePrinterParamsGetTableSizeAToBEnum(source, &ignored), space, &st);
    check(st, status);
    ZVProfilePrinterParamsSetTableSizeBToAWithEnum(
        p, ZVProfilePrinterParamsGetTableSizeBToAEnum(source, &ignored), &st);
    check(st, status);
    ZVProfilePrinterParamsSetChromaticAdaptation(
        p, ZVProfilePrinterParamsGetChromaticAdaptation(source, &ignored), &st);
    check(st, status);
    ZVProfilePrinterParamsSetEnableCxfData(p, ZVProfilePrinterParamsGetEnableCxfData(source, &ignored), &st);
    check(st, status);
    // Optional parts are copied only when the source has them, so an absent ink limit stays absent
    // instead of becoming a default one.
    if (ZVProfilePrinterParamsHasInkLimit(source, &ignored)) {
        Holder<ZVInkLimitRef, ZVInkLimitRelease> part(ZVProfilePrinterParamsInkLimitCopy(source, &st));
        check(st, status);
        ZVProfilePrinterParamsSetInkLimit(p, part.value, &st);
        check(st, status);
    }
    if (ZVProfilePrinterParamsHasBlackGeneration(source, &ignored)) {
        Holder<ZVBlackGenerationRef, ZVBlackGenerationRelease> part(
            ZVProfilePrinterParamsBlackGenerationCopy(source, &st));
        check(st, status);
        ZVProfilePrinterParamsSetBlackGeneration(p, part.value, &st);
        check(st, status);
    }
    // The extra inks are numbered from 1 and may have gaps: a source with ink 3 alone skips 1, 2
    // and 4.
    for (int ink = 1; ink <= 4; ++ink) {
        if (!ZVProfilePrinterParamsHasExtraColorInkGeneration(source, ink, &ignored))
            continue;
        Holder<ZVInkGenerationRef, ZVInkGenerationRelease> part(
            ZVProfilePrinterParamsExtraColorInkGenerationCopy(source, ink, &st));
        check(st, status);
        ZVProfilePrinterParamsSetExtraColorInkGeneration(p, part.value, ink, &st);
        check(st, status);
    }
    if (ZVProfilePrinterParamsHasViewIlluminant(source, &ignored)) {
        Holder<ZVViewingEnvironmentRef, ZVViewingEnvironmentRelease> part(
            ZVProfilePrinterParamsViewIlluminantCopy(source, &st));
        check(st, status);
        ZVProfilePrinterParamsSetViewIlluminant(p, part.value, &st);
        check(st, status);
    }
    const int names = ZVProfilePrinterParamsGetExtraColorNameCount(source, &ignored);
    if (names > 0) {
        // owned keeps the strings alive while refs offers the plain pointer array the setter
        // takes. Growing owned moves the holders, not the strings they point to, so the pointers
        // in refs stay good.
        std::vector<OwnedString> owned;
        std::vector<ZVUniStringRef> refs;
        for (int i = 1; i <= names; ++i) {
            owned.emplace_back(ZVProfilePrinterParamsCopyExtraColorName(source, i, &st));
            check(st, status);
            refs.push_back(owned.back().get());
        }
        ZVProfilePrinterParamsSetExtraColorNames(p, refs.data(), names, &st);
        check(st, status);
    }
    // This map is borrowed from the source and not released here, unlike the parts obtained
    // through the Copy functions.
    if (ZVNameValueMapRef attributes = ZVProfilePrinterParamsGetCustomAttributes(source, &ignored)) {
        ZVProfilePrinterParamsSetCustomAttributes(p, attributes, &st);
        check(st, status);
    }
    if (ZVProfileOBCParamsRef obc = ZVProfilePrinterParamsGetOBCParams(source, &ignored)) {
        // The parameters keep their own copy of the OBC data.
        ZVProfilePrinterParamsSetOBCParams(p, obc, &st);
        check(st, status);
    }
    // One refused field discards the whole copy: the holder releases it on the way out.
    if (status != KL_SUCCESS)
        return nullptr;
    // Clearing the holder hands the object to the caller; otherwise the destructor would release
    // what is being returned.
    copy.value = nullptr;
    return p;
}

} // namespace kaleon
