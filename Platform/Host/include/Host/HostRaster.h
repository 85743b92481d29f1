// A scanned image in memory, read from and written to TIFF with libtiff: image 0 of the file at its
// own depth (8 or 16 bits, three channels), with its resolution and compression value, turned by
// quarter turns or any angle. No Qt: the scanner's image processor sits on it.
#ifndef VELQUOR_HOSTRASTER_H
#define VELQUOR_HOSTRASTER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Host {

class Raster {
public:
    // Receives libtiff's errors and warnings and the raster's own refusals, one line each.
    using MessageSink = std::function<void(const std::string& line)>;

    // Width x height x samples per pixel beyond this is refused before anything is allocated.
    static constexpr std::uint64_t kMaxSamples = std::uint64_t(1) << 29;
    // Corners travel as 16-bit values further on.
    static constexpr std::uint32_t kMaxSide = 32767;

    // Reads image 0; false with a line to the sink when the file is no usable TIFF. The properties
    // (compression, resolution) are kept whenever the header could be read, also when the pixels
    // could not.
    bool load(const std::string& path, const MessageSink& sink);

    bool hasImage() const { return m_width > 0 && m_height > 0; }
    bool hasProperties() const { return m_hasProperties; }
    std::uint32_t width() const { return m_width; }
    std::uint32_t height() const { return m_height; }
    // 8 or 16; -1 without an image.
    int bitsPerComponent() const { return hasImage() ? m_bits : -1; }
    // The compression tag, -1 without properties or without the tag.
    int compression() const { return m_compression; }
    // Dots per inch; false when the file holds no resolution.
    bool resolution(double& x, double& y) const;

    // Channel values of a pixel inside the image (0..255 or 0..65535); false outside it.
    bool pixel(std::int64_t x, std::int64_t y, unsigned& red, unsigned& green, unsigned& blue) const;
    // Unchecked: the caller keeps 0 <= x < width and 0 <= y < height.
    const std::uint8_t* row8(std::uint32_t y) const { return m_data8.data() + std::size_t(y) * m_width * 3; }
    const std::uint16_t* row16(std::uint32_t y) const { return m_data16.data() + std::size_t(y) * m_width * 3; }

    // Positive degrees turn clockwise as displayed. Multiples of 90 permute the pixels; other angles
    // take the nearest pixel on a canvas of the turned bounding box, black where nothing falls.
    bool rotate(double degrees);
    // An uncompressed RGB TIFF with the resolution, written to a unique file beside path and renamed.
    bool save(const std::string& path, const MessageSink& sink) const;

    // An image of that size and depth, black, for writers and tests.
    bool create(std::uint32_t width, std::uint32_t height, int bits);
    void setPixel(std::uint32_t x, std::uint32_t y, unsigned red, unsigned green, unsigned blue);
    void setResolution(double x, double y);

private:
    void clearPixels();

    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    int m_bits = 0;
    bool m_hasProperties = false;
    int m_compression = -1;
    bool m_hasResolution = false;
    double m_xResolution = 0;
    double m_yResolution = 0;
    std::vector<std::uint8_t> m_data8;
    std::vector<std::uint16_t> m_data16;
};

} // namespace Host

#endif
