// The run document, put together in one place: the program's name, the FRAME
// and STEP texts exactly as they came, the teacher's notes where there are any
// ([{step, text}], notes.js) and the status (null while the program runs), as
// the transcript tool writes it with --json.

export function runDocument(program, frameTexts, stepTexts, status, notes = []) {
  const noted = notes.length ? `"notes":${JSON.stringify(notes.map(({ step, text }) => ({ step, text })))},` : '';
  return `{"program":${JSON.stringify(program)},"frames":[${[...frameTexts].join(',')}],` +
         `"steps":[${[...stepTexts].join(',')}],${noted}"status":${status ?? 'null'}}\n`;
}

// The frame a STEP text belongs to, read off its text without parsing it all:
// "frame" follows the label and, where the step has it, its "say".
export function frameOfStepText(text) {
  const match = /"frame":(\d+)/.exec(text);
  return match ? Number(match[1]) : 0;
}

// A FRAME's colours: its 25 rows of attributes, each run-length written as
// [attribute, count, ...], spelled out as 80 attributes a row; null for a
// frame without them.
export function frameAttributes(frame) {
  if (!Array.isArray(frame?.attrs)) return null;
  return frame.attrs.map(runs => {
    const row = [];
    for (let i = 0; i + 1 < runs.length; i += 2) for (let k = 0; k < runs[i + 1]; ++k) row.push(runs[i]);
    while (row.length < 80) row.push(7);
    return row.slice(0, 80);
  });
}

const escapeCell = c => (c === '&' ? '&amp;' : c === '<' ? '&lt;' : c === '>' ? '&gt;' : c);

// A FRAME's 25 rows as the screen's markup, cell for cell: every row 80 cells
// (the blanks piped mode trims put back), each run of one attribute a span of
// the classes the screen's own rows have (fN, bN, blink); without the frame's
// colours, in the console's plain ones.
export function frameMarkup(frame) {
  const attributes = frameAttributes(frame);
  return Array.from({ length: 25 }, (_, y) => {
    const cells = [...(frame.rows?.[y] ?? '')].slice(0, 80);
    while (cells.length < 80) cells.push(' ');
    let html = '';
    for (let x = 0; x < 80;) {
      const attribute = attributes?.[y][x] ?? 0x07;
      html += `<span class="f${attribute & 0x0F} b${(attribute >> 4) & 0x07}${attribute & 0x80 ? ' blink' : ''}">`;
      for (; x < 80 && (attributes?.[y][x] ?? 0x07) === attribute; ++x) html += escapeCell(cells[x]);
      html += '</span>';
    }
    return html;
  });
}
