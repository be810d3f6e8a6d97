// What one import of a file told its user: the boxes the plug-in would have
// shown, in order, and what the host of the import must add when no box
// says why the file failed.
#pragma once

#include <string>
#include <vector>

namespace fileimport {

struct Message {
  std::string caption;
  std::string text;
  unsigned style = 0;  // the box's MB_* bits as the plug-in gave them
};

struct ImportReport {
  // Every box but the debris question, which the request answers.
  std::vector<Message> messages;
  // Set when the file failed and no message says why (it holds no chunk,
  // memory ran out in the host model, the input could not be prepared).
  std::string failure;
  // Memory ran out; `failure` is empty when not even its text fitted.
  bool outOfMemory = false;
};

// The notice shown before a compressed file is unpacked: news, not trouble.
bool IsCompressedNotice(const Message& message);

// Whether a message other than that notice came up: the loader or the run
// said why it gave up.
bool ReportsProblem(const ImportReport& report);

}  // namespace fileimport
