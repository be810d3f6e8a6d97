// Files dropped on shpconv.exe, as Explorer starts it: in a console of its
// own. shpconv converts them, then says that it waits for a key and does;
// a key typed into its console ends it with status 0. The console shows no
// escape code and no progress line left over.
//   dropped_file_console SHPCONV_EXE LAST_OUTPUT.glb INPUT.shp...
// (each INPUT's name ending in .shp), or, for what the console must show
// before the prompt (a double-click: no INPUT; a path that is gone) and the
// status it then ends with:
//   dropped_file_console SHPCONV_EXE --expect TEXT STATUS [INPUT...]
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr DWORD kPatienceMs = 60000;
constexpr wchar_t kPrompt[] = L"Press any key to close this window.";

int Fail(const char* what) {
  std::fprintf(stderr, "dropped_file_console: %s (error %lu)\n", what, GetLastError());
  return 1;
}

// The text of the console this process is attached to.
std::wstring ScreenText() {
  const HANDLE output =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (output == INVALID_HANDLE_VALUE) return {};
  CONSOLE_SCREEN_BUFFER_INFO info;
  std::wstring text;
  if (GetConsoleScreenBufferInfo(output, &info)) {
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    text.assign(cells, L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(output, text.data(), cells, COORD{0, 0}, &read);
    text.resize(read);
  }
  CloseHandle(output);
  return text;
}

bool TypeKey() {
  const HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return false;
  INPUT_RECORD records[2] = {};
  for (int i = 0; i < 2; ++i) {
    records[i].EventType = KEY_EVENT;
    records[i].Event.KeyEvent.bKeyDown = i == 0;
    records[i].Event.KeyEvent.wRepeatCount = 1;
    records[i].Event.KeyEvent.wVirtualKeyCode = 'X';
    records[i].Event.KeyEvent.uChar.UnicodeChar = L'x';
  }
  DWORD written = 0;
  const bool typed = WriteConsoleInputW(input, records, 2, &written) && written == 2;
  CloseHandle(input);
  return typed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool expecting = argc >= 5 && std::wstring(argv[2]) == L"--expect";
  if (argc < 4 || (std::wstring(argv[2]) == L"--expect" && !expecting)) {
    std::fprintf(stderr,
                 "usage: dropped_file_console SHPCONV_EXE LAST_OUTPUT.glb INPUT.shp...\n"
                 "       dropped_file_console SHPCONV_EXE --expect TEXT STATUS [INPUT...]\n");
    return 2;
  }
  const wchar_t* lastOutput = expecting ? nullptr : argv[2];
  const std::wstring expectedText = expecting ? argv[3] : L"";
  const DWORD expectedStatus =
      expecting ? static_cast<DWORD>(std::wcstoul(argv[4], nullptr, 10)) : 0;
  const int firstInput = expecting ? 5 : 3;
  // Outputs of an earlier run would be refused, and seem converted.
  for (int i = firstInput; !expecting && i < argc; ++i) {
    std::wstring output = argv[i];
    output.replace(output.size() - 4, 4, L".glb");
    DeleteFileW(output.c_str());
  }
  std::wstring commandLine = L"\"" + std::wstring(argv[1]) + L"\"";
  for (int i = firstInput; i < argc; ++i) commandLine += L" \"" + std::wstring(argv[i]) + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(argv[1], commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                      nullptr, nullptr, &startup, &process)) {
    return Fail("cannot start shpconv.exe");
  }
  CloseHandle(process.hThread);

  // Converted, and waiting with its prompt on screen.
  FreeConsole();
  bool prompted = false;
  std::wstring screen;
  for (DWORD waited = 0; !prompted && waited < kPatienceMs; waited += 100) {
    Sleep(100);
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) break;
    if (lastOutput && GetFileAttributesW(lastOutput) == INVALID_FILE_ATTRIBUTES) continue;
    if (!AttachConsole(process.dwProcessId)) continue;
    screen = ScreenText();
    prompted = screen.find(kPrompt) != std::wstring::npos;
    if (!prompted) FreeConsole();
  }
  if (!prompted) {
    TerminateProcess(process.hProcess, 1);
    return Fail("shpconv.exe did not convert the file and wait with its prompt");
  }
  // The progress line names "[k/n] input"; an escape code the console did
  // not take shows as "[K" after its escape character.
  if (screen.find(L'\x1b') != std::wstring::npos || screen.find(L"[K") != std::wstring::npos ||
      screen.find(L"/" + std::to_wstring(argc - firstInput) + L"] ") != std::wstring::npos) {
    FreeConsole();
    TerminateProcess(process.hProcess, 1);
    std::fwprintf(stderr,
                  L"dropped_file_console: the console shows escape codes or progress:\n%ls\n",
                  screen.c_str());
    return 1;
  }
  // The console is as wide as it is: the text may wrap anywhere.
  std::wstring joined;
  for (const wchar_t letter : screen) {
    if (letter != L' ' && letter != L'\n' && letter != L'\r') joined += letter;
  }
  std::wstring wanted;
  for (const wchar_t letter : expectedText) {
    if (letter != L' ') wanted += letter;
  }
  if (expecting && joined.find(wanted) == std::wstring::npos) {
    FreeConsole();
    TerminateProcess(process.hProcess, 1);
    std::fwprintf(stderr, L"dropped_file_console: no \"%ls\" in the console:\n%ls\n",
                  expectedText.c_str(), screen.c_str());
    return 1;
  }
  if (WaitForSingleObject(process.hProcess, 1000) != WAIT_TIMEOUT) {
    return Fail("shpconv.exe ended without a key");
  }
  const bool typed = TypeKey();
  FreeConsole();
  if (!typed) {
    TerminateProcess(process.hProcess, 1);
    return Fail("cannot type into shpconv's console");
  }
  if (WaitForSingleObject(process.hProcess, kPatienceMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    return Fail("shpconv.exe did not end after a key");
  }
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  if (status != expectedStatus) {
    std::fprintf(stderr, "dropped_file_console: shpconv.exe ended with status %lu\n", status);
    return 1;
  }
  std::printf(expecting ? "showed the text, prompted, ended on a key\n"
                        : "converted, prompted, ended on a key\n");
  return 0;
}
