// Text forms of numbers in the timing file: the 16-significant-digit real form and the lenient parses.
#pragma once

#include <string>
#include <string_view>

namespace tqx::timing {

// The real form of the timing file: up to 16 significant digits, fixed notation with the fraction's trailing
// zeros removed and the decimal point kept (148.5 -> "148.5", 27 -> "27."); values below 0.1 or from 1e16 on
// in exponent form with a three-digit exponent (0.05 -> "5.e-002"). Infinities and NaNs get the classic
// texts "1.#INF", "-1.#INF", "1.#QNAN" and "-1.#IND".
std::string formatReal(double value);

// The longest prefix of text (after leading blanks) that forms a decimal real number as the classic atof
// reads it: optional sign, digits, optional decimal point and digits, optional exponent introduced by e, E,
// d or D. No hexadecimal, "inf" or "nan" forms. 0.0 when there is none. Independent of the locale.
double parseReal(std::string_view text);

// Leading decimal integer as atoi reads it (blanks, sign, digits); 0 when there is none; clamped to int.
int parseInt(std::string_view text);

// Parses "%d,%d,...": each number as parseInt after optional blanks, separated by a comma that must follow
// the number directly. Stops at the first element that is not there or malformed; earlier elements are
// stored, later ones keep their content. The number of elements stored.
int parseIntList(std::string_view text, int* values, int count);

} // namespace tqx::timing
