// Ctrl-C (or a SIGTERM or SIGHUP) during a load would leave the private
// temporary directory behind; this removes it first. One directory at a
// time, as shpconv loads one file at a time.
#pragma once

#include <string>

namespace shpconv {

// From now until ForgetPrivateDir, an interrupting signal removes `dir`,
// with the loader's "zztemp" and the input's name `inputName` in it, then
// ends the process as the signal would have.
void WatchPrivateDir(const std::string& dir, const std::string& inputName);
void ForgetPrivateDir();

}  // namespace shpconv
