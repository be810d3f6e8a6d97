// The SHP files the Windows scenarios import, built in code when a test
// runs: small models whose outcome is easy to state, one damaged file for
// each failure of the mesh pass, and compressed forms made by our encoder.
#pragma once

#include <string>
#include <vector>

#include "testsupport/FileBytes.h"
#include "testsupport/ShpWriter.h"

namespace tests {

using testsupport::shpwriter::Bytes;

// "hull" (one quad of two triangles, texture "hull", origin 10 0 0) and the
// debris object "hulldest" (one triangle, texture "scorch").
std::vector<testsupport::shpwriter::Object> HullAndDebris();

// One object per texture name, each a single triangle in slot 0.
std::vector<testsupport::shpwriter::Object> TrianglesTextured(
    const std::vector<std::string>& textures);

// A plain file of these objects; faceRecordSize, when nonzero, replaces the
// face record size of the last object (its faces padded or cut to match).
Bytes PlainFile(const std::vector<testsupport::shpwriter::Object>& objects,
                std::uint32_t faceRecordSize = 0);

// `data` in RefPack form, as a compressed SHP file holds it.
Bytes Compressed(const Bytes& data);

// Bytes that are neither a plain file (no end marker at the end) nor a
// compressed one (no 10 FB at the start).
Bytes NeitherPlainNorCompressed();

// HullAndDebris, then an object that makes the mesh pass fail:
Bytes BadFaceBlockSizeFile();  // 76-byte face records
Bytes TooManyVerticesFile();   // 8,193 distinct corners in one slot
Bytes BadObjectDataFile();     // a corner naming vertex 7 of 3

using testsupport::WriteFileBytes;

}  // namespace tests
