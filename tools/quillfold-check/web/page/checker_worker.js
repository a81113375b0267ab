'use strict';
// The checker off the page's main thread: a Web Worker made from the page's own copy of the
// module (its <script id="quillfold-module">), so that checking a file of thousands of entries
// leaves the page drawing and answering. The page stays one file that works from file://, with
// nothing to fetch: the worker's script is a Blob of text the page already holds.
//
// quillfoldStartChecker() gives a Promise of {check, messages, runArguments}, each returning a
// Promise of what the module's function of that name returns. Where the browser refuses the
// worker (a strict policy for file:// or for blob: URLs), the module runs on the main thread
// behind the same calls.
function quillfoldStartChecker() {
  // The worker's side: the module's calls, answered in the order they come.
  function workerMain() {
    const ready = createQuillfoldCheck();
    ready.then(() => self.postMessage({ ready: true }),
               (error) => self.postMessage({ failed: String(error && error.message || error) }));
    self.onmessage = (event) => {
      const { id, call, args } = event.data;
      ready.then((checker) => {
        try {
          self.postMessage({ id, result: checker[call](...args) });
        } catch (error) {
          self.postMessage({ id, error: { name: error.name, message: error.message } });
        }
      });
    };
  }

  const calls = ['check', 'messages', 'runArguments'];

  function onMainThread() {
    return createQuillfoldCheck().then((module) => Object.fromEntries(calls.map((call) =>
      [call, (...args) => new Promise((resolve) => resolve(module[call](...args)))])));
  }

  function inWorker() {
    return new Promise((resolve, reject) => {
      const moduleText = document.getElementById('quillfold-module').textContent;
      const url = URL.createObjectURL(new Blob([moduleText, '\n;(', workerMain.toString(), ')();\n'],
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
          resolve(Object.fromEntries(calls.map((call) => [call, (...args) => new Promise((done, failed) => {
            const id = next++;
            waiting.set(id, { done, failed });
            worker.postMessage({ id, call, args });
          })])));
          return;
        }
        if (answer.failed) { worker.terminate(); reject(new Error(answer.failed)); return; }
        const { done, failed } = waiting.get(answer.id);
        waiting.delete(answer.id);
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
