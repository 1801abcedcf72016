// The four path query exports on two generated networks of about 10,000
// devices (bench/path_networks.h): a shallow one with a few paths between
// two devices, and a deep readout fabric where a query finds hundreds to
// thousands of paths of up to 10 links. Each query is measured against the
// same answer computed by a recursive query in PostgreSQL over the same
// links (bench/path_queries.h), in the same run.
//
// For each query: the first call (with the load of the connectivity; the
// median of five such calls, each after the kept connectivity is dropped)
// and the median of repeated calls (on the kept connectivity), their ratios
// to the recursive query (median of three; of one when it takes over two
// seconds), and whether both give the same set of paths. Then a link of
// the first query's source stops being used, and the next call must see
// it. Every target is printed with whether it is met; the peak memory of
// the process ends the report.
//
// Usage: bench_paths [repeated calls per query, default 20]
#include <libpq-fe.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "ferrule.h"
#include "libpq_connect.h"
#include "path_networks.h"
#include "path_queries.h"
#include "paths/connectivity_cache.h"

namespace {

using bench::Export;
using bench::median;
using bench::Outputs;
using bench::run;
using Clock = std::chrono::steady_clock;

FILE* report = stdout;

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct PathQuery {
  const char* label;
  Export exported;
  const char* from;
  const char* to;
  bool by_type;
};

// A call is fast enough when it takes at most max_ms and the recursive
// query takes at least ratio times as long.
struct Target {
  double max_ms, ratio;
};

struct Network {
  const char* name;
  const char* sql;
  std::vector<PathQuery> queries;
  Target first, repeated;
};

const Network kNetworks[] = {
    {"shallow network",
     bench::kShallowNetwork,
     {{"board -> farm node", Export::Connectivity, "fe04321", "farm0777", false},
      {"board -> farm node", Export::Detailed, "fe04321", "farm0777", false},
      {"board -> any farm node", Export::DetailedType, "fe04321", "FARMNODE", true},
      {"board -> any farm node", Export::PortsOnly, "fe04321", "FARMNODE", true}},
     {100, 3},
     {10, 10}},
    {"deep fabric",
     bench::kDeepFabric,
     {{"front-end board -> one farm server", Export::Connectivity, "fe04320", "srv07-25", false},
      {"readout board -> one core router", Export::Detailed, "rb0540", "core3", false},
      {"L2 switch -> servers of one rack", Export::DetailedType, "l2sw05", "RACK07", true},
      {"front-end board -> any core router", Export::PortsOnly, "fe04320", "CORE", true}},
     {100, 3},
     {5, 20}},
};

const char* Met(bool met) { return met ? "met" : "NOT met"; }

std::string Count(PGconn* c, const char* sql) {
  PGresult* r = PQexec(c, sql);
  std::string value = PQresultStatus(r) == PGRES_TUPLES_OK ? PQgetvalue(r, 0, 0) : "?";
  PQclear(r);
  return value;
}

// The shortest and longest path of an answer, in links.
std::string LinkRange(const Outputs& o) {
  int shortest = 0, longest = 0;
  for (int i = 0; i < o.len[0]; ++i) {
    const bool last = i + 1 == o.len[0] || o.link_pos[i + 1] == 1;
    if (!last) continue;
    if (shortest == 0 || o.link_pos[i] < shortest) shortest = o.link_pos[i];
    if (o.link_pos[i] > longest) longest = o.link_pos[i];
  }
  return std::to_string(shortest) + "-" + std::to_string(longest);
}

// Measures one query; false when it fails or misses a target.
bool Measure(PGconn* direct, const Network& net, const PathQuery& q, int rounds) {
  char err[400];
  const std::string sql = bench::RecursiveQuery(q.by_type);
  std::vector<double> recursive_ms;
  std::vector<std::string> expected;
  for (int i = 0; i < 3; ++i) {
    const auto t0 = Clock::now();
    expected = bench::Recursive(direct, sql.c_str(), q.from, q.to);
    recursive_ms.push_back(ms_since(t0));
    if (recursive_ms.back() > 2000) break;
  }

  // The answer with every link, compared with the recursive query's; the
  // ports-only export must give the from-ports of the same answer.
  Outputs full, o;
  const Export checked = q.exported == Export::PortsOnly ? Export::DetailedType : q.exported;
  if (bench::CallExport(checked, q.from, q.to, q.by_type, full, err) != 0) {
    std::fprintf(stderr, "%s: %s\n", bench::ExportName(checked), err);
    return false;
  }
  bool same = full.paths() == expected;

  std::vector<double> first_ms;
  for (int i = 0; i < 5; ++i) {
    ferrule::ForgetKeptConnectivity();
    const auto t0 = Clock::now();
    const int rc = bench::CallExport(q.exported, q.from, q.to, q.by_type, o, err);
    first_ms.push_back(ms_since(t0));
    if (rc != 0) {
      std::fprintf(stderr, "%s: %s\n", bench::ExportName(q.exported), err);
      return false;
    }
  }
  if (q.exported == Export::PortsOnly)
    same = same && o.len[1] == full.len[1] &&
           std::memcmp(o.pfrom.data(), full.pfrom.data(), o.len[1]) == 0;

  std::vector<double> repeated_ms;
  const long loads = ferrule::ConnectivityLoadCount();
  for (int i = 0; i < rounds; ++i) {
    const auto t0 = Clock::now();
    const int rc = bench::CallExport(q.exported, q.from, q.to, q.by_type, o, err);
    repeated_ms.push_back(ms_since(t0));
    if (rc != 0) return false;
  }
  const bool kept = ferrule::ConnectivityLoadCount() == loads;

  const double rec = median(recursive_ms), first = median(first_ms),
               again = median(repeated_ms);
  const bool first_met = first <= net.first.max_ms && rec / first >= net.first.ratio;
  const bool repeated_met =
      kept && again <= net.repeated.max_ms && rec / again >= net.repeated.ratio;
  std::fprintf(report,
               "  %-36s %-38s %5zu paths (%s links)\n"
               "      first %7.2f ms (x%6.1f) %-7s  repeated %6.2f ms (x%7.1f) %-7s  "
               "recursive %8.2f ms  same paths: %s%s\n",
               q.label, bench::ExportName(q.exported), expected.size(),
               LinkRange(full).c_str(), first, rec / first, Met(first_met), again, rec / again,
               Met(repeated_met), rec, same ? "yes" : "NO", kept ? "" : "  (reloaded!)");
  return same && first_met && repeated_met;
}

// A link leaving the source of q stops being used: the next call must see
// it, with fewer paths, as the recursive query does.
bool ChangeSeen(PGconn* direct, const PathQuery& q) {
  char err[400];
  Outputs before, after;
  bench::CallExport(q.exported, q.from, q.to, q.by_type, before, err);
  const std::size_t paths_before = before.paths().size();
  run(direct, "update vexa_macroscopic_connectivity set lkused = 0 where linkid = "
              "(select min(t.linkid) from vexa_macroscopic_connectivity t "
              "join vexa_port_properties p on p.portid = t.portidfrom "
              "join vexa_lg_devices d on d.deviceid = p.deviceid and d.devicename = '" +
                  std::string(q.from) + "')");
  const auto t0 = Clock::now();
  bench::CallExport(q.exported, q.from, q.to, q.by_type, after, err);
  const double changed_ms = ms_since(t0);
  const bool seen =
      after.paths() == bench::Recursive(direct, bench::RecursiveQuery(q.by_type), q.from, q.to) &&
      after.paths().size() < paths_before;
  std::fprintf(report,
               "  after a link change: %zu paths instead of %zu, seen by the next call: %s "
               "(%.2f ms, with its load)\n",
               after.paths().size(), paths_before, seen ? "yes" : "NO", changed_ms);
  return seen;
}

}  // namespace

int main(int argc, char** argv) {
  const char *server, *user, *password;
  if (!testdb::ConnectionFromEnv(server, user, password)) return 2;
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;

  // The library's diagnostic lines go nowhere; the report goes where
  // standard output went.
  if (!(report = bench::report_beside_library_lines())) return 1;
  PGconn* direct = bench::open_direct(server, user, password, report);
  if (!direct) return 1;
  char err[400];
  // Compiling the recursive query's plan would only slow it down.
  if (!run(direct, "set jit = off; set client_min_messages = warning")) return 1;

  bool all_met = true;
  for (const Network& net : kNetworks) {
    ferrule::ForgetKeptConnectivity();
    if (!run(direct, net.sql)) return 1;
    // The library connects once the first network has recorded its
    // subsystems: on a new cluster there are none before.
    if (&net == &kNetworks[0] && DBConnexion(server, user, password, err) != 0) {
      std::fprintf(stderr, "%s\n", err);
      return 1;
    }
    std::fprintf(report, "%s: %s devices, %s links (%s used)\n", net.name,
                 Count(direct, "select count(*) from vexa_lg_devices").c_str(),
                 Count(direct, "select count(*) from vexa_macroscopic_connectivity").c_str(),
                 Count(direct, "select count(*) from vexa_macroscopic_connectivity "
                               "where lkused = 1").c_str());
    bool met = true;
    for (const PathQuery& q : net.queries) met = Measure(direct, net, q, rounds) && met;
    const bool seen = ChangeSeen(direct, net.queries[0]);
    std::fprintf(report,
                 "  targets: first call <= %.0f ms and x%.0f, repeated call <= %.0f ms and "
                 "x%.0f, same paths, change seen: %s\n",
                 net.first.max_ms, net.first.ratio, net.repeated.max_ms, net.repeated.ratio,
                 Met(met && seen));
    all_met = all_met && met && seen;
  }

  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  std::fprintf(report, "peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
  std::fprintf(report, "every target: %s\n", Met(all_met));

  DBDeconnexion(err);
  PQfinish(direct);
  std::fclose(report);
  return 0;
}
