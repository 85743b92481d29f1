/*
 * Turns engine status codes into printable names and fetches the engine's preset black curves as
 * Qt lists. The two functions are independent and keep no state between calls, so they can be used
 * in any order. The names come from a constant table indexed by the code itself. The curve is
 * copied point by point out of arrays that belong to the engine, and a failure there is logged and
 * answered with an empty list.
 */
#include "KaleonEngine.h"

#include "Customization.h"
#include "Kaleon/KLBlackGeneration.h"
#include "Logger.h"
#include "OptionTables.h"

namespace {

// The log's name is put together from the application name on each call, so nothing is looked up
// before the first message is written.
Logger* mainLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"));
}

} // namespace

namespace KaleonEngine {

// A plain table lookup that accepts any value, so callers can pass a status straight into a log
// message without checking it first.
QString statusName(const KLStatus& status)
{
    // The position in the table is the status code: 32 gives "KL_ICC_MISS_TAG". An entry added or
    // removed in the middle would shift the name of every later code, which is why 14 keeps an
    // empty place instead of being left out. A new code goes at the end, in numeric order.
    static const char* const names[] = {
        "KL_SUCCESS", // 0
        "KL_FAILURE", // 1
        "KL_INVALID_PROFILE_HANDLE", // 2
        "KL_ERROR_OPEN_PROFILE", // 3
        "KL_ERROR_GET_BLACKGEN", // 4
        "KL_ERROR_GET_INK_LIMIT", // 5
        "KL_ERROR_GET_COLORANT_DATA", // 6
        "KL_ERROR_GET_MEASURED_DATA", // 7
        "KL_ERROR_MARSHALLING_DATA", // 8
        "KL_ERROR_EXTRA_COLOR", // 9
        "KL_ERROR_INITIALIZING_STRING", // 10
        "KL_WHITEPOINT_ERROR", // 11
        "KL_CXF_MARSHAL_ERROR", // 12
        "KL_INVALID_TARGET_TYPE", // 13
        nullptr, // 14: no name
        "KL_WRONG_ILLUMINANT", // 15
        "KL_SPECTRAL_PARAMS_MISMATCH", // 16
        "KL_NUM_COORDS_MISMATCH", // 17
        "KL_COLOR_COORDS_MISMATCH", // 18
        "KL_COLORSPACE_NOTSUPPORTED", // 19
        "KL_WRONG_NUM_SPECTRALS", // 20
        "KL_INVALID_HANDLE", // 21
        "KL_INVALID_PREFERENCE", // 22
        "KL_MATH_ERROR", // 23
        "KL_SERIAL_ERROR", // 24
        "KL_COLOR_CALCULATION_ERROR", // 25
        "KL_MEM_ALLOC_ERROR", // 26
        "KL_BAD_PARAMETER", // 27
        "KL_INVALID_PTR", // 28
        "KL_INVALID_VERSION", // 29
        "KL_ICC_ERROR", // 30
        "KL_NOT_VALID_ICC", // 31
        "KL_ICC_MISS_TAG", // 32
        "KL_OBJECT_NOT_INITIALIZED", // 33
        "KL_SYSTEM_ERROR", // 34
        "KL_FILE_ERROR", // 35
        "KL_FILE_OPEN_ERROR", // 36
        "KL_FILE_CREATE_ERROR", // 37
        "KL_FILE_READ_ERROR", // 38
        "KL_FILE_WRITE_ERROR", // 39
        "KL_FILE_NOT_OPEN", // 40
        "KL_FILE_DATA_ERROR", // 41
        "KL_FILE_EOF_ERROR", // 42
        "KL_FILE_BOF_ERROR", // 43
        "KL_FILE_PARSE_ERROR", // 44
        "KL_NOT_IMPLEMENTED", // 45
        "KL_BAD_VALUE", // 46
        "KL_OBJECT_ALREADY_INITIALIZED", // 47
        "KL_OUT_OF_RANGE", // 48
        "KL_WRONG_NUM_COMP", // 49
        "KL_NOT_PRESENT", // 50
        "KL_FILE_LOCKED", // 51
        "KL_ABORTED", // 52
        "KL_NOT_TIFF_FILE", // 53
        "KL_INVALID_CMYK_TABLE", // 54
        "KL_CMYK_TABEL_NOT_LOADED", // 55
        "KL_READ_CMYK_TABLE_ERROR", // 56
        "KL_OPEN_CMYK_TABLE_ERROR", // 57
        "KL_INVALID_FILE_FORMAT", // 58
        "KL_DISK_FULL", // 59
        "KL_SOURCE_FOLDER_EMPTY", // 60
        "KL_SOURCE_FOLDER_FULL", // 61
        "KL_DESTINATION_FOLDER_FULL", // 62
        "KL_FILE_NAME_ERROR", // 63
        "KL_COR_SET_ERROR", // 64
        "KL_SINGULAR", // 65
        "KL_MAX_MEMORY", // 66
        "KL_COLORSYNC_ERROR", // 67
        "KL_COLORSPACE_MISMATCH", // 68
        "KL_UNSUPPORTED_LAYOUT_WITH_DATA", // 69
        "KL_UNSUPPORTED_INPUT_TARGET_TYPE", // 70
        "KL_ERROR_SAVE_IMAGE", // 71
        "KL_ERROR_READING_IMAGE", // 72
        "KL_NO_DISPLAYS_FOUND", // 73
        "KL_DISPLAY_NAME_ERROR", // 74
        "KL_ERROR_INSTALL_PROFILE", // 75
        "KL_ERROR_GETTING_DISPLAY_PROFILE", // 76
        "KL_CHART_NOT_INITIALIZED", // 77
        "KL_TARGET_OVEREXPOSED", // 78
        "KL_TARGET_INVALID_DATA", // 79
        "KL_ERROR_GET_LUTS", // 80
        "KL_ERROR_SET_LUTS", // 81
        "KL_ERROR_SET_LINEAR_LUTS", // 82
        "KL_ICC_EXPECTED_TEXT_TAG", // 83
        "KL_ERROR_MARSHALLING_DISPLAY_PARAMS", // 84
        "KL_INVALID_GAMMA", // 85
        "KL_CXF_MARSHAL_DATA_SIZE_MISMATCH", // 86
        "KL_HANDLE_NOT_VALID", // 87
        "KL_ID_NOT_FOUND", // 88
        "KL_PRINT_PROFILE_PARAMS_REQUIRED", // 89
        "KL_DUPLICATE_ID", // 90
        "KL_WRONG_BLACK_TYPE", // 91
        "KL_HANDLE_CREATE_ERROR", // 92
        "KL_HANDLE_LOOKUP_ERROR", // 93
        "KL_CXF_NO_DATA", // 94
        "KL_TYPE_MISMATCH", // 95
        "KL_CXF_EXCEPTION", // 96
        "KL_UNEXPECTED_EXCEPTION", // 97
        "KL_INVALID_SHEETRA_TARGET", // 98
        "KL_IMAGE_PROFILE_ERROR", // 99
        "KL_NO_COLORSPEC_IN_COLORGROUP", // 100
        "KL_UNDEFINED_CALIBRATION_STANDARD", // 101
        "KL_BUFFER_TOO_SMALL", // 102
        "KL_BAD_HEADER_DATA", // 103
        "KL_CLONE_MODE_ERROR", // 104
        "KL_ERROR_GET_TAG", // 105
        "KL_ERROR_READ_TAG", // 106
        "KL_NOT_LINK_PROFILE", // 107
        "KL_UNSUPPORTED_PCS_TYPE", // 108
        "KL_AMBIGUOUS_PROFILE_NAME", // 109
        "KL_NO_COLORGROUP_FOR_COLORSPEC", // 110
        "KL_COLORSPEC_ID_NOT_FOUND", // 111
        "KL_COLORGROUP_ID_NOT_FOUND", // 112
        "KL_PROFILE_NOT_VALID", // 113
        "KL_PROFILE_BLACK_POINT_ERROR", // 114
        "KL_ERROR_CREATING_MEMORY_PROFILE", // 115
        "KL_ERROR_CREATING_TRANSFORM", // 116
        "KL_BAD_TRANSFORM", // 117
        "KL_BAD_TRANSFORM_APPLY", // 118
        "KL_BAD_COLOR_ENCODING", // 119
        "KL_BAD_LUT", // 120
        "KL_BAD_LUT_TYPE", // 121
        "KL_COLOR_NOT_FOUND", // 122
        "KL_ERROR_GET_DISPLAY_LUTS", // 123
        "KL_ERROR_SET_DISPLAY_LUTS", // 124
        "KL_UNSUPPORTED_PLATFORM", // 125
    };
    // Taken from the table, so the range check below follows when names are added; with codes 0 to
    // 125 it is 126.
    constexpr int count = int(sizeof(names) / sizeof(names[0]));
    // The range is tested before the table is indexed, and the null test catches the gap: -1, 14
    // and 126 all give "Unknown Error".
    if (status < 0 || status >= count || !names[status])
        return QStringLiteral("Unknown Error");
    return QString::fromLatin1(names[status]);
}

// The curve type is an option index that inkLevelFromIndex() translates into the engine's own
// value. The engine takes the black start before the maximum black, the reverse of the order here,
// so the two must not be swapped when this call is edited.
QList<BlackCoordinate> presetBlackCurve(int maximumBlack, double blackStart, int curveType)
{
    QList<BlackCoordinate> curve;
    const double* x = nullptr;
    const double* y = nullptr;
    long count = 0;
    // The arrays stay the engine's.
    const KLStatus status = ZVBlackGenerationGetPresetBlackCurve(
        blackStart, double(maximumBlack), inkLevelFromIndex(curveType), &x, &y, &count);
    // A success status alone is not enough: the loop below needs a positive count and both arrays,
    // so a curve without points is logged as a failure too.
    if (status != KL_SUCCESS || count <= 0 || !x || !y) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to obtain black curve points"));
        return curve;
    }
    // The number of points is known, so the list allocates once instead of growing in the loop.
    curve.reserve(int(count));
    // x and y are parallel arrays: point i is made of x[i] and y[i]. Copying them here means the
    // returned list does not depend on the engine's memory.
    for (long i = 0; i < count; ++i)
        curve.append(BlackCoordinate(x[i], y[i]));
    return curve;
}

} // namespace KaleonEngine
