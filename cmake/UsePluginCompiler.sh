#!/bin/sh
# CMake's compiler and linker launcher for the plug-in DLL's targets:
#   UsePluginCompiler.sh COMPILER CONFIGURED-COMPILER ARGUMENTS...
# runs COMPILER in place of the build's configured one, with the same
# arguments. The 32-bit Windows build compiles everything with the -posix
# mingw compilers, whose std::thread shpconv.exe needs; the DLL and its
# layers go through the -win32 ones, whose runtime needs nothing newer than
# Windows XP (the posix thread library imports GetTickCount64).
compiler=$1
shift 2
exec "$compiler" "$@"
