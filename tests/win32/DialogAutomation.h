// Answers the real dialogs of the thread that runs the plug-in, from a
// second thread, as a user would: the open-file dialog (found by its title)
// gets a path typed into its file-name box and OK, or Cancel; every other
// dialog window is a message box, which is read (text, caption, buttons,
// icon, owner) and answered with the scripted button.
#pragma once

#include <windows.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tests {

constexpr char kOpenDialogTitle[] = "Import QM SHP";

struct DialogEvent {
  enum class Kind { OpenFileDialog, MessageBox };
  Kind kind = Kind::MessageBox;
  std::string caption;  // the window title
  std::string text;     // a box's text
  std::string buttons;  // a box's visible buttons in order, e.g. "OK" or "Yes No"
  std::string icon;     // a box's icon: "none", "error", "question", "warning", "information"
  bool hasOwner = false;
  std::string ownerCaption;  // the owner window's title, if it has one
  // The open-file dialog's file types as listed, the one in force, and
  // whether its read-only box shows.
  std::vector<std::string> fileTypes;
  int selectedFileType = -1;
  bool readOnlyBoxShown = false;
  // The process's current directory when the window appeared.
  std::string currentDirectory;
};

// A box as the tests expect it.
struct ExpectedBox {
  std::string text;
  std::string caption;
  std::string buttons;
  std::string icon;
  bool operator==(const ExpectedBox& other) const {
    return text == other.text && caption == other.caption && buttons == other.buttons &&
           icon == other.icon;
  }
};
std::ostream& operator<<(std::ostream& out, const ExpectedBox& box);

struct DialogScript {
  // Paths to type into the open-file dialogs, in order; nullopt presses
  // Cancel. Once used up, dialogs are cancelled.
  std::deque<std::optional<std::string>> files;
  // Buttons (IDOK, IDYES, IDNO ...) for the boxes, in order. Once used up, a
  // box gets No if it has it, else OK.
  std::deque<int> buttons;
  // Called on the automation thread for each window, before it is answered.
  std::function<void(const DialogEvent&)> onWindow;
};

class DialogAutomation {
 public:
  // Starts answering the windows of the calling thread.
  explicit DialogAutomation(DialogScript script);
  ~DialogAutomation();
  DialogAutomation(const DialogAutomation&) = delete;
  DialogAutomation& operator=(const DialogAutomation&) = delete;

  std::vector<DialogEvent> Events() const;
  // The message boxes among the events, in order, as ExpectedBox.
  std::vector<ExpectedBox> Boxes() const;

 private:
  void Loop();
  void Answer(HWND window);
  void AnswerOpenFileDialog(HWND dialog, DialogEvent& event);
  void AnswerMessageBox(HWND box, DialogEvent& event);
  void Record(const DialogEvent& event);

  DWORD thread_;
  DialogScript script_;
  std::set<HWND> answered_;
  mutable std::mutex mutex_;
  std::vector<DialogEvent> events_;
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

}  // namespace tests
