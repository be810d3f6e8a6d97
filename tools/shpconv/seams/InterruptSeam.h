// A fault seam for the tests, inert unless the environment variable
// SHPCONV_TEST_INTERRUPT_AT is set: with the value POINT, shpconv
// interrupts itself with SIGINT (with "POINT:term", SIGTERM; on Windows a
// Ctrl-C event, or the console window closing; with "POINT:both", the one
// and at once the other) when it reaches the place of that name, so that
// the tests
// can interrupt it at an exact moment instead of after a guessed delay.
#pragma once

namespace shpconv {

// The places: "private-dir-made" (the directory exists, the handler does
// not know it yet), "load-starting" (the load in that directory comes
// next), "temporary-written" (the first temporary of an
// output set is written), "file-moved" (the first file of a set is in place).
void InterruptSeam(const char* point);

}  // namespace shpconv
