// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace veskaron {

// The line editor: lets the user type and edit one line at the cursor until
// Enter and returns it. The keys act on the session's LineModel, which holds
// the editing rules; each step is shown on the screen. The break key ends the
// program through breakStop; the end of the input raises "Input past end of
// file" at `site`.
std::string editLine(const void* site);

} // namespace veskaron
