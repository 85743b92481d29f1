// Colours: coordinates in one colour space, spectral range, white point and user maps.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "Internal.h"

namespace {
// A copy of a colour's extras, its maps retained again; null for none.
kaleon::ColorExtras* copyOfExtras(const kaleon::ColorExtras* extras)
{
    if (!extras)
        return nullptr;
    auto* copy = new kaleon::ColorExtras(*extras);
    for (auto& entry : copy->userMaps)
        ZVNameValueMapRetain(entry.second);
    return copy;
}
} // namespace

_ZVColor::_ZVColor(const _ZVColor& other)
    : kaleon::Counted(other)
    , space(other.space)
    , hasWhite(other.hasWhite)
    , emissive(other.emissive)
    , range(other.range)
    , coords(other.coords)
    , extras(copyOfExtras(other.extras))
{
}

namespace kaleon {
namespace {
struct ColorBlock;

// Before every colour: the block it was cut from, or for memory of its own the size class it
// is kept for reuse in (0 for none). Blocks are aligned, so the two never look alike.
struct ColorHeader {
    uintptr_t tag;
};
constexpr uintptr_t kReuseClasses = 3;

// Colours of one array result. live counts the colours not yet released, plus one while colours
// are still being cut from it.
struct ColorBlock {
    std::atomic<size_t> live;
    size_t used = 0;
    size_t capacity;
    explicit ColorBlock(size_t n)
        : live(n + 1)
        , capacity(n)
    {
    }
};

ColorBlock* blockOf(const ColorHeader* header)
{
    return header->tag >= kReuseClasses ? reinterpret_cast<ColorBlock*>(header->tag) : nullptr;
}

// Under the address sanitizer every colour has memory of its own, never reused, so that a colour
// used after its release is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

// A block's colours each take one cache line with their header.
constexpr size_t kLine = 64;
constexpr size_t kHeader = sizeof(ColorHeader);
constexpr size_t kSlot = (kHeader + sizeof(_ZVColor) + kLine - 1) / kLine * kLine;
static_assert(sizeof(ColorBlock) <= kSlot, "a block's bookkeeping takes one slot");
static_assert(alignof(_ZVColor) <= kHeader, "a colour follows its header");
static_assert(kSlot == kLine, "a Lab result takes one cache line");

thread_local ColorBatch* t_batch = nullptr;
thread_local ColorBlock* t_block = nullptr;

[[gnu::noinline]] void freeBlock(ColorBlock* block) noexcept
{
    block->~ColorBlock();
    ::operator delete(block, std::align_val_t(kLine));
}

inline void giveBack(ColorBlock* block, size_t colors) noexcept
{
    if (block->live.fetch_sub(colors, std::memory_order_acq_rel) == colors)
        freeBlock(block);
}

// Out of line, so that a colour of its own memory is released without saving registers.
[[gnu::noinline]] void giveBackOne(ColorBlock* block) noexcept
{
    giveBack(block, 1);
}

// Stops cutting from the thread's block: the slots never used are given back with the hold.
void closeBlock() noexcept
{
    if (ColorBlock* block = t_block) {
        t_block = nullptr;
        giveBack(block, block->capacity - block->used + 1);
    }
}

// Memory of the two usual sizes (a colour of a few coordinates, one of 36 samples) is kept per
// thread for the next colour: a single conversion makes and releases two colours.
struct FreeMemory {
    FreeMemory* next;
};
struct ReuseList {
    FreeMemory* head = nullptr;
    unsigned count = 0;
};
constexpr unsigned kReuseKept = 64;
// One thread's kept memory. open: the memory is freed when the thread ends, which has not come
// yet; only then is memory kept, so the usual release asks one flag.
struct ThreadReuse {
    ReuseList lists[3];
    bool open = false;
    bool ended = false;
};
thread_local ThreadReuse t_reuse;

struct ReuseRelease {
    ~ReuseRelease()
    {
        for (ReuseList& list : t_reuse.lists) {
            while (FreeMemory* memory = list.head) {
                list.head = memory->next;
                ::operator delete(memory);
            }
            list.count = 0;
        }
        t_reuse.open = false;
        t_reuse.ended = true;
    }
};

inline unsigned reuseClassOf(size_t bytes)
{
    if (!kPooled)
        return 0;
    if (bytes == sizeof(_ZVColor))
        return 1;
    return bytes == sizeof(_ZVColor) + 36 * sizeof(double) ? 2 : 0;
}

[[gnu::noinline]] void* newMemory(size_t bytes, unsigned reuse)
{
    auto* header = static_cast<ColorHeader*>(::operator new(kHeader + bytes));
    header->tag = reuse;
    return header + 1;
}

inline void* ownMemory(size_t bytes)
{
    const unsigned reuse = reuseClassOf(bytes);
    ReuseList& list = t_reuse.lists[reuse];
    FreeMemory* memory = list.head;
    if (!reuse || !memory)
        return newMemory(bytes, reuse);
    list.head = memory->next;
    --list.count;
    auto* header = reinterpret_cast<ColorHeader*>(memory);
    header->tag = reuse;
    return header + 1;
}

inline void keep(ColorHeader* header, unsigned reuse) noexcept
{
    auto* memory = reinterpret_cast<FreeMemory*>(header);
    ReuseList& list = t_reuse.lists[reuse];
    memory->next = list.head;
    list.head = memory;
    ++list.count;
}

[[gnu::noinline]] void releaseOwnMemorySlowly(ColorHeader* header, unsigned reuse) noexcept
{
    if (reuse && !t_reuse.ended && t_reuse.lists[reuse].count < kReuseKept) {
        // The thread's kept memory is freed when the thread ends.
        thread_local ReuseRelease release;
        (void)release;
        t_reuse.open = true;
        keep(header, reuse);
        return;
    }
    ::operator delete(header);
}

// A colour's memory of size bytes (no room for coordinates): cut from the thread's batch, else
// its own.
[[gnu::always_inline]] inline void* colorMemory(size_t size)
{
    if (!kPooled || !t_batch || size != sizeof(_ZVColor))
        return ownMemory(size);
    if (t_block && t_block->used == t_block->capacity)
        closeBlock();
    if (!t_block) {
        const size_t n = std::min(t_batch->left, ColorBatch::kColors);
        void* memory = ::operator new(kSlot*(n + 1), std::align_val_t(kLine));
        t_block = new (memory) ColorBlock(n);
    }
    // The first slot holds the block's bookkeeping.
    auto* header = reinterpret_cast<ColorHeader*>(reinterpret_cast<char*>(t_block) + kSlot * (1 + t_block->used++));
    header->tag = reinterpret_cast<uintptr_t>(t_block);
    if (t_batch->left > 1)
        --t_batch->left;
    return header + 1;
}
} // namespace
} // namespace kaleon

void* _ZVColor::operator new(size_t size)
{
    return kaleon::colorMemory(size);
}

void* _ZVColor::operator new(size_t size, kaleon::Room room)
{
    if (room.count <= kaleon::Coords::kInline)
        return kaleon::colorMemory(size);
    return kaleon::ownMemory(size + room.count * sizeof(double));
}

void _ZVColor::operator delete(void* p) noexcept
{
    if (!p)
        return;
    auto* header = static_cast<kaleon::ColorHeader*>(p) - 1;
    const uintptr_t tag = header->tag;
    if (tag >= kaleon::kReuseClasses) {
        kaleon::giveBackOne(reinterpret_cast<kaleon::ColorBlock*>(tag));
        return;
    }
    kaleon::ThreadReuse& reuse = kaleon::t_reuse;
    if (tag && reuse.open && reuse.lists[tag].count < kaleon::kReuseKept)
        kaleon::keep(header, unsigned(tag));
    else
        kaleon::releaseOwnMemorySlowly(header, unsigned(tag));
}

void _ZVColor::operator delete(void* p, kaleon::Room) noexcept
{
    operator delete(p);
}

kaleon::ColorBatch::ColorBatch(size_t count)
    : left(std::max<size_t>(count, 1))
    , outer(t_batch)
{
    closeBlock();
    t_batch = this;
}

kaleon::ColorBatch::~ColorBatch()
{
    closeBlock();
    t_batch = outer;
}

_ZVColor::_ZVColor(kaleon::Room room)
    : coords(reinterpret_cast<double*>(this + 1), room.count)
{
}

_ZVColor::_ZVColor(const _ZVColor& other, kaleon::Room room)
    : kaleon::Counted(other)
    , space(other.space)
    , hasWhite(other.hasWhite)
    , emissive(other.emissive)
    , range(other.range)
    , coords(reinterpret_cast<double*>(this + 1), room.count)
{
    coords = other.coords;
    extras = copyOfExtras(other.extras);
}

[[gnu::noinline]] void kaleon::UserMaps::destroy() noexcept
{
    delete m_list;
    m_list = nullptr;
}

[[gnu::noinline]] void _ZVColor::releaseExtras() noexcept
{
    for (auto& entry : extras->userMaps)
        ZVNameValueMapRelease(entry.second);
    delete extras;
    extras = nullptr;
}

kaleon::ColorExtras& _ZVColor::ownExtras()
{
    if (!extras)
        extras = new kaleon::ColorExtras();
    return *extras;
}

void _ZVColor::setRange(double first, double last, double interval)
{
    if (first == 380.0 && last == 730.0 && interval == 10.0) {
        range = kaleon::kRange380;
    } else if (first == 400.0 && last == 700.0 && interval == 10.0) {
        range = kaleon::kRange400;
    } else {
        kaleon::ColorExtras& own = ownExtras();
        own.first = first;
        own.last = last;
        own.interval = interval;
        range = kaleon::kRangeOwn;
    }
}

const double* _ZVColor::white() const
{
    static const double none[3] = { 0, 0, 0 };
    return extras ? extras->white : none;
}

void _ZVColor::setWhite(const double xyz[3])
{
    std::copy(xyz, xyz + 3, ownExtras().white);
    hasWhite = true;
}

kaleon::UserMaps& _ZVColor::userMaps()
{
    return ownExtras().userMaps;
}

const kaleon::UserMaps& _ZVColor::userMaps() const
{
    static const kaleon::UserMaps none;
    return extras ? extras->userMaps : none;
}

kaleon::Spectrum _ZVColor::spectrum() const
{
    kaleon::Spectrum s;
    s.first = first();
    s.step = interval();
    s.values.assign(coords.begin(), coords.end());
    return s;
}

namespace kaleon {

long coordinateCount(ZVColorSpace space)
{
    switch (space) {
    case kZVColorSpaceXYZ:
    case kZVColorSpaceLab:
    case kZVColorSpaceYxy:
    case kZVColorSpaceRGB:
    case kZVColorSpaceLCh:
        return 3;
    case kZVColorSpaceCMYK:
        return 4;
    case kZVColorSpace5Color:
    case kZVColorSpace6Color:
    case kZVColorSpace7Color:
    case kZVColorSpace8Color:
        return 5 + (space - kZVColorSpace5Color);
    case kZVColorSpacexy:
    case kZVColorSpaceuv:
        return 2;
    case kZVColorSpaceSpectral:
        return 36;
    default:
        if (space >= kZVColorSpaceDensityVisual && space <= kZVColorSpaceDensityStatusI)
            return 3;
        return -1;
    }
}

namespace {
void setDefaultRange(_ZVColor& color)
{
    const auto n = color.coords.size();
    if (n == 31 || n == 36) {
        color.range = n == 31 ? kRange400 : kRange380;
        return;
    }
    color.setRange(380.0, n == 0 ? 380.0 : 380.0 + 10.0 * double(n - 1), 10.0);
}

// The same for a colour just made, released when its range cannot be kept.
void giveDefaultRange(_ZVColor* color)
{
    try {
        setDefaultRange(*color);
    } catch (...) {
        delete color;
        throw;
    }
}

// Count rules of ZVColorCreate; spectral takes any count.
bool countFits(ZVColorSpace space, unsigned long count)
{
    if (space == kZVColorSpaceSpectral) // the instruments' readings: no look-up of the space
        return true;
    const long expected = coordinateCount(space);
    if (expected < 0)
        return false;
    return count == 0 || space == kZVColorSpaceSpectral || long(count) == expected;
}
} // namespace

namespace {
// A colour of more coordinates than fit in place: a spectrum, or a colour of many inks.
[[gnu::noinline]] ZVColorRef makeRoomyColor(ZVColorSpace space, const double* coords, size_t count)
{
    const kaleon::Room room { count };
    auto* color = new (room) _ZVColor(room);
    color->space = space;
    color->coords.fillRoom(coords, count);
    // A colour is made with the range of an instrument's 36 samples.
    if (space == kZVColorSpaceSpectral && count != 36)
        giveDefaultRange(color);
    return color;
}
} // namespace

ZVColorRef makeColor(ZVColorSpace space, const double* coords, size_t count)
{
    if (count > Coords::kInline)
        return makeRoomyColor(space, coords, count);
    // The values in place: no room to hand the store. Default-initialised: every member has its
    // initialiser, and value-initialisation would clear the whole object first.
    auto* color = ::new (colorMemory(sizeof(_ZVColor))) _ZVColor;
    color->space = space;
    color->coords.assignFew(coords, count);
    if (space == kZVColorSpaceSpectral)
        giveDefaultRange(color);
    return color;
}

ZVColorRef makeColor3(ZVColorSpace space, double a, double b, double c)
{
    auto* color = ::new (colorMemory(sizeof(_ZVColor))) _ZVColor;
    color->space = space;
    color->coords.assignThree(a, b, c);
    return color;
}

ZVColorRef makeColor(ZVColorSpace space, const Coords& coords)
{
    return makeColor(space, coords.data(), coords.size());
}

ZVColorRef makeSpectral(const Spectrum& spectrum)
{
    const kaleon::Room room { spectrum.values.size() };
    auto* color = new (room) _ZVColor(room);
    color->space = kZVColorSpaceSpectral;
    color->coords.assign(spectrum.values.begin(), spectrum.values.end());
    try {
        color->setRange(spectrum.first, spectrum.last(), spectrum.step);
    } catch (...) {
        delete color;
        throw;
    }
    return color;
}

Spectrum spectrumOf(const _ZVColor& color)
{
    return color.spectrum();
}

} // namespace kaleon

using kaleon::setStatus;

namespace {
[[gnu::noinline]] void releaseFully(ZVColorRef color)
{
    delete color;
}
} // namespace

extern "C" {

KL_API ZVColorRef ZVColorCreate(
    const double* coords, unsigned long count, ZVColorSpace space, const ZVSpectralRange* range, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!kaleon::countFits(space, count)) {
        setStatus(status, kaleon::coordinateCount(space) < 0 ? KL_COLORSPACE_NOTSUPPORTED : KL_NUM_COORDS_MISMATCH);
        return nullptr;
    }
    if (count > 0 && !coords) {
        setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    if (range && space == kZVColorSpaceSpectral && count > 0) {
        const double expectedLast = range->first + range->interval * double(count - 1);
        if (range->interval <= 0 || std::abs(expectedLast - range->last) > 1e-6) {
            setStatus(status, KL_SPECTRAL_PARAMS_MISMATCH);
            return nullptr;
        }
    }
    return kaleon::guarded<ZVColorRef>(status, nullptr, [&] {
        ZVColorRef color = kaleon::makeColor(space, coords, count);
        if (range && space == kZVColorSpaceSpectral && count > 0) {
            try {
                color->setRange(range->first, range->last, range->interval);
            } catch (...) {
                ZVColorRelease(color);
                throw;
            }
        }
        setStatus(status, KL_SUCCESS);
        return color;
    });
}

KL_API ZVColorRef ZVColorCopy(ZVColorRef color, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!color) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    return kaleon::guarded<ZVColorRef>(status, nullptr, [&] {
        const kaleon::Room room { color->coords.size() };
        auto* copy = new (room) _ZVColor(*color, room);
        setStatus(status, KL_SUCCESS);
        return copy;
    });
}

KL_API void ZVColorRelease(ZVColorRef color)
{
    // The usual colour has no extras and no heap block, on a thread that counts its handles: its
    // destruction, inlined, is then the count alone.
    if (color && !color->extras && !color->coords.onHeap() && kaleon::t_handleShare) {
        color->~_ZVColor();
        _ZVColor::operator delete(color);
        return;
    }
    releaseFully(color);
}

KL_API void ZVColorArrayRelease(ZVColorRef* colors, unsigned long count)
{
    if (!colors)
        return;
    // Colours cut from one block in a row go back to it in one step.
    kaleon::ColorBlock* run = nullptr;
    size_t runLength = 0;
    for (unsigned long i = 0; i < count; ++i) {
        ZVColorRef color = colors[i];
        if (!color)
            continue;
        auto* header = reinterpret_cast<kaleon::ColorHeader*>(color) - 1;
        kaleon::ColorBlock* block = kaleon::blockOf(header);
        if (!block) {
            delete color;
            continue;
        }
        color->~_ZVColor();
        if (block != run) {
            if (run)
                kaleon::giveBack(run, runLength);
            run = block;
            runLength = 0;
        }
        ++runLength;
    }
    if (run)
        kaleon::giveBack(run, runLength);
    delete[] colors;
}

KL_API ZVColorSpace ZVColorGetColorSpace(ZVColorRef color, KLStatus* status)
{
    KL_ENTRY(status, kZVColorSpaceUnset);
    if (!color) {
        setStatus(status, KL_INVALID_HANDLE);
        return kZVColorSpaceUnset;
    }
    setStatus(status, KL_SUCCESS);
    return color->space;
}

KL_API unsigned long ZVColorGetNumberOfCoordinates(ZVColorRef color, KLStatus* status)
{
    KL_ENTRY(status, 0);
    if (!color) {
        setStatus(status, KL_INVALID_HANDLE);
        return 0;
    }
    setStatus(status, KL_SUCCESS);
    return color->coords.size();
}

KL_API void ZVColorGetCoordinates(ZVColorRef color, double* out, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!color || (!out && !color->coords.empty())) {
        setStatus(status, color ? KL_INVALID_PTR : KL_INVALID_HANDLE);
        return;
    }
    kaleon::Coords::copyFew(color->coords.begin(), color->coords.size(), out);
    setStatus(status, KL_SUCCESS);
}

KL_API void ZVColorGetCoordinatesChecked(ZVColorRef color, double* out, unsigned long capacity, KLStatus* status)
{
    KL_ENTRY(status, );
    if (color && color->coords.size() > capacity) {
        setStatus(status, KL_BUFFER_TOO_SMALL);
        return;
    }
    ZVColorGetCoordinates(color, out, status);
}

KL_API void ZVColorSetCoordinates(ZVColorRef color, const double* coords, unsigned long count, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!color) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    if (!kaleon::countFits(color->space, count)) {
        setStatus(status, KL_NUM_COORDS_MISMATCH);
        return;
    }
    if (count > 0 && !coords) {
        setStatus(status, KL_INVALID_PTR);
        return;
    }
    kaleon::guarded<int>(status, 0, [&] {
        const bool sameLength = color->coords.size() == count;
        color->coords.assign(coords, coords + count);
        if (color->space == kZVColorSpaceSpectral && !sameLength)
            kaleon::setDefaultRange(*color);
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

KL_API void ZVColorGetSpectralParams(ZVColorRef color, double* first, double* last, double* interval, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!color) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    if (color->space != kZVColorSpaceSpectral) {
        setStatus(status, KL_COLORSPACE_MISMATCH);
        return;
    }
    if (first)
        *first = color->first();
    if (last)
        *last = color->last();
    if (interval)
        *interval = color->interval();
    setStatus(status, KL_SUCCESS);
}

KL_API void ZVColorSetWhitePoint(ZVColorRef color, const double xyz[3], KLStatus* status)
{
    KL_ENTRY(status, );
    if (!color || !xyz) {
        setStatus(status, color ? KL_INVALID_PTR : KL_INVALID_HANDLE);
        return;
    }
    if (!(xyz[1] > 0)) {
        setStatus(status, KL_WHITEPOINT_ERROR);
        return;
    }
    kaleon::guarded<int>(status, 0, [&] {
        color->setWhite(xyz);
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

KL_API void ZVColorSetEmmisive(ZVColorRef color, bool emissive, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!color) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    color->emissive = emissive;
    setStatus(status, KL_SUCCESS);
}

KL_API bool ZVColorSpaceCoordinateCount(ZVColorSpace space, unsigned long* count)
{
    const long n = kaleon::coordinateCount(space);
    if (n < 0 || !count)
        return false;
    *count = static_cast<unsigned long>(n);
    return true;
}

KL_API void ZVColorAddUserMap(ZVColorRef color, ZVUniStringRef name, ZVNameValueMapRef map, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!color || !name || !map) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    kaleon::guarded<int>(status, 0, [&] {
        kaleon::UserMaps& maps = color->userMaps();
        ZVNameValueMapRetain(map);
        for (auto& entry : maps) {
            if (entry.first == name->utf8) {
                ZVNameValueMapRelease(entry.second);
                entry.second = map;
                setStatus(status, KL_SUCCESS);
                return 0;
            }
        }
        try {
            maps.emplace_back(name->utf8, map);
        } catch (...) {
            ZVNameValueMapRelease(map);
            throw;
        }
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

KL_API ZVNameValueMapRef ZVColorGetUserMap(ZVColorRef color, ZVUniStringRef name, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!color || !name) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    const _ZVColor& read = *color;
    for (auto& entry : read.userMaps()) {
        if (entry.first == name->utf8) {
            setStatus(status, KL_SUCCESS);
            return ZVNameValueMapRetain(entry.second);
        }
    }
    setStatus(status, KL_NOT_PRESENT);
    return nullptr;
}
}
