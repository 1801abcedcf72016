// A client keeps its one connection for weeks, and some of its calls are
// refused: each refusal undoes the call's own work. This benchmark makes
// 1,500 refused calls of two kinds on one connection, a replacement of a
// device's hardware by an item in use and a single-row insert of a device
// type whose name is taken, and measures what such calls could leave
// behind: the server session's growth, and how much more a call costs on
// the aged connection than on a fresh one.
//
// The two connections are measured at the same moments: after its 1,500
// calls, the aged connection makes 500 more, alternating with the same call
// on a fresh connection that made 100 before, so that both meet the same
// tables and the same machine; and each is driven alike, from a process of
// its own (library_process.h). A call's cost is the processor time it takes
// in its library process and in its server process: what a session that
// grows with each call slows is their work, while the time a call waits
// between the two (until the other process is woken and runs) follows where
// the machine placed them. The median times of the calls are printed
// beside. Compared otherwise, the verdict followed the machine: the first
// and the last 100 calls of one connection (0.2 ms each) differed by up to
// x1.5 with the session flat, as stretches of the same run ran faster or
// slower; a session driven from the benchmark's own process, against one
// driven from a child, by x1.1 to x1.3.
//
// Targets: a call on the aged connection at most 1.3 times the cost of one
// on the fresh connection (medians), and the session grown by at most 4 MB.
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backend_memory.h"
#include "bench_support.h"
#include "ferrule.h"
#include "libpq_connect.h"
#include "library_process.h"

namespace {

using bench::CallCost;
using bench::LibraryProcess;

constexpr int kAgingCalls = 1500;
constexpr int kFreshWarmUp = 100;
constexpr int kComparedCalls = 500;
constexpr double kTargetSlowdown = 1.3;
constexpr long long kTargetGrowth = 4 << 20;

FILE* report = stdout;
char err[400];
const char *server, *user, *password;

// A step of a library process; the library's reason goes to the standard
// error when it did not do what was expected.
bool Expected(bool done) {
  if (!done) std::fprintf(stderr, "%s\n", err);
  return done;
}
bool Connect() { return Expected(DBConnexion(server, user, password, err) == 0); }
bool Disconnect() { return DBDeconnexion(err) == 0; }

const char* const kLabels[] = {"ReplaceFunctionalDevice, in use", "InsertDeviceType, name taken"};
const LibraryProcess::Step kRefusedCalls[] = {
    [] {
      return Expected(ReplaceFunctionalDevice("sw1", "SPARE", "store", nullptr,
                                              "26/03/01/00/00/00", "SN2", "26/03/02/00/00/00",
                                              err) == -1);
    },
    [] { return Expected(InsertDeviceType("DAQ", "SWITCH", 4, 4, nullptr, nullptr, 1, err) == 1); },
};

// Two switches with hardware in use, linked both ways; the device type
// SWITCH exists.
const char* const kNetwork =
    "select ferrule_reset();"
    "insert into vexa_subsystemList(system_name, systemID) values ('DAQ',2);"
    "insert into vexa_lg_device_types(devicetypeID, devicetype) values (1, 'SWITCH');"
    "insert into vexa_hw_devices(serialnb, hwtype, device_status, location)"
    " values ('SN1', 'board', 1, 'rack'), ('SN2', 'board', 1, 'rack');"
    "insert into vexa_lg_devices(devicename, devicetypeID, deviceid, nodeused, system_name,"
    " serialnb, location) values ('sw1', 1, 1, 1, 2, 'SN1', 'rack'),"
    " ('sw2', 1, 2, 1, 2, 'SN2', 'rack');"
    "insert into vexa_port_properties(portid, deviceid, port_nbr, port_way)"
    " values (1, 1, 'p', 2), (2, 2, 'p', 1), (3, 2, 'p', 2), (4, 1, 'p', 1);"
    "insert into vexa_macroscopic_connectivity(linkid, portidfrom, portidto, lkused)"
    " values (1, 1, 2, 1), (2, 3, 4, 1)";

// The processor time that a server process of the private cluster (which
// runs on this machine) has taken so far, in ms; negative when it cannot be
// read. After a call, first waits until the process no longer runs: it may
// still be finishing the call when its answer has arrived.
double ServerCpuMs(int pid, bool after_call) {
  const std::string proc = "/proc/" + std::to_string(pid);
  for (int tries = 0; after_call && tries < 10000; ++tries) {
    std::ifstream stat(proc + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return -1;
    const auto state = line.rfind(") ");  // the name in parentheses comes first
    if (state == std::string::npos || line.compare(state + 2, 1, "R") != 0) break;
  }
  std::ifstream schedstat(proc + "/schedstat");
  long long nanoseconds = -1;
  return schedstat >> nanoseconds ? nanoseconds / 1e6 : -1;
}

// The server process of the newest session of the database's user other
// than `direct`'s; -1 when there is none.
int NewestBackend(PGconn* direct) {
  PGresult* r = PQexec(direct, "select pid from pg_stat_activity where pid <> pg_backend_pid() "
                               "and datname = current_database() and usename = current_user "
                               "order by backend_start desc limit 1");
  const int pid = PQntuples(r) == 1 ? std::atoi(PQgetvalue(r, 0, 0)) : -1;
  PQclear(r);
  return pid;
}

// A session in its library process, with the server process that serves
// it, and what its calls cost since Clear().
class Session {
 public:
  Session(const char* name, PGconn* direct)
      : name_(name), process_(Connect, Disconnect, kRefusedCalls, std::size(kRefusedCalls)),
        direct_(direct) {}

  // Ends the benchmark when the session cannot be opened.
  void Open() {
    if (process_.Reconnect() && (backend_ = NewestBackend(direct_)) > 0) return;
    std::fprintf(report, "the %s connection failed\n", name_);
    std::exit(1);
  }
  int backend() const { return backend_; }

  // One refused call of kRefusedCalls[kind], measured; one that is not
  // refused as it should be (the reason on the standard error) or waits
  // too long ends the benchmark.
  void Refuse(size_t kind) {
    const double server0 = ServerCpuMs(backend_, false);
    const CallCost cost = process_.Call(kind);
    if (cost.wall_ms < 0) {
      std::fprintf(report, "%s: a call on the %s connection was not refused, or took over %d s\n",
                   kLabels[kind], name_, LibraryProcess::kAnswerLimitMs / 1000);
      std::exit(1);
    }
    const double server1 = ServerCpuMs(backend_, true);
    wall_ms_.push_back(cost.wall_ms);
    if (server0 < 0 || server1 < 0)
      server_unread_ = true;
    else
      cpu_ms_.push_back(cost.cpu_ms + server1 - server0);
  }
  void Clear() {
    wall_ms_.clear();
    cpu_ms_.clear();
    server_unread_ = false;
  }
  double MedianTime() const { return bench::median(wall_ms_); }
  // The median cost of a call; negative when the server's part was not read.
  double MedianCost() const { return server_unread_ ? -1 : bench::median(cpu_ms_); }

 private:
  const char* name_;
  LibraryProcess process_;
  PGconn* direct_;
  int backend_ = -1;
  std::vector<double> wall_ms_, cpu_ms_;
  bool server_unread_ = false;
};

// Ages the aged session with kAgingCalls refused calls, compares it with
// the fresh one and prints both; false when a target was not met.
bool Measure(size_t kind, Session& aged, Session& fresh) {
  const long long before = testdb::BackendMemory(aged.backend());
  for (int i = 0; i < kAgingCalls; ++i) aged.Refuse(kind);
  const long long grown = testdb::BackendMemory(aged.backend()) - before;

  fresh.Open();
  for (int i = 0; i < kFreshWarmUp; ++i) fresh.Refuse(kind);
  aged.Clear();
  fresh.Clear();
  for (int i = 0; i < kComparedCalls; ++i) {
    // Each side goes first every other time.
    (i % 2 == 0 ? aged : fresh).Refuse(kind);
    (i % 2 == 0 ? fresh : aged).Refuse(kind);
  }

  const char* label = kLabels[kind];
  const double aged_time = aged.MedianTime(), fresh_time = fresh.MedianTime();
  const bool by_cost = aged.MedianCost() > 0 && fresh.MedianCost() > 0;
  const double ratio = by_cost ? aged.MedianCost() / fresh.MedianCost() : aged_time / fresh_time;
  const bool fast = ratio <= kTargetSlowdown;
  if (by_cost)
    std::fprintf(report, "%-34s cost of a call: aged %.3f ms, fresh %.3f ms", label,
                 aged.MedianCost(), fresh.MedianCost());
  else
    std::fprintf(report, "%-34s time of a call (the server's processor time unread): aged %.3f "
                 "ms, fresh %.3f ms", label, aged_time, fresh_time);
  std::fprintf(report, ": x%.2f (target <= %.1f): %s\n", ratio, kTargetSlowdown,
               fast ? "met" : "NOT met");
  if (by_cost)
    std::fprintf(report, "%-34s time of a call: aged %.3f ms, fresh %.3f ms\n", "", aged_time,
                 fresh_time);
  if (before < 0) {
    std::fprintf(report, "%-34s server memory not readable here\n", "");
    return fast;
  }
  const bool lean = grown <= kTargetGrowth;
  std::fprintf(report, "%-34s server session grown by %.1f MB in %d calls (target <= %lld MB): %s\n",
               "", grown / 1048576.0, kAgingCalls, kTargetGrowth >> 20, lean ? "met" : "NOT met");
  return fast && lean;
}

}  // namespace

int main() {
  if (!testdb::ConnectionFromEnv(server, user, password)) return 2;
  // The library's own lines (one error line a refused insert) go nowhere.
  if (!(report = bench::report_beside_library_lines())) return 1;
  PGconn* direct = bench::open_direct(server, user, password, report);
  if (!direct) return 1;
  if (!bench::run(direct, kNetwork)) return 1;

  Session aged("aged", direct), fresh("fresh", direct);
  aged.Open();
  std::fprintf(report,
               "%d refused calls of each kind on one connection, then %d more, alternating with "
               "the same call on a fresh connection that made %d before (medians)\n",
               kAgingCalls, kComparedCalls, kFreshWarmUp);
  bool met = true;
  for (size_t kind = 0; kind < std::size(kRefusedCalls); ++kind)
    met = Measure(kind, aged, fresh) && met;
  PQfinish(direct);
  std::fprintf(report, "every target: %s\n", met ? "met" : "NOT met");
  return 0;
}
