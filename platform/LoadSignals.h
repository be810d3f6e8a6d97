// What the loader and the hosts outside the modeller tell each other
// beyond its boxes: that a load ran out of memory (the loader's box then
// calls the file no SHP file, which is all the host's user ever saw), and
// that loads are to stop now (an interrupt ends the process, and a load
// must not keep it waiting). Inside the host neither exists: the loader
// behaves there exactly as it always has.
#pragma once

namespace platform {

#if defined(SHP_REAL_WIN32)

inline void NoteLoadOutOfMemory() noexcept {}
inline void NoteTemporaryFileFailure(int) noexcept {}
constexpr bool LoadsCancelled() noexcept {
  return false;
}

#else

// Called by the loader when memory it asked for could not be had; counted
// per thread until ClearLoadOutOfMemory.
void NoteLoadOutOfMemory() noexcept;
bool LoadRanOutOfMemory() noexcept;
void ClearLoadOutOfMemory() noexcept;

// Called by the unpack when the temporary file could not be written whole,
// with the system's error (a full disk among them): the loader's box then
// calls the file no SHP file. Per thread until cleared; 0 when none.
void NoteTemporaryFileFailure(int error) noexcept;
int TemporaryFileFailure() noexcept;
void ClearTemporaryFileFailure() noexcept;

// Whether loads stop at their next chunk (on every thread). Setting it is
// safe in a signal handler.
bool LoadsCancelled() noexcept;
void SetLoadsCancelled(bool cancelled) noexcept;

#endif

}  // namespace platform
