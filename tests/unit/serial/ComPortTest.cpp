// TComPort on the test device: rate ordinals, reads of a closed port; and the window's port with
// its setup dialog's outcomes.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "app/virtual/RecordingDialogs.h"
#include "app/widgets/SerialSetup.h"
#include "platform/virtual/FakeSerialDevice.h"
#include "transport/ComPort.h"

namespace tovik {
namespace {

// The fixture owns the window port and keeps a non-owning pointer to the fake device it hands
// over, valid while port lives.
class ComPortTest : public ::testing::Test {
 protected:
  ComPortTest() {
    auto owned = std::make_unique<FakeSerialDevice>();
    // The raw pointer must be taken before the move, because owned is empty afterwards.
    device = owned.get();
    port = std::make_unique<TWindowComPort>("ComPort", dialogs, std::move(owned));
  }

  // The dialog answers OK after `edit` changed the settings.
  void AcceptWith(std::function<void(SerialSettings&)> edit) {
    // edit is captured by value, so the callback still has it after AcceptWith returns.
    dialogs.onSerialSetup = [edit](SerialSettings& s, const std::vector<std::string>&) {
      edit(s);
      return true;
    };
  }

  RecordingDialogs dialogs;
  // This pointer does not own the device: port does.
  FakeSerialDevice* device = nullptr;
  std::unique_ptr<TWindowComPort> port;
};

// Every rate of the window's baud box (entry i) must have ordinal i + 1, 460800 included, or the
// rate check after a serial-parameter set could never agree.
TEST(BaudRateTest, EveryBaudBoxEntryHasTheOrdinalAfterItsIndex) {
  // The sixteen rates in the baud box's order.
  const int rates[] = {110,   300,   600,   1200,  2400,   4800,   9600,   14400,
                       19200, 38400, 56000, 57600, 115200, 128000, 256000, 460800};
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(rates[i]);
    EXPECT_EQ(BaudRateOf(rates[i]), i + 1);
    EXPECT_EQ(BaudRateValue(static_cast<TBaudRate>(i + 1)), rates[i]);
  }
  EXPECT_EQ(br115200, 13);
  EXPECT_EQ(br256000, 15);
  // A rate outside the list maps to brCustom, and brCustom maps back to 0.
  EXPECT_EQ(BaudRateOf(921600), brCustom);
  EXPECT_EQ(BaudRateValue(brCustom), 0);
}

TEST_F(ComPortTest, StartsClosedAtCom1With115200AndOpensOnlyWhenAsked) {
  EXPECT_FALSE(port->Connected());
  EXPECT_EQ(port->Port(), "COM1");
  EXPECT_EQ(port->BaudRate(), br115200);
  // Construction alone opens nothing. Connecting applies the defaults: 115200, 8 data bits, no
  // parity, one stop bit, no flow control.
  port->SetConnected(true);
  EXPECT_TRUE(port->Connected());
  EXPECT_EQ(device->applied.baudRate, 115200);
  EXPECT_EQ(device->applied.dataBits, 8);
  EXPECT_EQ(device->applied.parity, Parity::None);
  EXPECT_EQ(device->applied.stopBits, StopBits::One);
  EXPECT_EQ(device->applied.flowControl, FlowControl::None);
  port->SetConnected(false);
  EXPECT_FALSE(port->Connected());
}

TEST_F(ComPortTest, OpeningAMissingPortThrowsAndLeavesItClosed) {
  // This path is not among the fake device's existing ports, so opening fails.
  port->SetPort("/dev/ttyUSB7");
  EXPECT_THROW(port->Open(), std::runtime_error);
  EXPECT_FALSE(port->Connected());
}

TEST_F(ComPortTest, SetBaudRateReachesAnOpenPortIncluding460800) {
  port->Open();
  port->SetBaudRate(br460800);
  EXPECT_EQ(port->BaudRate(), br460800);
  EXPECT_EQ(device->applied.baudRate, 460800);
  // SetBaudRate on an open port reaches the device at once, and brCustom leaves the applied rate
  // as it was.
  port->SetBaudRate(brCustom);  // names no rate: nothing changes
  EXPECT_EQ(device->applied.baudRate, 460800);
}

TEST_F(ComPortTest, SetupDialogGetsTheListedPortsAndTheCurrentSettings) {
  device->ports = {"/dev/ttyS0", "/dev/ttyUSB0"};
  std::vector<std::string> shown;
  SerialSettings offered;
  dialogs.onSerialSetup = [&](SerialSettings& s, const std::vector<std::string>& ports) {
    shown = ports;
    offered = s;
    return false;
  };
  port->ShowSetupDialog();
  EXPECT_EQ(shown, device->ports);
  // With ports listed, the dialog offers the first listed one.
  EXPECT_EQ(offered.port, "/dev/ttyS0") << "a port that exists, not the initial COM1";
  EXPECT_EQ(offered.baudRate, 115200);
}

TEST_F(ComPortTest, SetupDialogProposesThePortLastChosenListedOrTyped) {
  device->ports = {"/dev/ttyS0", "/dev/ttyUSB0"};
  std::vector<std::string> offered;
  std::string answer;
  dialogs.onSerialSetup = [&](SerialSettings& s, const std::vector<std::string>&) {
    offered.push_back(s.port);
    s.port = answer;
    return !answer.empty();
  };
  for (const char* typed : {"", "/dev/ttyUSB0", "/dev/pts/7", ""}) {
    answer = typed;
    port->ShowSetupDialog();
  }
  port->ShowSetupDialog();
  // The cancels leave the offer as it was. Accepted ports, whether listed (ttyUSB0) or typed
  // (pts/7), are offered next time, even after a later cancel.
  EXPECT_EQ(offered, (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyS0", "/dev/ttyUSB0",
                                               "/dev/pts/7", "/dev/pts/7"}));
}

TEST_F(ComPortTest, CancelKeepsEverySetting) {
  dialogs.onSerialSetup = [](SerialSettings& s, const std::vector<std::string>&) {
    s.port = "/dev/ttyS0";
    s.baudRate = 9600;
    return false;
  };
  // On cancel, the dialog's edits to s are discarded.
  port->ShowSetupDialog();
  EXPECT_EQ(port->Port(), "COM1");
  EXPECT_EQ(port->BaudRate(), br115200);
}

TEST_F(ComPortTest, OkAppliesTheChoicesToAnOpenPort) {
  port->Open();
  AcceptWith([](SerialSettings& s) {
    s.baudRate = 9600;
    s.parity = Parity::Even;
  });
  port->ShowSetupDialog();
  EXPECT_EQ(port->BaudRate(), br9600);
  EXPECT_EQ(device->applied.baudRate, 9600);
  EXPECT_EQ(device->applied.parity, Parity::Even);
  // A change on the same port is applied in place: opens stays 1.
  EXPECT_EQ(device->opens, 1);
}

TEST_F(ComPortTest, OkWithAnotherPortReopensAnOpenPortThere) {
  port->Open();
  AcceptWith([](SerialSettings& s) { s.port = "/dev/ttyS0"; });
  port->ShowSetupDialog();
  EXPECT_TRUE(port->Connected());
  EXPECT_EQ(device->applied.port, "/dev/ttyS0");
  // Choosing another port closes and reopens the port there, so opens becomes 2.
  EXPECT_EQ(device->opens, 2);
}

// No port listed: the dialog still comes, so that a device path can be typed; only an operator who
// names no port (cancels, or leaves the name empty) is told that the computer has none.
TEST_F(ComPortTest, WithNoListedPortOnlyATypedPathAvoidsNoSerialPort) {
  device->ports.clear();
  struct Case {
    const char* what;
    bool accept;
    std::string typed;
    bool throws;
  };
  const Case cases[] = {
      {"cancelled", false, "/dev/pts/3", true},
      {"accepted without a name", true, "", true},
      {"accepted with a typed path", true, "/dev/pts/3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.onSerialSetup = [&c](SerialSettings& s, const std::vector<std::string>&) {
      s.port = c.typed;
      return c.accept;
    };
    if (c.throws) {
      // try/catch is used because EXPECT_THROW cannot check the message.
      try {
        port->ShowSetupDialog();
        ADD_FAILURE() << "no exception";
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "计算机上不存在串口");
      }
    } else {
      EXPECT_NO_THROW(port->ShowSetupDialog());
      // An unlisted typed path is taken as the port.
      EXPECT_EQ(port->Port(), c.typed);
    }
  }
}

TEST_F(ComPortTest, ReadStrReturnsWhatArrivedUpToTheCountAndNothingFromAClosedPort) {
  device->incoming = "+IP:1.2.3.4\r\n";
  std::string text = "stale";
  // A closed port reads nothing and clears text.
  EXPECT_EQ(port->ReadStr(text, 1024), 0);  // closed
  EXPECT_EQ(text, "");
  port->Open();
  EXPECT_EQ(port->ReadStr(text, 4), 4);
  EXPECT_EQ(text, "+IP:");
  // ReadStr consumes what it returns: 4 bytes, then the remaining 9, then none.
  EXPECT_EQ(port->ReadStr(text, 1024), 9);
  EXPECT_EQ(text, "1.2.3.4\r\n");
  EXPECT_EQ(port->ReadStr(text, 1024), 0);
  EXPECT_EQ(text, "");
}

TEST_F(ComPortTest, WriteStrSendsTheLineUnchangedAndRefusesAClosedPort) {
  // Writing to a closed port throws, whereas reading only returns 0.
  EXPECT_THROW(port->WriteStr("AT\r\n"), std::runtime_error);
  port->Open();
  // The return value is the number of bytes written, 9 for this line.
  EXPECT_EQ(port->WriteStr("AT+IP=?\r\n"), 9);
  ASSERT_EQ(device->written.size(), 1u);
  EXPECT_EQ(device->written[0], "AT+IP=?\r\n");
}

}  // namespace
}  // namespace tovik
