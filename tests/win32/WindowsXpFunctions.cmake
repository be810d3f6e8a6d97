# Functions of Windows XP SP3's system DLLs that QuivermothShp.dll may
# import: each one is in that version's DLL (none of them came with Vista
# or later). A new import must be looked up before it is added here.
set(XP_FUNCTIONS_kernel32.dll
  CloseHandle CreateEventA CreateEventW CreateFileA CreateFileW CreateSemaphoreA
  CreateSemaphoreW DeleteCriticalSection DeleteFileA DeleteFileW EnterCriticalSection
  FreeLibrary GetCurrentProcess GetCurrentProcessId GetCurrentThread GetCurrentThreadId
  GetFileAttributesA GetFileAttributesW GetLastError GetModuleFileNameA GetModuleFileNameW
  GetModuleHandleA GetModuleHandleW GetProcAddress GetSystemTimeAsFileTime GetTickCount
  InitializeCriticalSection InterlockedCompareExchange InterlockedDecrement
  InterlockedExchange InterlockedIncrement IsDBCSLeadByteEx LeaveCriticalSection
  LoadLibraryA LoadLibraryW MultiByteToWideChar QueryPerformanceCounter RaiseException
  ReadFile ReleaseSemaphore ResetEvent SetEvent SetLastError SetUnhandledExceptionFilter
  Sleep TerminateProcess TlsAlloc TlsFree TlsGetValue TlsSetValue UnhandledExceptionFilter
  VirtualProtect VirtualQuery WaitForSingleObject WideCharToMultiByte WriteFile)
set(XP_FUNCTIONS_user32.dll MessageBoxA wsprintfA)
set(XP_FUNCTIONS_comdlg32.dll GetOpenFileNameA)
# The C runtime every Windows since NT 4 carries.
set(XP_FUNCTIONS_msvcrt.dll
  __mb_cur_max _amsg_exit _close _errno _initterm _iob _lock _read _unlock _write abort
  atoi calloc fclose fflush fopen fprintf fputc fputs fread free fseek ftell fwrite
  localeconv malloc memchr memcmp memcpy memmove memset realloc setlocale sprintf strchr
  strcmp strcpy strerror strlen strncmp strtol vfprintf wcslen)
