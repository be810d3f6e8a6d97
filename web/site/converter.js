// The page's side of the worker that converts: started from worker.js when
// the page is served, and from the text in offline.js when it is opened
// from disk, where browsers start no worker from a file:// URL.

export const serveCommand = 'python3 -m http.server -d build-web/site 8000';

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${src} could not be loaded`));
    document.head.append(script);
  });
}

async function startWorker() {
  if (location.protocol !== 'file:')
    return { worker: new Worker('worker.js', { type: 'module' }), file: 'worker.js' };
  // Loaded once: a worker started again after a cancel reuses its text.
  if (!self.shpOfflineWorker) await loadScript('offline.js');
  const source = new Blob([self.shpOfflineWorker], { type: 'text/javascript' });
  return { worker: new Worker(URL.createObjectURL(source)), file: 'offline.js' };
}

// What a request ended by restart() rejects with.
export class Cancelled extends Error {}

// Starts the worker. `onReady({warmedUp})` once it can convert, `onUnavailable(text)`
// when it cannot start or load the module. Returns {ask, restart}:
// ask(message, transfer) resolves to the worker's answer to `message`
// (`transfer` the buffers handed over with it) or rejects with its error;
// restart() ends the worker and what it was doing, and starts another.
export function startConverter({ onReady, onUnavailable }) {
  const pending = new Map(); // id -> {resolve, reject}
  let nextId = 1;
  let worker = null;
  let started = null;
  const unavailable = (text) => {
    for (const { reject } of pending.values()) reject(new Error(text));
    pending.clear();
    onUnavailable(text);
  };
  const start = () =>
    startWorker().then(
      ({ worker: begun, file }) => {
        worker = begun;
        worker.onmessage = ({ data }) => {
          if (data.kind === 'ready') return onReady(data);
          if (data.kind === 'unavailable') return unavailable(data.message);
          const waiting = pending.get(data.id);
          if (!waiting) return;
          pending.delete(data.id);
          if (data.kind === 'error') waiting.reject(new Error(data.message));
          else waiting.resolve(data);
        };
        worker.addEventListener('error', (event) => {
          event.preventDefault();
          unavailable(`${file} could not be started${event.message ? `: ${event.message}` : ''}`);
        });
      },
      (error) =>
        unavailable(
          `Opened from disk, the page cannot start its converter (${error.message}). ` +
            `Serve it instead: ${serveCommand}, then open http://127.0.0.1:8000/`,
        ),
    );
  started = start();
  const ask = (message, transfer = []) =>
    started.then(
      () =>
        new Promise((resolve, reject) => {
          if (!worker) throw new Error('the converter is not running');
          const id = nextId++;
          pending.set(id, { resolve, reject });
          worker.postMessage({ ...message, id }, transfer);
        }),
    );
  const restart = () => {
    worker?.terminate();
    worker = null;
    for (const { reject } of pending.values()) reject(new Cancelled('cancelled'));
    pending.clear();
    started = start();
  };
  return { ask, restart };
}
