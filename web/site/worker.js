// Runs the conversions off the page's thread. Messages in and out:
//   {kind: 'convert', id, shp, bitmaps, dropDebris}
//       -> {kind: 'converted', id, report, glb, milliseconds}
//   {kind: 'files', id} -> {kind: 'files', id, files}
// and {kind: 'ready'} once the module is loaded, {kind: 'error', id, message}
// when something failed outside the import's own handling.
import { convertShp, listFiles, loadShpModule } from './ShpModule.js';

const loading = loadShpModule();
loading.then(
  () => postMessage({ kind: 'ready' }),
  (error) => postMessage({ kind: 'error', message: `the converter could not be loaded: ${error}` }),
);

self.onmessage = async ({ data }) => {
  try {
    const module = await loading;
    if (data.kind === 'convert') {
      const started = performance.now();
      const { report, glb } = convertShp(module, data);
      const milliseconds = performance.now() - started;
      postMessage(
        { kind: 'converted', id: data.id, report, glb, milliseconds },
        glb ? [glb.buffer] : [],
      );
    } else if (data.kind === 'files') {
      postMessage({ kind: 'files', id: data.id, files: listFiles(module) });
    }
  } catch (error) {
    postMessage({
      kind: 'error',
      id: data.id,
      message: String(error && error.message ? error.message : error),
    });
  }
};
