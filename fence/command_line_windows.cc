/*
 * Quotes one argument so that the usual Windows parsing reads back the same text.
 */
#include "fence/command_line.h"

#include <windows.h>

#include "utf8/system.h"

namespace fence {

std::wstring QuotedArgument(const std::string& word) {
  std::wstring wide = utf8::Wide(word);
  if (!wide.empty() && wide.find_first_of(L" \t\"") == std::wstring::npos) {
    return wide;
  }
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : wide) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Only backslashes before a quote count double: one and a quote become three and a quote.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

}  // namespace fence
