// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/scanText.hpp"

namespace veskaron {

std::optional<std::string> scanText(std::string_view line) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::string();
    line.remove_prefix(start);

    if (line.front() == '"') {
        // Up to the closing double quote, or to the end of the line without one;
        // only blanks may follow the closing one.
        line.remove_prefix(1);
        const std::size_t close = line.find('"');
        if (close == std::string_view::npos) return std::string(line);
        if (line.find_first_not_of(' ', close + 1) != std::string_view::npos) return std::nullopt;
        return std::string(line.substr(0, close));
    }

    // Unquoted: one item only, so a comma refuses the line; trailing blanks go.
    if (line.find(',') != std::string_view::npos) return std::nullopt;
    return std::string(line.substr(0, line.find_last_not_of(' ') + 1));
}

} // namespace veskaron
