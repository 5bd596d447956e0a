# SPDX-License-Identifier: GPL-3.0-or-later
"""What the transcript, terminal, installation and browser tests share: the
program under test and how it is run (program), the texts it writes
(texts), the model of a redirected dialogue (dialogue) and the hostile
inputs tried at its prompts (hostile)."""
