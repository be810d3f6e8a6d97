// The expected boxes (ExpectedBoxes.h) as the PromptRecorder records them:
// text, caption and the style the product gives each.
#pragma once

#include <string>

#include "testsupport/ExpectedBoxes.h"
#include "testsupport/PromptRecorder.h"

namespace testsupport::expected {

// The loader's.
inline RecordedBox RefusalBox() {
  return {kNotShpText, kLoadFailedCaption, 0x10};
}
inline RecordedBox NoticeBox() {
  return {kCompressedText, kCompressedCaption, 0x0};
}
inline RecordedBox OpenErrorBox(const std::string& path) {
  return {OpenErrorText(path), kLoadFailedCaption, 0x10};
}

// The import run's.
inline RecordedBox DebrisQuestion() {
  return {kDebrisText, kDebrisCaption, 0x4};
}
inline RecordedBox BadFaceBlockSizeBox() {
  return {kBadFaceBlockSizeText, kErrorCaption, 0x10};
}
inline RecordedBox TooManyVerticesBox() {
  return {kTooManyVerticesText, kTooManyVerticesCaption, 0x0};
}
inline RecordedBox BadObjectDataBox() {
  return {kBadObjectDataText, kErrorCaption, 0x10};
}
inline RecordedBox OutOfMemoryBox() {
  return {kOutOfMemoryText, kErrorCaption, 0x10};
}

}  // namespace testsupport::expected
