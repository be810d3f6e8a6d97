// The files a user gives, picked or dropped, loose or as whole folders, and
// the models among them: each .shp file with the bitmaps of its own folder,
// as shpconv finds a model's textures beside it (the module then takes the
// exact name first, then any letter case).

// {file, path} for each file: `path` is the file's place within what was
// given ("a.shp" loose, "folder/sub/a.shp" from a folder).
export function pickedFiles(fileList) {
  return [...fileList].map((file) => ({ file, path: file.webkitRelativePath || file.name }));
}

function entryFile(entry) {
  return new Promise((resolve, reject) => entry.file(resolve, reject));
}

function readAll(directory) {
  const reader = directory.createReader();
  const entries = [];
  return new Promise((resolve, reject) => {
    // A reader gives a folder's entries in parts, then an empty one.
    const next = () =>
      reader.readEntries((part) => {
        if (!part.length) return resolve(entries);
        entries.push(...part);
        next();
      }, reject);
    next();
  });
}

// Every file under the file system entries `entries` (files and folders).
export async function filesOfEntries(entries, prefix = '') {
  const files = [];
  for (const entry of entries) {
    const path = prefix + entry.name;
    if (entry.isDirectory) files.push(...(await filesOfEntries(await readAll(entry), `${path}/`)));
    else if (entry.isFile) files.push({ file: await entryFile(entry), path });
  }
  return files;
}

// What a drop holds, folders walked. The entries must be taken while the
// drop event runs: the browser empties the transfer once it returns.
export function droppedFiles(dataTransfer) {
  const items = [...(dataTransfer.items || [])].filter((item) => item.kind === 'file');
  const entries = items.map((item) => (item.webkitGetAsEntry ? item.webkitGetAsEntry() : null));
  if (entries.length && entries.every(Boolean) && entries.some((entry) => entry.isDirectory))
    return filesOfEntries(entries);
  return Promise.resolve(pickedFiles(dataTransfer.files));
}

export function folderOf(path) {
  return path.slice(0, path.lastIndexOf('/') + 1);
}

function hasExtension(path, extension) {
  return path.toLowerCase().endsWith(extension);
}

// Splits `files` into {models, bitmaps, others}: `models` sorted by path,
// each {path, name, folder, shp: File, bitmaps: Map(name -> File)} with the
// bitmaps of its folder; a later file of the same name replaces an earlier.
export function sortFiles(files) {
  const shps = files.filter(({ path }) => hasExtension(path, '.shp'));
  const bitmaps = files.filter(({ path }) => hasExtension(path, '.bmp'));
  const others = files.filter(
    ({ path }) => !hasExtension(path, '.shp') && !hasExtension(path, '.bmp'),
  );
  const byPath = (a, b) => a.path.localeCompare(b.path, 'en', { numeric: true });
  const models = shps.sort(byPath).map(({ file, path }) => ({
    path,
    name: file.name,
    folder: folderOf(path),
    shp: file,
    bitmaps: new Map(),
  }));
  addBitmaps(models, bitmaps);
  return { models, bitmaps, others };
}

// Adds each bitmap to the models of its folder; loose bitmaps (no folder)
// belong to every model, as when textures are given after the models.
export function addBitmaps(models, bitmaps) {
  for (const { file, path } of bitmaps) {
    const folder = folderOf(path);
    for (const model of models) {
      if (folder === '' || folder === model.folder) model.bitmaps.set(file.name, file);
    }
  }
}
