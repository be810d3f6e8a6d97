// What native shpconv makes of a file, for the page's tests to compare
// with: its GLB, summary line and messages, the objects and meshes a GLB
// holds, the object list the page must show, and the files of a .zip.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { inflateRawSync } from 'node:zlib';

import { repoRoot } from './SitePage.mjs';

export const shpconv = process.env.SHPCONV || path.join(repoRoot, 'build/tools/shpconv');

const numbers = new Intl.NumberFormat('en-US');

// shpconv's GLB of `shp` (in `layout`, shpconv's default unless given)
// with its summary and the lines it printed, in the page's words: without
// "shpconv: ", with files named without the input's directory, as the page
// knows no directory, and with the summary's counts in thousands as the
// page writes them.
export function nativeConversion(shp, dropDebris, workDir, layout = null) {
  const output = path.join(workDir, path.basename(shp, '.shp') + '.glb');
  const args = ['convert', shp, '-o', output, '--force'];
  if (dropDebris) args.push('--drop-debris');
  if (layout) args.push('--layout', layout);
  const run = spawnSync(shpconv, args, { encoding: 'utf8' });
  assert.equal(run.status, 0, `shpconv ${args.join(' ')}: ${run.stderr}`);
  // The result line on stdout, what the import said on stderr.
  const lines = run.stderr.trimEnd().split('\n').filter((line) => line !== '');
  const summaryLine = run.stdout.trimEnd();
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

function primitiveSummary(gltf, primitive) {
  return {
    material: primitive.material !== undefined ? gltf.materials[primitive.material].name : '',
    vertices: gltf.accessors[primitive.attributes.POSITION].count,
    triangles: gltf.accessors[primitive.indices].count / 3,
  };
}

// Each glTF node's name, material, vertices and triangles, read from a GLB
// of the plugin layout (a node per host mesh).
export function meshesOfGlb(bytes) {
  const gltf = gltfOfGlb(bytes);
  return gltf.nodes.map((node) => {
    const primitive = node.mesh === undefined ? null : gltf.meshes[node.mesh].primitives[0];
    const material =
      primitive && primitive.material !== undefined ? gltf.materials[primitive.material].name : '';
    return {
      name: node.name,
      material: primitive ? material : '',
      vertices: primitive ? gltf.accessors[primitive.attributes.POSITION].count : 0,
      triangles: primitive ? gltf.accessors[primitive.indices].count / 3 : 0,
    };
  });
}

// Each node of a GLB of the objects layout: {number, name, origin, meshes},
// its meshes the primitives of its glTF mesh, each {material, vertices,
// triangles}; the origin's numbers as 32-bit floats, as the file has them.
export function objectsOfGlb(bytes) {
  const gltf = gltfOfGlb(bytes);
  return gltf.nodes.map((node) => ({
    number: node.extras.shpObject,
    name: node.name,
    origin: (node.translation || [0, 0, 0]).map(Math.fround),
    meshes: gltf.meshes[node.mesh].primitives.map((primitive) => primitiveSummary(gltf, primitive)),
  }));
}

// The object list the page must show for `shp`: the objects of shpconv's
// GLB, each debris when shpconv leaves it out with --drop-debris, and each
// mesh named as `--layout plugin` names the host mesh it is. {name,
// origin, debris, vertices, triangles, meshes: [{name, material,
// vertices, triangles}]}.
export function nativeObjectList(shp, dropDebris, workDir) {
  const objects = objectsOfGlb(nativeConversion(shp, dropDebris, workDir).bytes);
  const hostMeshes = meshesOfGlb(nativeConversion(shp, dropDebris, workDir, 'plugin').bytes);
  const kept = new Set(
    objectsOfGlb(nativeConversion(shp, true, workDir).bytes).map((object) => object.number),
  );
  let next = 0;
  const list = objects.map((object) => {
    const meshes = object.meshes.map((mesh) => {
      const { name, ...host } = hostMeshes[next++];
      assert.deepEqual(mesh, host, `${object.name}: primitive and host mesh ${name} differ`);
      return { name, ...mesh };
    });
    return {
      name: object.name,
      origin: object.origin,
      debris: !kept.has(object.number),
      vertices: meshes.reduce((sum, mesh) => sum + mesh.vertices, 0),
      triangles: meshes.reduce((sum, mesh) => sum + mesh.triangles, 0),
      meshes,
    };
  });
  assert.equal(next, hostMeshes.length, 'host meshes left over');
  return list;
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
