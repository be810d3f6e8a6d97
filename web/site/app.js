// The viewer page: .shp files with their bitmaps, picked or dropped, loose
// or as folders, converted one after another by the worker; the model
// picked in the list is shown in the three.js view with its meshes,
// messages and .glb to save, and all of them can be saved as one .zip.
// body[data-state] tells where the page is: "loading", "ready",
// "converting", "done" or "failed" (the model shown), or "unavailable"
// (the converter could not be loaded); body[data-convert-ms] is the
// worker's time for the last conversion, and body[data-warm-up] whether
// the worker's warm-up model converted.
import { zipSync } from 'fflate';

import { startConverter } from './converter.js';
import { addBitmaps, droppedFiles, pickedFiles, sortFiles } from './inputFiles.js';
import { meshKey, objectEntries, objectKey, renderMeshList } from './meshList.js';
import { renderModelList } from './modelList.js';
import { failureReason, reportLines, summaryText } from './reportText.js';
import { Viewer } from './viewer.js';

const body = document.body;
const byId = (id) => document.getElementById(id);
const picker = byId('files');
const folderPicker = byId('folder');
const dropDebris = byId('drop-debris');
const meshTable = byId('meshes');
const summary = byId('summary');
const messages = byId('messages');
const statusLine = byId('status');
const download = byId('download');
const downloadAll = byId('download-all');
const modelSection = byId('model-list');
const modelItems = byId('models');
const view = byId('view');
const viewNote = byId('view-note');
const pageTitle = 'SHP viewer';
const keyHelp = 'Arrow keys turn it, + and - zoom, Home frames all.';

// Without WebGL the page still converts and saves; it only cannot draw.
let viewer = null;
try {
  viewer = new Viewer(view);
} catch (error) {
  showViewNote(`This browser cannot show the model in 3D: ${error.message}`);
}

let converterReady = false;
let unavailable = null; // why the converter cannot be loaded
// The models given together: {models, notes, archiveName}; each model as
// sortFiles gives it, with state ("waiting", "converting", "done",
// "failed"), result ({report, glb, milliseconds}) and hidden (the keys of
// the objects and meshes hidden; see objectEntries).
let batch = null;
let shownIndex = 0;
let displayed = null; // the model the view and lists show
let latestRun = 0; // the batch conversion under way; older ones stop
let latestDisplay = 0;
let downloadUrl = null;

const ask = startConverter({
  onReady({ warmedUp }) {
    converterReady = true;
    body.dataset.warmUp = warmedUp ? 'converted' : 'failed';
    setState('ready');
    setStatus('Ready: open or drop .shp files with their .bmp textures.');
    if (batch) convertBatch();
  },
  onUnavailable(text) {
    unavailable = text;
    converterReady = false;
    showViewNote(text);
    setStatus(text);
    setState('unavailable');
    if (batch) convertBatch();
  },
});

function setState(state) {
  body.dataset.state = state;
}

function setStatus(text) {
  statusLine.textContent = text;
}

function showViewNote(text) {
  viewNote.textContent = text;
  viewNote.hidden = false;
}

function stemOf(name) {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

function showMessages(lines) {
  messages.replaceChildren(
    ...lines.map((line) => {
      const item = document.createElement('li');
      item.dataset.style = line.style;
      item.textContent = line.text;
      return item;
    }),
  );
}

function hideDownload() {
  download.hidden = true;
  download.removeAttribute('href');
  if (downloadUrl) URL.revokeObjectURL(downloadUrl);
  downloadUrl = null;
}

function offerDownload(model) {
  hideDownload();
  downloadUrl = URL.createObjectURL(new Blob([model.result.glb], { type: 'model/gltf-binary' }));
  download.href = downloadUrl;
  download.download = `${stemOf(model.name)}.glb`;
  download.textContent = `Save ${download.download}`;
  download.hidden = false;
}

function renderModels() {
  modelSection.hidden = !batch || batch.models.length < 2;
  if (batch) renderModelList(modelItems, batch.models, shownIndex, pick);
  const converted = batch ? batch.models.filter((model) => model.state === 'done').length : 0;
  downloadAll.hidden = !batch || batch.models.length < 2 || converted === 0;
  downloadAll.textContent = `Save ${converted} .glb as .zip`;
}

function failedReport(model, text) {
  return {
    converted: false,
    messages: [],
    warnings: [],
    failure: `${model.name}: ${text}`,
    meshes: [],
    objects: [],
    counts: {},
  };
}

async function convertModel(model) {
  if (unavailable)
    return { report: failedReport(model, `the converter is not loaded: ${unavailable}`) };
  try {
    const toInput = async (file) => ({
      name: file.name,
      bytes: new Uint8Array(await file.arrayBuffer()),
    });
    const answer = await ask({
      kind: 'convert',
      shp: await toInput(model.shp),
      bitmaps: await Promise.all([...model.bitmaps.values()].map(toInput)),
      dropDebris: dropDebris.checked,
    });
    return answer;
  } catch (error) {
    return { report: failedReport(model, error.message) };
  }
}

function modelStatus(model) {
  const { report } = model.result;
  return report.converted
    ? `Converted ${model.name}: ${summaryText(report.counts)}`
    : `Could not convert ${model.name}: ${failureReason(report)}`;
}

function batchStatus() {
  const shown = batch.models[shownIndex];
  let text = shown.result ? modelStatus(shown) : `Converting ${shown.name}…`;
  if (batch.models.length > 1) {
    const failed = batch.models.filter((model) => model.state === 'failed').length;
    const done = batch.models.filter((model) => model.state === 'done').length;
    text += ` (${batch.models.length} models: ${done} converted${failed ? `, ${failed} failed` : ''})`;
  }
  return text;
}

function clearModel() {
  hideDownload();
  renderMeshList(meshTable, [], {});
  summary.textContent = '';
  viewer?.clear();
  displayed = null;
}

// Shows `model`'s conversion: in the view (keeping the camera and hidden
// objects and meshes when it is the model already shown), the lists and
// the title.
async function display(model) {
  const token = ++latestDisplay;
  const { report, glb } = model.result;
  const lines = reportLines(report, batch.notes);
  const failAs = (extra) => {
    clearModel();
    showMessages([...lines, ...extra]);
    document.title = `${model.name} (not converted) – ${pageTitle}`;
    view.setAttribute('aria-label', '3D view, no model shown');
  };
  if (!report.converted) return failAs([]);
  try {
    if (viewer) await viewer.show(glb.buffer, { keepCamera: displayed === model });
  } catch (error) {
    if (token === latestDisplay) {
      model.state = 'failed';
      model.result = {
        report: {
          ...report,
          converted: false,
          failure: `the view cannot show it: ${error.message}`,
        },
      };
      failAs([]);
    }
    return;
  }
  if (token !== latestDisplay) return;
  displayed = model;
  const objects = objectEntries(report);
  const hidden = model.hidden;
  const applyHidden = () =>
    viewer?.setPartsVisible(
      (object, primitive) =>
        !hidden.has(objectKey(object)) && !hidden.has(meshKey(object, primitive)),
    );
  renderMeshList(meshTable, objects, {
    isHidden: (key) => hidden.has(key),
    onToggle(key, visible) {
      if (visible) hidden.delete(key);
      else hidden.add(key);
      applyHidden();
    },
  });
  applyHidden();
  summary.textContent = summaryText(report.counts);
  showMessages(lines);
  offerDownload(model);
  document.title = `${model.name} – ${pageTitle}`;
  view.setAttribute('aria-label', `3D view of ${model.name}. ${keyHelp}`);
}

// Converts every model of the batch, the one shown first; a newer call
// takes over from an older one.
async function convertBatch() {
  if (!converterReady && !unavailable) return; // converted once the worker is ready
  const run = ++latestRun;
  const target = batch;
  body.dataset.conversion = String(run);
  setState('converting');
  const order = [shownIndex, ...target.models.keys()].filter((i, at, all) => all.indexOf(i) === at);
  for (const model of target.models) model.state = 'waiting';
  for (const index of order) {
    const model = target.models[index];
    model.state = 'converting';
    renderModels();
    if (index === shownIndex) setStatus(`Converting ${model.name}…`);
    const result = await convertModel(model);
    if (run !== latestRun) return;
    model.result = result;
    model.state = result.report.converted ? 'done' : 'failed';
    if (result.milliseconds !== undefined)
      body.dataset.convertMs = String(Math.round(result.milliseconds * 1000) / 1000);
    if (index === shownIndex) {
      await display(model);
      if (run !== latestRun) return;
      setStatus(batchStatus());
    }
    renderModels();
  }
  setStatus(batchStatus());
  setState(target.models[shownIndex].state);
}

async function pick(index) {
  if (!batch || index === shownIndex) return;
  shownIndex = index;
  const model = batch.models[index];
  renderModels();
  if (!model.result) {
    clearModel();
    showMessages([]);
    setStatus(`Converting ${model.name}…`);
    return;
  }
  await display(model);
  if (batch.models[shownIndex] !== model) return;
  setStatus(batchStatus());
  if (!body.dataset.state.startsWith('convert')) setState(model.state);
}

function listNames(files) {
  const names = files.map(({ path }) => path);
  return names.length > 5
    ? `${names.slice(0, 5).join(', ')} and ${names.length - 5} more`
    : names.join(', ');
}

// A set with .shp files starts over with them and the bitmaps given with
// them; bitmaps alone are added to the models given before.
function takeFiles(files) {
  const { models, bitmaps, others } = sortFiles(files);
  const notes = others.length
    ? [{ style: 'warning', text: `note: left out, neither .shp nor .bmp: ${listNames(others)}` }]
    : [];
  if (models.length) {
    const top = models[0].path.split('/')[0];
    const oneFolder = models.every((model) => model.path.startsWith(`${top}/`));
    batch = {
      models: models.map((model) => ({
        ...model,
        state: 'waiting',
        result: null,
        hidden: new Set(),
      })),
      notes,
      archiveName: oneFolder ? `${top}.zip` : 'models.zip',
    };
    shownIndex = 0;
  } else if (batch) {
    addBitmaps(batch.models, bitmaps);
    batch.notes = notes;
  } else {
    showMessages([
      { style: 'warning', text: 'Choose an .shp file, with the .bmp files of its textures.' },
    ]);
    return;
  }
  renderModels();
  convertBatch();
}

// One .zip with the .glb of each converted model, named after its .shp
// file and folder.
function saveAll() {
  const entries = {};
  for (const model of batch.models) {
    if (model.state !== 'done') continue;
    const base = `${model.folder}${stemOf(model.name)}`;
    let name = `${base}.glb`;
    for (let n = 2; name in entries; ++n) name = `${base} (${n}).glb`;
    entries[name] = [model.result.glb, { level: 6 }];
  }
  const url = URL.createObjectURL(new Blob([zipSync(entries)], { type: 'application/zip' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = batch.archiveName;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

picker.addEventListener('change', () => {
  if (picker.files.length) takeFiles(pickedFiles(picker.files));
  // The same files picked again are a new choice.
  picker.value = '';
});
folderPicker.addEventListener('change', () => {
  if (folderPicker.files.length) takeFiles(pickedFiles(folderPicker.files));
  folderPicker.value = '';
});
dropDebris.addEventListener('change', () => {
  if (batch) convertBatch();
});
downloadAll.addEventListener('click', saveAll);
byId('grid').addEventListener('change', (event) => viewer?.setGuidesVisible(event.target.checked));
byId('wireframe').addEventListener('change', (event) => viewer?.setWireframe(event.target.checked));
byId('reset-view').addEventListener('click', () => viewer?.frame());

// Files and folders dropped anywhere on the page, not opened by the browser.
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
  if (!event.dataTransfer) return;
  droppedFiles(event.dataTransfer).then(
    (files) => files.length && takeFiles(files),
    (error) =>
      showMessages([
        { style: 'error', text: `the dropped files cannot be read: ${error.message}` },
      ]),
  );
});

// For the tests and the benchmark: the module's files, to see that
// conversions leave nothing behind.
window.shpModuleFiles = async () => (await ask({ kind: 'files' })).files;
