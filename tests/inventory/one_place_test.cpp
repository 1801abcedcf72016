// Hardware is in one place at a time: a hardware device in one functional
// device, a hardware component in one position. A change that would put an
// item in a second place is refused within the call, which undoes its own
// work only and says why; what earlier calls left uncommitted stays for the
// next commit. Moves inside one call (test use, swaps) stay legal.
#include <functional>

#include "inventory_fixture.h"
#include "library_transaction.h"

namespace {

const char* const kDate = "26/07/01/10/00/00";
const char* const kLater = "26/07/01/12/00/00";

struct SecondPlaceCall {
  const char* name;
  bool spare_on_test_board;  // HB1 set back to SPARE while TB1 still holds it
  std::function<int(char*)> call;
};

void PrintTo(const SecondPlaceCall& c, std::ostream* os) { *os << c.name; }

const SecondPlaceCall kCalls[] = {
    // HB1 is TEST on TB1; mounting it in the empty B3 would leave it there too.
    {"UpdateHWDeviceStatus", false,
     [](char* err) { return UpdateHWDeviceStatus("HB1", "IN_USE", "x", "c", kDate, "B3", err); }},
    // HB1 is SPARE, but still on TB1.
    {"ReplaceFunctionalDevice", true,
     [](char* err) {
       return ReplaceFunctionalDevice("B2", "IN_REPAIR", "lab", "c", kDate, "HB1", kLater, err);
     }},
    {"SetToTestUseStatus", true,
     [](char* err) { return SetToTestUseStatus("B2", "c", kDate, "HB1", "TB2", kLater, err); }},
};

}  // namespace

class OnePlaceTest : public InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    Device("B1", "HB1");
    Device("B2", "HB2");
    Device("B3", "HB3");
    Device("TB1", "");
    Device("TB2", "");
    Link("B1", "B2");
    Link("B3", "B2");
  }
  int Run(const std::function<int(char*)>& call) {
    return Quiet([&] { return call(err_); });
  }
  static std::string Mounted() {
    return Value("select string_agg(concat_ws(',',devicename,coalesce(serialnb,'-')),';' order "
                 "by devicename) from vexa_lg_devices where deviceid<>-1");
  }
  static std::string Active() {
    return Value("select string_agg(devicename,',' order by devicename) from vexa_lg_devices "
                 "where active=1");
  }
};

class SecondDeviceTest : public OnePlaceTest,
                         public testing::WithParamInterface<SecondPlaceCall> {};

TEST_P(SecondDeviceTest, RefusedWithinTheCallKeepingWhatEarlierCallsLeft) {
  const SecondPlaceCall& c = GetParam();
  // HB1 onto the test board TB1; B3 left empty.
  ASSERT_EQ(Run([](char* err) {
              return SetToTestUseStatus("B1", "c", kDate, nullptr, "TB1", nullptr, err);
            }), 0) << err_;
  ASSERT_EQ(Run([](char* err) {
              return ReplaceFunctionalDevice("B3", "SPARE", "shelf", "c", kDate, "none", nullptr,
                                             err);
            }), 0) << err_;
  if (c.spare_on_test_board) {
    ASSERT_EQ(Run([](char* err) {
                return UpdateHWDeviceStatus("HB1", "SPARE", "shelf", "c", kDate, nullptr, err);
              }), 0) << err_;
  }
  const std::string before = Snapshot();
  // With nothing pending, the refusal leaves no transaction open.
  EXPECT_EQ(Run(c.call), 1);
  const testdb::SessionTransaction after_refusal = testdb::TransactionOf(testdb::LibraryBackend());
  EXPECT_TRUE(after_refusal.outside_any()) << after_refusal;
  // Work of an earlier call, left uncommitted.
  ASSERT_EQ(Run([](char* err) { return UpdateMultipleDeviceActiveByType("B", 1, 0, 0, err); }), 0)
      << err_;

  EXPECT_EQ(Run(c.call), 1);
  EXPECT_EQ(Err(err_), std::string("ERROR in ") + c.name +
                           " : duplicate key value violates unique constraint "
                           "\"vexa_lg_devices_serialnb_key\"");
  EXPECT_EQ(Snapshot(), before);

  // The next commit keeps the earlier call's work, and nothing of the
  // refused call.
  ASSERT_EQ(Run([](char* err) { return UpdateMultipleDeviceActiveByType("TB", 1, 0, 1, err); }),
            0) << err_;
  EXPECT_EQ(Active(), "B1,B2,B3,TB1,TB2");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Value("select count(*) from vexa_lg_devices where serialnb='HB1'"), "1");
}

INSTANTIATE_TEST_SUITE_P(OneDevice, SecondDeviceTest, testing::ValuesIn(kCalls),
                         [](const testing::TestParamInfo<SecondPlaceCall>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(OnePlaceTest, HardwareMovesInsideOneCallStayLegal) {
  ASSERT_EQ(Run([](char* err) { return UpdateMultipleDeviceActiveByType("B", 1, 0, 0, err); }), 0)
      << err_;
  // HB1 moves from B1 to TB1 and back out, the swap exchanges two devices'
  // hardware, each in one call.
  ASSERT_EQ(Run([](char* err) {
              return SetToTestUseStatus("B1", "c", kDate, nullptr, "TB1", nullptr, err);
            }), 0) << err_;
  ASSERT_EQ(Run([](char* err) { return SwapTwoDevices("B2", "B3", "c", err); }), 0) << err_;
  ASSERT_EQ(Run([](char* err) { return SwapTwoDevices("TB1", "B1", "c", err); }), 0) << err_;
  EXPECT_EQ(Mounted(), "B1,HB1;B2,HB3;B3,HB2;TB1,-;TB2,-");
  EXPECT_EQ(Active(), "B1,B2,B3");
}

class SecondPositionTest : public OnePlaceTest {
 protected:
  void SetUp() override {
    OnePlaceTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    HwCpnt("C1", "B1_p0", 1, "HB1");
    HwCpnt("C2", "B2_p0", 1, "HB2");
    Cpnt("B1_p0", "B1", "C1");
    Cpnt("B2_p0", "B2", "C2");
    // The spare board HS1 carries CHS1_0, named for B1's position; it
    // replaces C2 in B2's position first.
    Hardware("HS1", 2);
    HwCpnt("CHS1_0", "B1_p0", 2, "HS1");
    ASSERT_EQ(Run([](char* err) {
                return ReplaceFunctionalBoardCpnt("B2_p0", "SPARE", "shelf", "c", kDate,
                                                  "CHS1_0", kLater, err);
              }), 0) << err_;
    ASSERT_EQ(Positions(), "B1_p0,C1;B2_p0,CHS1_0");
  }
};

TEST_F(SecondPositionTest, ReplacementSaysWhichComponentFillsWhichPosition) {
  const std::string before = Snapshot();
  const char* const why = " : hardware component CHS1_0 already fills the position B2_p0";
  EXPECT_EQ(Run([](char* err) {
              return ReplaceFunctionalDevice("B1", "SPARE", "shelf", "c", kDate, "HS1", kLater,
                                             err);
            }), 1);
  EXPECT_EQ(Err(err_), std::string("ERROR in ReplaceFunctionalDevice") + why);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Run([](char* err) {
              return SetToTestUseStatus("B1", "c", kDate, "HS1", "TB1", kLater, err);
            }), 1);
  EXPECT_EQ(Err(err_), std::string("ERROR in SetToTestUseStatus") + why);
  EXPECT_EQ(Snapshot(), before);

  // Once CHS1_0 has left B2_p0, HS1 brings it into B1_p0.
  ASSERT_EQ(Run([](char* err) {
              return ReplaceFunctionalBoardCpnt("B2_p0", "SPARE", "HS1", "c", kDate, nullptr,
                                                nullptr, err);
            }), 0) << err_;
  ASSERT_EQ(Run([](char* err) {
              return ReplaceFunctionalDevice("B1", "SPARE", "shelf", "c", kDate, "HS1", kLater,
                                             err);
            }), 0) << err_;
  EXPECT_EQ(Positions(), "B1_p0,CHS1_0;B2_p0,-");
  EXPECT_EQ(Value("select location from vexa_hw_cpnts where serialnb='C1'"), "HB1");
}
