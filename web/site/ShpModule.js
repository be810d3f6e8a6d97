// The WebAssembly import as the worker calls it: one conversion per call,
// the files copied straight into the module's memory, the result read back
// and every object of the call freed again.

// Why the module could not be loaded, naming the file at fault.
export class ModuleLoadError extends Error {}

function describe(error) {
  return String(error && error.message ? error.message : error);
}

// The module's glue (shpweb.js) and its code (shpweb.wasm) lie beside this
// file, wherever the site is served from. A page opened from disk cannot
// fetch them and hands both in: `createModule` the glue's factory and
// `wasmBytes` the code.
async function loadParts({ createModule, wasmBytes }) {
  if (!createModule) {
    const glue = new URL('shpweb.js', import.meta.url).href;
    try {
      createModule = (await import(glue)).default;
    } catch (error) {
      throw new ModuleLoadError(`shpweb.js could not be loaded: ${describe(error)}`);
    }
  }
  if (!wasmBytes) {
    const url = new URL('shpweb.wasm', import.meta.url).href;
    let response;
    try {
      response = await fetch(url);
    } catch (error) {
      throw new ModuleLoadError(`shpweb.wasm could not be loaded: ${describe(error)}`);
    }
    if (!response.ok)
      throw new ModuleLoadError(`shpweb.wasm could not be loaded: HTTP ${response.status}`);
    wasmBytes = new Uint8Array(await response.arrayBuffer());
  }
  let compiled;
  try {
    compiled = await WebAssembly.compile(wasmBytes);
  } catch (error) {
    throw new ModuleLoadError(`shpweb.wasm is damaged: ${describe(error)}`);
  }
  return { createModule, compiled };
}

export async function loadShpModule(parts = {}) {
  const { createModule, compiled } = await loadParts(parts);
  // The glue instantiates the code compiled above; it would otherwise
  // fetch it again and turn any failure into an abort without a file name.
  return new Promise((resolve, reject) => {
    const fail = (error) =>
      reject(new ModuleLoadError(`shpweb.wasm does not fit shpweb.js: ${describe(error)}`));
    createModule({
      // Named, so that the glue never works out a URL of its own.
      locateFile: (path) => path,
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then(
          (instance) => receive(instance, compiled),
          fail,
        );
        return {};
      },
    }).then(resolve, fail);
  });
}

function withCString(module, text, use) {
  const size = module.lengthBytesUTF8(text) + 1;
  const pointer = module._malloc(size);
  if (!pointer) throw new Error('not enough memory for the file name ' + text);
  try {
    module.stringToUTF8(text, pointer, size);
    return use(pointer);
  } finally {
    module._free(pointer);
  }
}

function addFile(module, request, name, bytes, isShp) {
  withCString(module, name, (namePointer) => {
    const target = module._shpweb_request_file(request, namePointer, bytes.length, isShp ? 1 : 0);
    if (!target) throw new Error(`not enough memory for ${name}`);
    // Read HEAPU8 only now: the allocation may have grown the memory.
    module.HEAPU8.set(bytes, target);
  });
}

// Whether the loader would take a file of first bytes `head` and last bytes
// `tail` (Uint8Arrays, a short file's whole self as both), by the module's
// own rule: 'plain', 'compressed' or 'none'.
export function fileKind(module, head, tail) {
  const pointer = module._malloc(head.length + tail.length || 1);
  if (!pointer) throw new Error('not enough memory to look at a file');
  try {
    module.HEAPU8.set(head, pointer);
    module.HEAPU8.set(tail, pointer + head.length);
    const kind = module._shpweb_file_kind(
      pointer,
      head.length,
      pointer + head.length,
      tail.length,
    );
    return ['plain', 'compressed', 'none'][kind];
  } finally {
    module._free(pointer);
  }
}

// `shp` and each of `bitmaps` is {name, bytes: Uint8Array}. Returns
// {report, glb}: the module's report (see web/WebExports.cpp) and the GLB
// bytes, null when the file was not converted.
export function convertShp(module, { shp, bitmaps, dropDebris }) {
  const request = module._shpweb_request_new();
  if (!request) throw new Error('not enough memory to start a conversion');
  try {
    addFile(module, request, shp.name, shp.bytes, true);
    for (const bitmap of bitmaps) addFile(module, request, bitmap.name, bitmap.bytes, false);
    const result = module._shpweb_convert(request, dropDebris ? 1 : 0);
    if (!result) throw new Error(`not enough memory to convert ${shp.name}`);
    try {
      const report = JSON.parse(module.UTF8ToString(module._shpweb_result_json(result)));
      const size = module._shpweb_result_glb_size(result);
      const start = module._shpweb_result_glb(result);
      const glb = report.converted ? module.HEAPU8.slice(start, start + size) : null;
      return { report, glb };
    } finally {
      module._shpweb_result_free(result);
    }
  } finally {
    module._shpweb_request_free(request);
  }
}

// Every path in the module's file system but the devices, sorted: what a
// conversion must leave as it found.
export function listFiles(module) {
  const paths = [];
  const walk = (directory) => {
    for (const entry of module.FS.readdir(directory)) {
      if (entry === '.' || entry === '..') continue;
      const path = directory === '/' ? `/${entry}` : `${directory}/${entry}`;
      if (path === '/dev' || path === '/proc') continue;
      paths.push(path);
      if (module.FS.isDir(module.FS.stat(path).mode)) walk(path);
    }
  };
  walk('/');
  return paths.sort();
}
