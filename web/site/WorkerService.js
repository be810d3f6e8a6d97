// Runs the conversions off the page's thread. Messages in and out:
//   {kind: 'convert', id, shp, bitmaps, dropDebris}
//       -> {kind: 'converted', id, report, glb, milliseconds}
//   {kind: 'kind', id, head, tail} -> {kind: 'kind', id, fileKind}: whether
//       the loader takes a file of those first and last bytes ('plain',
//       'compressed' or 'none')
//   {kind: 'files', id} -> {kind: 'files', id, files}
//   {kind: 'memory', id} -> {kind: 'memory', id, bytes}: the module's memory
// and {kind: 'ready', warmedUp} once the module is loaded and warm (warmedUp:
// whether the warm-up model converted),
// {kind: 'unavailable', message} when it cannot be loaded, and
// {kind: 'error', id, message} when something failed outside the import's
// own handling.
import { convertShp, fileKind, listFiles, ModuleLoadError } from './ShpModule.js';

function describe(error) {
  return String(error && error.message ? error.message : error);
}

// The browser compiles each function of the module when it first runs,
// and optimises the ones that run most once they have run long enough.
// Converting a small model shaped like real ones (see MakeWarmUpModel.cpp)
// here, before any file comes, for up to `warmUpMilliseconds`, makes the
// user's first file about as quick as the ones after it.
const warmUpMilliseconds = 300;
const warmUpRounds = 128;

// Whether the model converted: if it stops doing so, the warm-up no longer
// runs the code a real file runs.
function warmUp(module, shpBytes) {
  const shp = { name: 'warm-up.shp', bytes: shpBytes };
  const started = performance.now();
  for (let round = 0; round < warmUpRounds; ++round) {
    const { report } = convertShp(module, { shp, bitmaps: [], dropDebris: round % 2 === 1 });
    if (!report.converted) return false;
    if (performance.now() - started > warmUpMilliseconds) break;
  }
  return true;
}

// `loading` resolves to the module; `warmUpShp` is a small model's bytes.
export function serveConversions(loading, warmUpShp) {
  let warmedUp = false;
  const ready = loading.then((module) => {
    try {
      warmedUp = warmUp(module, warmUpShp);
    } catch {
      // A warm-up that fails only costs time: the user's files still come.
    }
    return module;
  });
  ready.then(
    () => postMessage({ kind: 'ready', warmedUp }),
    (error) =>
      postMessage({
        kind: 'unavailable',
        message:
          error instanceof ModuleLoadError
            ? error.message
            : `the converter could not be loaded: ${describe(error)}`,
      }),
  );

  self.onmessage = async ({ data }) => {
    try {
      const module = await ready;
      if (data.kind === 'convert') {
        const started = performance.now();
        const { report, glb } = convertShp(module, data);
        const milliseconds = performance.now() - started;
        postMessage(
          { kind: 'converted', id: data.id, report, glb, milliseconds },
          glb ? [glb.buffer] : [],
        );
      } else if (data.kind === 'kind') {
        postMessage({ kind: 'kind', id: data.id, fileKind: fileKind(module, data.head, data.tail) });
      } else if (data.kind === 'files') {
        postMessage({ kind: 'files', id: data.id, files: listFiles(module) });
      } else if (data.kind === 'memory') {
        postMessage({ kind: 'memory', id: data.id, bytes: module.HEAPU8.length });
      }
    } catch (error) {
      postMessage({ kind: 'error', id: data.id, message: describe(error) });
    }
  };
}
