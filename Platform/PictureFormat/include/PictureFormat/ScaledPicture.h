// A picture from outside read at the size its use needs. What a read may cost is bounded by the
// memory it takes, not by the pixels the file declares: PNG and TIFF are decoded row by row and
// each row is averaged into the smaller result at once, JPEG is scaled while it is decoded (DCT
// scaling). Only a read that would need more than kReadBudgetBytes at once is refused.
#ifndef PICTUREFORMAT_SCALEDPICTURE_H
#define PICTUREFORMAT_SCALEDPICTURE_H

#include <QByteArray>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

namespace pictureformat {

class PictureFile;

// Declared sizes past these are refused before anything is decoded: they bound a row's buffer and
// the time a row-by-row read may take (a 100 MP photo is well inside).
constexpr int kMaximumSide = 65535;
constexpr qint64 kMaximumPixels = qint64(1) << 28;
// What one read may hold at once for the picture, the result included: with the program's own
// memory a read stays under 512 MB.
constexpr qint64 kReadBudgetBytes = qint64(256) * 1024 * 1024;
// The most scans a JPEG may hold: libjpeg decodes a scan given again over every block of its
// components, so their number bounds the time a read takes. A progressive camera file holds about
// ten, a file with a scan for each coefficient of each of three components about two hundred.
constexpr int kMostJpegScans = 256;

struct Picture {
    int width = 0;
    int height = 0;
    int samples = 0; // 1 grey, 3 RGB, 4 RGBA or CMYK
    bool cmyk = false;
    std::vector<std::uint8_t> pixels; // 8 bits a sample, interleaved, rows top to bottom
    QByteArray icc; // the embedded profile, empty for none

    const std::uint8_t* row(int y) const
    {
        return pixels.data() + std::size_t(y) * std::size_t(width) * std::size_t(samples);
    }
};

// The size the picture at path declares, read from its header; false and the reason in why for a
// file whose name and content disagree, that declares no size or more than the limits above.
bool declaredSize(const QString& path, QSize* size, QString* why);
// The same of a picture already open, which is read and not opened again.
bool declaredSize(const PictureFile& picture, QSize* size, QString* why);
// The reason a read of the picture at path, of size, is refused when it would take bytes at once.
QString tooCostlyReason(const QString& path, const QSize& size, qint64 bytes);
// Whether the JPEG at path is whole: its markers read up to its end of picture marker, its scans
// code the DC of every component (AC bands and the last bits of successive approximation may be
// left out), are no more than kMostJpegScans, and their coded data decode to the last MCU row
// undamaged (decoded at the smallest scale to see it). False and the reason in why for one cut
// short (which libjpeg would fill with grey, or, arithmetic-coded, with zeros without a word),
// damaged, of another precision than 8 bits, without a frame header or with too many scans.
bool jpegWhole(const QString& path, QString* why);
// The size the TIFF at path declares, whatever its name (a scan goes by its content); false and the
// reason in why, as declaredSize gives it (cut short, or libtiff's words), nothing on the terminal.
bool declaredTiffSize(const QString& path, QSize* size, QString* why);
bool declaredTiffSize(const PictureFile& picture, QSize* size, QString* why);
// The TIFF at path whole at 8 bits, whatever its name, read as readScaled reads it: quietly, within
// kReadBudgetBytes, a picture cut short refused as such. False and the reason in why.
bool readTiffWhole(const QString& path, Picture& out, QString* why);
bool readTiffWhole(const PictureFile& picture, Picture& out, QString* why);
// The bits a sample of the picture at path has in the file (8 or 16), from its header; 0 when the
// header cannot be read.
int declaredBits(const QString& path);
int declaredBits(const PictureFile& picture);
// The size of a picture of size shrunk into bound with its aspect kept, at least a pixel a side;
// size itself when it fits.
QSize sizeFittingIn(const QSize& size, const QSize& bound);
// The picture at path read at most target's size (each side shrunk by its own factor, never
// grown: a side smaller than target's stays), 16 bits brought to 8. False and the reason in why.
bool readScaled(const QString& path, const QSize& target, Picture& out, QString* why);
// The same of a picture already open, which is read and not opened again.
bool readScaled(const PictureFile& picture, const QSize& target, Picture& out, QString* why);
// The picture at path shrunk into bound with its aspect kept (as it is when it fits), its size
// read from its header first. False and the reason in why.
bool readFitting(const QString& path, const QSize& bound, Picture& out, QString* why);
// The same of a picture already open, which is read and not opened again.
bool readFitting(const PictureFile& picture, const QSize& bound, Picture& out, QString* why);

// Area-averages the rows of a picture, given in order, into a smaller one of target's size; only
// the result and a row of sums are held. Source sides must be at least the target's.
class RowShrinker {
public:
    RowShrinker(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight, int samples,
        std::vector<std::uint8_t>& out);
    void addRow(const std::uint8_t* row);
    void addRow(const std::uint16_t* row);

private:
    template <typename Sample> void add(const Sample* row);
    void finishRowIfDone();

    int m_sourceHeight, m_targetWidth, m_targetHeight, m_samples;
    int m_sourceRow = 0;
    int m_targetRow = 0;
    std::uint64_t m_unit = 1; // a sample's full scale over 255
    std::vector<int> m_column; // target column of each source column
    std::vector<std::uint32_t> m_columnCount; // source columns in each target column
    std::vector<std::uint64_t> m_sums;
    std::vector<std::uint8_t>& m_out;
};

} // namespace pictureformat

#endif
