// Runs the glTF validator over each .gltf/.glb named on the command line,
// loading a .gltf's buffers and images from beside it. Prints one line per
// file and each error and warning; exits 1 when any file has an error, 2
// when a file cannot be read or validated at all.
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import validator from 'gltf-validator';

async function validate(file) {
  const bytes = new Uint8Array(await readFile(file));
  const report = await validator.validateBytes(bytes, {
    uri: path.basename(file),
    maxIssues: 0,
    writeTimestamp: false,
    externalResourceFunction: (uri) =>
      readFile(path.resolve(path.dirname(file), decodeURIComponent(uri))).then(
        (data) => new Uint8Array(data)),
  });
  const { numErrors, numWarnings } = report.issues;
  console.log(`${file}: ${numErrors} errors, ${numWarnings} warnings`);
  for (const message of report.issues.messages) {
    if (message.severity <= 1) console.log(`  ${message.code} ${message.pointer ?? ''}: ${message.message}`);
  }
  return numErrors;
}

const files = process.argv.slice(2);
if (files.length === 0) {
  console.error('usage: node validate.mjs FILE.gltf|FILE.glb ...');
  process.exit(2);
}
let failed = false;
for (const file of files) {
  try {
    if ((await validate(file)) > 0) failed = true;
  } catch (error) {
    console.error(`${file}: cannot validate: ${error}`);
    process.exit(2);
  }
}
process.exit(failed ? 1 : 0);
