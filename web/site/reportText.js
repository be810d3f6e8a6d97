// The words the page uses for a conversion: counts, the summary line, and
// the import's messages with the style each is shown in.
const numbers = new Intl.NumberFormat('en-US');

export function formatCount(count) {
  return numbers.format(count);
}

export function plural(count, one, many) {
  return `${formatCount(count)} ${count === 1 ? one : many}`;
}

// As shpconv's summary line, with thousands separators.
export function summaryText(counts) {
  return [
    plural(counts.meshes, 'mesh', 'meshes'),
    plural(counts.vertices, 'vertex', 'vertices'),
    plural(counts.triangles, 'triangle', 'triangles'),
    plural(counts.materials, 'material', 'materials'),
    `${formatCount(counts.texturesFound)} of ${formatCount(counts.texturesWanted)} textures found`,
  ].join(', ');
}

// The icon bits of a message box's style: 0x10 the error icon, 0x30 the
// warning one; anything else (no icon, information, question) is news.
export function messageStyle(style) {
  switch (style & 0xf0) {
    case 0x10:
      return 'error';
    case 0x30:
      return 'warning';
    default:
      return 'info';
  }
}

// Each line of the list under the view, as {style, text}: the boxes the
// plug-in would have shown, the texture warnings, the reason a file
// failed, then the page's own `notes`.
export function reportLines(report, notes = []) {
  const lines = report.messages.map((message) => ({
    style: messageStyle(message.style),
    text: `${message.caption}: ${message.text}`,
  }));
  for (const warning of report.warnings)
    lines.push({ style: 'warning', text: `warning: ${warning}` });
  if (report.failure) lines.push({ style: 'error', text: report.failure });
  return [...lines, ...notes];
}

// Why a failed conversion failed, in one line for the status: the reason
// the import gave, else its first error box.
export function failureReason(report) {
  if (report.failure) return report.failure;
  const error = report.messages.find((message) => messageStyle(message.style) === 'error');
  return error ? error.text : 'the file was not converted';
}
