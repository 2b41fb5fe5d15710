// The transcript page's script (./run transcript NAME > PAGE.html): steps
// through the frames, and the structure panel beside them follows the steps.
// The tool carries it with the panel's modules and the program's layout, put
// together as one script (web/tools/bundle.cmake), so that the page stands
// alone; the layout comes first, as the global programLayout.
import { LANGUAGES, loadLanguage } from './texts.js';
import { create } from './panel/panel.js';
import { frameOfStepText } from './panel/run-document.js';
import { checkNotes } from './panel/notes.js';

// Opened from a file, the page has every language's words at hand: its panel
// speaks the page's language, whichever the visitor chose elsewhere.
await Promise.all(LANGUAGES.map(loadLanguage));

function transcriptPage() {
  const frames = [...document.querySelectorAll('.frame')];
  const end = document.querySelector('.end');
  const position = document.getElementById('position');
  let current = 0, all = false;
  const hide = element => element.setAttribute('hidden', 'until-found');

  // The frames' and steps' JSON texts stand in the page with every "<" as
  // \u003c; put back, they are the run document's exact texts.
  const exact = text => text.replace(/\\(?:u003c|[^])/g, escape => escape === '\\u003c' ? '<' : escape);
  const stepTexts = document.getElementById('steps').textContent.split('\n').filter(line => line !== '');
  const stepFrames = stepTexts.map(frameOfStepText);
  // The panel and the frames follow each other, but neither moves the other
  // back: a frame shown from the panel moves no step, a step shown from a frame
  // no frame.
  let following = false;
  // What the panel draws over the screen (the windows' rectangles) lies over
  // the frame shown.
  const overlay = document.createElement('div');
  overlay.className = 'screen-overlay';
  const panel = create(document.getElementById('structure'), {
    program: document.body.dataset.program,
    layout: typeof programLayout === 'undefined' ? null : programLayout,
    screen: overlay,
    onView(step, frame) {
      if (following) return;
      following = true;
      show(step === null || frame >= frames.length ? frames.length - 1 : frame);
      following = false;
    },
  });
  for (const data of document.querySelectorAll('.frame-json')) panel.addFrame(exact(data.textContent));
  for (const text of stepTexts) panel.addStep(exact(text));
  // The teacher's notes (./run transcript NAME --notes FILE), checked by the
  // tool; a page edited by hand is checked again.
  const notesText = document.getElementById('notes')?.textContent;
  if (notesText) {
    const notes = checkNotes((() => { try { return JSON.parse(exact(notesText)); } catch { return null; } })());
    if (notes) panel.setNotes(notes);
    else panel.refuseLink('lessonBroken', { name: 'notes' });
  }

  // The step a frame shows: the last one marked before it was written.
  function stepOfFrame(index) {
    let low = 0, high = stepFrames.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (stepFrames[middle] <= index) low = middle + 1; else high = middle;
    }
    return Math.max(0, low - 1);
  }

  function show(index) {
    if (frames.length === 0) return;
    current = Math.max(0, Math.min(frames.length - 1, index));
    frames[current].querySelector('.screen').append(overlay);
    frames.forEach((frame, k) => all || k === current ? frame.removeAttribute('hidden') : hide(frame));
    end.hidden = !all && current !== frames.length - 1;
    position.textContent = (current + 1) + ' / ' + frames.length;
    document.getElementById('first').disabled = document.getElementById('previous').disabled = current === 0;
    document.getElementById('next').disabled = document.getElementById('last').disabled = current === frames.length - 1;
    document.getElementById('all').textContent = all ? 'One frame at a time' : 'All frames';
    history.replaceState(null, '', '#' + (current + 1));
    if (!following && stepTexts.length > 0) {
      following = true;
      panel.show(stepOfFrame(current));
      following = false;
    }
  }
  frames.forEach((frame, k) => frame.addEventListener('beforematch', () => show(k)));
  document.getElementById('first').onclick = () => show(0);
  document.getElementById('previous').onclick = () => show(current - 1);
  document.getElementById('next').onclick = () => show(current + 1);
  document.getElementById('last').onclick = () => show(frames.length - 1);
  document.getElementById('all').onclick = () => { all = !all; show(current); };
  document.addEventListener('keydown', event => {
    if (event.altKey || event.ctrlKey || event.metaKey || event.defaultPrevented) return;
    // The panel's own controls take their keys themselves.
    if (event.target instanceof Element && event.target.closest('#structure')) return;
    const step = { ArrowLeft: -1, ArrowUp: -1, PageUp: -1, ArrowRight: 1, ArrowDown: 1, PageDown: 1 }[event.key];
    if (step !== undefined) show(current + step);
    else if (event.key === 'Home') show(0);
    else if (event.key === 'End') show(frames.length - 1);
    else return;
    event.preventDefault();
  });
  const asked = /^#(\d+)$/.exec(location.hash);
  show(asked ? Number(asked[1]) - 1 : 0);
}

transcriptPage();
