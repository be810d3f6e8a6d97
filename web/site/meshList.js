// The list of what the model holds, each entry with a checkbox that shows
// or hides it. The checkbox is named "Show NAME" after its own entry, so
// that every one is told apart by a screen reader; entries that hold
// others (a model's objects, later) take the same toggle.
import { formatCount } from './reportText.js';

// A name for what has none, so that no checkbox is named "Show ".
function shownName(name, fallback) {
  return name.trim() ? name : fallback;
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

// A key for each mesh that stays the same when the model is converted
// again (debris left out or kept, textures added): its name and how many
// meshes of that name come before it.
export function meshKeys(meshes) {
  const seen = new Map();
  return meshes.map((mesh) => {
    const count = seen.get(mesh.name) || 0;
    seen.set(mesh.name, count + 1);
    return `${mesh.name}\u0000${count}`;
  });
}

function row(cells) {
  const tr = document.createElement('tr');
  for (const [className, content] of cells) {
    const cell = document.createElement('td');
    cell.className = className;
    cell.append(content);
    tr.append(cell);
  }
  return tr;
}

// Fills `tbody` with one row per mesh of `meshes` (the report's). Each row
// carries data-index (the mesh's index, glTF node i) and its checkbox
// starts unchecked where `isHidden(key)`; `onToggle(index, key, visible)`.
export function renderMeshList(tbody, meshes, { isHidden, onToggle }) {
  const keys = meshKeys(meshes);
  tbody.replaceChildren(
    ...meshes.map((mesh, index) => {
      const key = keys[index];
      const name = shownName(mesh.name, `mesh ${index + 1}`);
      const toggle = visibilityToggle(name, !isHidden(key), (visible) =>
        onToggle(index, key, visible),
      );
      const tr = row([
        ['shown', toggle],
        ['name', mesh.name],
        ['material', mesh.material],
        ['vertices', formatCount(mesh.vertices)],
        ['triangles', formatCount(mesh.triangles)],
      ]);
      tr.dataset.index = String(index);
      return tr;
    }),
  );
  return keys;
}
