// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/scanNumber.hpp"
#include "console/scanText.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::size_t longestLine = 255;

void require(bool condition) {
    if (!condition) std::abort();
}

} // namespace

// A typed line of any bytes: the number scanner accepts a finite value that is
// never a negative zero, or raises only errors 6 and 13; the text scanner gives
// at most the line's own bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data),
                                size < longestLine ? size : longestLine);

    const veskaron::NumberScan number = veskaron::scanNumber(line);
    using Status = veskaron::NumberScan::Status;
    if (number.status == Status::accepted) {
        require(std::isfinite(number.value.value));
        require(number.value.value != 0 || !std::signbit(number.value.value));
    }
    if (number.status == Status::error) require(number.error == 6 || number.error == 13);

    const auto text = veskaron::scanText(line);
    if (text) require(text->size() <= line.size() && line.find(*text) != std::string_view::npos);
    return 0;
}
