/*
 * Opens a directory for overlapped change notifications and turns the completed batches into
 * readable strings. The constructor issues the first request, so changes count from then on.
 * Collect waits on the event, walks the buffer and issues the next request into the same buffer,
 * so a batch must be read before Issue runs again.
 */
#include "DirectoryWatch.h"

#include <cstring>

namespace tests {
namespace {

const char* ActionName(DWORD action) {
  switch (action) {
    case FILE_ACTION_ADDED:
      return "added";
    case FILE_ACTION_REMOVED:
      return "removed";
    case FILE_ACTION_MODIFIED:
      return "modified";
    case FILE_ACTION_RENAMED_OLD_NAME:
      return "renamed-from";
    case FILE_ACTION_RENAMED_NEW_NAME:
      return "renamed-to";
    default:
      return "changed";
  }
}

// The length comes in bytes and the text has no terminator: 12 bytes are 6 characters. With an
// explicit length the conversion adds no terminator either, so the first call's size fits the
// string exactly.
std::string Narrow(const WCHAR* text, DWORD bytes) {
  const int length = static_cast<int>(bytes / sizeof(WCHAR));
  const int size = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, length, out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace

DirectoryWatch::DirectoryWatch(const std::string& directory) {
  directory_ =
      CreateFileA(directory.c_str(), FILE_LIST_DIRECTORY,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  // Manual reset keeps the event signalled after a wait, until Issue clears it for the next
  // request.
  event_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  armed_ = directory_ != INVALID_HANDLE_VALUE && event_ && Issue();
}

DirectoryWatch::~DirectoryWatch() {
  if (directory_ != INVALID_HANDLE_VALUE) {
    CancelIo(directory_);
    CloseHandle(directory_);
  }
  if (event_) CloseHandle(event_);
}

// Once issued, the system keeps collecting changes for the handle between
// one completion and the next request.
bool DirectoryWatch::Issue() {
  std::memset(&overlapped_, 0, sizeof overlapped_);
  overlapped_.hEvent = event_;
  ResetEvent(event_);
  return ReadDirectoryChangesW(directory_, buffer_, sizeof buffer_, FALSE,
                               FILE_NOTIFY_CHANGE_FILE_NAME, nullptr, &overlapped_, nullptr) != 0;
}

std::vector<std::string> DirectoryWatch::Collect(DWORD waitMs) {
  std::vector<std::string> changes;
  if (!armed_) return changes;
  // After the first completion, later changes are already queued, so a
  // short wait suffices for each further batch.
  for (DWORD wait = waitMs; WaitForSingleObject(event_, wait) == WAIT_OBJECT_0; wait = 100) {
    DWORD bytes = 0;
    if (!GetOverlappedResult(directory_, &overlapped_, &bytes, FALSE)) break;
    // A completion with zero bytes carries no records, so the loop is skipped and the watch is
    // issued again.
    for (DWORD offset = 0; bytes >= sizeof(FILE_NOTIFY_INFORMATION);) {
      const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer_ + offset);
      changes.push_back(std::string(ActionName(change->Action)) + " " +
                        Narrow(change->FileName, change->FileNameLength));
      if (!change->NextEntryOffset) break;
      // NextEntryOffset counts from the current record, not from the buffer's start, and is 0 in
      // the last one.
      offset += change->NextEntryOffset;
    }
    if (!Issue()) {
      armed_ = false;
      break;
    }
  }
  return changes;
}

}  // namespace tests
