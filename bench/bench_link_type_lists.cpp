// A composite link type is given a list of the types it is made of, and a
// caller may send a very long one. This benchmark sends lists of 64 KB,
// 256 KB and 1 MB through the three forms that read them: the single-row
// InsertCompositeLinkType, the second row of a cached
// InsertMultipleCompositeLinkTypes send, and UpdateMultipleCompositeLinkTypes.
// The hard case is a list that names two types over and over ("aa,bb,aa,...")
// and is refused only once it is read whole: its number is held by the type
// "ab" already. At 1 MB it also sends a list of distinct names that are not
// link types, and one of quoted names, which takes the slower reading (a
// list without a quote is split at its commas), at 256 KB too.
//
// While the quoted 1 MB list is read, another session inserts a simple
// link type, which takes the lock that hands out link-type numbers: the
// benchmark measures how much longer that takes than alone. The single-row
// form reads its list before it takes the lock; a cached send holds it from
// its first numbered row to its commit, its second row's reading included.
//
// Targets: each form, and each shape, answers a 1 MB list within 1 s; each
// form, and the quoted list, in at most 6 times its time for 256 KB
// (reading that grows with the length gives 4, with its square 16); the
// other session waits at most 100 ms longer during the single-row form, and
// at most 1 s longer during the cached send.
#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "ferrule.h"
#include "libpq_connect.h"
#include "library_process.h"

namespace {

using bench::CallCost;
using bench::LibraryProcess;

constexpr int kRounds = 3;
constexpr double kTargetMegabyteSeconds = 1.0;
constexpr double kTargetGrowth = 6.0;
constexpr double kTargetSingleRowWaitMs = 100;
constexpr double kTargetCachedWaitMs = 1000;
// The other session starts its insert this long after the long call began.
constexpr int kPauseMs = 100;

FILE* report = stdout;
char err[400];
const char *server, *user, *password;

// A list of at least `bytes` bytes: `item` and a comma, again and again
// (the last comma left out).
std::string Repeated(const std::string& item, size_t bytes) {
  std::string list;
  list.reserve(bytes + item.size() + 1);
  while (list.size() < bytes) list += item + ",";
  list.pop_back();
  return list;
}

std::string DistinctNames(size_t bytes) {
  std::string list;
  for (int n = 1; list.size() < bytes; ++n) list += "unknown" + std::to_string(n) + ",";
  list.pop_back();
  return list;
}

// One refused call of a form with `list`; false, with the library's reason
// on the standard error, when it was not refused as expected.
using Form = bool (*)(const std::string& list);

bool Expected(bool done) {
  if (!done) std::fprintf(stderr, "%s\n", err);
  return done;
}

bool SingleRow(const std::string& list) {
  return Expected(InsertCompositeLinkType("long", list.c_str(), 1, err) == -1 &&
                  std::strstr(err, "COULDNOT_INSERT_THIS_ROW"));
}

// The first row ("aa,bb" again) is refused too, but it reads its number,
// taking the lock, before the long row is read.
bool CachedSecondRow(const std::string& list) {
  return Expected(InsertMultipleCompositeLinkTypes("short", "aa,bb", 1, 0, err) == 0 &&
                  InsertMultipleCompositeLinkTypes("long", list.c_str(), 0, 1, err) == -1 &&
                  std::strstr(err, "COULDNOT_INSERT_ALL_ROWS"));
}

bool Update(const std::string& list) {
  return Expected(UpdateMultipleCompositeLinkTypes("cc", list.c_str(), 1, 1, err) == -1 &&
                  std::strstr(err, "COULDNOT_INSERT_ALL_ROWS"));
}

struct NamedForm {
  const char* label;
  Form call;
};
const NamedForm kForms[] = {{"InsertCompositeLinkType", SingleRow},
                            {"InsertMultipleCompositeLinkTypes, row 2", CachedSecondRow},
                            {"UpdateMultipleCompositeLinkTypes", Update}};

double MedianSeconds(Form form, const std::string& list) {
  std::vector<double> seconds;
  for (int round = 0; round < kRounds; ++round) {
    const CallCost cost = bench::TimeCall([&] { return form(list); });
    if (cost.wall_ms < 0) {
      std::fprintf(report, "a list of %zu bytes was not refused as expected\n", list.size());
      std::exit(1);
    }
    seconds.push_back(cost.wall_ms / 1e3);
  }
  return bench::median(seconds);
}

// The other session's call: after the pause, a simple link type of a name
// of its own.
bool OtherConnect() { return DBConnexion(server, user, password, err) == 0; }
bool OtherDisconnect() { return DBDeconnexion(err) == 0; }
bool InsertSimpleAfterPause() {
  static int made = 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
  const std::string name = "other" + std::to_string(++made);
  return Expected(InsertSimpleLinkType(name.c_str(), 1, err) == 0);
}
const LibraryProcess::Step kOtherCalls[] = {InsertSimpleAfterPause};

// How much longer the other session's insert takes while `form` reads
// `list` than alone (medians), in ms.
double OtherSessionWaitMs(LibraryProcess& other, Form form, const std::string& list) {
  std::vector<double> alone, beside;
  for (int round = 0; round < kRounds; ++round) {
    alone.push_back(other.Call(0).wall_ms);
    if (!other.Begin(0) || !form(list)) std::exit(1);
    beside.push_back(other.Collect().wall_ms);
    if (alone.back() < 0 || beside.back() < 0) {
      std::fprintf(report, "the other session's insert failed\n");
      std::exit(1);
    }
  }
  return bench::median(beside) - bench::median(alone);
}

const char* Verdict(bool met) { return met ? "met" : "NOT met"; }

// Two simple types, the composite "ab" of both, and "cc" to update.
bool Types() {
  return InsertSimpleLinkType("aa", 1, err) == 0 && InsertSimpleLinkType("bb", 1, err) == 0 &&
         InsertSimpleLinkType("cc", 1, err) == 0 &&
         InsertCompositeLinkType("ab", "aa,bb", 1, err) == 0;
}

}  // namespace

int main() {
  if (!testdb::ConnectionFromEnv(server, user, password)) return 2;
  // The library's own lines go nowhere.
  if (!(report = bench::report_beside_library_lines())) return 1;
  PGconn* direct = bench::open_direct(server, user, password, report);
  if (!direct) return 1;
  if (!bench::run(direct, "select ferrule_reset();"
                          "insert into vexa_subsystemList(system_name, systemID) "
                          "values ('DAQ', 2)"))
    return 1;
  PQfinish(direct);

  // Made before this process connects: the child must not share its session.
  LibraryProcess other(OtherConnect, OtherDisconnect, kOtherCalls, std::size(kOtherCalls));
  if (!OtherConnect() || !Types() || !other.Reconnect()) {
    std::fprintf(report, "the setup failed: %s\n", err);
    return 1;
  }

  bool met = true;
  const size_t kSizes[] = {64 << 10, 256 << 10, 1 << 20};
  std::fprintf(report, "lists naming aa and bb over and over, refused (median of %d calls)\n",
               kRounds);
  std::fprintf(report, "  %-42s %10s %10s %10s\n", "", "64 KB", "256 KB", "1 MB");
  for (const NamedForm& form : kForms) {
    double seconds[std::size(kSizes)];
    for (size_t i = 0; i < std::size(kSizes); ++i)
      seconds[i] = MedianSeconds(form.call, Repeated("aa,bb", kSizes[i]));
    std::fprintf(report, "  %-42s %8.3f s %8.3f s %8.3f s\n", form.label, seconds[0], seconds[1],
                 seconds[2]);
    const double growth = seconds[2] / seconds[1];
    const bool fast = seconds[2] <= kTargetMegabyteSeconds, linear = growth <= kTargetGrowth;
    std::fprintf(report, "    1 MB within %.1f s: %s; 1 MB / 256 KB x%.1f (target <= %.0f): %s\n",
                 kTargetMegabyteSeconds, Verdict(fast), growth, kTargetGrowth, Verdict(linear));
    met = met && fast && linear;
  }

  // A list with a quote takes the slower reading, which must stay linear.
  std::fprintf(report, "other lists of 1 MB, InsertCompositeLinkType\n");
  const std::pair<const char*, std::string> kShapes[] = {
      {"distinct names, none a link type", DistinctNames(1 << 20)},
      {"'aa','bb' quoted, over and over", Repeated("'aa','bb'", 1 << 20)}};
  for (const auto& [label, list] : kShapes) {
    const double seconds = MedianSeconds(SingleRow, list);
    const bool fast = seconds <= kTargetMegabyteSeconds;
    std::fprintf(report, "  %-42s %8.3f s (target <= %.1f s): %s\n", label, seconds,
                 kTargetMegabyteSeconds, Verdict(fast));
    met = met && fast;
  }
  const std::string quoted = Repeated("'aa','bb'", 1 << 20);
  const double quoted_growth = MedianSeconds(SingleRow, quoted) /
                               MedianSeconds(SingleRow, Repeated("'aa','bb'", 256 << 10));
  const bool quoted_linear = quoted_growth <= kTargetGrowth;
  std::fprintf(report, "  quoted, 1 MB / 256 KB x%.1f (target <= %.0f): %s\n", quoted_growth,
               kTargetGrowth, Verdict(quoted_linear));
  met = met && quoted_linear;

  // The slowest list keeps the lock longest, where a send holds it.
  std::fprintf(report, "another session's InsertSimpleLinkType, started %d ms into a call with "
                       "the quoted 1 MB list: longer than alone by (medians)\n", kPauseMs);
  const std::string& megabyte = quoted;
  const double single_wait = OtherSessionWaitMs(other, SingleRow, megabyte);
  const double cached_wait = OtherSessionWaitMs(other, CachedSecondRow, megabyte);
  const bool single_met = single_wait <= kTargetSingleRowWaitMs,
             cached_met = cached_wait <= kTargetCachedWaitMs;
  std::fprintf(report, "  during InsertCompositeLinkType          %8.1f ms (target <= %.0f ms): %s\n",
               single_wait, kTargetSingleRowWaitMs, Verdict(single_met));
  std::fprintf(report, "  during a cached send, its second row    %8.1f ms (target <= %.0f ms): %s\n",
               cached_wait, kTargetCachedWaitMs, Verdict(cached_met));
  met = met && single_met && cached_met;

  DBDeconnexion(err);
  std::fprintf(report, "every target: %s\n", Verdict(met));
  return 0;
}
