// Calls of the plug-in used as arguments of other calls, against the
// private database: the outer call answers exactly as it does when the
// inner call's answer is given to it as a literal, wherever the inner call
// stands, however deep, and whatever class its answer has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin_network_fixture.h"

namespace {

// A result of any class as one text: its class, then its value.
std::string Shown(const Variable* result) {
  if (!result) return "null";
  switch (result->isA()) {
    case kTextVariable: return "text " + TextResult(result);
    case kIntegerVariable: return "int " + std::to_string(IntResult(result));
    default: {
      std::string shown = "list";
      for (const std::string& element : Elements(result)) shown += " [" + element + "]";
      return shown;
    }
  }
}

class NestedCalls : public PluginNetworkTest {
 protected:
  std::string Answer(const char* function, std::initializer_list<Arg> args) {
    return Shown(Quiet([&] { return ctrl_.Call(function, args); }));
  }
  // The answer of a call on its own, as a literal argument of another.
  Arg Literal(const char* function, std::initializer_list<Arg> args) {
    return Arg::Value(*Quiet([&] { return ctrl_.Call(function, args); }));
  }

  TextVar inner_err_;
};

TEST_F(NestedCalls, AnIntegerAnywhereInTheArguments) {
  const Arg sw1 = Arg::Call("PVSSGetDeviceID_devicename", {"sw1", Arg::Of(inner_err_)});
  const Arg sw1_literal = Literal("PVSSGetDeviceID_devicename", {"sw1", Arg::Of(inner_err_)});
  const Arg sw2 = Arg::Call("PVSSGetDeviceID_devicename", {"sw2", Arg::Of(inner_err_)});
  const Arg sw2_literal = Literal("PVSSGetDeviceID_devicename", {"sw2", Arg::Of(inner_err_)});

  // First.
  const std::string port = Answer("PVSSGetPortRow_devid", {sw2, "2", 2, "eth"});
  EXPECT_EQ(port, Answer("PVSSGetPortRow_devid", {sw2_literal, "2", 2, "eth"}));
  EXPECT_NE(port.find("|devicename (C):sw2 |port_nbr (C):2 |port_way (I):2 "), std::string::npos)
      << port;

  // After literals.
  EXPECT_EQ(Answer("PVSSGetPortRow_devid", {1, "1", sw1, ""}),
            Answer("PVSSGetPortRow_devid", {1, "1", sw1_literal, ""}));
  TextVar err("");
  const std::string routing = Answer("PVSSCreateRoutingTable", {"sw1", sw1, Arg::Of(err)});
  const std::string routing_err = err.getValue();
  EXPECT_EQ(routing, Answer("PVSSCreateRoutingTable", {"sw1", sw1_literal, Arg::Of(err)}));
  EXPECT_EQ(routing_err, err.getValue());

  // After variables of the script only.
  IntegerVar device(IntResult(Quiet([&] {
    return ctrl_.Call("PVSSGetDeviceID_devicename", {"sw2", Arg::Of(inner_err_)});
  })));
  TextVar number("2");
  EXPECT_EQ(Answer("PVSSGetMacroConnectivityRow_node",
                   {Arg::Of(device), Arg::Of(number), sw1, "eth"}),
            Answer("PVSSGetMacroConnectivityRow_node",
                   {Arg::Of(device), Arg::Of(number), sw1_literal, "eth"}));
}

TEST_F(NestedCalls, TwoAndThreeCallsDeep) {
  const Arg sw2 = Arg::Call("PVSSGetDeviceID_devicename", {"sw2", Arg::Of(inner_err_)});
  const Arg sw2_name = Arg::Call("PVSSGetDeviceName_deviceid", {sw2});

  // A text, three calls deep.
  const std::string row = Answer("PVSSGetDeviceRow_devicename", {sw2_name});
  EXPECT_EQ(row, Answer("PVSSGetDeviceRow_devicename", {"sw2"}));
  EXPECT_NE(row.find("sw2"), std::string::npos) << row;

  // A function inside a call of itself: sw2's id from sw2's name.
  const Arg sw2_again = Arg::Call("PVSSGetDeviceID_devicename", {sw2_name, Arg::Of(inner_err_)});
  TextVar err;
  EXPECT_EQ(Answer("PVSSGetDeviceID_devicename", {sw2_name, Arg::Of(err)}),
            Answer("PVSSGetDeviceID_devicename", {"sw2", Arg::Of(err)}));
  // And directly: a row text is no device name.
  const Arg sw1_row = Arg::Call("PVSSGetDeviceRow_devicename", {"sw1"});
  EXPECT_EQ(Answer("PVSSGetDeviceRow_devicename", {sw1_row}),
            Answer("PVSSGetDeviceRow_devicename",
                   {Literal("PVSSGetDeviceRow_devicename", {"sw1"})}));

  // The link leaving sw2's port 2, four calls deep, before literals.
  const std::string link = Answer("PVSSGetMacroConnectivityRow_node", {sw2_again, "2", 2, "eth"});
  EXPECT_EQ(link, Answer("PVSSGetMacroConnectivityRow_node",
                         {Literal("PVSSGetDeviceID_devicename", {"sw2", Arg::Of(inner_err_)}), "2",
                          2, "eth"}));
  EXPECT_NE(link.find("|link_info (C):b |"), std::string::npos) << link;
}

TEST_F(NestedCalls, AListArgument) {
  // A device named as a subsystem, so that a list of device names is a
  // list of subsystem names.
  ASSERT_EQ(Text("PVSSInsertFunctionalDevice",
                 {"TFC", "TFC", "SWITCH", 1, 0, "SN-TFC", "hw", "anna", "lab", "", 0}),
            "Successful insertion");
  testdb::exec("update vexa_lg_devices set active = 1 where devicename = 'sw1'");
  const Arg names = Arg::Call("PVSSGetDeviceNamesPerLocation", {"lab"});
  DynVar statuses(kAnyVariable);

  const std::string busy = Answer("PVSSGetStatusSubsystem", {names, Arg::Of(statuses)});
  const std::vector<std::string> busy_statuses = Elements(&statuses);
  EXPECT_EQ(busy, Answer("PVSSGetStatusSubsystem",
                         {Literal("PVSSGetDeviceNamesPerLocation", {"lab"}), Arg::Of(statuses)}));
  EXPECT_EQ(Elements(&statuses), busy_statuses);
  EXPECT_EQ(busy, "int 0");
  EXPECT_EQ(busy_statuses, std::vector<std::string>{"1"});
}

}  // namespace
