// SPDX-License-Identifier: GPL-3.0-or-later
// Terminal bytes through the key decoder into the line editor's model.
#include "console/lineModel.hpp"
#include "terminal/keyDecoder.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace veskaron;

namespace {

void checkLine(const LineModel& model) {
    if (model.line.size() > maximumLineLength || model.cursor > model.line.size() ||
        model.typeAheadBatch.size() > typeAheadBatchLimit)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    KeyDecoder decoder;
    decoder.settings.utf8 = (data[0] & 1) != 0;
    LineModel model;
    startLine(model);
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    // Bytes arrive in reads of up to 7; the first byte also picks where a
    // pause lets a cut sequence time out.
    std::size_t timeoutEvery = 1 + (data[0] >> 1) % 13;
    std::size_t reads = 0;
    while (!bytes.empty()) {
        std::size_t piece = std::min<std::size_t>(bytes.size(), 1 + reads % 7);
        decodeBytes(decoder, bytes.substr(0, piece));
        bytes.remove_prefix(piece);
        if (++reads % timeoutEvery == 0) decodeTimeout(decoder);
        if (decoder.pending.size() > maximumSequenceLength + 8) std::abort();
        while (!decoder.keys.empty()) {
            Key key = decoder.keys.front();
            decoder.keys.pop_front();
            EditOutcome outcome =
                isLineCharacter(key) ? addToBatch(model, key.code) : applyKey(model, key);
            checkLine(model);
            if (outcome.action == EditAction::enter || outcome.action == EditAction::breakStop)
                startLine(model);
        }
        if (decoder.keys.empty()) putBatch(model);
        checkLine(model);
    }
    return 0;
}
