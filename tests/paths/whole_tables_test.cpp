// Whole-table loads with their subsystem filters and capacity tests.
#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "path_fixture.h"

namespace {

using Texts = std::vector<std::string>;

// Fixture with four devices and four links whose subsystem sets are 2, 3, 6 and 5. The
// expectations below show DAQ selecting sets 2 and 6 and TFC selecting sets 3 and 6, so link 3
// sits in both and link 4 in neither.
class WholeTables : public PathTest {
 protected:
  void SetUp() override {
    PathTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    Device("A", 1, 2);
    Device("B", 2, 6);
    Device("C", 3, 3);
    Device("X", 4, 5);
    // The '?' in link_info is there to show that the text comes back whole.
    Link(1, "A", "B", LinkOptions().subsystems(2).info("a?b"));
    // Link 2 is unused but in TFC, so it shows that whole-table loads keep unused links.
    Link(2, "B", "C", LinkOptions().subsystems(3).unused());
    Link(3, "B", "X", LinkOptions().bidirectional().subsystems(6));
    Link(4, "C", "X", LinkOptions().subsystems(5));
  }

  // Result of one LoadConnectivityTable call, reduced to text so that a whole row can be compared
  // in one check.
  struct Links {
    int rc;
    // The three digits are bidir, used and type run together with no separator. For example, "1>2
    // o1|none i1|t 011 a?b" reads as bidir 0, used 1, type 1.
    std::map<int, std::string> rows;  // linkid -> "from>to pfrom pto bidir lkused type info"
    // Each entry goes in as a capacity and comes back as whatever the call wrote to it, which is
    // the count or need on both success and failure.
    int len[4];                       // len_array, len_pfrom, len_pto, len_lkinfo
  };

  // Ids start at -7 and the char buffers at '#', so the checks can tell an untouched output from a
  // written one. The defaults of 100 rows and 1000 bytes are far above what the fixture needs.
  Links LoadLinks(const char* systems, int rows = 100, int bytes = 1000) {
    std::vector<int> id(100, -7), from(100), to(100), bidir(100), used(100), type(100);
    std::vector<char> pfrom(1000, '#'), pto(1000, '#'), info(1000, '#');
    Links out{};
    out.len[0] = rows;
    out.len[1] = out.len[2] = out.len[3] = bytes;
    out.rc = Quietly([&] {
      return LoadConnectivityTable(systems, &out.len[0], id.data(), from.data(), to.data(),
                                   &out.len[1], &out.len[2], pfrom.data(), pto.data(),
                                   bidir.data(), used.data(), type.data(), info.data(),
                                   &out.len[3], err_);
    });
    // If no id was written, the rows are left empty and only rc and the reported lengths count.
    if (id[0] == -7) return out;
    const Texts pf = Unpack(pfrom.data(), out.len[1]), pt = Unpack(pto.data(), out.len[2]);
    // When link_info was not copied but the other outputs were, each row gets "?" in place of the
    // info.
    const Texts inf = info[0] == '#' ? Texts(out.len[0], "?") : Unpack(info.data(), out.len[3]);
    for (int i = 0; i < out.len[0]; ++i)
      out.rows[id[i]] = std::to_string(from[i]) + ">" + std::to_string(to[i]) + " " + pf.at(i) +
                        " " + pt.at(i) + " " + std::to_string(bidir[i]) +
                        std::to_string(used[i]) + std::to_string(type[i]) + " " + inf.at(i);
    return out;
  }

  // std::map iterates in ascending key order, so the result is sorted ids whatever order the load
  // returned them in.
  static std::vector<int> Keys(const std::map<int, std::string>& rows) {
    std::vector<int> keys;
    for (const auto& [k, v] : rows) keys.push_back(k);
    return keys;
  }
};

TEST_F(WholeTables, LinksOfTheChosenSubsystemsUsedOrNot) {
  Links all = LoadLinks("ALL");
  ASSERT_EQ(all.rc, 0) << err_;
  EXPECT_STREQ(err_, "NO_ERROR in LoadConnectivityTable");
  EXPECT_EQ(all.rows[1], "1>2 o1|none i1|t 011 a?b") << "link_info whole, its '?' too";
  EXPECT_EQ(all.rows[2], "2>3 o2|none i2|t 001 none") << "an unused link is there too";
  EXPECT_EQ(all.rows[3], "2>4 o3|none i3|t 111 none");
  // All four links come back, with len_array rewritten from 100 to the row count.
  EXPECT_EQ(all.len[0], 4);

  // A link belongs to a subsystem when its set is a multiple of the prime.
  EXPECT_EQ(Keys(LoadLinks("DAQ").rows), (std::vector<int>{1, 3}));
  // Link 2 comes back although it is unused, because subsystem filtering ignores lkused.
  EXPECT_EQ(Keys(LoadLinks("TFC").rows), (std::vector<int>{2, 3}));
  Links list = LoadLinks("DAQ,TFC");
  // Link 3 (set 6) matches both DAQ and TFC but appears once, giving 3 rows rather than 4.
  EXPECT_EQ(list.len[0], 3) << "a link in two listed subsystems comes once";
  EXPECT_EQ(Keys(list.rows), (std::vector<int>{1, 2, 3}));
  // A name beginning with ALL gives the same four rows as ALL.
  EXPECT_EQ(Keys(LoadLinks("ALLTOGETHER").rows), (std::vector<int>{1, 2, 3, 4}));
  // One name that is not recorded selects every row; in a list with commas
  // such a name is skipped, wherever it stands.
  EXPECT_EQ(Keys(LoadLinks("XYZ").rows), (std::vector<int>{1, 2, 3, 4}));
  // XYZ is dropped from the list and DAQ alone decides the rows, in either position (see also the
  // next line).
  EXPECT_EQ(Keys(LoadLinks("XYZ,DAQ").rows), (std::vector<int>{1, 3}));
  EXPECT_EQ(Keys(LoadLinks("DAQ,XYZ").rows), (std::vector<int>{1, 3}));

  EXPECT_EQ(LoadLinks(nullptr).rc, -1);
  EXPECT_STREQ(err_, "ERROR in LoadConnectivityTable : systemnameList is null");
  // No known name leaves nothing to select. The result is still 0 and the failure shows only in
  // err_ and a row count of 0.
  Links none = LoadLinks("P,Q");
  EXPECT_EQ(none.rc, 0);
  EXPECT_STREQ(err_, "ERROR in LoadConnectivityTable : NO_ROWS_SELECTED");
  EXPECT_EQ(none.len[0], 0);
}

// A list with an empty name is refused by each load as a null one is,
// where "DAQ," loaded DAQ's rows and "," none. "ALL" is read before the
// names; an empty text names no subsystem and selects every row.
TEST_F(WholeTables, ListWithAnEmptyNameIsRefusedByEveryLoad) {
  // The lone "," is refused like the others. Each list is tried on all three loads.
  for (const char* list : {"DAQ,", ",DAQ", "DAQ,,TFC", ","}) {
    EXPECT_EQ(LoadLinks(list).rc, -1) << list;
    EXPECT_STREQ(err_, "ERROR in LoadConnectivityTable : systemnameList is null") << list;
    std::vector<int> ids(8, -7);
    char names[64];
    // The two lengths are shared by both calls. LoadDeviceTypeTable takes the byte length before
    // the array length, the reverse of MatchDeviceIDDeviceName.
    int len_array = 8, len_buf = sizeof names;
    EXPECT_EQ(Quietly([&] {
                return MatchDeviceIDDeviceName(list, &len_array, ids.data(), &len_buf, names,
                                               err_);
              }),
              -1) << list;
    EXPECT_STREQ(err_, "ERROR in MatchDeviceIDDeviceName : systemnameList is null") << list;
    EXPECT_EQ(Quietly([&] {
                return LoadDeviceTypeTable(list, &len_buf, names, &len_array, ids.data(), err_);
              }),
              -1) << list;
    EXPECT_STREQ(err_, "ERROR in LoadDeviceTypeTable : systemnameList is null") << list;
    // A refused list writes no ids at all.
    EXPECT_EQ(ids[0], -7) << list;
  }
  // "ALL," is accepted because ALL is matched before the list is split, so the trailing empty name
  // is never examined.
  EXPECT_EQ(Keys(LoadLinks("ALL,").rows), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Keys(LoadLinks("").rows), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(WholeTables, EachLinkOutputIsCopiedWhenItFits) {
  // Two rows with a capacity of exactly 2 succeed: here capacity equal to need is enough.
  Links exact = LoadLinks("DAQ", 2);
  ASSERT_EQ(exact.rc, 0) << "a capacity equal to the need is enough";
  // Byte needs count each terminator: "o1|none\0o3|none\0" is 8+8=16, "i1|t\0i3|t\0" is 5+5=10,
  // and "a?b\0none\0" is 4+5=9.
  const int need[4] = {2, 16, 10, 9};  // rows; "o1|none","o3|none"; "i1|t","i3|t"; "a?b","none"
  for (int i = 0; i < 4; ++i) EXPECT_EQ(exact.len[i], need[i]);

  // Only link_info too small: the others are still copied.
  std::vector<int> id(8, -7), from(8), to(8), bidir(8), used(8), type(8);
  std::vector<char> pfrom(64, '#'), pto(64, '#'), info(64, '#');
  // One byte short, 8 against a need of 9.
  int len_array = 8, len_pfrom = 64, len_pto = 64, len_info = need[3] - 1;
  EXPECT_EQ(Quietly([&] {
              return LoadConnectivityTable("DAQ", &len_array, id.data(), from.data(), to.data(),
                                           &len_pfrom, &len_pto, pfrom.data(), pto.data(),
                                           bidir.data(), used.data(), type.data(), info.data(),
                                           &len_info, err_);
            }),
            -1);
  EXPECT_STREQ(err_, "ERROR in LoadConnectivityTable : BUFFER_TOO_SMALL");
  // The need of 9 is written back even though nothing was copied into info.
  EXPECT_EQ(len_info, need[3]);
  EXPECT_EQ(info[0], '#');
  // Each output is judged on its own, so ids and pfrom are filled although the call fails.
  EXPECT_EQ(len_array, 2);
  EXPECT_NE(id[0], -7);
  EXPECT_EQ(len_pfrom, need[1]);
  EXPECT_EQ(pfrom[0], 'o');

  // Negative capacities fail like small ones, and the true needs of 2 rows and 9 info bytes still
  // come back.
  Links negative = LoadLinks("DAQ", INT_MIN, -1);
  EXPECT_EQ(negative.rc, -1);
  EXPECT_EQ(negative.len[0], 2);
  EXPECT_EQ(negative.len[3], need[3]);
}

TEST_F(WholeTables, DevicesWithoutTheSpecialRowAndStrictNames) {
  std::vector<int> ids(8, -7);
  char names[64];
  int len_array = 8, len_buf = sizeof names;
  ASSERT_EQ(Quietly([&] {
              return MatchDeviceIDDeviceName("ALL", &len_array, ids.data(), &len_buf, names, err_);
            }),
            0)
      << err_;
  // Four devices exist and four come back.
  EXPECT_EQ(len_array, 4) << "the device -1 never comes";
  std::vector<std::string> got = Unpack(names, len_buf);
  // Sorting removes any dependence on return order.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (Texts{"A", "B", "C", "X"}));

  // "A\0B\0": a length equal to the need does not fit the names; the ids
  // are copied all the same.
  ids.assign(8, -7);
  std::memset(names, '#', sizeof names);
  len_array = 2;
  len_buf = 4;
  EXPECT_EQ(Quietly([&] {
              return MatchDeviceIDDeviceName("DAQ", &len_array, ids.data(), &len_buf, names, err_);
            }),
            -1);
  EXPECT_STREQ(err_, "ERROR in MatchDeviceIDDeviceName : BUFFER_TOO_SMALL");
  // The reported need equals the capacity given, which confirms the comparison is strict.
  EXPECT_EQ(len_buf, 4);
  EXPECT_EQ(names[0], '#');
  EXPECT_EQ(len_array, 2);
  EXPECT_NE(ids[0], -7);

  // Both names unknown: the result is 0 and err_ carries NO_ROWS_SELECTED.
  len_array = 8;
  len_buf = sizeof names;
  EXPECT_EQ(Quietly([&] {
              return MatchDeviceIDDeviceName("nobody,here", &len_array, ids.data(), &len_buf,
                                             names, err_);
            }),
            0);
  EXPECT_STREQ(err_, "ERROR in MatchDeviceIDDeviceName : NO_ROWS_SELECTED");
}

TEST_F(WholeTables, DeviceTypesNamesFirstThenStrictIds) {
  // Putting HOST into set 3 makes the TFC load below return one type more than DAQ.
  testdb::exec("update vexa_lg_device_types set system_name = 3 where devicetype = 'HOST'");
  std::vector<int> ids(8, -7);
  char names[64];
  // Each call resets the sentinels and returns rc paired with the written-back byte and array
  // lengths.
  auto load = [&](const char* systems, int len_buf, int len_array) {
    ids.assign(8, -7);
    std::memset(names, '#', sizeof names);
    int lb = len_buf, la = len_array;
    const int rc = Quietly([&] {
      return LoadDeviceTypeTable(systems, &lb, names, &la, ids.data(), err_);
    });
    return std::make_pair(rc, std::make_pair(lb, la));
  };
  // "SWITCH\0HOST\0EMPTYTYPE\0" is 22 bytes; the ids need a capacity above 3.
  EXPECT_EQ(load("ALL", 22, 4), std::make_pair(0, std::make_pair(22, 3)));
  // Names one byte short: nothing is copied, and the needs of 22 bytes and 3 ids are still
  // reported.
  EXPECT_EQ(load("ALL", 21, 4), std::make_pair(-1, std::make_pair(22, 3)));
  EXPECT_EQ(names[0], '#') << "names too small: nothing copied";
  EXPECT_EQ(ids[0], -7);
  // An id capacity equal to the count of 3 fails, yet the names are copied, so names are checked
  // and written before ids.
  EXPECT_EQ(load("ALL", 22, 3), std::make_pair(-1, std::make_pair(22, 3)));
  EXPECT_NE(names[0], '#') << "ids too small: the names are copied";
  EXPECT_EQ(ids[0], -7);
  EXPECT_STREQ(err_, "ERROR in LoadDeviceTypeTable : BUFFER_TOO_SMALL");

  // The list form with more than one subsystem works like the others.
  EXPECT_EQ(load("DAQ,ECS", 64, 8).second.second, 2);
  // Three types: HOST in set 3 adds to the two that DAQ also returns.
  EXPECT_EQ(load("TFC", 64, 8).second.second, 3);
  EXPECT_EQ(load("DAQ", 64, 8).second.second, 2);
}

TEST_F(WholeTables, LinkTypes) {
  std::vector<int> ids(8, -7);
  char names[64];
  int len_array = 8, len_buf = sizeof names;
  // An empty link type table returns 0, with the failure shown only by err_ and a count of 0.
  EXPECT_EQ(Quietly([&] { return LoadLinkTypeTable(&len_array, ids.data(), &len_buf, names, err_); }),
            0);
  EXPECT_STREQ(err_, "ERROR in LoadLinkTypeTable : NO_ROWS_SELECTED");
  EXPECT_EQ(len_array, 0);

  testdb::exec("insert into vexa_link_types(linktypeID, link_name, link_nbr) values "
               "(1, 'data', 2), (2, 'control', 3)");
  // Both capacities are exactly the need, 2 ids and 5+8=13 bytes, and the load succeeds.
  len_array = 2;
  len_buf = 13;  // "data\0control\0"
  ASSERT_EQ(Quietly([&] { return LoadLinkTypeTable(&len_array, ids.data(), &len_buf, names, err_); }),
            0)
      << err_;
  EXPECT_EQ(len_array, 2);
  std::vector<std::string> got = Unpack(names, len_buf);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (Texts{"control", "data"}));
}

// Subsystem sets of 0 (a link or device without subsystem, or a subsystem
// whose id is 0) pass every statement without a division error.
TEST_F(WholeTables, ZeroSubsystemSetsNeverFailAStatement) {
  // A subsystem with id 0 makes "NIL" a known name whose prime is 0.
  testdb::exec("insert into vexa_subsystemList(system_name, systemID) values ('NIL', 0)");
  char err[ferrule::kErrMessMax];
  // The connection is closed and reopened so that the loads below run on a new connection after
  // NIL is added.
  Quietly([&] { return DBDeconnexion(err); });
  ASSERT_EQ(Quietly([&] {
              return DBConnexion(params_.server.c_str(), params_.user.c_str(),
                                 params_.password.c_str(), err);
            }),
            0);
  // Device Z and link 9 have subsystem set 0.
  Device("Z", 9, 0);
  Link(9, "A", "Z", LinkOptions().weight(2).subsystems(0));

  // Set 0 is a multiple of every prime, so link 9 joins DAQ: 0 is a multiple of 2.
  EXPECT_EQ(Keys(LoadLinks("DAQ").rows), (std::vector<int>{1, 3, 9}));
  EXPECT_EQ(Keys(LoadLinks("DAQ,NIL").rows), (std::vector<int>{1, 3, 9}));
  // Link 9 has weight 2, so it alone is a complete path from A.
  EXPECT_EQ(AllPaths("DAQ,NIL", "A"), (std::vector<std::string>{"0:9"}));
  EXPECT_EQ(AllPaths("DAQ", "A"), (std::vector<std::string>{"0:9"}));
  EXPECT_EQ(Routes("A", "Z"), (std::vector<std::string>{"A>Z"}));
  // Starting the route from Z gives an error string in place of a route.
  EXPECT_EQ(Routes("Z", "B"), (std::vector<std::string>{
                                  "ERROR in GetDetailedConnBetweenDeviceDevType : "
                                  "Not existent device"}));
}

}  // namespace
