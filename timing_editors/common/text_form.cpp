// Text forms of the editor controls.
#include "tqx/editors/text_form.h"

#include <QByteArray>

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace tqx::editors {

QString formatDecimal(int32_t value) {
    return QString::number(value);
}

// Returns 0 for empty text, for text with anything after the number, and for values outside int32.
// Non-Latin-1 characters become '?' in toLatin1, so they also give 0.
int32_t parseDecimal(const QString& text) {
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty()) {
        return 0;
    }
    const char* begin = bytes.constData();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (errno != 0 || end == begin || *end != '\0' || !std::isdigit(static_cast<unsigned char>(end[-1]))) {
        return 0;
    }
    // strtoll reads into a 64-bit range, so "3000000000" parses and is then turned into 0 here.
    if (value < INT32_MIN || value > INT32_MAX) {
        return 0;
    }
    return static_cast<int32_t>(value);
}

QString formatHex(int32_t value) {
    return QString::number(static_cast<uint32_t>(value), 16).toUpper();
}

// The optional 0x prefix is dropped, and at most eight digits are accepted so the value fits in 32
// bits. "FFFFFFFF" comes back as -1 through the cast, and any non-hex character gives 0.
int32_t parseHex(const QString& text) {
    QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.startsWith("0x") || bytes.startsWith("0X")) {
        bytes.remove(0, 2);
    }
    if (bytes.isEmpty() || bytes.size() > 8) {
        return 0;
    }
    uint32_t value = 0;
    for (const char c : bytes) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return 0;
        }
        const int digit =
            std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::toupper(c) - 'A' + 10);
        value = value * 16U + static_cast<uint32_t>(digit);
    }
    return static_cast<int32_t>(value);
}

QString formatReal(const char* format, double value) {
    return QString::asprintf(format, value);
}

namespace {

// Length of the leading real number of s (after blanks), 0 if there is none.
size_t realPrefix(const char* s) {
    // digits counts both sides of the point, so "5." and ".5" have a prefix while "." alone
    // returns 0. An exponent is taken only when a digit follows it, so "1e" has a prefix of length
    // 1.
    size_t i = 0;
    if (s[i] == '+' || s[i] == '-') {
        ++i;
    }
    size_t digits = 0;
    while (std::isdigit(static_cast<unsigned char>(s[i]))) {
        ++i;
        ++digits;
    }
    if (s[i] == '.') {
        ++i;
        while (std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0;
    }
    if (s[i] == 'e' || s[i] == 'E') {
        size_t j = i + 1;
        if (s[j] == '+' || s[j] == '-') {
            ++j;
        }
        if (std::isdigit(static_cast<unsigned char>(s[j]))) {
            while (std::isdigit(static_cast<unsigned char>(s[j]))) {
                ++j;
            }
            i = j;
        }
    }
    return i;
}

} // namespace

// Only the leading number is read, so "12.5MHz" gives 12.5 and text with no number gives 0.0.
double parseReal(const QString& text) {
    const QByteArray bytes = text.trimmed().toLatin1();
    const size_t n = realPrefix(bytes.constData());
    if (n == 0) {
        return 0.0;
    }
    // QByteArray::toDouble reads in the C locale whatever locale the program runs in.
    return bytes.left(static_cast<qsizetype>(n)).toDouble();
}

// An out-of-range number such as "3000000000" is rejected, because parseDecimal gives 0 while
// toLongLong gives a nonzero value.
bool isDecimalText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return false;
    }
    if (parseDecimal(t) != 0) {
        return true;
    }
    // parseDecimal answers 0 both for "0" and for garbage; tell them apart.
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    return ok && v == 0;
}

// The whole trimmed text must be the number: "1e" fails because its prefix covers one of two
// characters.
bool isRealText(const QString& text) {
    const QByteArray bytes = text.trimmed().toLatin1();
    return !bytes.isEmpty() && realPrefix(bytes.constData()) == static_cast<size_t>(bytes.size());
}

} // namespace tqx::editors
