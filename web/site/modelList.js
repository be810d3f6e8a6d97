// The list of the models given together: one entry per model with its name
// and counts, the one shown marked; picking an entry shows that model.
import { plural } from './reportText.js';

function entryText(model) {
  if (model.state === 'done') {
    const counts = model.result.report.counts;
    return `${plural(counts.meshes, 'mesh', 'meshes')}, ${plural(counts.vertices, 'vertex', 'vertices')}, ${plural(counts.triangles, 'triangle', 'triangles')}`;
  }
  if (model.state === 'failed') return 'could not be converted';
  return 'waiting to be converted';
}

// Fills `list` with `models` (see app.js); `onPick(index)`.
export function renderModelList(list, models, shownIndex, onPick) {
  // The entries are made anew: a keyboard user keeps the focus on the
  // entry they were on.
  const focused = [...list.querySelectorAll('button')].indexOf(document.activeElement);
  list.replaceChildren(
    ...models.map((model, index) => {
      const item = document.createElement('li');
      item.dataset.state = model.state;
      item.dataset.path = model.path;
      const button = document.createElement('button');
      button.type = 'button';
      if (index === shownIndex) button.setAttribute('aria-current', 'true');
      const name = document.createElement('span');
      name.className = 'model-name';
      name.textContent = model.path;
      const counts = document.createElement('span');
      counts.className = 'model-counts';
      counts.textContent = entryText(model);
      button.append(name, counts);
      button.addEventListener('click', () => onPick(index));
      item.append(button);
      return item;
    }),
  );
  if (focused >= 0) list.querySelectorAll('button')[focused]?.focus();
}
