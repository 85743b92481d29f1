// The colour of one patch of a scanned target: the pixels of its sample quadrilateral, fed back by
// the caller, averaged as a power mean with the farthest sixteenth of the samples left out on request.
#ifndef VELQUOR_PIXELSAMPLER_H
#define VELQUOR_PIXELSAMPLER_H

#include <cstdint>
#include <vector>

// A pixel position cut to 16 bits: the row first, then the column.
struct ShortPoint {
    std::int16_t v = 0;
    std::int16_t h = 0;
};

class PixelSampler {
public:
    // unitCorners: u, v of four corners; imageCorners: x, y of P0 (smaller u, smaller v), P1
    // (larger u), P2 (larger v), P3 (both larger). Lists the pixels of the quadrilateral at once.
    PixelSampler(const double unitCorners[8], const double imageCorners[8]);

    int PixelCount() const { return m_pixelCount; }
    // False past the end; the pixel's row and column cut to 16 bits.
    bool GetPixel(unsigned index, ShortPoint& out) const;
    void SetRejectOutliers(bool on) { m_rejectOutliers = on; }
    // Components are fractions from 0 to 1; false once every listed pixel has its sample.
    bool AddSample(double red, double green, double blue);
    // The same for 8-bit (maximum 255) or 16-bit (65535) values, through a table of the power.
    bool AddSample(unsigned red, unsigned green, unsigned blue, unsigned maximum);
    // Once per sampler: replaces the sums by their means. False when no sample was added.
    bool GetPatchRGB(double& red, double& green, double& blue);
    void GetCentres(double& u, double& v, double& x, double& y) const;
    // x, y of P0 to P3.
    void GetImageCorners(double out[8]) const;

    static constexpr double kExponent = 1.6;

private:
    bool storeTransformed(double red, double green, double blue);
    void listPixels();
    // The span of the horizontal line at y over the four edges; false when no edge encloses it.
    bool lineSpan(double y, double& left, double& right) const;

    double m_unit[8];
    double m_image[8];
    int m_x0 = 0;
    int m_y0 = 0;
    int m_x1 = 0;
    int m_y1 = 0;
    int m_pixelCount = 0;
    int m_sampleCount = 0;
    std::vector<std::int32_t> m_pixels; // x, y pairs
    double m_sums[3] = { 0, 0, 0 };
    std::vector<double> m_samples; // three transformed components per sample
    bool m_rejectOutliers = false;
};

#endif
