// The steps of a run, described away from the page's own instance of the
// module: a second instance runs the run the page shows and tells its frames
// and steps, which the page's instance never describes (so that they cost its
// screens nothing). It sees what the page's instance saw: every answer the page
// gave it (a key taken or waited for, a pause's end or break, a file opened
// and the bytes read), in the order given, which console.js hands over a part
// at a time, each ending where its instance waits. A run is deterministic
// given those answers, so this one marks the same steps at the same frames.
// It shows nothing, beeps at nothing and writes nothing.
//
// replayRun({createProgram, wasm, report}) replays one run (createProgram the
// module's factory, or a promise of it) and gives {give(answers)}; report is told {calls: [[call, json], ...], taken}
// whenever the run waits for an answer not yet given (taken: how many it has
// used), {calls, done} at its end, and {calls, failed} where it went otherwise
// than the page's run. The page runs it in a module worker (this file), or
// itself where the worker failed.
//
// In a worker, one serves a page's runs, one after another, so that a new run
// fetches nothing: from the page {start: RUN, program, factory, wasm, answers},
// then {run: RUN, answers: [[kind, ...], ...]}; to the page the reports, each with
// {run: RUN}. The worker fetches nothing itself: the page hands it the
// program's factory as its text (NAME.js) and the WebAssembly compiled.

const decoder = new TextDecoder();

export function replayRun({ createProgram, wasm, report: tell }) {
  const replay = { given: [], taken: 0, waiting: null, calls: [], over: false };
  const report = extra => {
    if (replay.over) return;
    if (extra.done || extra.failed) replay.over = true;
    const calls = replay.calls;
    replay.calls = [];
    tell({ calls, ...extra });
  };
  // The next answer, which must be of the kind asked: at once, for the calls
  // the module cannot wait in. A run that went otherwise says so and stops.
  const answerNow = kind => {
    const answer = replay.given[replay.taken];
    if (!answer || answer[0] !== kind) {
      const why = `the run went otherwise: ${kind} where the page's run had ${answer ? answer[0] : 'nothing more yet'}`;
      report({ failed: why });
      throw new Error(why);
    }
    ++replay.taken;
    return answer;
  };
  // The next answer, once the page has given it.
  const answerOf = kind => new Promise((resolve, reject) => {
    replay.waiting = () => {
      replay.waiting = null;
      try {
        resolve(answerNow(kind));
      } catch (error) {
        reject(error);
      }
    };
    if (replay.taken < replay.given.length) replay.waiting();
    else report({ taken: replay.taken });
  });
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
    frame(bytes) { replay.calls.push(['addFrame', decoder.decode(bytes)]); },
    step(bytes) { replay.calls.push(['addStep', decoder.decode(bytes)]); },
  };

  (async () => {
    const factory = await createProgram;
    // A module that does not fit the factory's imports fails the replay here
    // rather than leave it waiting.
    const module = await new Promise((resolve, reject) => {
      factory({
        instantiateWasm(imports, receive) {
          try {
            receive(new WebAssembly.Instance(wasm, imports), wasm);
          } catch (error) {
            reject(error);
          }
          return {};
        },
        // The WebAssembly comes compiled: the factory looks for no file (and,
        // made from its text, has no address of its own to look from).
        locateFile: name => name,
        consolePage,
        noInitialRun: true,
        print: () => {},
        printErr: () => {},
      }).then(resolve, reject);
    });
    try {
      const status = await module.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
      module._exit(status);
    } catch (outcome) {
      if (outcome?.name !== 'ExitStatus') throw outcome;
    }
    report({ done: true });
  })().catch(error => report({ failed: String(error?.message ?? error) }));

  return {
    give(answers) {
      replay.given.push(...answers);
      if (replay.waiting && replay.taken < replay.given.length) replay.waiting();
    },
  };
}

if (typeof WorkerGlobalScope === 'function' && self instanceof WorkerGlobalScope) {
  // The run being replayed; one that a new run replaced waits for ever, unreachable.
  let current = null;
  // The program's factory, made once from its text.
  let factory = null;
  onmessage = ({ data }) => {
    if (data.start !== undefined) {
      const id = data.start;
      factory ??= import(URL.createObjectURL(new Blob([data.factory], { type: 'text/javascript' }))).then(module => module.default);
      current = { id, replay: replayRun({ createProgram: factory, wasm: data.wasm, report: told => postMessage({ run: id, ...told }) }) };
      current.replay.give(data.answers);
    } else if (current?.id === data.run) {
      current.replay.give(data.answers);
    }
  };
  // What escapes the module's calls otherwise still ends the replay, and says so.
  const failed = error => { if (current) postMessage({ run: current.id, calls: [], failed: String(error?.message ?? error) }); };
  addEventListener('unhandledrejection', event => { event.preventDefault(); failed(event.reason); });
  addEventListener('error', event => { event.preventDefault(); failed(event.error ?? event.message); });
}
