// The arguments are read again from the wide command line: `argv` is in the
// ANSI code page, where a letter it lacks becomes "?" and names no folder.
// CommandLineToArgvW is loaded only when there are arguments, so that a
// plain start loads no DLL beyond the three the bench imports.

#include "checker/arguments.h"

#include <windows.h>

namespace checker {
namespace {

using SplitCommandLine = LPWSTR*(WINAPI*)(LPCWSTR, int*);

bool IsFolder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

SplitCommandLine WideSplitter() {
  const HMODULE shell =
      LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (shell == nullptr) return nullptr;
  return reinterpret_cast<SplitCommandLine>(
      reinterpret_cast<void*>(GetProcAddress(shell, "CommandLineToArgvW")));
}

}  // namespace

bool NamesAFolder(int argc, char** argv) {
  if (argc < 2) return false;
  const SplitCommandLine split = WideSplitter();
  int count = 0;
  wchar_t** wide =
      split == nullptr ? nullptr : split(GetCommandLineW(), &count);
  bool folder = false;
  if (wide == nullptr) {
    for (int i = 1; i < argc && !folder; ++i) {
      folder = IsFolder(GetFileAttributesA(argv[i]));
    }
    return folder;
  }
  for (int i = 1; i < count && !folder; ++i) {
    folder = IsFolder(GetFileAttributesW(wide[i]));
  }
  LocalFree(wide);
  return folder;
}

}  // namespace checker
