// What native shpconv makes of a file, for the page's tests to compare
// with: its GLB, summary line and messages, the meshes a GLB holds, and
// the files of a .zip.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { inflateRawSync } from 'node:zlib';

import { repoRoot } from './SitePage.mjs';

export const shpconv = process.env.SHPCONV || path.join(repoRoot, 'build/tools/shpconv');

const numbers = new Intl.NumberFormat('en-US');

// shpconv's GLB of `shp` with its summary and the lines it printed, in the
// page's words: without "shpconv: ", with files named without the input's
// directory, as the page knows no directory, and with the summary's counts
// in thousands as the page writes them.
export function nativeConversion(shp, dropDebris, workDir) {
  const output = path.join(workDir, path.basename(shp, '.shp') + '.glb');
  const args = ['convert', shp, '-o', output, '--force', ...(dropDebris ? ['--drop-debris'] : [])];
  const run = spawnSync(shpconv, args, { encoding: 'utf8' });
  assert.equal(run.status, 0, `shpconv ${args.join(' ')}: ${run.stderr}`);
  const lines = run.stderr.trimEnd().split('\n');
  const summaryLine = lines.pop();
  return {
    bytes: readFileSync(output),
    summary: summaryLine
      .slice(summaryLine.indexOf(': ') + 2)
      .replace(/\d+/g, (digits) => numbers.format(Number(digits))),
    messages: lines.map((line) =>
      line.replace(/^shpconv: /, '').replaceAll(path.dirname(shp) + path.sep, ''),
    ),
  };
}

function gltfOfGlb(bytes) {
  const jsonLength = bytes.readUInt32LE(12);
  return JSON.parse(bytes.subarray(20, 20 + jsonLength).toString('utf8'));
}

// The GLB's primitives in node order (a node per object, a primitive per
// mesh of the import, "Object i"), with material, vertices and triangles,
// read from the GLB itself.
export function meshesOfGlb(bytes) {
  const gltf = gltfOfGlb(bytes);
  const primitives = gltf.nodes.flatMap((node) =>
    node.mesh === undefined ? [] : gltf.meshes[node.mesh].primitives,
  );
  return primitives.map((primitive, index) => ({
    name: `Object ${index}`,
    material: primitive.material !== undefined ? gltf.materials[primitive.material].name : '',
    vertices: gltf.accessors[primitive.attributes.POSITION].count,
    triangles: gltf.accessors[primitive.indices].count / 3,
  }));
}

// The objects as the module's report lists them, read from the GLB: each
// node's name, number, origin and the indices of its primitives' meshes.
export function objectsOfGlb(bytes) {
  const gltf = gltfOfGlb(bytes);
  let next = 0;
  return gltf.nodes.map((node) => {
    const count = node.mesh === undefined ? 0 : gltf.meshes[node.mesh].primitives.length;
    const meshes = Array.from({ length: count }, () => next++);
    return {
      number: node.extras.shpObject,
      name: node.name,
      origin: node.translation || [0, 0, 0],
      debris: /dest$/i.test(node.name),
      meshes,
    };
  });
}

// The files of a .zip as a Map(name -> Buffer), read from its central
// directory; stored and deflated entries only, which is all a zip writer
// of the page makes.
export function filesOfZip(zip) {
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  assert.ok(end >= 0, 'no end of central directory');
  const count = zip.readUInt16LE(end + 10);
  let at = zip.readUInt32LE(end + 16);
  const files = new Map();
  for (let i = 0; i < count; ++i) {
    assert.equal(zip.readUInt32LE(at), 0x02014b50, 'central directory entry');
    const method = zip.readUInt16LE(at + 10);
    const compressed = zip.readUInt32LE(at + 20);
    const nameLength = zip.readUInt16LE(at + 28);
    const extraLength = zip.readUInt16LE(at + 30);
    const commentLength = zip.readUInt16LE(at + 32);
    const local = zip.readUInt32LE(at + 42);
    const name = zip.subarray(at + 46, at + 46 + nameLength).toString('utf8');
    const dataStart = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    const data = zip.subarray(dataStart, dataStart + compressed);
    assert.ok(method === 0 || method === 8, `${name}: method ${method}`);
    files.set(name, method === 8 ? inflateRawSync(data) : Buffer.from(data));
    at += 46 + nameLength + extraLength + commentLength;
  }
  return files;
}
