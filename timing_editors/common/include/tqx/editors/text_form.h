// Text forms of the editor controls: decimal, hexadecimal and real numbers, read and written.
#pragma once

#include <QString>

#include <cstdint>

namespace tqx::editors {

// "%d". Reads the whole text (blanks around it allowed) as a signed 32-bit number; anything else is 0.
QString formatDecimal(int32_t value);
int32_t parseDecimal(const QString& text);

// "%X" of the 32-bit pattern (upper case, no prefix). Reads base 16, an optional "0x" prefix allowed;
// values up to FFFFFFFF come back as the same 32-bit pattern; anything else is 0.
QString formatHex(int32_t value);
int32_t parseHex(const QString& text);

// printf-style formatting of a real ("%lf", "%.3f", "%0.6f MHz").
QString formatReal(const char* format, double value);
// The longest leading decimal real number of the text (sign, digits, point, exponent); none gives 0.0.
double parseReal(const QString& text);

// Whether the whole text is a decimal integer or a real number (for dialogs that refuse other text).
bool isDecimalText(const QString& text);
bool isRealText(const QString& text);

} // namespace tqx::editors
