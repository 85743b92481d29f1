/*
 * Reads a binary fandeck held in memory into texts and colours. After an eight-byte header come
 * three sections, each led by its length; section cuts each into a Cursor of its own, so a read
 * inside one cannot run into the next. ReadFandeckImage takes the texts from the first, passes
 * over the second and walks the patch records of the third. Any failed read ends the whole parse.
 */
#include "LowLevel/Simulation/FandeckImage.h"

#include <cstring>

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

namespace {

// A cursor that never reads past its end; every read fails once it would.
class Cursor {
public:
    // Borrows the bytes: the buffer must outlive this cursor and those cut from it.
    Cursor(const std::uint8_t* data, std::size_t size)
        : mData(data)
        , mSize(size)
    {
    }
    bool u8(std::uint32_t& value) { return little(1, value); }
    bool u16(std::uint32_t& value) { return little(2, value); }
    bool u32(std::uint32_t& value) { return little(4, value); }
    bool skip(std::size_t n)
    {
        // mAt never exceeds mSize, so the subtraction cannot wrap, whereas mAt + n could.
        if (n > mSize - mAt)
            return false;
        mAt += n;
        return true;
    }
    bool f32(double& value)
    {
        std::uint32_t bits = 0;
        if (!u32(bits))
            return false;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        value = f;
        return true;
    }
    // The prefix counts bytes, not characters, and each 16-bit unit takes two, so an odd count
    // fails. The bytes 04 00 41 00 E9 00 give "A?".
    bool line(std::string& text)
    {
        std::uint32_t bytes = 0;
        if (!u16(bytes) || bytes % 2 != 0 || bytes > mSize - mAt)
            return false;
        text.clear();
        for (std::uint32_t i = 0; i < bytes; i += 2) {
            const unsigned unit = mData[mAt + i] | (mData[mAt + i + 1] << 8);
            text += unit >= 0x20 && unit < 0x7F ? static_cast<char>(unit) : '?';
        }
        mAt += bytes;
        return true;
    }
    // Does not check n; section compares it with left() first.
    Cursor sub(std::size_t n) const { return Cursor(mData + mAt, n); }
    std::size_t left() const { return mSize - mAt; }

private:
    bool little(int width, std::uint32_t& value)
    {
        if (static_cast<std::size_t>(width) > mSize - mAt)
            return false;
        value = 0;
        // Starts at the highest byte, so the lowest comes first in the data: 34 12 gives 0x1234.
        for (int i = width - 1; i >= 0; --i)
            value = (value << 8) | mData[mAt + static_cast<std::size_t>(i)];
        mAt += static_cast<std::size_t>(width);
        return true;
    }

    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mAt = 0;
};

bool section(Cursor& image, Cursor& out)
{
    std::uint32_t length = 0;
    if (!image.u32(length) || length > image.left())
        return false;
    out = image.sub(length);
    return image.skip(length);
}

} // namespace

bool ReadFandeckImage(const std::uint8_t* data, std::size_t size, FandeckImageInfo& out)
{
    // The size test must precede the compares, which read eight bytes. memcmp is needed because
    // the second pattern contains zeros.
    if (!data || size < 8 || std::memcmp(data, "fndk", 4) != 0 || std::memcmp(data + 4, "\0\0\2\0", 4) != 0)
        return false;
    Cursor image(data + 8, size - 8);
    Cursor identification(nullptr, 0), harmonies(nullptr, 0), colours(nullptr, 0);
    if (!section(image, identification) || !section(image, harmonies) || !section(image, colours))
        return false;

    FandeckImageInfo info;
    // Read only to require that it is present; the value is dropped.
    std::string shortName;
    if (!identification.line(info.name) || !identification.line(info.edition) || !identification.line(info.supplier)
        || !identification.line(info.guid) || !identification.line(info.version) || !identification.line(info.sku)
        || !identification.line(shortName))
        return false;

    std::uint32_t kind0 = 0, kind1 = 0, ingredients = 0, patches = 0, names = 0, columns = 0;
    // Dividing what is left, rather than multiplying columns, keeps 4u * columns from wrapping:
    // 0x40000001 columns would otherwise skip just 4 bytes.
    if (!colours.u32(kind0) || !colours.u32(kind1) || !colours.u32(ingredients) || !colours.u32(patches)
        || !colours.u32(names) || !colours.u32(columns) || columns > colours.left() / 4 || !colours.skip(4u * columns))
        return false;
    // The count needs no limit of its own: each record takes at least its four length bytes, so
    // too high a count fails when the data ends.
    for (std::uint32_t i = 0; i < patches; ++i) {
        Cursor record(nullptr, 0);
        if (!section(colours, record))
            return false;
        FandeckImageColour colour {};
        double labA[3];
        std::uint32_t kind = 0;
        if (!record.f32(labA[0]) || !record.f32(labA[1]) || !record.f32(labA[2]) || !record.f32(colour.labD65[0])
            || !record.f32(colour.labD65[1]) || !record.f32(colour.labD65[2]))
            return false;
        if (!record.u8(kind))
            return false;
        if (!record.line(colour.name))
            return false;
        // Other kinds are still parsed in full, so a malformed excluded patch also fails the
        // image.
        if (kind == 0)
            info.colours.push_back(colour);
    }
    // Assigned only here, which keeps out unchanged on every failure.
    out = std::move(info);
    return true;
}

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel
