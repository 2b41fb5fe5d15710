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

// The page's side (console.js hands over what it needs, once its first screen
// is shown): the replay of each run started, in the worker (one for all the
// page's runs) or, once the worker failed, on the page; their reports given
// to the panel; a replay that fails given up (console.js says why the page
// waits for them, and for how long).
export function replaysFor({ program, loaded, current, toThePanel, sendAnswers, progress, incomplete }) {
  let replayWorker = null;
  let workerFailed = false;
  let factoryFetched = null;

  function newReplay(thisRun, inPage) {
    const replay = { run: thisRun, inPage, give: null, sent: 0, seen: 0, taken: 0, over: false, abandoned: false,
                     failed: why => replayFailed(replay, why) };
    thisRun.replay = replay;
    return replay;
  }

  function start(thisRun) {
    if (workerFailed) return replayInPage(thisRun);
    try {
      replayWorker ??= newWorker();
    } catch (error) {
      workerFailed = true;
      console.warn(`${program}: the step worker did not start:`, error);
      return replayInPage(thisRun);
    }
    const replay = newReplay(thisRun, false);
    const worker = replayWorker;
    progress(thisRun);
    factoryText().then(factory => {
      if (replay.abandoned || thisRun.replay !== replay) return;
      // The answers so far come with the start, so that the replay never starts
      // without them (its module may be made before the next message comes).
      const answers = thisRun.blocked ? thisRun.answers.slice() : [];
      replay.sent = answers.length;
      worker.postMessage({ start: thisRun.id, program, factory, wasm: loaded.wasm, answers });
      replay.give = part => worker.postMessage({ run: thisRun.id, answers: part });
      sendAnswers(thisRun);
    }, error => replayFailed(replay, `${program}.js did not come: ${error?.message ?? error}`));
  }

  // The program's factory as its text, for the worker: fetched by the page (from
  // the cache that its own import filled), so that the worker fetches nothing.
  function factoryText() {
    factoryFetched ??= fetch(new URL(`./${program}.js`, import.meta.url)).then(response => {
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      return response.text();
    });
    return factoryFetched;
  }

  function newWorker() {
    const worker = new Worker(new URL('./step-replay.js', import.meta.url), { type: 'module' });
    worker.onmessage = ({ data }) => {
      const replay = current()?.replay;
      if (replay && !replay.inPage && replay.run.id === data.run) heard(replay, data);
    };
    worker.onerror = event => {
      event.preventDefault?.();
      const replay = current()?.replay;
      if (replay && !replay.inPage) replayFailed(replay, event.message || 'the worker did not load');
    };
    worker.onmessageerror = () => {
      const replay = current()?.replay;
      if (replay && !replay.inPage) replayFailed(replay, 'a message of the worker could not be read');
    };
    return worker;
  }

  function replayInPage(thisRun) {
    const replay = newReplay(thisRun, true);
    progress(thisRun);
    replay.give = replayRun({ createProgram: loaded.createProgram, wasm: loaded.wasm, report: told => heard(replay, told) }).give;
    sendAnswers(thisRun);
  }

  // A report of the replay: the calls it made since the last one, given to the
  // panel but for those an earlier replay of the run told already.
  function heard(replay, { calls, taken, done, failed }) {
    const thisRun = replay.run;
    if (replay.abandoned || thisRun.replay !== replay || current() !== thisRun) return;
    for (const [call, json] of calls) {
      if (replay.seen++ < thisRun.told) continue;
      ++thisRun.told;
      toThePanel(call, json);
    }
    if (taken !== undefined) replay.taken = taken;
    if (failed) return replayFailed(replay, failed);
    if (done) replay.over = true;
    progress(thisRun);
  }

  function replayFailed(replay, why) {
    if (replay.abandoned) return;
    replay.abandoned = true;
    const thisRun = replay.run;
    console.warn(`${program}: the steps' replay ${replay.inPage ? 'on the page' : 'in its worker'} was given up:`, why);
    if (!replay.inPage) {
      workerFailed = true;
      replayWorker?.terminate();
      replayWorker = null;
      if (current() === thisRun) replayInPage(thisRun);
      return;
    }
    replay.over = true;
    incomplete(thisRun);
    progress(thisRun);
  }

  return { start, get workerFailed() { return workerFailed; } };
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
