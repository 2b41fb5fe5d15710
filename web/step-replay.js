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
// One worker serves a page's runs, one after another, so that a new run
// fetches nothing. From the page: {start: RUN, program, wasm}, then
// {run: RUN, answers: [[kind, ...], ...]}. To the page: {run: RUN, calls:
// [[call, json], ...], taken} whenever the run waits for an answer not yet
// given (taken: how many it has used), {run, calls, done} at its end, and
// {run, calls, failed} where it went otherwise than the page's run.

const decoder = new TextDecoder();
// The run being replayed; one that a new run replaced waits for ever, unreachable.
let current = null;

function replayOf(id) {
  const replay = { id, given: [], taken: 0, waiting: null, calls: [] };
  const report = extra => {
    postMessage({ run: id, calls: replay.calls, ...extra });
    replay.calls = [];
  };
  // The next answer, which must be of the kind asked: at once, for the calls
  // the module cannot wait in.
  const answerNow = kind => {
    const answer = replay.given[replay.taken];
    if (!answer || answer[0] !== kind) {
      throw new Error(`the run went otherwise: ${kind} where the page's run had ${answer ? answer[0] : 'nothing more'}`);
    }
    ++replay.taken;
    return answer;
  };
  // The next answer, once the page has given it. A run that went otherwise
  // stops here, waiting for ever, and says so.
  const answerOf = kind => new Promise(resolve => {
    replay.waiting = () => {
      try {
        resolve(answerNow(kind));
      } catch (error) {
        report({ failed: error.message });
      }
    };
    if (replay.taken < replay.given.length) {
      const answer = replay.waiting;
      replay.waiting = null;
      answer();
    } else {
      report({ taken: replay.taken });
    }
  });
  replay.report = report;
  replay.consolePage = {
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
    frame(bytes) { replay.calls.push(['addFrame', decoder.decode(bytes)]); },
    step(bytes) { replay.calls.push(['addStep', decoder.decode(bytes)]); },
  };
  return replay;
}

async function run(replay, program, wasm) {
  const { default: createProgram } = await import(`./${program}.js`);
  const module = await createProgram({
    instantiateWasm(imports, receive) {
      receive(new WebAssembly.Instance(wasm, imports), wasm);
      return {};
    },
    consolePage: replay.consolePage,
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
  replay.report({ done: true });
}

// What escapes the module's calls (a run that went otherwise, met where it
// resumed) still ends the replay, and says so.
const failed = error => current?.report({ failed: String(error?.message ?? error) });
addEventListener('unhandledrejection', event => failed(event.reason));
addEventListener('error', event => failed(event.error ?? event.message));

onmessage = ({ data }) => {
  if (data.start !== undefined) {
    const replay = current = replayOf(data.start);
    run(replay, data.program, data.wasm).catch(error => replay.report({ failed: String(error?.message ?? error) }));
    return;
  }
  const replay = current;
  if (replay?.id !== data.run) return;
  replay.given.push(...data.answers);
  if (replay.waiting && replay.taken < replay.given.length) {
    const answer = replay.waiting;
    replay.waiting = null;
    answer();
  }
};
