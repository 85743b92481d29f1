// Images, the print preview and image transforms of the colour engine.
//
// An image holds 8-bit samples, interleaved, rows top to bottom, and the ICC profile it carries.
// TIFF files are read and written through libtiff (RGB, CMYK, grey; TIFFTAG_ICCPROFILE); other
// formats (PNG, JPEG, ...) are read through the Qt image plug-ins with their embedded profile.
#ifndef KALEON_KLIMAGE_H
#define KALEON_KLIMAGE_H

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _ZVKaleonImage* ZVKaleonImageRef;
typedef struct _ZVPrintPreviewTransform* ZVPrintPreviewTransformRef;

// Black types of ZVApplyPrintPreviewWithKaleonImage.
enum {
    kZVPreviewBlackNeutral = 0, // black only where the colour is neutral, within the black width
    kZVPreviewBlackIntelligent = 1, // black falls off with chroma, slower for a wider black width
    kZVPreviewBlackMaximum = 2, // black from the curve whatever the chroma
    kZVPreviewBlackUnknown = 3 // taken as neutral
};

// The most pixels an image may have; a file that declares more is refused before it is decoded.
// 2^25 (8192 x 4096): the costliest read holds a 16-bit RGBA decode (8 bytes a pixel) and at most
// a copy of 4 bytes a pixel beside it (the engine's 3-byte buffer, a pixmap), 384 MiB at the cap,
// so an accepted picture stays under 512 MB with the program's own memory (pictureread_bench).
enum { kZVKaleonImageMaximumPixels = 1 << 25 };

// flags must be 0. A file that cannot be read gives KL_ERROR_READING_IMAGE and null; samples of
// more than 8 bits give KL_BAD_VALUE and null.
KL_API ZVKaleonImageRef ZVKaleonImageCreateFromFile(ZVUniStringRef path, int flags, KLStatus* status);
// The picture at path shrunk to fit within maxWidth x maxHeight, its aspect kept (never grown), for
// a use that needs no more: PNG and TIFF are decoded row by row into the smaller image, JPEG scaled
// while decoded, so a picture of up to 2^28 pixels (65535 a side) is read within 256 MiB. Samples
// of 16 bits are brought to 8, alpha is dropped. flags must be 0 and the bounds within the image
// limit (KL_BAD_PARAMETER); a file that cannot be read so gives KL_ERROR_READING_IMAGE and null,
// with the reason on stderr.
KL_API ZVKaleonImageRef ZVKaleonImageCreateFromFileFittingIn(
    ZVUniStringRef path, int maxWidth, int maxHeight, int flags, KLStatus* status);
// A new image of zero samples: 1 (grey), 3 (RGB) or 4 (CMYK) samples per pixel.
KL_API ZVKaleonImageRef ZVKaleonImageCreateAndSetup(
    int width, int height, int samplesPerPixel, ZVColorSpace space, int flags, KLStatus* status);
KL_API void ZVKaleonImageRelease(ZVKaleonImageRef image);
// Drops pixels and profile; the handle stays valid (0 x 0) until released.
KL_API void ZVKaleonImageClear(ZVKaleonImageRef image);
// Bytes of the embedded ICC profile; 0 for none or a null image.
KL_API unsigned long ZVKaleonImageGetICCProfileSize(ZVKaleonImageRef image);
KL_API int ZVKaleonImageGetWidth(ZVKaleonImageRef image);
KL_API int ZVKaleonImageGetHeight(ZVKaleonImageRef image);
KL_API int ZVKaleonImageGetSamplesPerPixel(ZVKaleonImageRef image);
// 5 RGB, 9 CMYK, 6 grey; 29 for a null image.
KL_API ZVColorSpace ZVKaleonImageGetColorSpace(ZVKaleonImageRef image);
// mode 0: area average when shrinking, bilinear when growing. Sizes must be at least 1.
KL_API void ZVKaleonImageResize(ZVKaleonImageRef image, int mode, int height, int width, KLStatus* status);
// Row y, owned by the image; null outside the image.
KL_API unsigned char* ZVKaleonImageGetRowPointer(ZVKaleonImageRef image, int y);
// Writes a TIFF (RGB, separated CMYK or grey) with the embedded profile, through a temporary file.
KL_API void ZVKaleonImageSaveAsTiff(ZVKaleonImageRef image, ZVUniStringRef path, KLStatus* status);

// Print preview. Both transforms read the image through its embedded profile (RGB or CMYK images;
// KL_NO_COLORSPEC_IN_COLORGROUP without a profile, KL_IMAGE_PROFILE_ERROR when it does not fit).
// The CMYK transform separates into the CMYK preview profile's inks; its output images are CMYK
// and carry that profile. The Lab transform separates on the engine's reference press and gives
// the simulated print as sRGB. labProfile must be a Lab profile.
KL_API ZVPrintPreviewTransformRef ZVGetPrintPreviewTransformPerceptualCMYKWithKaleonImage(
    ZVUniStringRef labProfile, ZVUniStringRef cmykProfile, ZVKaleonImageRef image, KLStatus* status);
KL_API ZVPrintPreviewTransformRef ZVGetPrintPreviewTransformPerceptualLabWithKaleonImage(
    ZVUniStringRef labProfile, ZVKaleonImageRef image, KLStatus* status);
KL_API void ZVPrintPreviewTransformRelease(ZVPrintPreviewTransformRef transform);
// Renders source into output, which must have the source's size and is set up again for the
// transform's result (4 samples CMYK, or 3 samples sRGB). The separation table (Lab to CMYK on a
// grid) is built from the settings and kept in the transform until they change. inkCount must be 4.
// Ink limit in percent of total coverage, at least 100 (above 400 limits nothing); saturation,
// contrast and grey neutralisation 0..100 (50 leaves the colour alone, grey 0 does nothing); black
// width 0..100. The black curve (black against grey level, percent) takes count points, or the
// preset of curveType when count < 2.
KL_API void ZVApplyPrintPreviewWithKaleonImage(ZVPrintPreviewTransformRef transform, ZVKaleonImageRef source,
    ZVKaleonImageRef output, int blackType, int curveType, int inkCount, double inkLimit, double saturation,
    double contrast, double greyNeutralisation, double blackWidth, long count, const double* x, const double* y,
    KLStatus* status);

// Converts the image at source through its embedded profile into profile (perceptual) and writes it
// to output: a TIFF for ".tif"/".tiff", else the format of the extension (RGB only), with profile
// embedded. KL_NO_COLORSPEC_IN_COLORGROUP when the image has no profile, KL_BAD_VALUE for 16 bits.
KL_API void ZVImageTransform(ZVUniStringRef source, ZVUniStringRef profile, ZVUniStringRef output, KLStatus* status);
// As ZVImageTransform, with source read as ZVKaleonImageCreateFromFileFittingIn reads it; output
// has the shrunk size. As ZVImageTransform, 16 bits give KL_BAD_VALUE, told from the header.
KL_API void ZVImageTransformFittingIn(ZVUniStringRef source, ZVUniStringRef profile, ZVUniStringRef output,
    int maxWidth, int maxHeight, KLStatus* status);

// Writes the TIFF image at source to output with the ICC profile at profile embedded
// (TIFFTAG_ICCPROFILE), samples and other tags unchanged; output may be source. Written to a
// temporary file beside output and renamed over it, so a failure leaves output as it was.
// KL_ERROR_OPEN_PROFILE for a file that is no ICC profile, KL_ERROR_READING_IMAGE for one that is
// no TIFF.
KL_API void ZVImageEmbedProfile(ZVUniStringRef source, ZVUniStringRef profile, ZVUniStringRef output, KLStatus* status);

// Representative colours of an image: k-means in Lab (D50) on a subsample. The next extraction
// writes exactly that many L*, a*, b* triples (default 10).
KL_API void ZVSetMaximumColorCountForImageExtraction(long count);
// lab holds 3 x the maximum count doubles. An image without profile is read as sRGB (RGB) and is
// refused (KL_NO_COLORSPEC_IN_COLORGROUP) when CMYK.
KL_API void ZVExtractColorsFromImage(ZVUniStringRef path, double* lab, KLStatus* status);

#ifdef __cplusplus
}
#endif

#endif
