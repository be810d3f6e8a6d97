#include "DialogAutomation.h"

#include <chrono>
#include <cstdio>

namespace tests {
namespace {

// Control ids of the dialogs as the system builds them.
constexpr int kFileNameBox = 0x47C;      // the file-name combo box
constexpr int kOldFileNameEdit = 0x480;  // the file-name edit of the older layout
constexpr int kFileTypeList = 0x470;
constexpr int kReadOnlyCheck = 0x410;
constexpr int kBoxIcon = 0x440;
constexpr int kBoxText = 0xFFFF;

// A run that nobody answers any more ends the test program, with what is on
// screen, rather than hanging until ctest gives up.
constexpr auto kGiveUpAfter = std::chrono::seconds(60);

std::string ClassOf(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string TextOf(HWND window) {
  if (!window) return "";
  const int length = GetWindowTextLengthA(window);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), length + 1)));
  return text;
}

std::string CurrentDirectory() {
  char path[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, path);
  return path;
}

BOOL CALLBACK CollectDialog(HWND window, LPARAM found) {
  if (IsWindowVisible(window) && ClassOf(window) == "#32770") {
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  }
  return TRUE;
}

BOOL CALLBACK FindEdit(HWND window, LPARAM found) {
  if (ClassOf(window) != "Edit") return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

HWND FileNameEdit(HWND dialog) {
  HWND edit = nullptr;
  if (HWND box = GetDlgItem(dialog, kFileNameBox)) {
    if (ClassOf(box) == "Edit") return box;
    EnumChildWindows(box, FindEdit, reinterpret_cast<LPARAM>(&edit));
  }
  return edit ? edit : GetDlgItem(dialog, kOldFileNameEdit);
}

struct ButtonName {
  int id;
  const char* name;
};
constexpr ButtonName kButtons[] = {
    {IDOK, "OK"},       {IDCANCEL, "Cancel"}, {IDABORT, "Abort"},
    {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}, {IDYES, "Yes"},
    {IDNO, "No"},       {IDTRYAGAIN, "Try"},  {IDCONTINUE, "Continue"}};

std::vector<int> VisibleButtons(HWND box) {
  std::vector<int> ids;
  for (const ButtonName& button : kButtons) {
    HWND control = GetDlgItem(box, button.id);
    if (control && IsWindowVisible(control) && ClassOf(control) == "Button")
      ids.push_back(button.id);
  }
  return ids;
}

std::string ButtonNames(const std::vector<int>& ids) {
  std::string names;
  for (int id : ids) {
    for (const ButtonName& button : kButtons) {
      if (button.id != id) continue;
      if (!names.empty()) names += ' ';
      names += button.name;
    }
  }
  return names;
}

std::string IconOf(HWND box) {
  HWND control = GetDlgItem(box, kBoxIcon);
  if (!control || !IsWindowVisible(control)) return "none";
  const HICON icon = reinterpret_cast<HICON>(SendMessageA(control, STM_GETICON, 0, 0));
  if (!icon) return "none";
  if (icon == LoadIconA(nullptr, IDI_HAND)) return "error";
  if (icon == LoadIconA(nullptr, IDI_QUESTION)) return "question";
  if (icon == LoadIconA(nullptr, IDI_EXCLAMATION)) return "warning";
  if (icon == LoadIconA(nullptr, IDI_ASTERISK)) return "information";
  return "other";
}

void Press(HWND window, int id) {
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

void DumpWindowsAndQuit(DWORD thread) {
  std::vector<HWND> windows;
  EnumThreadWindows(thread, CollectDialog, reinterpret_cast<LPARAM>(&windows));
  std::fprintf(stderr, "dialog automation: gave up; dialog windows on screen:\n");
  for (HWND window : windows) std::fprintf(stderr, "  \"%s\"\n", TextOf(window).c_str());
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), 3);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ExpectedBox& box) {
  return out << "{\"" << box.text << "\", \"" << box.caption << "\", " << box.buttons << ", "
             << box.icon << "}";
}

DialogAutomation::DialogAutomation(DialogScript script)
    : thread_(GetCurrentThreadId()), script_(std::move(script)), worker_([this] { Loop(); }) {}

DialogAutomation::~DialogAutomation() {
  stop_ = true;
  worker_.join();
}

void DialogAutomation::Loop() {
  const auto start = std::chrono::steady_clock::now();
  while (!stop_) {
    std::vector<HWND> windows;
    EnumThreadWindows(thread_, CollectDialog, reinterpret_cast<LPARAM>(&windows));
    // A window is answered once. A dialog that shows a box of its own is
    // disabled meanwhile; enabled again afterwards, it waits for a new answer.
    for (auto it = answered_.begin(); it != answered_.end();) {
      it = IsWindow(*it) && IsWindowEnabled(*it) ? std::next(it) : answered_.erase(it);
    }
    for (HWND window : windows) {
      if (IsWindowEnabled(window) && !answered_.count(window)) Answer(window);
    }
    if (std::chrono::steady_clock::now() - start > kGiveUpAfter) DumpWindowsAndQuit(thread_);
    Sleep(10);
  }
}

void DialogAutomation::Answer(HWND window) {
  answered_.insert(window);
  DialogEvent event;
  event.caption = TextOf(window);
  HWND owner = GetWindow(window, GW_OWNER);
  event.hasOwner = owner != nullptr;
  event.ownerCaption = TextOf(owner);
  event.currentDirectory = CurrentDirectory();
  if (event.caption == kOpenDialogTitle && FileNameEdit(window)) {
    AnswerOpenFileDialog(window, event);
  } else {
    AnswerMessageBox(window, event);
  }
}

void DialogAutomation::AnswerOpenFileDialog(HWND dialog, DialogEvent& event) {
  event.kind = DialogEvent::Kind::OpenFileDialog;
  HWND types = GetDlgItem(dialog, kFileTypeList);
  const int count = static_cast<int>(SendMessageA(types, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char name[256] = "";
    if (SendMessageA(types, CB_GETLBTEXTLEN, i, 0) < static_cast<LRESULT>(sizeof name)) {
      SendMessageA(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(name));
    }
    event.fileTypes.push_back(name);
  }
  event.selectedFileType = static_cast<int>(SendMessageA(types, CB_GETCURSEL, 0, 0));
  HWND readOnly = GetDlgItem(dialog, kReadOnlyCheck);
  event.readOnlyBoxShown = readOnly && IsWindowVisible(readOnly);
  Record(event);

  std::optional<std::string> path;
  if (!script_.files.empty()) {
    path = script_.files.front();
    script_.files.pop_front();
  }
  if (!path) {
    Press(dialog, IDCANCEL);
    return;
  }
  // The dialog opens in the folder last used by any program of this name in
  // the wine prefix, and browsing makes a folder the current directory. So,
  // as a user would, first open the file's folder (OK on a folder name
  // browses into it, done when the command returns), then pick the file:
  // the current directory is then the file's own, not another test's. The
  // last OK is posted, as the dialog may answer it with a box of its own.
  HWND edit = FileNameEdit(dialog);
  const std::string::size_type slash = path->find_last_of('\\');
  if (slash != std::string::npos && slash > 0) {
    const std::string folder = path->substr(0, slash);
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)), SMTO_NORMAL, 5000,
                        &ignored);
  }
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path->c_str()));
  Press(dialog, IDOK);
}

void DialogAutomation::AnswerMessageBox(HWND box, DialogEvent& event) {
  event.kind = DialogEvent::Kind::MessageBox;
  HWND text = GetDlgItem(box, kBoxText);
  event.text = text ? TextOf(text) : "";
  const std::vector<int> buttons = VisibleButtons(box);
  event.buttons = ButtonNames(buttons);
  event.icon = IconOf(box);
  Record(event);

  int press = 0;
  if (!script_.buttons.empty()) {
    press = script_.buttons.front();
    script_.buttons.pop_front();
  } else {
    for (int id : buttons) {
      if (id == IDNO) press = IDNO;
    }
    if (!press) press = IDOK;
  }
  Press(box, press);
}

void DialogAutomation::Record(const DialogEvent& event) {
  if (script_.onWindow) script_.onWindow(event);
  std::lock_guard<std::mutex> lock(mutex_);
  events_.push_back(event);
}

std::vector<DialogEvent> DialogAutomation::Events() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}

std::vector<ExpectedBox> DialogAutomation::Boxes() const {
  std::vector<ExpectedBox> boxes;
  for (const DialogEvent& event : Events()) {
    if (event.kind == DialogEvent::Kind::MessageBox) {
      boxes.push_back({event.text, event.caption, event.buttons, event.icon});
    }
  }
  return boxes;
}

}  // namespace tests
