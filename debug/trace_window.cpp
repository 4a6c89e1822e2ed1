/*
 * Turns the user's text into the limits of a trace window. A limit is stored only after its whole
 * text has passed the checks, so a refused text leaves the window as it was. The two parsers set
 * different fields and can both be applied to one window, in either order.
 */
#include "debug/trace_window.h"

namespace {

// Decimal digits up to 19 of them, so that the value fits.
std::optional<uint64_t> decimal(std::string_view text) {
    // Nineteen nines still fit in 64 bits, while twenty digits may not; leading zeros count too.
    if (text.empty() || text.size() > 19) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

} // namespace

bool parseTraceFrames(std::string_view text, TraceWindow& window, std::string& error) {
    const size_t dash = text.find('-');
    // Without a dash this takes the whole text. "5-" and "-5" fail on an empty half, "1-2-3" on
    // the second dash.
    const std::optional<uint64_t> first = decimal(text.substr(0, dash));
    const std::optional<uint64_t> last =
        dash == std::string_view::npos ? first : decimal(text.substr(dash + 1));
    if (!first || !last) {
        error = "'" + std::string(text) + "' is not a frame range such as 100-200";
        return false;
    }
    if (*last < *first) {
        error = "the frame range '" + std::string(text) + "' ends before it starts";
        return false;
    }
    window.firstFrame = *first;
    window.lastFrame = *last;
    return true;
}

bool parseTraceCount(std::string_view text, TraceWindow& window, std::string& error) {
    const std::optional<uint64_t> count = decimal(text);
    if (!count || *count == 0) {
        error = "'" + std::string(text) + "' is not a count of instructions (1 or more)";
        return false;
    }
    window.count = *count;
    return true;
}
