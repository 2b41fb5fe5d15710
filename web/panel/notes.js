// A teacher's notes on the steps of a run: written, edited and removed in the
// panel, shown at their steps (in a polite live region, for screen readers
// too), stepped through from note to note in "Lecke" mode, and carried in a
// #notes= link, in the run document and in a lesson file (NAME-lesson.json).
//
// A note is {step, text}: the step's index (from 0, as the run document's
// steps) and a few sentences in any language. A run's notes are a list in the
// order of their steps, at most one a step.
//
// The plain part (encodeNotes, decodeNotes, checkNotes, lessonText,
// readLesson) needs no page and is tested under node --test; notesBox(...)
// is the panel's part.

// The longest note and the most notes a run takes: a lesson is read whole, so
// that a file of any size cannot make the page hang.
export const NOTE_LENGTH = 4000;
export const NOTES_MAX = 1000;

// The notes as a list sorted by step, or null when the value is no list of
// notes: each {step: a whole number from 0, text: a string of 1 to NOTE_LENGTH
// characters, not only blanks}, no step twice.
export function checkNotes(value) {
  if (!Array.isArray(value) || value.length > NOTES_MAX) return null;
  const notes = [];
  const steps = new Set();
  for (const note of value) {
    if (typeof note !== 'object' || note === null || Array.isArray(note)) return null;
    const { step, text } = note;
    if (!Number.isSafeInteger(step) || step < 0 || steps.has(step)) return null;
    if (typeof text !== 'string' || text.trim() === '' || [...text].length > NOTE_LENGTH || !text.isWellFormed()) return null;
    steps.add(step);
    notes.push({ step, text });
  }
  return notes.sort((a, b) => a.step - b.step);
}

// The notes of a link: "STEP.TEXT" a note, joined by commas, TEXT its UTF-8
// percent-encoded (letters, digits and -._~!*'() as themselves, a blank as
// "+"), so that neither a comma nor an ampersand of the text ends it.
export function encodeNotes(notes) {
  return notes.map(({ step, text }) => `${step}.${encodeURIComponent(text).replace(/%20/g, '+')}`).join(',');
}

// The notes of a link's text; null when it is not notes in that form (a
// stray "%", bytes that are no UTF-8, a step that is no number, a note empty
// or too long, a step twice).
export function decodeNotes(text) {
  if (text === '') return [];
  const notes = [];
  for (const part of text.split(',')) {
    const match = /^(\d{1,15})\.([^,&]*)$/.exec(part);
    if (!match) return null;
    // Only what the encoding writes, and characters beyond ASCII that an
    // address bar may put back as themselves.
    if (/[^A-Za-z0-9\-._~!*'()+%\u0080-\u{10FFFF}]/u.test(match[2])) return null;
    let note;
    try {
      note = decodeURIComponent(match[2].replace(/\+/g, '%20'));
    } catch {
      return null;
    }
    notes.push({ step: Number(match[1]), text: note });
  }
  return checkNotes(notes);
}

// A lesson file's text: the program, the keys as a link writes them and the
// notes, one compact JSON document ending in a line feed.
export function lessonText(program, keys, notes) {
  return JSON.stringify({ program, keys, notes: notes.map(({ step, text }) => ({ step, text })) }) + '\n';
}

// What a lesson file holds: {keys, notes} (keys null for a file of notes
// alone: a list of notes, or a run document with its notes), or {error}:
// 'lessonBroken' for a text that is no lesson, 'lessonProgram' for another
// program's.
export function readLesson(text, program) {
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    return { error: 'lessonBroken' };
  }
  const given = Array.isArray(value) ? { notes: value } : value;
  if (typeof given !== 'object' || given === null) return { error: 'lessonBroken' };
  if ('program' in given && given.program !== program) return { error: 'lessonProgram', program: String(given.program) };
  const notes = checkNotes(given.notes ?? []);
  if (!notes || ('keys' in given && typeof given.keys !== 'string')) return { error: 'lessonBroken' };
  return { keys: typeof given.keys === 'string' ? given.keys : null, notes };
}

// The notes' part of the panel: in line, the note at the step shown (nothing
// where the step has none, so that the drawing stays in place); in box,
// "Lecke" mode's next and back, and the teacher's list of notes to write,
// edit and remove.
//   hooks.say(key, values): the panel's words ('panel.' + key);
//   hooks.show(index): shows a step; hooks.shown(): the step drawn;
//   hooks.steps(): how many steps have come; hooks.label(index): a step's label;
//   hooks.changed(): the notes changed (the teacher's edit);
//   hooks.page(index): step index drawn for a handout, {label, say, screen:
//     its frame's 25 rows' markup, drawing: the drawing's markup};
//   hooks.restore(): the step shown before the handout drawn again;
//   hooks.svg(): the drawing of the step shown as an SVG document's text;
//   hooks.download(name, text, type): a file saved.
// Gives {draw(index), notes, set(notes), refuse(reason), handout(from, to)}.
export function notesBox(line, box, hooks) {
  const { say } = hooks;
  line.innerHTML = '<p class="sp-teacher" id="step-note" aria-live="polite"></p>';
  box.innerHTML =
    '<div class="sp-lesson"><label><input type="checkbox" id="lesson"> <span data-text="panel.lesson"></span></label>' +
    '<button type="button" id="lesson-back" data-text="panel.noteBack" hidden></button>' +
    '<button type="button" id="lesson-next" data-text="panel.noteNext" hidden></button>' +
    '<span id="lesson-position"></span></div>' +
    // A button rather than a summary: the page gives the program every key
    // pressed on what is not a control.
    '<button type="button" id="notes-open" aria-expanded="false" aria-controls="notes-edit" data-text="panel.notes"></button>' +
    '<div class="sp-notes-edit" id="notes-edit" hidden>' +
    '<label for="note-text" id="note-for"></label>' +
    `<textarea id="note-text" rows="3" maxlength="${NOTE_LENGTH}"></textarea>` +
    '<p><button type="button" id="note-save" data-text="panel.noteSave"></button> ' +
    '<button type="button" id="note-remove" data-text="panel.noteRemove"></button></p>' +
    '<ol id="notes-list"></ol></div>' +
    // Handouts: a range of steps printed one a page, the drawing as SVG.
    '<p class="sp-handout"><span data-text="panel.printSteps"></span> ' +
    '<input type="number" id="print-from" min="1" value="1" data-text-label="panel.printFrom"> – ' +
    '<input type="number" id="print-to" min="1" value="1" data-text-label="panel.printTo"> ' +
    '<button type="button" id="print-steps" data-text="panel.print"></button> ' +
    '<button type="button" id="save-svg" data-text="panel.saveSvg"></button></p>' +
    '<p id="notes-message" role="status"></p>';
  const $ = id => box.querySelector('#' + id) ?? line.querySelector('#' + id);
  let notes = [];
  let drawn = -1;
  let lesson = false;
  const noteAt = index => notes.find(note => note.step === index) ?? null;
  const message = text => { $('notes-message').textContent = text; };

  function list() {
    const count = hooks.steps();
    $('notes-list').innerHTML = notes.map(({ step, text }) => {
      const where = step < count ? `${say('stepOf', { index: step + 1, count })}: ${hooks.label(step)}` : say('noteLater', { index: step + 1 });
      return `<li data-note="${step}"><button type="button" data-show="${step}">${esc(where)}</button> ` +
             `<span class="sp-note-text">${esc(text)}</span> ` +
             `<button type="button" data-edit="${step}">${esc(say('noteEdit'))}</button> ` +
             `<button type="button" data-remove="${step}">${esc(say('noteRemove'))}</button></li>`;
    }).join('');
  }

  function draw(index) {
    drawn = index;
    const note = index >= 0 ? noteAt(index) : null;
    const line = $('step-note');
    // Written only when it changes, so that a screen reader says it once.
    const text = note ? `${say('note')} ${note.text}` : '';
    if (line.textContent !== text) line.textContent = text;
    line.hidden = !note;
    $('note-for').textContent = index >= 0 ? say('noteFor', { index: index + 1 }) : say('none');
    if (document.activeElement !== $('note-text')) $('note-text').value = note?.text ?? '';
    $('note-save').disabled = $('note-text').disabled = index < 0;
    $('note-remove').disabled = !note;
    $('print-from').max = $('print-to').max = String(Math.max(1, hooks.steps()));
    if (Number($('print-to').value) < index + 1 && document.activeElement !== $('print-to')) $('print-to').value = String(index + 1);
    const count = hooks.steps();
    const reached = notes.filter(n => n.step < count);
    const at = reached.findIndex(n => n.step === index);
    $('lesson-back').disabled = !reached.some(n => n.step < index);
    $('lesson-next').disabled = !reached.some(n => n.step > index);
    $('lesson-position').textContent = lesson ? (at >= 0 ? say('noteOf', { index: at + 1, count: reached.length }) : say('notesCount', { n: reached.length })) : '';
    box.closest('.sp-panel')?.setAttribute('data-notes', String(notes.length));
    list();
  }

  function set(given) {
    notes = given.map(({ step, text }) => ({ step, text }));
    draw(drawn);
  }

  function save() {
    const text = $('note-text').value;
    if (drawn < 0) return;
    if (text.trim() === '') {
      remove(drawn);
      return;
    }
    if ([...text].length > NOTE_LENGTH) {
      message(say('noteTooLong', { n: NOTE_LENGTH }));
      return;
    }
    const others = notes.filter(note => note.step !== drawn);
    if (others.length >= NOTES_MAX) {
      message(say('notesTooMany', { n: NOTES_MAX }));
      return;
    }
    notes = checkNotes([...others, { step: drawn, text }]);
    message(say('noteSaved', { index: drawn + 1 }));
    hooks.changed();
    draw(drawn);
  }

  function remove(step) {
    if (!noteAt(step)) return;
    notes = notes.filter(note => note.step !== step);
    message(say('noteRemoved', { index: step + 1 }));
    hooks.changed();
    if (step === drawn) $('note-text').value = '';
    draw(drawn);
  }

  // The next or the previous note's step from the step shown.
  function go(forward) {
    const count = hooks.steps();
    const reached = notes.filter(n => n.step < count);
    const target = forward ? reached.find(n => n.step > drawn) : reached.findLast(n => n.step < drawn);
    if (target) hooks.show(target.step);
  }

  // What is typed into the note is the teacher's, not the program's.
  for (const field of ['note-text', 'print-from', 'print-to']) $(field).addEventListener('keydown', event => event.stopPropagation());
  $('notes-open').addEventListener('click', () => {
    const open = $('notes-edit').hidden;
    $('notes-edit').hidden = !open;
    $('notes-open').setAttribute('aria-expanded', String(open));
  });
  $('note-save').addEventListener('click', save);
  $('note-remove').addEventListener('click', () => remove(drawn));
  $('notes-list').addEventListener('click', event => {
    const button = event.target.closest?.('button');
    if (!button) return;
    if (button.dataset.show !== undefined) hooks.show(Number(button.dataset.show));
    else if (button.dataset.remove !== undefined) remove(Number(button.dataset.remove));
    else if (button.dataset.edit !== undefined) {
      const step = Number(button.dataset.edit);
      if (step < hooks.steps()) hooks.show(step);
      $('notes-edit').hidden = false;
      $('notes-open').setAttribute('aria-expanded', 'true');
      $('note-text').value = noteAt(step)?.text ?? '';
      $('note-text').focus();
    }
  });
  $('lesson').addEventListener('change', event => {
    lesson = event.target.checked;
    $('lesson-back').hidden = $('lesson-next').hidden = !lesson;
    box.closest('.sp-panel')?.toggleAttribute('data-lesson', lesson);
    // Switched on, it starts at the first note.
    const first = notes.find(n => n.step < hooks.steps());
    if (lesson && first && noteAt(drawn) === null) hooks.show(first.step);
    else draw(drawn);
  });
  // Steps from to to (indices) as pages to print, in a sheet of their own
  // beside the page (print CSS shows it alone, a step a page); gone once
  // printed. Gives the sheet, or null (and says why) for a range that is none.
  const PRINT_MAX = 200;
  function handout(from, to) {
    const count = hooks.steps();
    if (!(from >= 0 && to >= from && to < count)) {
      message(say('printRange', { count }));
      return null;
    }
    if (to - from + 1 > PRINT_MAX) {
      message(say('printTooMany', { n: PRINT_MAX }));
      return null;
    }
    document.querySelector('.sp-print')?.remove();
    const sheet = document.createElement('div');
    sheet.className = 'sp-print';
    let html = '';
    for (let k = from; k <= to; ++k) {
      const page = hooks.page(k);
      const note = noteAt(k);
      html += `<article class="sp-print-step" data-step="${k}"><h2>${esc(say('stepOf', { index: k + 1, count }))}: ${esc(page.label)}</h2>` +
              `<div class="sp-print-screen">${page.screen.map(row => `<div>${row}</div>`).join('')}</div>` +
              `<p class="sp-say">${esc(page.say)}</p>` + (note ? `<p class="sp-teacher">${esc(say('note'))} ${esc(note.text)}</p>` : '') +
              `<div class="sp-print-drawing">${page.drawing}</div></article>`;
    }
    sheet.innerHTML = html;
    // The sheet's drawings are copies: nothing in them is to be found by id.
    for (const element of sheet.querySelectorAll('[id]')) element.removeAttribute('id');
    document.body.append(sheet);
    hooks.restore();
    return sheet;
  }
  $('print-steps').addEventListener('click', () => {
    const sheet = handout(Number($('print-from').value) - 1, Number($('print-to').value) - 1);
    if (!sheet) return;
    addEventListener('afterprint', () => sheet.remove(), { once: true });
    print();
  });
  $('save-svg').addEventListener('click', () => {
    if (drawn < 0) return;
    hooks.download(`${hooks.program}-${drawn + 1}.svg`, hooks.svg(), 'image/svg+xml');
  });
  $('lesson-back').addEventListener('click', () => go(false));
  $('lesson-next').addEventListener('click', () => go(true));

  return {
    draw,
    set,
    get notes() { return notes.map(({ step, text }) => ({ step, text })); },
    refuse(reason, values) { message(say(reason, values)); },
    handout,
  };
}

const esc = text => String(text).replace(/[&<>"]/g, c => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
