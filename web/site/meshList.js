// The list of what the model holds: its objects as the file names them,
// each with the meshes the import made of it (one per texture slot) under
// it, named by their material (the host's mesh name, "Object 3", is the
// row's title), and a checkbox on every row, its label part of what a tap
// turns. Hiding an object hides all of its meshes; a mesh's own checkbox
// keeps its state meanwhile. Every checkbox is named "Show NAME" after its
// own row ("Show stone in chimney" for a mesh), and no two alike, so that a
// screen reader tells them apart.
import { formatCount } from './reportText.js';

// A name for what has none, so that no checkbox is named "Show ".
function shownName(name, fallback) {
  return name && name.trim() ? name : fallback;
}

// A checkbox "Show NAME", calling `onChange(checked)` when the user turns it.
export function visibilityToggle(name, checked, onChange) {
  const toggle = document.createElement('input');
  toggle.type = 'checkbox';
  toggle.checked = checked;
  toggle.setAttribute('aria-label', `Show ${name}`);
  toggle.addEventListener('change', () => onChange(toggle.checked));
  return toggle;
}

// `names` made unique in order: a name met before gets " (2)", " (3)", …
// after it, the first number that makes it new.
function uniqueNames(names) {
  const used = new Set();
  return names.map((name) => {
    let unique = name;
    for (let n = 2; used.has(unique); ++n) unique = `${name} (${n})`;
    used.add(unique);
    return unique;
  });
}

// The keys of object `number` and of primitive `primitive` of its node.
export const objectKey = (number) => String(number);
export const meshKey = (number, primitive) => `${number}/${primitive}`;

// The objects of `report` (the module's) that got meshes, in file order,
// each {key, number, name, label, origin, debris, vertices, triangles,
// meshes}, each of its meshes {key, index, name, label, shown, material,
// vertices, triangles}: `shown` what its row says (the material, else the
// host's name), `label` that with its object's label ("stone in chimney").
// Mesh p of an object is primitive p of the object's glTF node. Keys stay
// the same when the file is converted again (debris left out or kept,
// textures added): an object's number counts every object of the file,
// debris or not.
export function objectEntries(report) {
  const objects = (report.objects || [])
    .filter((object) => object.meshes.length > 0)
    .map((object) => {
      const meshes = object.meshes.map((index, primitive) => {
        const mesh = report.meshes[index];
        const shown = shownName(mesh.material, shownName(mesh.name, `mesh ${index + 1}`));
        return {
          key: meshKey(object.number, primitive),
          index,
          name: mesh.name,
          shown,
          material: mesh.material,
          vertices: mesh.vertices,
          triangles: mesh.triangles,
        };
      });
      return {
        key: objectKey(object.number),
        number: object.number,
        name: object.name,
        label: shownName(object.name, `object ${object.number} (no name)`),
        origin: object.origin,
        debris: object.debris,
        vertices: meshes.reduce((sum, mesh) => sum + mesh.vertices, 0),
        triangles: meshes.reduce((sum, mesh) => sum + mesh.triangles, 0),
        meshes,
      };
    });
  // Objects first, so that a mesh is named after its object's own name.
  const unique = (rows) =>
    uniqueNames(rows.map((row) => row.label)).forEach((label, i) => {
      rows[i].label = label;
    });
  unique(objects);
  for (const object of objects) {
    for (const mesh of object.meshes) mesh.label = `${mesh.shown} in ${object.label}`;
  }
  unique(objects.flatMap((object) => [object, ...object.meshes]));
  return objects;
}

function cell(className, ...content) {
  const td = document.createElement('td');
  td.className = className;
  td.append(...content);
  return td;
}

function span(className, text) {
  const element = document.createElement('span');
  element.className = className;
  element.textContent = text;
  return element;
}

// `name` with a chance to wrap after each "_", where names of parts
// ("wheel_front_DEST") break best.
function breakable(name) {
  return name
    .split(/(?<=_)/)
    .flatMap((part, i) => (i ? [document.createElement('wbr'), part] : [part]));
}

// An origin as "at 2.5, -1, 4": float noise rounded off.
function originText(origin) {
  return `at ${origin.map((value) => String(Number(value.toPrecision(6)))).join(', ')}`;
}

function countCells(entry) {
  return [
    cell('vertices', formatCount(entry.vertices)),
    cell('triangles', formatCount(entry.triangles)),
  ];
}

// The checkbox and what follows it as one label, a target of its own.
function switchLabel(toggle, ...content) {
  const label = document.createElement('label');
  label.className = 'switch';
  label.append(toggle, ...content);
  return label;
}

function objectRow(object, toggle) {
  const tr = document.createElement('tr');
  tr.className = 'object';
  const name = [];
  if (object.name.trim()) {
    const named = span('object-name', '');
    named.append(...breakable(object.name));
    name.push(named);
  } else {
    name.push(span('object-name unnamed', '(no name)'));
  }
  if (object.debris) name.push(span('tag', 'debris'));
  const slots = object.meshes.length === 1 ? '1 slot' : `${object.meshes.length} slots`;
  const place = document.createElement('span');
  place.className = 'place';
  place.append(span('origin', originText(object.origin)), span('slots', slots));
  tr.append(cell('name', switchLabel(toggle, ...name), place), ...countCells(object));
  tr.dataset.object = String(object.number);
  tr.dataset.origin = object.origin.join(' ');
  return tr;
}

function meshRow(mesh, toggle) {
  const tr = document.createElement('tr');
  tr.className = 'slot';
  const name = span('mesh-name', '');
  name.append(...breakable(mesh.shown));
  tr.append(cell('name', switchLabel(toggle, name)), ...countCells(mesh));
  tr.title = mesh.name;
  tr.dataset.index = String(mesh.index);
  tr.dataset.material = mesh.material;
  return tr;
}

// Fills `table` with one row group per object of `objects` (objectEntries'):
// the object's row, then one row per mesh. A checkbox starts unchecked
// where `isHidden(key)`; `onToggle(key, visible)` when one is turned.
export function renderMeshList(table, objects, { isHidden, onToggle }) {
  for (const group of table.querySelectorAll('tbody')) group.remove();
  for (const object of objects) {
    const group = document.createElement('tbody');
    group.classList.toggle('object-hidden', isHidden(object.key));
    const toggle = visibilityToggle(object.label, !isHidden(object.key), (visible) => {
      group.classList.toggle('object-hidden', !visible);
      onToggle(object.key, visible);
    });
    group.append(
      objectRow(object, toggle),
      ...object.meshes.map((mesh) =>
        meshRow(
          mesh,
          visibilityToggle(mesh.label, !isHidden(mesh.key), (visible) =>
            onToggle(mesh.key, visible),
          ),
        ),
      ),
    );
    table.append(group);
  }
}
