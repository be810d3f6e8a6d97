// The viewer page: .shp files with their bitmaps, picked or dropped, loose
// or as folders, converted one after another by the worker; the model
// picked in the list is shown in the three.js view with its meshes,
// messages and .glb to save, and all of them can be saved as one .zip.
// Debris left out, the saved files say so in their names. A file that
// cannot be an SHP file is refused from its first and last bytes; a
// conversion that takes long can be cancelled.
// body[data-state] tells where the page is: "loading", "ready",
// "converting", "done" or "failed" (the model shown), or "unavailable"
// (the converter could not be loaded); body[data-convert-ms] is the
// worker's time for the last conversion, and body[data-warm-up] whether
// the worker's warm-up model converted.
import { zipSync } from 'fflate';

import { Cancelled, startConverter } from './converter.js';
import { addBitmaps, droppedFiles, pickedFiles, sortFiles } from './inputFiles.js';
import { meshKey, objectEntries, objectKey, renderMeshList } from './meshList.js';
import { renderModelList } from './modelList.js';
import { failureReason, reportLines, summaryText } from './reportText.js';
import { refusedStandIn } from './shpForm.js';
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
const viewEmpty = byId('view-empty');
const touchHint = byId('touch-hint');
const cancelButton = byId('cancel');
const screenshotButton = byId('screenshot');
const pageTitle = 'SHP viewer';
const keyHelp = 'Arrow keys turn it, + and - zoom, Home frames what is shown.';
// A conversion taking longer than this offers to cancel it.
const cancelAfterMs = 1000;
const touchHintMs = 4000;

// Without WebGL the page still converts and saves; it only cannot draw.
let viewer = null;
try {
  viewer = new Viewer(view);
} catch (error) {
  showViewNote(`This browser cannot show the model in 3D: ${error.message}`);
}

let converterReady = false;
let batchWaiting = false; // given before the converter was ready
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

// Ready again after a cancel, the converter only takes the next files.
const { ask, restart } = startConverter({
  onReady({ warmedUp }) {
    body.dataset.warmUp = warmedUp ? 'converted' : 'failed';
    if (converterReady) return;
    converterReady = true;
    setState('ready');
    setStatus('Ready: open or drop .shp files with their .bmp textures.');
    if (batchWaiting) convertBatch();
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

// One line, cut short where it must be; all of it in its tooltip.
function setStatus(text) {
  statusLine.textContent = text;
  statusLine.title = text;
}

function showViewNote(text) {
  viewNote.textContent = text;
  viewNote.hidden = false;
}

function stemOf(name) {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

// What the files saved of `model`'s conversion are named before their
// extension: "cottage", or "cottage-no-debris" without its debris.
function savedStem(model) {
  return `${stemOf(model.name)}${model.result.dropDebris ? '-no-debris' : ''}`;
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
  download.download = `${savedStem(model)}.glb`;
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

const toInput = async (file) => ({
  name: file.name,
  bytes: new Uint8Array(await file.arrayBuffer()),
});

// The module's answer for `shp` and `bitmaps` (inputs as toInput makes
// them), their bytes handed over to the worker.
function askConversion(shp, bitmaps, withoutDebris) {
  const inputs = [shp, ...bitmaps];
  return ask(
    { kind: 'convert', shp, bitmaps, dropDebris: withoutDebris },
    inputs.map((input) => input.bytes.buffer),
  );
}

// A file the loader would refuse from its first and last bytes is given
// to the module as those bytes only: refused the same way, at once.
async function convertModel(model) {
  const withoutDebris = dropDebris.checked;
  if (unavailable)
    return { report: failedReport(model, `the converter is not loaded: ${unavailable}`) };
  const offerCancel = setTimeout(() => {
    cancelButton.hidden = false;
  }, cancelAfterMs);
  try {
    const standIn = await refusedStandIn(
      model.shp,
      async (head, tail) => (await ask({ kind: 'kind', head, tail })).fileKind,
    );
    let answer = standIn
      ? await askConversion({ name: model.shp.name, bytes: standIn }, [], withoutDebris)
      : null;
    if (!answer || answer.report.converted) {
      answer = await askConversion(
        await toInput(model.shp),
        await Promise.all([...model.bitmaps.values()].map(toInput)),
        withoutDebris,
      );
    }
    return { ...answer, dropDebris: withoutDebris };
  } catch (error) {
    if (error instanceof Cancelled)
      return { report: failedReport(model, 'the conversion was cancelled'), cancelled: true };
    return { report: failedReport(model, error.message) };
  } finally {
    clearTimeout(offerCancel);
    cancelButton.hidden = true;
  }
}

function modelStatus(model) {
  const { report } = model.result;
  return report.converted
    ? `Converted ${model.name}`
    : `Could not convert ${model.name}: ${failureReason(report)}`;
}

function batchStatus() {
  const shown = batch.models[shownIndex];
  let text = shown.result ? modelStatus(shown) : `Converting ${shown.name}…`;
  if (batch.models.length > 1) {
    const failed = batch.models.filter((model) => model.state === 'failed').length;
    const done = batch.models.filter((model) => model.state === 'done').length;
    const failures = failed ? `, ${failed} failed` : '';
    text += ` (${batch.models.length} models: ${done} converted${failures})`;
  }
  return text;
}

function clearModel() {
  hideDownload();
  renderMeshList(meshTable, [], {});
  summary.textContent = '';
  viewer?.clear();
  displayed = null;
  viewEmpty.hidden = false;
  screenshotButton.disabled = true;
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
  viewEmpty.hidden = true;
  screenshotButton.disabled = !viewer;
  document.title = `${model.name} – ${pageTitle}`;
  view.setAttribute('aria-label', `3D view of ${model.name}. ${keyHelp}`);
}

// Converts every model of the batch, the one shown first; a newer call
// takes over from an older one.
async function convertBatch() {
  batchWaiting = !converterReady && !unavailable;
  if (batchWaiting) return; // converted once the worker is ready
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
    if (result.cancelled) return cancelBatch(target, model, result);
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

// After a cancel, the models not converted yet are left so, and said so.
async function cancelBatch(target, cancelled, result) {
  for (const model of target.models) {
    if (model.result && model !== cancelled) continue;
    model.state = 'failed';
    model.result = { ...result, report: failedReport(model, 'the conversion was cancelled') };
  }
  const shown = target.models[shownIndex];
  await display(shown);
  renderModels();
  setStatus(`Cancelled: ${batchStatus()}`);
  setState(shown.state);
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
    const base = `${model.folder}${savedStem(model)}`;
    let name = `${base}.glb`;
    for (let n = 2; name in entries; ++n) name = `${base} (${n}).glb`;
    entries[name] = [model.result.glb, { level: 6 }];
  }
  const url = URL.createObjectURL(new Blob([zipSync(entries)], { type: 'application/zip' }));
  const link = document.createElement('a');
  link.href = url;
  // Only debris-free models saved: the archive says so too.
  const withoutDebris = batch.models.every(
    (model) => model.state !== 'done' || model.result.dropDebris,
  );
  link.download = withoutDebris
    ? batch.archiveName.replace(/\.zip$/, '-no-debris.zip')
    : batch.archiveName;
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
cancelButton.addEventListener('click', () => restart());

screenshotButton.addEventListener('click', async () => {
  const model = displayed;
  if (!viewer || !model) return;
  const url = URL.createObjectURL(await viewer.picture());
  const link = document.createElement('a');
  link.href = url;
  link.download = `${savedStem(model)}.png`;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
});

// The view alone on the screen; Escape leaves, as the browser also has it.
byId('fullscreen').addEventListener('click', () => {
  view.requestFullscreen().then(
    () => view.focus(),
    (error) => setStatus(`The view cannot be shown in fullscreen: ${error.message}`),
  );
});
document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape' && document.fullscreenElement) document.exitFullscreen();
});

// A word on the first touch of the view: one finger scrolls the page, not
// the model.
let touchHinted = false;
view.addEventListener('pointerdown', (event) => {
  if (event.pointerType !== 'touch' || touchHinted) return;
  touchHinted = true;
  touchHint.hidden = false;
  setTimeout(() => {
    touchHint.hidden = true;
  }, touchHintMs);
});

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
// conversions leave nothing behind, and the size of its memory, to see
// what was copied into it.
window.shpModuleFiles = async () => (await ask({ kind: 'files' })).files;
window.shpModuleMemory = async () => (await ask({ kind: 'memory' })).bytes;
