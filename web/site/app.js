// The viewer page: files from the picker or dropped anywhere, converted by
// the worker, shown in the three.js view with their mesh list, messages and
// the .glb to save. body[data-state] tells where the page is: "loading",
// "ready", "converting", "done" or "failed".
import { Viewer } from './viewer.js';

const body = document.body;
const picker = document.getElementById('files');
const dropDebris = document.getElementById('drop-debris');
const meshRows = document.querySelector('#meshes tbody');
const summary = document.getElementById('summary');
const messages = document.getElementById('messages');
const download = document.getElementById('download');
const view = document.getElementById('view');

const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
// Without WebGL the page still converts and saves; it only cannot draw.
let viewer = null;
try {
  viewer = new Viewer(view);
} catch (error) {
  view.textContent = `This browser cannot show the model in 3D: ${error.message}`;
}
let moduleReady = false;
let nextId = 1;
let current = null; // {shp: File, bitmaps: Map(lower-case name -> File)}
let latest = 0; // the conversion whose answer is shown; older answers are dropped
let downloadUrl = null;

const pending = new Map(); // id -> {resolve, reject}
function ask(message) {
  const id = nextId++;
  return new Promise((resolve, reject) => {
    pending.set(id, { resolve, reject });
    worker.postMessage({ ...message, id });
  });
}

worker.onmessage = ({ data }) => {
  if (data.kind === 'ready') {
    moduleReady = true;
    setState('ready');
    if (current) convertCurrent();
    return;
  }
  const waiting = pending.get(data.id);
  if (data.kind === 'error' && !waiting) {
    showFailure([{ kind: 'failure', text: data.message }]);
    return;
  }
  if (!waiting) return;
  pending.delete(data.id);
  if (data.kind === 'error') waiting.reject(new Error(data.message));
  else waiting.resolve(data);
};

worker.addEventListener('error', (event) => {
  event.preventDefault();
  showFailure([
    {
      kind: 'failure',
      text: `the converter could not be started: ${event.message || 'worker error'}`,
    },
  ]);
});

function setState(state) {
  body.dataset.state = state;
}

function hasExtension(file, extension) {
  return file.name.toLowerCase().endsWith(extension);
}

function stemOf(name) {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

function showMessages(lines) {
  messages.replaceChildren();
  for (const line of lines) {
    const item = document.createElement('li');
    item.className = line.kind;
    item.textContent = line.text;
    messages.append(item);
  }
}

function reportLines(report) {
  const lines = report.messages.map((message) => ({
    kind: 'message',
    text: `${message.caption}: ${message.text}`,
  }));
  for (const warning of report.warnings)
    lines.push({ kind: 'warning', text: `warning: ${warning}` });
  if (report.failure) lines.push({ kind: 'failure', text: report.failure });
  return lines;
}

function hideDownload() {
  download.hidden = true;
  download.removeAttribute('href');
  if (downloadUrl) URL.revokeObjectURL(downloadUrl);
  downloadUrl = null;
}

function showFailure(lines) {
  hideDownload();
  meshRows.replaceChildren();
  summary.textContent = '';
  viewer?.clear();
  showMessages(lines);
  setState('failed');
}

function plural(count, one, many) {
  return `${count} ${count === 1 ? one : many}`;
}

function showMeshes(report) {
  meshRows.replaceChildren();
  report.meshes.forEach((mesh, index) => {
    const row = document.createElement('tr');
    row.dataset.index = String(index);
    const toggle = document.createElement('input');
    toggle.type = 'checkbox';
    toggle.checked = true;
    toggle.title = 'Show this mesh';
    toggle.addEventListener('change', () => viewer?.setMeshVisible(index, toggle.checked));
    const cells = [toggle, mesh.name, mesh.material, mesh.vertices, mesh.triangles];
    const classes = ['shown', 'name', 'material', 'vertices', 'triangles'];
    cells.forEach((content, i) => {
      const cell = document.createElement('td');
      cell.className = classes[i];
      cell.append(content instanceof Node ? content : String(content));
      row.append(cell);
    });
    meshRows.append(row);
  });
  const counts = report.counts;
  summary.textContent = [
    plural(counts.meshes, 'mesh', 'meshes'),
    plural(counts.vertices, 'vertex', 'vertices'),
    plural(counts.triangles, 'triangle', 'triangles'),
    plural(counts.materials, 'material', 'materials'),
    `${counts.texturesFound} of ${counts.texturesWanted} textures found`,
  ].join(', ');
}

// `notes` are the page's own lines about the files given, shown with the
// import's.
async function convertCurrent(notes = []) {
  if (!moduleReady || !current) return;
  const id = ++latest;
  const { shp } = current;
  const bitmapFiles = [...current.bitmaps.values()];
  setState('converting');
  body.dataset.conversion = String(id);
  let answer;
  try {
    const toInput = async (file) => ({
      name: file.name,
      bytes: new Uint8Array(await file.arrayBuffer()),
    });
    answer = await ask({
      kind: 'convert',
      shp: await toInput(shp),
      bitmaps: await Promise.all(bitmapFiles.map(toInput)),
      dropDebris: dropDebris.checked,
    });
  } catch (error) {
    if (id === latest) showFailure([{ kind: 'failure', text: `${shp.name}: ${error.message}` }]);
    return;
  }
  if (id !== latest) return;
  const { report, glb } = answer;
  if (!report.converted) {
    showFailure([...reportLines(report), ...notes]);
    return;
  }
  try {
    if (viewer) await viewer.show(glb.buffer);
  } catch (error) {
    if (id === latest)
      showFailure([
        ...reportLines(report),
        { kind: 'failure', text: `the view cannot show it: ${error.message}` },
      ]);
    return;
  }
  if (id !== latest) return;
  showMessages([...reportLines(report), ...notes]);
  showMeshes(report);
  hideDownload();
  downloadUrl = URL.createObjectURL(new Blob([glb], { type: 'model/gltf-binary' }));
  download.href = downloadUrl;
  download.download = `${stemOf(shp.name)}.glb`;
  download.textContent = `Save ${download.download}`;
  download.hidden = false;
  body.dataset.milliseconds = String(Math.round(answer.milliseconds * 1000) / 1000);
  setState('done');
}

// A set with an .shp file starts over with it and the bitmaps given with
// it; bitmaps alone are added to the model shown.
function takeFiles(fileList) {
  const files = [...fileList];
  const models = files.filter((file) => hasExtension(file, '.shp'));
  const bitmaps = files.filter((file) => hasExtension(file, '.bmp'));
  const notes = [];
  const names = (list) => list.map((file) => file.name).join(', ');
  const others = files.filter((file) => !models.includes(file) && !bitmaps.includes(file));
  if (others.length) notes.push(`left out, neither .shp nor .bmp: ${names(others)}`);
  if (models.length > 1) {
    notes.push(
      `one model at a time: ${models[0].name} is shown, ${names(models.slice(1))} left out`,
    );
  }
  if (models.length) {
    current = { shp: models[0], bitmaps: new Map() };
  } else if (!current) {
    showMessages([
      { kind: 'warning', text: 'Choose an .shp file, with the .bmp files of its textures.' },
    ]);
    return;
  }
  for (const bitmap of bitmaps) current.bitmaps.set(bitmap.name.toLowerCase(), bitmap);
  convertCurrent(notes.map((text) => ({ kind: 'warning', text: `note: ${text}` })));
}

picker.addEventListener('change', () => {
  if (picker.files.length) takeFiles(picker.files);
  // The same files picked again are a new choice.
  picker.value = '';
});
dropDebris.addEventListener('change', () => convertCurrent());

// Files dropped anywhere on the page, not opened by the browser.
window.addEventListener('dragover', (event) => {
  event.preventDefault();
  body.classList.add('dragging');
});
window.addEventListener('dragleave', (event) => {
  if (!event.relatedTarget) body.classList.remove('dragging');
});
window.addEventListener('drop', (event) => {
  event.preventDefault();
  body.classList.remove('dragging');
  if (event.dataTransfer && event.dataTransfer.files.length) takeFiles(event.dataTransfer.files);
});

// For the tests and the benchmark: the module's files, to see that
// conversions leave nothing behind.
window.shpModuleFiles = async () => (await ask({ kind: 'files' })).files;
