/*
 * Holds two notes private to each thread, which last until that thread clears them, and one stop
 * flag shared by all threads.
 */
#include "platform/LoadSignals.h"

#include <atomic>
#include <cerrno>

namespace {

thread_local bool loadOutOfMemory = false;
thread_local int temporaryFileFailure = 0;
// Lock-free, so that a signal handler may set it.
std::atomic<bool> loadsCancelled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

}  // namespace

namespace platform {

void NoteLoadOutOfMemory() noexcept {
  loadOutOfMemory = true;
}

bool LoadRanOutOfMemory() noexcept {
  return loadOutOfMemory;
}

void ClearLoadOutOfMemory() noexcept {
  loadOutOfMemory = false;
}

void NoteTemporaryFileFailure(int error) noexcept {
  // Zero stands for no failure, so a failure reported without an error code is kept as EIO.
  temporaryFileFailure = error != 0 ? error : EIO;
}

int TemporaryFileFailure() noexcept {
  return temporaryFileFailure;
}

void ClearTemporaryFileFailure() noexcept {
  temporaryFileFailure = 0;
}

bool LoadsCancelled() noexcept {
  // Relaxed order is enough because the flag publishes no other data.
  return loadsCancelled.load(std::memory_order_relaxed);
}

void SetLoadsCancelled(bool cancelled) noexcept {
  loadsCancelled.store(cancelled);
}

}  // namespace platform
