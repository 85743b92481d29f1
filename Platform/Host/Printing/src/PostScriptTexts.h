// The fixed texts of the TIFF-to-PostScript converter, kept together so they can be read against
// what printers and PostScript readers expect. Formats are printf formats ("%%" prints one "%").
#ifndef VELQUOR_POSTSCRIPTTEXTS_H
#define VELQUOR_POSTSCRIPTTEXTS_H

namespace HostPrinting::ps {

// Document header and trailer.
constexpr const char* kHeaderFirstLine = "%%!PS-Adobe-3.0%s\n";
// Fills the "%s" of the header's first line when an EPS file is wanted; otherwise an empty string
// goes there. The leading space parts it from the "3.0" before it.
constexpr const char* kEpsMarker = " EPSF-3.0";
constexpr const char* kCreator = "%%%%Creator: tiff2ps\n";
constexpr const char* kTitle = "%%%%Title: %s\n";
// No line end here: the text that ctime_r makes already carries one, and writeHeader's fallback is
// a bare "\n" for the same reason.
constexpr const char* kCreationDate = "%%%%CreationDate: %s";
constexpr const char* kDocumentData = "%%%%DocumentData: Clean7Bit\n";
constexpr const char* kOrigin = "%%%%Origin: %ld %ld\n";
constexpr const char* kBoundingBox = "%%%%BoundingBox: 0 0 %ld %ld\n";
constexpr const char* kLanguageLevel = "%%%%LanguageLevel: %d\n";
// The number of pages is known after the last one is written, so the header defers it and
// kPagesCount supplies it in the trailer.
constexpr const char* kPagesAtEnd = "%%%%Pages: (atend)\n";
constexpr const char* kEndComments = "%%%%EndComments\n";
constexpr const char* kBeginSetup = "%%%%BeginSetup\n";
// Moves the origin to the lower left corner of the printable area, then divides that area's width
// and height by the page size and keeps the smaller ratio. It scales when the ratio is below 1: an
// area of 576 x 756 on a 612 x 792 page gives 0.941 and 0.955, so everything shrinks by 0.941.
constexpr const char* kDeadZone[] = {
    "gsave newpath clippath pathbbox grestore\n",
    "  4 2 roll 2 copy translate\n",
    "  exch 3 1 roll sub 3 1 roll sub exch\n",
    "  currentpagedevice /PageSize get aload pop\n",
    "  exch 3 1 roll div 3 1 roll div abs exch abs\n",
    "  2 copy gt { exch } if pop\n",
    "  dup 1 lt { dup scale } { pop } ifelse\n",
};
constexpr const char* kEndSetup = "%%%%EndSetup\n";
constexpr const char* kTrailer = "%%%%Trailer\n";
constexpr const char* kPagesCount = "%%%%Pages: %d\n";
constexpr const char* kEof = "%%%%EOF\n";

// Page frame.
constexpr const char* kPage = "%%%%Page: %d %d\n";
constexpr const char* kPageSize = "1 dict begin /PageSize [ %f %f ] def currentdict end setpagedevice\n";
constexpr const char* kPageSizePolicy = "<<\n  /Policies <<\n    /PageSize 3\n  >>\n>> setpagedevice\n";
constexpr const char* kPageBegin = "gsave\n";
constexpr const char* kDictBegin = "100 dict begin\n";
constexpr const char* kTranslate = "%f %f translate\n";
// Makes the unit square as large as the printed image. The image matrices map the pixels onto that
// square, so they need no paper sizes.
constexpr const char* kScale = "%f %f scale\n";
// Undoes the page's opening in reverse order: "end" drops the dictionary of kDictBegin and
// "grestore" matches kPageBegin, before the page is shown.
constexpr const char* kPageEnd[] = { "end\n", "grestore\n", "showpage\n" };

// Image check messages.
constexpr const char* kRgbAlphaBits = "Can not handle %d-bit/sample RGB image with alpha";
constexpr const char* kSgiLogOnly = "Can not handle %s data with compression other than SGILog";
constexpr const char* kPhotometric = "Can not handle image with PhotometricInterpretation=%d";
constexpr const char* kBitsPerSample = "Can not handle %d-bit/sample image";
constexpr const char* kIgnoringExtraSamples = "Ignoring extra samples";
constexpr const char* kNoCodec = "Compression scheme %u of the image is not supported";
constexpr const char* kPageTooLarge = "Image of %lu x %lu pixels is larger than the %llu pixels a page may have";

// The image at language level 3.
constexpr const char* kLevel2Only = "% PostScript Level 2 only.\n";
constexpr const char* kSetColorSpace = "/Device%s setcolorspace\n";
// The number is the highest index, not the count of colours: 255 for an 8-bit palette.
constexpr const char* kIndexedBegin = "[ /Indexed /DeviceRGB %d";
constexpr const char* kIndexedData = "\n<~";
constexpr const char* kIndexedEnd = "] setcolorspace\n";
constexpr const char* kAssuming8BitMap = "Assuming 8-bit colormap";
constexpr const char* kPaletteWithoutMap = "Palette image w/o \"Colormap\" tag";
constexpr const char* kImY0 = "/im_y 0 def\n";
constexpr const char* kImX0 = "/im_x 0 def\n";
constexpr const char* kImH = "/im_h %lu def\n";
// A single "%" is right here because the text is written by put(), which copies it as it stands.
// kRepeat goes through psf() and so doubles its "%".
constexpr const char* kExec = "{ % exec\n";
constexpr const char* kRepeat = "%d { %% repeat\n";
constexpr const char* kRectClip = "0 0 1 1 rectclip\n";
constexpr const char* kImStream = " /im_stream currentfile /ASCII85Decode filter def\n";
constexpr const char* kDictOpen = " <<\n";
constexpr const char* kImageType = "  /ImageType 1\n";
constexpr const char* kWidth = "  /Width %lu\n";
constexpr const char* kHeight = "  /Height %lu\n";
constexpr const char* kHeightImH = "  /Height im_h\n";
constexpr const char* kMultipleSources = "  /MultipleDataSources true\n";
// The negative height turns the picture over, since the rows come from top to bottom. The last two
// places take PostScript code, worked out when the array is built: for 1000 x 2000 pixels at im_y
// 512 the matrix is [1000 0 0 -2000 0 1488].
constexpr const char* kImageMatrix = "  /ImageMatrix [ %lu 0 0 %ld %s %s ]\n";
constexpr const char* kImYSub = "%lu im_y sub";
constexpr const char* kBitsPerComponent = "  /BitsPerComponent %d\n";
constexpr const char* kInterpolate = "  /Interpolate %s\n";
constexpr const char* kDecode4 = "  /Decode [0 1 0 1 0 1 0 1]\n";
constexpr const char* kDecode3 = "  /Decode [0 1 0 1 0 1]\n";
constexpr const char* kDecodeInverted = "  /Decode [1 0]\n";
constexpr const char* kDecodeRange = "  /Decode [%u %u]\n";
constexpr const char* kDecode1 = "  /Decode [0 1]\n";
constexpr const char* kDataSource = "  /DataSource";
constexpr const char* kSourceListOpen = " [";
constexpr const char* kSource = " im_stream";
// Puts the same stream object into the source array once more for each further plane, so the
// planes are read in turn from one run of data.
constexpr const char* kSourceDup = " dup";
constexpr const char* kSourceListClose = " ]";
constexpr const char* kDictClose = "\n >> %s\n";
// Reads on to the end of the encoded data if the image operator left some of it. Without this the
// next round of the loop would start inside the old data.
constexpr const char* kFlush = " im_stream status { im_stream flushfile } if\n";
constexpr const char* kAddX = " /im_x im_x %lu add def\n";
constexpr const char* kXWrap = " im_x %lu ge {\n";
constexpr const char* kXReset = "  /im_x 0 def\n";
constexpr const char* kAddY = " /im_y im_y %lu add def\n";
constexpr const char* kEndIf = " } if\n";
// These three lines work out the next strip's height, the rows left but at most a full strip. With
// 1000 rows in strips of 300, im_y 300 leaves 700, which becomes 300; im_y 900 leaves 100, which
// stays.
constexpr const char* kLastStripA = " /im_h %lu im_y sub";
constexpr const char* kLastStripB = " dup %lu gt { pop";
constexpr const char* kLastStripC = " %lu } if def\n";
constexpr const char* kEndRepeat = "} repeat\n";
constexpr const char* kProcEnd = "}\n";
// The whole procedure has been read by the time this word runs it, so currentfile then stands at
// the data that follows the line.
constexpr const char* kExecWord = "exec\n";
constexpr const char* kCantRead = "Can't read %s %d.";
constexpr const char* kCantAlloc = "Can't alloc %u bytes for %s.";
constexpr const char* kNoAscii85Buffer = "Cannot allocate ASCII85 encoding buffer.";

// Data source filters.
constexpr const char* kParamsOpen = "\n\t<<\n";
constexpr const char* kParamsClose = "\t>>";
// Closes the parameter dictionary itself, so kParamsClose must not come before it. The LZW and
// Flate filters have no dictionary of their own in their texts and do use kParamsClose.
constexpr const char* kCcittFilter = "\t>> /CCITTFaxDecode filter";
constexpr const char* kEndOfLine = "\t /EndOfLine true\n";
constexpr const char* kEndOfBlock = "\t /EndOfBlock false\n";
constexpr const char* kK = "\t /K %s\n";
constexpr const char* kUncompressed = "\t /Uncompressed true\n";
constexpr const char* kByteAlign = "\t /EncodedByteAlign true\n";
constexpr const char* kKGroup4 = "\t /K -1\n";
constexpr const char* kColumns = "\t /Columns %lu\n";
constexpr const char* kRows = "\t /Rows %s\n";
constexpr const char* kBlackIs1 = "\t /BlackIs1 true\n";
constexpr const char* kPredictor = "\t /Predictor %u\n";
constexpr const char* kColors = "\t /Colors %u\n";
constexpr const char* kFilterBits = "\t /BitsPerComponent %u\n";
constexpr const char* kLzwFilter = " /LZWDecode filter";
constexpr const char* kLevel3Only = "\t %% PostScript Level 3 only.";
constexpr const char* kFlateFilter = " /FlateDecode filter";
constexpr const char* kRunLengthFilter = " /RunLengthDecode filter";

// The Level 1 form, used when the buffers of the level-3 image cannot be had.
constexpr const char* kImageData = "%%ImageData: %ld %ld %d %d 0 %d 2 \"%s\"\n";
constexpr const char* kScanLineString = "/scanLine %ld string def\n";
constexpr const char* kLineString = "/line %ld string def\n";
constexpr const char* kPlaneString = "/line%d %ld string def\n";
constexpr const char* kImageSize = "%lu %lu %d\n";
constexpr const char* kMatrix = "[%lu 0 0 -%lu 0 %lu]\n";
constexpr const char* kMatrixPlanes = "[%lu 0 0 -%lu 0 %lu] \n";
constexpr const char* kReadScanLine = "{currentfile scanLine readhexstring pop} bind\n";
constexpr const char* kReadLine = "{currentfile line readhexstring pop} bind\n";
constexpr const char* kReadPlane = "{currentfile line%d readhexstring pop}bind\n";
constexpr const char* kOperator = "%s\n";
// Without a line end, because it is quoted inside the kImageData comment; kColorImageLine is the
// same operator as a line of code.
constexpr const char* kColorImage = "false %d colorimage";
constexpr const char* kColorImageLine = "false %d colorimage\n";
constexpr const char* kPlanesBanner = "true %d colorimage";
constexpr const char* kPlanesLine = "true %d colorimage\n";
constexpr const char* kPaletteBanner = "false 3 colorimage";
constexpr const char* kPaletteSize = "%lu %lu 8\n";
constexpr const char* kPaletteLine = "false 3 colorimage\n";
constexpr const char* kDepthNotSupported = "Depth %d not supported";
constexpr const char* kNoScanlineBuffer = "No space for scanline buffer";
constexpr const char* kCantReadStrip = "Can't read strip";
// Defines colorimage where the interpreter has none, by averaging three bytes into one grey: 30,
// 60, 90 becomes 60. It discards the colour count it is given, so it suits three-colour data
// alone.
constexpr const char* kRgbEmulation
    = "/bwproc {\n    rgbproc\n    dup length 3 idiv string 0 3 0\n    5 -1 roll {\n"
      "\tadd 2 1 roll 1 sub dup 0 eq {\n\t    pop 3 idiv\n\t    3 -1 roll\n"
      "\t    dup 4 -1 roll\n\t    dup 3 1 roll\n\t    5 -1 roll put\n\t    1 add 3 0\n"
      "\t} { 2 1 roll } ifelse\n    } forall\n    pop pop pop\n} def\n"
      "/colorimage where {pop} {\n    /colorimage {pop pop /rgbproc exch def {bwproc} image} "
      "bind def\n} ifelse\n";

// Diagnostics.
constexpr const char* kCannotOpenOutput = "%s: Cannot open output file.\n";
constexpr const char* kErrorLine = "error : %s\n";

} // namespace HostPrinting::ps

#endif
