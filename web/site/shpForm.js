// Which files the loader cannot take, told from their first and last bytes
// alone, so that the page need not copy a large file of junk into the
// module to hear it refused. The rule is the module's own (the loader's
// classification, asked through `askKind`); the page only cuts out the
// bytes it reads, far more than the rule needs.
const edgeBytes = 16;

async function bytesOf(blob) {
  return new Uint8Array(await blob.arrayBuffer());
}

// Null when `file` (a File) may be an SHP file; otherwise a few bytes that
// the loader refuses exactly as it refuses the file, its first and last
// bytes. `askKind(head, tail)` resolves to the module's kind of a file with
// those edges ('plain', 'compressed' or 'none').
export async function refusedStandIn(file, askKind) {
  if (file.size <= 2 * edgeBytes) return null;
  const head = await bytesOf(file.slice(0, edgeBytes));
  const tail = await bytesOf(file.slice(file.size - edgeBytes));
  if ((await askKind(head, tail)) !== 'none') return null;
  const standIn = new Uint8Array(2 * edgeBytes);
  standIn.set(head);
  standIn.set(tail, edgeBytes);
  return standIn;
}
