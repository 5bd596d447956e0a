// SPDX-License-Identifier: GPL-3.0-or-later
// Whole sessions played on the page and on the native program in tmux; the
// two screens must agree. Steps: {text} types characters, {key} presses a
// key by name, {byte} sends a control byte (on the page by its button),
// {waitFor} waits until a text shows.
const enter = { key: 'Enter' };
const line = (text) => [{ text }, enter];

export const comparedSessions = {
  gaugeAndNormalEnd: [...line('1'), ...line('12'), ...line('n'), ...line('n')],
  coilDesignScrolled: [...line('2'), ...line('1'), ...line('100'), ...line('20'), ...line('n')],
  overflowKeyWait: [...line('3'), ...line('0'), ...line('0'), ...line('10')],
  overflowEnded: [
    ...line('3'),
    ...line('0'),
    ...line('0'),
    ...line('10'),
    { waitFor: 'Hit any key to return to system' },
    { text: 'x' },
  ],
  editingKeys: [
    ...line('1'),
    { text: '1234' },
    { key: 'Home' },
    { key: 'Insert' },
    { text: '9' },
    { key: 'End' },
    { key: 'Left' },
    { key: 'Backspace' },
    { key: 'Delete' },
    { key: 'Home' },
    { key: 'Delete' },
    { key: 'End' },
    { key: 'Tab' },
    { text: 'x' },
    { byte: 20 },
  ],
  refusalsAndBreak: [
    ...line('1E39'),
    ...line('abc'),
    ...line('4'),
    ...line('1234.5'),
    ...line('25.4'),
    ...line('1000'),
    { text: 'y' },
    { byte: 3 },
  ],
  // The function-key line stays shown through the stops and their key wait.
  functionKeyLineThroughBreak: [...line('1'), { byte: 20 }, { text: '12' }, { byte: 3 }],
  functionKeyLineThroughReport: [{ byte: 20 }, ...line('3'), ...line('0'), ...line('0'), ...line('10')],
};
