// Numbers in files, the same in every locale: once Qt has called setlocale(LC_ALL, ""), printf and
// strtod follow LC_NUMERIC and a German session would write and expect "283,4646". Every file writer
// and reader of the engine goes through these two.
#ifndef KALEON_NUMBERS_H
#define KALEON_NUMBERS_H

#include <string>
#include <string_view>

namespace kaleon {

// What printf's "%.<precision><conversion>" gives in the C locale; conversion is one of f F e E g G,
// alternate is printf's '#' flag.
std::string formatNumber(double value, char conversion = 'f', int precision = 6, bool alternate = false);

// One finite number with a decimal point (blanks around it allowed), nothing else; false otherwise,
// with value untouched.
bool parseNumber(std::string_view text, double& value);
// Digits with at most one point (after an optional minus), up to fifteen significant digits and 22
// places, converted exactly as from_chars converts them; false for any other form, value untouched.
bool parseShortDecimal(std::string_view text, double& value);
bool parseNumber(std::wstring_view text, double& value);

} // namespace kaleon

#endif
