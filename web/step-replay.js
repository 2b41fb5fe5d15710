// The steps of a run, described off the page's thread: a second instance of
// the program's module runs here the run the page shows, and tells its frames
// and steps, which the page's own instance never describes (so that they cost
// its screens nothing). It sees what the page's instance saw: every answer the
// page gave it (a key taken or waited for, a pause's end or break, a file
// opened and the bytes read), in the order given, which console.js hands over
// a part at a time, each ending where its instance waits. A run is
// deterministic given those answers, so this one marks the same steps at the
// same frames. It shows nothing, beeps at nothing and writes nothing.
//
// From the page: {program, wasm} once, then {answers: [[kind, ...], ...]}.
// To the page: {calls: [[call, json], ...], taken} whenever it waits for an
// answer not yet given (taken: how many it has used), and {calls, done} at
// its end, or {calls, failed} where the run went otherwise than the page's.

const given = [];
let taken = 0;
let waiting = null;
let calls = [];
const decoder = new TextDecoder();

function report(extra) {
  postMessage({ calls, ...extra });
  calls = [];
}

function mismatch(kind, answer) {
  return new Error(`the run went otherwise: ${kind} where the page's run had ${answer ? answer[0] : 'nothing more'}`);
}

// The next answer, which must be of the kind asked: at once, for the calls
// the module cannot wait in.
function answerNow(kind) {
  const answer = given[taken];
  if (!answer || answer[0] !== kind) throw mismatch(kind, answer);
  ++taken;
  return answer;
}

// The next answer, once the page has given it. A run that went otherwise
// stops here, waiting for ever, and says so.
function answerOf(kind) {
  return new Promise(resolve => {
    waiting = () => {
      try {
        resolve(answerNow(kind));
      } catch (error) {
        report({ failed: error.message });
      }
    };
    if (taken < given.length) {
      waiting();
      waiting = null;
    } else {
      report({ taken });
    }
  });
}

const consolePage = {
  setStyle() {},
  showRow() {},
  showCursor() {},
  waitShown() {},
  beep() {},
  finished() {},
  takeKey: () => answerNow('take')[1],
  waitKey: async () => (await answerOf('wait'))[1],
  sleep: async () => (await answerOf('sleep'))[1],
  openFile: async () => (await answerOf('open'))[1],
  readFile(handle, into) {
    const [, count, bytes] = answerNow('read');
    if (count > 0) into.set(bytes);
    return count;
  },
  closeFile() {},
  frame(bytes) { calls.push(['addFrame', decoder.decode(bytes)]); },
  step(bytes) { calls.push(['addStep', decoder.decode(bytes)]); },
};

async function replay(program, wasm) {
  const { default: createProgram } = await import(`./${program}.js`);
  const module = await createProgram({
    instantiateWasm(imports, receive) {
      receive(new WebAssembly.Instance(wasm, imports), wasm);
      return {};
    },
    consolePage,
    noInitialRun: true,
    print: () => {},
    printErr: () => {},
  });
  try {
    const status = await module.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
    module._exit(status);
  } catch (outcome) {
    if (outcome?.name !== 'ExitStatus') throw outcome;
  }
  report({ done: true });
}

onmessage = ({ data }) => {
  if (data.wasm) {
    replay(data.program, data.wasm).catch(error => report({ failed: String(error?.message ?? error) }));
    return;
  }
  given.push(...data.answers);
  if (waiting && taken < given.length) {
    const resume = waiting;
    waiting = null;
    resume();
  }
};
