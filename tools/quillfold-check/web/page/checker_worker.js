'use strict';
// The checker off the page's main thread: a Web Worker made from the page's own copy of the
// module (its <script id="quillfold-module">), so that checking a file of thousands of entries
// leaves the page drawing and answering. The page stays one file that works from file://, with
// nothing to fetch: the worker's script is a Blob of text the page already holds.
//
// quillfoldStartChecker() gives a Promise of {check, messages, messagesOverview, windows,
// runArguments}, each returning a Promise of what the call of that name returns (checkerCalls).
// Where the browser refuses the worker (a strict policy for file:// or for blob: URLs), the
// module runs on the main thread behind the same calls.
function quillfoldStartChecker() {
  // The calls over the module, where it runs. The cells of a whole run's windows, most of what
  // it gives (one object a character), stay here: the page takes those of the cards it draws
  // (windows), so that the result it takes at once is small.
  function checkerCalls(module) {
    let kept = [];  // the last overview's windows, by message
    let keptConsole = '';
    return {
      check: (...args) => module.check(...args),
      messages: (...args) => module.messages(...args),
      runArguments: (...args) => module.runArguments(...args),
      // The run's messages, each window's rows without their cells ({width}), and its
      // findings; its console text, which may be long, by `console` on asking. With `onPart`,
      // the messages are given to it in parts ({messages, findings}) while the run goes on and
      // the result has none; the first part's keep their cells, for the first cards are drawn
      // before the checker is free to hand out any.
      messagesOverview(files, options, onPart) {
        kept = [];
        // as JSON text, which takes a fraction of the memory of the rows' objects and arrays
        const keepCells = (messages) => {
          for (const message of messages) {
            kept.push(JSON.stringify(message.window));
            message.window = message.window.map((row) => ({ width: row.width }));
            message.cellsKept = true;
          }
        };
        const result = module.messages(files, options, onPart && ((part) => {
          if (kept.length) keepCells(part.messages);
          else kept.push(...part.messages.map((message) => JSON.stringify(message.window)));
          onPart(part);
        }));
        keepCells(result.messages);
        keptConsole = result.console;
        result.console = null;
        return result;
      },
      windows: (indices) => indices.map((index) => (kept[index] ? JSON.parse(kept[index]) : [])),
      console: () => keptConsole,
    };
  }
  const calls = ['check', 'messages', 'messagesOverview', 'windows', 'console', 'runArguments'];

  // The worker's side: the calls, answered in the order they come.
  function workerMain(makeCalls) {
    const ready = createQuillfoldCheck().then(makeCalls);
    ready.then(() => self.postMessage({ ready: true }),
               (error) => self.postMessage({ failed: String(error && error.message || error) }));
    self.onmessage = (event) => {
      const { id, call, args, inParts } = event.data;
      ready.then((checker) => {
        try {
          if (inParts) args.push((part) => self.postMessage({ id, part }));
          const result = checker[call](...args);
          // A long list of messages comes in parts, each taken in by the page in a short task.
          if (result && Array.isArray(result.messages) && result.messages.length > 2000) {
            const messages = result.messages;
            for (let at = 0; at < messages.length; at += 2000) self.postMessage({ id, slice: messages.slice(at, at + 2000) });
            result.messages = null;
          }
          self.postMessage({ id, result });
        } catch (error) {
          self.postMessage({ id, error: { name: error.name, message: error.message } });
        }
      });
    };
  }

  function onMainThread() {
    return createQuillfoldCheck().then(checkerCalls).then((checker) => Object.fromEntries(calls.map((call) =>
      [call, (...args) => new Promise((resolve) => resolve(checker[call](...args)))])));
  }

  function inWorker() {
    return new Promise((resolve, reject) => {
      const moduleText = document.getElementById('quillfold-module').textContent;
      const url = URL.createObjectURL(new Blob([moduleText, '\n;(', workerMain.toString(), ')(',
                                                checkerCalls.toString(), ');\n'],
                                               { type: 'text/javascript' }));
      const worker = new Worker(url);
      const waiting = new Map();
      let next = 0;
      worker.onerror = (event) => {
        event.preventDefault();
        worker.terminate();
        reject(new Error(event.message || 'the checker\'s worker did not start'));
      };
      worker.onmessage = (event) => {
        const answer = event.data;
        if (answer.ready) {
          URL.revokeObjectURL(url);
          // A function last among a call's arguments takes its parts (messagesOverview).
          resolve(Object.fromEntries(calls.map((call) => [call, (...args) => new Promise((done, failed) => {
            const id = next++;
            const onPart = typeof args[args.length - 1] === 'function' ? args.pop() : null;
            waiting.set(id, { done, failed, onPart });
            worker.postMessage({ id, call, args, inParts: Boolean(onPart) });
          })])));
          return;
        }
        if (answer.failed) { worker.terminate(); reject(new Error(answer.failed)); return; }
        const call = waiting.get(answer.id);
        if (answer.part) {
          call.onPart(answer.part);
          return;
        }
        if (answer.slice) {
          call.parts = (call.parts || []).concat([answer.slice]);
          return;
        }
        const { done, failed } = call;
        waiting.delete(answer.id);
        if (call.parts) answer.result.messages = [].concat(...call.parts);
        const kinds = { TypeError, RangeError };
        if (answer.error) failed(new (kinds[answer.error.name] || Error)(answer.error.message));
        else done(answer.result);
      };
    });
  }

  let started;
  try {
    started = inWorker();
  } catch (refused) {
    started = Promise.reject(refused);
  }
  return started.then((checker) => Object.assign(checker, { where: 'worker' }),
                      () => onMainThread().then((checker) => Object.assign(checker, { where: 'main thread' })));
}
