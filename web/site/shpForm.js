// Which files the loader cannot take, told from their first and last bytes
// alone, so that the page need not copy a large file of junk into the
// module to hear it refused. The loader takes a file ending in the end
// marker (FF FF 00 00 00 00) as plain and one beginning with the
// signature 10 FB as compressed, and refuses any other without reading
// further.
const endMarker = [0xff, 0xff, 0, 0, 0, 0];
const signature = [0x10, 0xfb];
const edgeBytes = 16;

const startsWith = (bytes, pattern) => pattern.every((byte, i) => bytes[i] === byte);

async function bytesOf(blob) {
  return new Uint8Array(await blob.arrayBuffer());
}

// Null when `file` (a File) may be an SHP file; otherwise a few bytes that
// the loader refuses exactly as it refuses the file, its first and last
// bytes.
export async function refusedStandIn(file) {
  if (file.size <= 2 * edgeBytes) return null;
  const head = await bytesOf(file.slice(0, edgeBytes));
  const tail = await bytesOf(file.slice(file.size - edgeBytes));
  const end = tail.subarray(edgeBytes - endMarker.length);
  if (startsWith(head, signature) || startsWith(end, endMarker)) return null;
  const standIn = new Uint8Array(2 * edgeBytes);
  standIn.set(head);
  standIn.set(tail, edgeBytes);
  return standIn;
}
