// The judge reads the server's replies from the overlapped end of a named
// pipe, so that a read waits with a limit instead of polling: a poll's
// Sleep(1) lasts a timer tick (15.6 ms by default), and a shrink waits for
// a reply after every step of thousands of programs. The server reads its
// requests from an anonymous pipe, as they come.

#include "wire/channel.h"

#include <windows.h>

#include <algorithm>

namespace wire {
namespace {

// channel.h keeps handles as integers, to stay free of <windows.h>.
HANDLE Handle(std::intptr_t value) {
  return reinterpret_cast<HANDLE>(value);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace

bool SendAll(const Channel& channel, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk =
        static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    if (WriteFile(Handle(channel.write), bytes.data(), chunk, &written,
                  nullptr) == FALSE ||
        written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

Received ReceiveAll(const Channel& channel, char* data, std::size_t size,
                    int timeout_ms) {
  const HANDLE pipe = Handle(channel.read);
  if (timeout_ms < 0) {
    while (size > 0) {
      DWORD got = 0;
      const DWORD chunk =
          static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
      if (ReadFile(pipe, data, chunk, &got, nullptr) == FALSE || got == 0) {
        return Received::kClosed;
      }
      data += got;
      size -= got;
    }
    return Received::kAll;
  }
  const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (event == nullptr) return Received::kClosed;
  Received received = Received::kAll;
  while (size > 0) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    const DWORD chunk =
        static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
    if (ReadFile(pipe, data, chunk, nullptr, &overlapped) == FALSE) {
      if (GetLastError() != ERROR_IO_PENDING) {
        received = Received::kClosed;
        break;
      }
      if (WaitForSingleObject(event, static_cast<DWORD>(timeout_ms)) !=
          WAIT_OBJECT_0) {
        CancelIoEx(pipe, &overlapped);
      }
    }
    // Also after a cancel: a read that completed meanwhile keeps its bytes.
    DWORD got = 0;
    if (GetOverlappedResult(pipe, &overlapped, &got, TRUE) == FALSE) {
      received = GetLastError() == ERROR_OPERATION_ABORTED ? Received::kTimedOut
                                                           : Received::kClosed;
      break;
    }
    if (got == 0) {
      received = Received::kClosed;
      break;
    }
    data += got;
    size -= got;
  }
  CloseHandle(event);
  return received;
}

}  // namespace wire
