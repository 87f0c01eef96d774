// Board kinds by name, fault option parsing and the derived configuration values.
#include "boardsim/board_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace tqx::boardsim {

namespace {

// One named board kind: the name the user types, its identification characters, and whether it is
// the HMB kind.
struct NamedKind {
    const char* name;
    const char* chars; // up to four identification characters
    bool hmb;
};

// Characters chosen so that the control object's decoding names the intended board and the
// enumeration accepts it: "SO" is kind 2 for the control object; "POK2" is kind 9, 256 MiB. The
// status-record decoding differs for those two (kind 9 and 3), which no choice of characters avoids.
constexpr NamedKind kKinds[] = {
    {"TQX-03", "OO03", false},     {"TQX-03-MIPI", "SO03", false}, {"TQX-06", "UO06", false},
    {"TQX-06 DSI", "UP06", false}, {"TQX-09", "POK2", false},      {"RWP-01", "DO01", false},
    {"LZK-01", "EO01", false},     {"LZK-01 DSI", "EP01", false},  {"HMB", "HMB1", true},
};

// The size check comes first so std::equal never reads past the end of b. Each char goes through
// unsigned char because std::tolower is undefined for negative values other than EOF.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Accepts decimal, or hex after "0x"/"0X", and requires the whole string to be consumed. "0x1F"
// gives 31, "12ms" fails, and a bare "0x" is parsed as decimal and fails at the 'x'. A leading
// minus parses only for signed T, so callers range-check.
template <typename T> bool parseNumber(std::string_view s, T& out) {
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        base = 16;
    }
    if (s.empty())
        return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
    return ec == std::errc() && p == s.data() + s.size();
}

} // namespace

// Looks the text up case-insensitively among the named kinds first. Otherwise it takes one to four
// characters as raw identification characters, so "SO03" is accepted and a five-character unknown
// name is rejected. For example "tqx-09" gives 'P','O','K','2'. Slots the text does not fill keep
// BoardIdentity's default.
std::optional<BoardIdentity> parseBoardKind(std::string_view text) {
    for (const auto& k : kKinds) {
        if (equalsIgnoreCase(text, k.name)) {
            BoardIdentity id;
            // Copying stops at a NUL, so a name with fewer than four identification characters
            // leaves the remaining slots as they were.
            for (std::size_t i = 0; i < 4 && k.chars[i] != '\0'; ++i)
                id.chars[i] = static_cast<uint8_t>(k.chars[i]);
            id.hmb = k.hmb;
            return id;
        }
    }
    if (text.empty() || text.size() > 4)
        return std::nullopt;
    BoardIdentity id;
    for (std::size_t i = 0; i < text.size(); ++i)
        id.chars[i] = static_cast<uint8_t>(text[i]);
    // A raw identity counts as HMB only when it starts with an uppercase 'H'.
    id.hmb = id.chars[0] == 'H';
    return id;
}

std::vector<std::string> boardKindNames() {
    std::vector<std::string> names;
    for (const auto& k : kKinds)
        names.emplace_back(k.name);
    return names;
}

// Takes "name" or "name=arg". It returns false for an unknown name, a malformed or out-of-range
// number, or an argument on a flag that takes none, so "pll-never-locks=1" is rejected.
bool parseFault(std::string_view text, FaultConfig& faults) {
    std::string_view name = text;
    std::optional<std::string_view> arg;
    if (auto eq = text.find('='); eq != std::string_view::npos) {
        name = text.substr(0, eq);
        arg = text.substr(eq + 1);
    }
    // Without "=" the fallback is used, so "short-read" gives 1, "i2c-status" gives 5 and
    // "no-answer" gives 0. With an argument the value must be a non-negative integer.
    auto count = [&](int fallback, int& out) {
        if (!arg) {
            out = fallback;
            return true;
        }
        return parseNumber(*arg, out) && out >= 0;
    };
    if (name == "late-answer")
        return count(1, faults.lateAnswers);
    if (name == "short-read")
        return count(1, faults.shortReads);
    if (name == "i2c-status") {
        int s = 0;
        if (!count(5, s) || s > 255)
            return false;
        faults.i2cStatus = static_cast<uint8_t>(s);
        return true;
    }
    if (name == "no-answer") {
        int n = 0;
        if (!count(0, n))
            return false;
        faults.noAnswerAfter = n;
        return true;
    }
    if (name == "disconnect-after") {
        // Parsed as unsigned 64-bit, so a negative byte count fails to parse instead of wrapping.
        uint64_t n = 0;
        if (!arg || !parseNumber(*arg, n))
            return false;
        faults.disconnectAfterBytes = n;
        return true;
    }
    if (name == "pll-never-locks" && !arg) {
        faults.pllNeverLocks = true;
        return true;
    }
    if (name == "pll-lock-attempt") {
        int n = 0;
        if (!arg || !parseNumber(*arg, n) || n < 1)
            return false;
        faults.pllLockAttempt = n;
        return true;
    }
    if (name == "loader-stalls" && !arg) {
        faults.loaderStalls = true;
        return true;
    }
    // "slow-host=20" gives 20 ms with blocks -1, meaning every write. "slow-host=20,3" limits the
    // delay to the next 3 writes. With no comma, substr(0, npos) is the whole argument.
    if (name == "slow-host" && arg) {
        // MS, or MS,N for the next N frame-memory writes only.
        const std::size_t comma = arg->find(',');
        int ms = 0;
        int blocks = -1;
        if (!parseNumber(arg->substr(0, comma), ms) || ms <= 0)
            return false;
        if (comma != std::string_view::npos && (!parseNumber(arg->substr(comma + 1), blocks) || blocks < 1))
            return false;
        faults.slowHost = std::chrono::milliseconds(ms);
        faults.slowHostBlocks = blocks;
        return true;
    }
    return false;
}

// An explicit memoryMiB wins. Otherwise the first identification character decides: 'P' of TQX-09
// gives 256 and 'O' of TQX-03 gives 128.
unsigned BoardConfig::effectiveMemoryMiB() const {
    if (memoryMiB != 0)
        return memoryMiB;
    switch (identity.chars[0]) {
    case 'H':
    case 'I':
    case 'J':
    case 'P':
        return 256;
    default:
        return 128;
    }
}

// Moves bits 0-2 of hardwareNumber to bits 3-5 and bit 3 to bit 0, and drops the rest. For
// example, 13 (binary 1101) gives (5 << 3) | 1 = 41.
uint32_t BoardConfig::configurationWord() const {
    return ((hardwareNumber & 7u) << 3) | ((hardwareNumber >> 3) & 1u);
}

std::string describe(const BoardConfig& config) {
    std::string name;
    for (const auto& k : kKinds) {
        // Each table name matches its own entry in parseBoardKind, so the optional holds a value
        // here.
        BoardIdentity id = *parseBoardKind(k.name);
        if (id.chars == config.identity.chars) {
            name = k.name;
            break;
        }
    }
    // With no matching kind the raw characters are shown in quotes, with zero bytes skipped.
    if (name.empty()) {
        name = "raw \"";
        for (uint8_t c : config.identity.chars)
            if (c != 0)
                name += static_cast<char>(c);
        name += '"';
    }
    char buf[96];
    std::snprintf(buf, sizeof buf, " board (hardware %u, %u MiB)", config.hardwareNumber,
                  config.effectiveMemoryMiB());
    return name + buf;
}

} // namespace tqx::boardsim
