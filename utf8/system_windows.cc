#include "utf8/system.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>

namespace utf8 {

std::wstring Wide(std::string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(size, 0)), L'\0');
  if (size > 0) {
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), size);
  }
  return wide;
}

std::string Narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr,
                                       0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(std::max(size, 0)), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), size,
                        nullptr, nullptr);
  }
  return narrow;
}

std::vector<std::string> Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // The C runtime splits the line as CommandLineToArgvW does; were they
  // ever to disagree, the words are taken as the runtime gave them.
  if (wide == nullptr || count != argc) {
    if (wide != nullptr) LocalFree(wide);
    return {argv, argv + argc};
  }
  std::vector<std::string> words;
  words.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) words.push_back(Narrow(wide[i]));
  LocalFree(wide);
  return words;
}

// The process's own environment block, which children inherit; the C
// runtime's copy of it is in the ANSI code page.
std::optional<std::string> GetVariable(const char* name) {
  const std::wstring wide_name = Wide(name);
  std::wstring value(256, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD size = GetEnvironmentVariableW(
        wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (size == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
      return std::nullopt;
    }
    if (size < value.size()) {
      value.resize(size);
      return Narrow(value);
    }
    value.resize(size);  // the size it needs, with the terminator
  }
}

void SetVariableUnlessSet(const char* name, const std::string& value) {
  if (GetVariable(name)) return;
  SetEnvironmentVariableW(Wide(name).c_str(), Wide(value).c_str());
}

void Write(std::FILE* stream, std::string_view text) {
  static_cast<void>(std::fflush(stream));
  auto* const handle =
      reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));  // NOLINT
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode) == FALSE) {
    static_cast<void>(std::fwrite(text.data(), 1, text.size(), stream));
    static_cast<void>(std::fflush(stream));
    return;
  }
  // In pieces: older consoles refuse a write of much more than 32 KiB,
  // and a piece never ends inside a character's surrogate pair.
  constexpr std::size_t kPiece = 8192;
  const std::wstring wide = Wide(text);
  for (std::size_t at = 0; at < wide.size();) {
    std::size_t size = std::min(kPiece, wide.size() - at);
    if (at + size < wide.size() && IS_HIGH_SURROGATE(wide[at + size - 1])) {
      --size;
    }
    DWORD written = 0;
    if (WriteConsoleW(handle, wide.data() + at, static_cast<DWORD>(size),
                      &written, nullptr) == FALSE) {
      return;
    }
    at += size;
  }
}

}  // namespace utf8
