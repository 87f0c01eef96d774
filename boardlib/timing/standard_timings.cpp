// Finding a standard timing by its mode (width x height at a rate) in the tables or the CVT formulas.
#include "timing/standard_timings.h"

#include "timing/cvt.h"
#include "timing/standard_tables.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace tqx::timing {

namespace {

// Each standard's lowercase name, which timingStandardFromName matches against, is followed by its
// display title used in messages. The first entry for a standard wins in all three lookups.
constexpr std::array kStandards = {
    std::pair{TimingStandard::Dmt, std::pair<std::string_view, std::string_view>{"dmt", "DMT"}},
    std::pair{TimingStandard::Cta, std::pair<std::string_view, std::string_view>{"cta", "CTA-861"}},
    std::pair{TimingStandard::Cvt, std::pair<std::string_view, std::string_view>{"cvt", "CVT"}},
    std::pair{TimingStandard::CvtRb, std::pair<std::string_view, std::string_view>{"cvt-rb", "CVT-RB"}},
    std::pair{TimingStandard::CvtRb2, std::pair<std::string_view, std::string_view>{"cvt-rb2", "CVT-RB2"}},
};

// Accepts only a positive decimal int that fills the whole text. "-5" and "0" fail the value
// check, "+5", " 5" and "5x" fail parsing or the end check, and a value beyond int range fails
// with result_out_of_range.
bool parseWhole(std::string_view text, int& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc{} && result.ptr == text.data() + text.size() && value > 0;
}

// In Hz: 59.95 matches a nominal 59.94, but 59.94 does not match 60.
constexpr double kRateTolerance = 0.01;

// The first entry in table order that matches is returned.
std::optional<VideoTiming> findInTable(std::span<const VideoTiming> table, const ModeRequest& request) {
    for (const VideoTiming& t : table) {
        if (t.hActive == request.width && t.vActive == request.height && t.interlaced == request.interlaced &&
            std::fabs(t.nominalRate - request.rate) <= kRateTolerance)
            return t;
    }
    return std::nullopt;
}

std::string requestName(const ModeRequest& request) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%dx%d%s@%g", request.width, request.height,
                  request.interlaced ? "i" : "", request.rate);
    return buffer;
}

} // namespace

// An unknown enum value gives an empty view; the title lookup below does the same.
std::string_view timingStandardName(TimingStandard standard) {
    for (const auto& [s, names] : kStandards) {
        if (s == standard)
            return names.first;
    }
    return "";
}

std::string_view timingStandardTitle(TimingStandard standard) {
    for (const auto& [s, names] : kStandards) {
        if (s == standard)
            return names.second;
    }
    return "";
}

// Only the input is lowercased, so the table names must stay lowercase. The four-iterator
// std::equal also requires equal lengths, so "cvt" does not match "cvt-rb", while "CVT-RB" does.
std::optional<TimingStandard> timingStandardFromName(std::string_view name) {
    for (const auto& [s, names] : kStandards) {
        if (std::equal(name.begin(), name.end(), names.first.begin(), names.first.end(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            return s;
    }
    return std::nullopt;
}

// Trace of "1920x1080i@50": splitting at the first x or X gives "1920" and "1080i@50", and '@'
// splits off "50". The trailing i sets interlaced, leaving width 1920, height 1080 and rate 50.
// Without '@' the rate stays 60.
std::optional<ModeRequest> parseModeText(std::string_view text) {
    ModeRequest request;
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return std::nullopt;
    std::string_view heightText = text.substr(x + 1);
    const auto at = heightText.find('@');
    std::string_view rateText;
    if (at != std::string_view::npos) {
        rateText = heightText.substr(at + 1);
        heightText = heightText.substr(0, at);
    }
    // Only one suffix letter is removed, so "1080ip" leaves "1080i", which then fails.
    if (!heightText.empty() && (heightText.back() == 'i' || heightText.back() == 'p')) {
        request.interlaced = heightText.back() == 'i';
        heightText.remove_suffix(1);
    }
    if (!parseWhole(text.substr(0, x), request.width) || !parseWhole(heightText, request.height))
        return std::nullopt;
    if (at != std::string_view::npos) {
        // An '@' with nothing after it fails; "inf" and "nan" parse but fail the finite and
        // positive checks.
        const auto result = std::from_chars(rateText.data(), rateText.data() + rateText.size(), request.rate);
        if (rateText.empty() || result.ec != std::errc{} || result.ptr != rateText.data() + rateText.size() ||
            !(request.rate > 0.0) || !std::isfinite(request.rate))
            return std::nullopt;
    }
    return request;
}

// Uses the nominal rate, so DMT 0x04 is named 640x480@60 even though its clock gives 59.94.
std::string modeName(const VideoTiming& timing) {
    return requestName(ModeRequest{timing.hActive, timing.vActive, timing.nominalRate, timing.interlaced});
}

std::variant<VideoTiming, TimingLookupError> findStandardTiming(const ModeRequest& request,
                                                                std::optional<TimingStandard> standard) {
    const std::string name = requestName(request);
    const bool anyStandard = !standard.has_value();
    if (anyStandard || standard == TimingStandard::Dmt) {
        if (auto t = findInTable(dmtTimings(), request))
            return *t;
    }
    if (anyStandard || standard == TimingStandard::Cta) {
        if (auto t = findInTable(ctaTimings(), request))
            return *t;
    }
    // A named table standard never falls back to the formula.
    if (!anyStandard && (standard == TimingStandard::Dmt || standard == TimingStandard::Cta))
        return TimingLookupError{name + " is not in the " + std::string(timingStandardTitle(*standard)) +
                                 " table (`tqx timing modes` lists it)"};
    // Reached only with no standard or a CVT standard; interlaced requests never reach cvtTiming.
    if (request.interlaced)
        return TimingLookupError{name + ": no interlaced timing of this size and rate in the DMT or CTA-861 "
                                        "tables, and the CVT formulas are made for progressive modes here"};
    // No standard means CVT with standard blanking; a named CVT variant is passed through as it
    // is.
    auto result =
        cvtTiming(request.width, request.height, request.rate, standard.value_or(TimingStandard::Cvt));
    if (auto* error = std::get_if<CvtError>(&result))
        return TimingLookupError{name + ": " + error->message};
    return std::get<VideoTiming>(result);
}

std::vector<VideoTiming> standardTimings(std::optional<TimingStandard> standard) {
    std::vector<VideoTiming> list;
    if (!standard || standard == TimingStandard::Dmt)
        list.insert(list.end(), dmtTimings().begin(), dmtTimings().end());
    if (!standard || standard == TimingStandard::Cta)
        list.insert(list.end(), ctaTimings().begin(), ctaTimings().end());
    // For a formula standard, takes the progressive sizes from both tables, sorts them by width
    // then height and deduplicates them, so 1920x1080, which both tables hold, appears once. Each
    // size is computed at 60 Hz, and sizes the formula rejects are dropped without notice.
    if (standard && standard != TimingStandard::Dmt && standard != TimingStandard::Cta) {
        std::vector<std::pair<int, int>> sizes;
        for (const auto table : {dmtTimings(), ctaTimings()}) {
            for (const VideoTiming& t : table) {
                if (!t.interlaced)
                    sizes.emplace_back(t.hActive, t.vActive);
            }
        }
        std::sort(sizes.begin(), sizes.end());
        sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
        for (const auto& [w, h] : sizes) {
            auto result = cvtTiming(w, h, 60.0, *standard);
            if (const auto* t = std::get_if<VideoTiming>(&result))
                list.push_back(*t);
        }
    }
    return list;
}

} // namespace tqx::timing
