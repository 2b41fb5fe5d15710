// The run document, put together in one place: the program's name, the FRAME
// and STEP texts exactly as they came, and the status (null while the program
// runs), as the transcript tool writes it with --json.

export function runDocument(program, frameTexts, stepTexts, status) {
  return `{"program":${JSON.stringify(program)},"frames":[${[...frameTexts].join(',')}],` +
         `"steps":[${[...stepTexts].join(',')}],"status":${status ?? 'null'}}\n`;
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
