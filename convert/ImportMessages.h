// The import run's fixed texts: the open-file dialog's title and filter, the
// debris question and the boxes of a failed run. Hosts of the import that
// answer boxes themselves recognise them by these constants.
#pragma once

#include "shp/LoaderMessages.h"

namespace convert {

constexpr const char* kOpenDialogTitle = "Import QM SHP";
constexpr const char* kOpenDialogDefaultExtension = "shp";
// Pairs of description and pattern, NUL-separated; the literal's own NUL
// after the last pattern ends the list with an empty string.
constexpr char kOpenDialogFilter[] = "SHP Files (*.shp)\0*.shp\0All Files (*.*)\0*.*\0";

constexpr const char* kDebrisQuestionCaption = "Debris information";
constexpr const char* kDebrisQuestionText = "Should debris meshes be discarded from conversion?";

constexpr const char* kErrorCaption = shp::kOutOfMemoryCaption;
constexpr const char* kBadFaceBlockSizeText =
    "Non-standard face block size found, i'm bailing out to avoid problems!";
constexpr const char* kBadObjectDataText =
    "Damaged object data found, i'm bailing out to avoid problems!";
// The loader's box when memory runs out while loading, the same box.
constexpr const char* kOutOfMemoryText = shp::kOutOfMemoryText;
// This one box has a caption of its own and no icon.
constexpr const char* kTooManyVerticesCaption = "Error!";
constexpr const char* kTooManyVerticesText = "Too many vertices!";

}  // namespace convert
