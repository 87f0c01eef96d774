// Text forms of numbers in the timing file.
#include "timing/number_text.h"

#include "tqx/platform/profile.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h> // NOLINT(modernize-deprecated-headers): newlocale and locale_t are POSIX

namespace tqx::timing {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Removes the zeros at the end of the fraction in text[begin, end), keeping the decimal point.
void trimFractionZeros(std::string& text, std::size_t fractionEnd) {
    const auto point = text.find('.');
    if (point == std::string::npos || point > fractionEnd)
        return;
    std::size_t last = fractionEnd;
    while (last > point + 1 && text[last - 1] == '0')
        --last;
    text.erase(last, fractionEnd - last);
}

} // namespace

std::string formatReal(double value) {
    if (std::isnan(value))
        return std::signbit(value) ? "-1.#IND" : "1.#QNAN";
    if (std::isinf(value))
        return value < 0 ? "-1.#INF" : "1.#INF";

    // The decimal exponent after rounding to 16 significant digits decides between the two notations.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 15);
    std::string scientific(buffer, result.ptr);
    const auto e = scientific.find('e');
    const int exponent = std::atoi(scientific.c_str() + e + 1);

    if (exponent < -1 || exponent > 15) {
        std::string mantissa = scientific.substr(0, e);
        trimFractionZeros(mantissa, mantissa.size());
        const int magnitude = std::abs(exponent);
        std::string digits = std::to_string(magnitude);
        while (digits.size() < 3)
            digits.insert(0, "0");
        return mantissa + "e" + (exponent < 0 ? "-" : "+") + digits;
    }

    const int decimals = 15 - exponent;
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string fixed(buffer, result.ptr);
    if (decimals > 0)
        trimFractionZeros(fixed, fixed.size());
    else
        fixed += '.'; // sixteen integer digits leave no fraction, but the point marks the value as real
    return fixed;
}

double parseReal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && isDigit(text[i]); ++i)
            ++digits;
    }
    if (digits == 0)
        return 0.0;
    std::size_t end = i;
    // The classic atof also takes the Fortran exponent letters d and D ("1.5d3" is 1500).
    const bool exponentLetter =
        i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D');
    if (exponentLetter) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            end = j;
        }
    }
    // strtod in the C locale: the same rounding, overflow (to infinity) and underflow as atof, whatever
    // locale the program has set.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    std::string number(text.substr(start, end - start));
    if (end > i)
        number[i - start] = 'e'; // strtod and from_chars know only e
    if (cLocale != static_cast<locale_t>(nullptr))
        return ::strtod_l(number.c_str(), nullptr, cLocale);
    double value = 0.0; // no C locale object: from_chars, which has no locale at all
    const char* first = number.c_str() + (number.front() == '+' ? 1 : 0);
    std::from_chars(first, number.c_str() + number.size(), value);
    return value;
}

int parseInt(std::string_view text) {
    return platform::parseProfileInt(text);
}

int parseIntList(std::string_view text, int* values, int count) {
    std::size_t i = 0;
    int stored = 0;
    while (stored < count) {
        if (stored > 0) {
            if (i >= text.size() || text[i] != ',')
                break;
            ++i;
        }
        while (i < text.size() && isBlank(text[i]))
            ++i;
        std::size_t j = i;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j >= text.size() || !isDigit(text[j]))
            break;
        while (j < text.size() && isDigit(text[j]))
            ++j;
        values[stored++] = parseInt(text.substr(i, j - i));
        i = j;
    }
    return stored;
}

} // namespace tqx::timing
