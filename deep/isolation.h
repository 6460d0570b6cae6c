// Runs programs on the list type in the server (serve/), a fenced child
// process (fence/child.h), so that a crash, an exit or a step that never
// returns ends only the server and becomes a Difference like any other,
// and whatever the list type does, the judging stays in this process. Many
// programs run in one server; a new one starts only after one has died or
// was stopped.
//
// The random programs go in batches, which cost one reply each, the next
// batch sent while the server runs the one before: the server replies a
// digest of what each program showed, and the judge compares it with the
// model's. A program whose digest differs, or that threw, runs again step
// by step, the judge comparing after every step; so does a batch whose
// server died or stopped answering, one program at a time, which tells at
// which step of which program it happened.

#ifndef LISTCHECK_DEEP_ISOLATION_H_
#define LISTCHECK_DEEP_ISOLATION_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "deep/run.h"
#include "fence/child.h"
#include "model/program.h"
#include "wire/names.h"
#include "wire/protocol.h"

namespace deep {

struct Isolation {
  fence::Child child;
  fence::Limits limits;
  std::vector<std::string> server;  // the server's command, without pipes
  int timeout_ms = 1000;            // the longest a step may take
  int start_timeout_ms = 11000;     // the longest a start may take
  wire::Subject subject;            // as the server said at its start
  // Where the list type was seen to put an element whose place the rules
  // leave open: the model's digests follow it.
  model::OpenPlaces places;
  // How a char array's texts are read, where the judge has learnt it
  // (text_reading.h): said to every server at its start.
  std::optional<undertest::TextShape> text_reading;
  // The batches sent and not yet received, with the model's running
  // digests of each program.
  struct Sent {
    std::vector<model::Program> programs;
    std::vector<std::vector<std::uint64_t>> digests;
  };
  std::deque<Sent> expected;
  // Their replies that came while the judge waited for another.
  std::deque<wire::Message> early;
  // What the list type answered to every program the batches brought, in
  // order: two list types that answer alike everywhere have the same.
  wire::Digest answers;
};

// How a server's start came out: ready, or what happened instead, in
// Hungarian words ("az első lépés előtt összeomlott: memóriahiba
// (SIGSEGV)").
struct Start {
  bool ready = false;
  bool started = false;  // the program ran at all
  bool hung = false;     // it said nothing within the start limit
  std::string words;
  std::string output;  // what it wrote before it ended
};

// Starts the server if none is running and waits for it to say it is
// ready, within the start limit.
Start StartServer(Isolation& isolation);

// A program of a batch that did not agree, to be run again step by step.
struct Finding {
  std::size_t index = 0;
  std::optional<Difference> difference;
};

struct BatchOutcome {
  std::vector<Finding> findings;  // in the order of the batch
  bool run_again = false;         // the server ended or stopped answering
  bool died = false;              // run_again: it ended, was not too slow
  std::string ending;             // run_again: how it ended
  std::string output;             // a sanitizer's report that ended it
};

// Runs `program` step by step in the running server, comparing after
// every step.
std::optional<Difference> RunStepwise(Isolation& isolation,
                                      const model::Program& program);

// Sends `programs` to the running server, to be run one after the other.
// ReceiveBatch then gives how the oldest batch sent and not yet received
// came out, so that the next batch can be on its way while the server
// runs one.
void SendBatch(Isolation& isolation, std::span<const model::Program> programs);
BatchOutcome ReceiveBatch(Isolation& isolation);

// Tells the running server how to read a char array's texts, as
// `isolation.text_reading` says, and names them so in its subject.
void SendReadTexts(Isolation& isolation);

// Ends the running server, if there is one.
void StopServer(Isolation& isolation);

// What a sanitizer's report says, in Hungarian words, with the first line
// of the implementation's sources (below the folder `sources`) it names,
// and for freed memory the line that freed it; "" when `output` holds
// none.
std::string SanitizerFinding(std::string_view output, std::string_view sources);

// The runner of the deep check: programs in the server, which it starts on
// demand.
struct Isolated {
  Isolation isolation;

  Isolated() = default;
  Isolated(const Isolated&) = delete;
  Isolated& operator=(const Isolated&) = delete;
  ~Isolated() { StopServer(isolation); }

  std::optional<Difference> Run(const model::Program& program);
  // The same in a server that has run nothing before.
  std::optional<Difference> RunFresh(const model::Program& program);
  void Stop() { StopServer(isolation); }

  void Send(std::span<const model::Program> programs);
  BatchOutcome Receive() { return ReceiveBatch(isolation); }
};

}  // namespace deep

#endif  // LISTCHECK_DEEP_ISOLATION_H_
