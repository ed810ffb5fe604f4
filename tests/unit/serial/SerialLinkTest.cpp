// Switching between UDP and the serial channel, and the collection of serial answers, on the
// virtual clock with the test serial device.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/FormFixture.h"

namespace tovik {
namespace {

class SerialLinkTest : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    memoAtStart = Memo().size();
    dialogs.boxes.clear();
  }

  // The setup dialog picks `port` and answers OK.
  void DialogPicks(const std::string& port, int baudRate = 115200) {
    dialogs.onSerialSetup = [port, baudRate](SerialSettings& s, const std::vector<std::string>&) {
      s.port = port;
      s.baudRate = baudRate;
      return true;
    };
  }

  void SwitchToSerialOn(const std::string& port) {
    DialogPicks(port);
    form->N8->Click();
    ASSERT_TRUE(form->MyClass.SerialMode);
    dialogs.boxes.clear();
  }

  // Memo lines written since the test began.
  std::vector<std::string> NewMemo() const {
    const auto all = Memo();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(memoAtStart, all.size())),
            all.end()};
  }

  bool MemoHas(const std::string& text) const {
    const auto lines = NewMemo();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }

  void ExpectUdpState() {
    EXPECT_FALSE(form->MyClass.SerialMode);
    EXPECT_TRUE(form->MySocket->Active());
    EXPECT_TRUE(form->But_UDPFind->Enabled());
    EXPECT_TRUE(form->ListBoxIP->Enabled());
  }

  // A module on the test device: answers a query for the module IP, a MAC set and a UART set.
  void AttachModule() {
    serial->onWrite = [this](std::string_view line) {
      // Right before a frame the port is read to drop what came before it: no collection.
      if (!readTimes.empty() && readTimes.back() == loop.NowMs()) readTimes.pop_back();
      writes.push_back({loop.NowMs(), std::string(line)});
      if (line == "AT+IP=?\r\n") serial->incoming += "+IP:198.18.1.10\r\n";
      if (line.starts_with("AT+MAC=") || line.starts_with("AT+UART=")) serial->incoming += "OK\r\n";
    };
    serial->onRead = [this] { readTimes.push_back(loop.NowMs()); };
  }

  struct Write {
    std::int64_t at;
    std::string line;
  };
  std::vector<Write> writes;
  std::vector<std::int64_t> readTimes;
  std::size_t memoAtStart = 0;
};

TEST_F(SerialLinkTest, CtrlPOpensTheChosenPortAndLeavesUdp) {
  SwitchToSerialOn("/dev/ttyS0");
  // (boxes were cleared by the helper; repeat the switch to see its box)
  DialogPicks("/dev/ttyS0");
  form->N8->Click();

  EXPECT_TRUE(form->ComPort->Connected());
  EXPECT_EQ(serial->applied.port, "/dev/ttyS0");
  const auto memo = NewMemo();
  ASSERT_GE(memo.size(), 2u);
  EXPECT_EQ(memo[memo.size() - 2], "现在切换到串口通讯方式");
  EXPECT_EQ(memo.back(), "请把模块的CFG引脚电平拉低为0V");
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "请把模块的CFG引脚电平拉低为0V");
  EXPECT_EQ(dialogs.boxes[0].caption, "提示");
  EXPECT_EQ(dialogs.boxes[0].buttons, BoxButtons::OkCancel);
  EXPECT_FALSE(form->MySocket->Active());
  EXPECT_FALSE(form->But_UDPFind->Enabled());
  EXPECT_FALSE(form->ListBoxIP->Enabled());
  // Pressed again in serial mode, the port was closed, set up and opened again.
  EXPECT_EQ(serial->opens, 2);
  EXPECT_EQ(dialogs.serialSetups, 2);
}

TEST_F(SerialLinkTest, CancelledDialogStillOpensWithThePreviousSettings) {
  dialogs.onSerialSetup = nullptr;  // cancel
  form->N8->Click();
  EXPECT_TRUE(form->MyClass.SerialMode);
  EXPECT_TRUE(form->ComPort->Connected());
  EXPECT_EQ(serial->applied.port, "COM1");
  EXPECT_EQ(serial->applied.baudRate, 115200);
}

// Where ports are paths, the first one the system has is the port the dialog offers and a Cancel
// opens; COM1 is named nowhere.
TEST_F(SerialLinkTest, CancelledDialogOpensTheSystemsFirstPortWherePortsArePaths) {
  serial->ports = {"/dev/ttyS0", "/dev/ttyUSB0"};
  serial->firstPort = "/dev/ttyS0";
  std::string offered;
  dialogs.onSerialSetup = [&](SerialSettings& settings, const std::vector<std::string>&) {
    offered = settings.port;
    return false;  // cancel
  };
  form->N8->Click();
  EXPECT_EQ(offered, "/dev/ttyS0");
  EXPECT_TRUE(form->MyClass.SerialMode);
  EXPECT_TRUE(form->ComPort->Connected());
  EXPECT_EQ(serial->applied.port, "/dev/ttyS0");
  for (const auto& line : NewMemo()) EXPECT_EQ(line.find("COM1"), std::string::npos) << line;
}

TEST_F(SerialLinkTest, APortThatCannotBeOpenedLeavesTheProgramOnUdp) {
  DialogPicks("COM3");
  form->N8->Click();

  ExpectUdpState();
  EXPECT_FALSE(form->ComPort->Connected());
  const std::vector<std::string> expected = {"端口 COM3 已打开或不存在", "仍为UDP通讯方式"};
  EXPECT_EQ(NewMemo(), expected);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "端口 COM3 已打开或不存在");
  EXPECT_EQ(dialogs.boxes[0].caption, "提示");
  EXPECT_EQ(dialogs.boxes[0].buttons, BoxButtons::OkCancel);
}

// From serial mode the socket is closed; a failed switch to another port says "仍为UDP通讯方式",
// so the program must then really be on UDP again, socket open.
TEST_F(SerialLinkTest, AFailedSwitchFromSerialModeReturnsToAWorkingUdp) {
  SwitchToSerialOn("/dev/ttyS0");
  ASSERT_FALSE(form->MySocket->Active());
  DialogPicks("COM3");
  form->N8->Click();

  ExpectUdpState();
  EXPECT_TRUE(MemoHas("仍为UDP通讯方式"));
  form->But_UDPFind->Click();
  EXPECT_EQ(net.sent.back().payload, std::string("<00:00:00:00:00:00>,<") + kPcMac + ">,AT\r\n");
}

// Both ways the computer can turn out to have no serial port: the dialog fails, or the system lists
// none and the operator names none.
TEST_F(SerialLinkTest, NoSerialPortChangesNothing) {
  for (bool dialogFails : {true, false}) {
    SCOPED_TRACE(dialogFails ? "dialog fails" : "none listed, cancelled");
    dialogs.boxes.clear();
    dialogs.setupError = dialogFails ? "no serial port driver" : "";
    serial->ports.clear();
    dialogs.onSerialSetup = nullptr;
    form->N8->Click();

    ExpectUdpState();
    EXPECT_FALSE(form->ComPort->Connected());
    EXPECT_TRUE(NewMemo().empty());
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "计算机上不存在串口");
    EXPECT_EQ(dialogs.boxes[0].caption, "提示");
    EXPECT_EQ(dialogs.boxes[0].buttons, BoxButtons::OkCancel);
  }
}

TEST_F(SerialLinkTest, TypedPathOpensWhenTheSystemListsNoPort) {
  serial->ports.clear();
  serial->existing.insert("/dev/pts/7");
  DialogPicks("/dev/pts/7");
  form->N8->Click();
  EXPECT_TRUE(form->MyClass.SerialMode);
  EXPECT_EQ(serial->applied.port, "/dev/pts/7");
}

TEST_F(SerialLinkTest, CtrlTReturnsToUdpAndLeavesThePortOpen) {
  SwitchToSerialOn("/dev/ttyS0");
  form->TCPIP1->Click();

  ExpectUdpState();
  EXPECT_TRUE(form->ComPort->Connected());
  EXPECT_EQ(NewMemo().back(), "现在切换到 UDP 通讯方式");
  EXPECT_TRUE(dialogs.boxes.empty());

  // Again while on UDP: the active socket is kept, the message comes again.
  const int opens = serial->opens;
  form->TCPIP1->Click();
  ExpectUdpState();
  const auto memo = NewMemo();
  EXPECT_EQ(std::count(memo.begin(), memo.end(), "现在切换到 UDP 通讯方式"), 2);
  EXPECT_EQ(serial->opens, opens);
}

TEST_F(SerialLinkTest, AnswerIsCollected300MsAfterTheQueryIsWritten) {
  SwitchToSerialOn("/dev/ttyS0");
  AttachModule();
  form->But_IPCheck->Click();
  loop.AdvanceBy(1000);

  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes[0].line, "AT+IP=?\r\n");
  ASSERT_FALSE(readTimes.empty());
  EXPECT_EQ(readTimes[0] - writes[0].at, 300);
  EXPECT_EQ(form->Edt_IP->Text(), "198.18.1.10");
}

// A MAC set is collected after 1800 ms; the longer wait applies to that one tick only.
TEST_F(SerialLinkTest, MacSetIsCollectedAfter1800MsAndTheNextAnswerAfter300) {
  SwitchToSerialOn("/dev/ttyS0");
  AttachModule();
  form->But_SetMAC->Click();
  loop.AdvanceBy(2000);
  EXPECT_EQ(form->TimerPortRes->Interval(), 300);
  form->But_IPCheck->Click();
  loop.AdvanceBy(1000);

  ASSERT_EQ(writes.size(), 2u);
  EXPECT_TRUE(writes[0].line.starts_with("AT+MAC="));
  ASSERT_GE(readTimes.size(), 2u);  // an idle tick after the answer adds an empty collection
  EXPECT_EQ(readTimes[0] - writes[0].at, 1800);
  EXPECT_EQ(readTimes[1] - writes[1].at, 300);
  EXPECT_EQ(form->Edt_IP->Text(), "198.18.1.10");
}

// What arrives within the interval is one answer, however the module split it: a first piece
// without the keyword would otherwise count as a bad answer and draw a resend.
TEST_F(SerialLinkTest, PiecesAndExtraLinesWithinOneIntervalAreJudgedAsOneText) {
  SwitchToSerialOn("/dev/ttyS0");
  serial->onWrite = [this](std::string_view line) {
    writes.push_back({loop.NowMs(), std::string(line)});
    if (line != "AT+IP=?\r\n") return;
    serial->incoming += "+I";
    loop.After(100, [this] { serial->incoming += "P:10.0.0.7\r\n"; });
    loop.After(200, [this] { serial->incoming += "OK\r\n"; });
  };
  form->But_IPCheck->Click();
  loop.AdvanceBy(1000);

  EXPECT_EQ(form->Edt_IP->Text(), "10.0.0.7");
  EXPECT_EQ(writes.size(), 1u);  // no resend
  const auto memo = NewMemo();
  EXPECT_EQ(std::count_if(memo.begin(), memo.end(),
                          [](const std::string& l) {
                            return l.find("查询模块IP地址成功") != std::string::npos;
                          }),
            1);
}

TEST_F(SerialLinkTest, CollectionTickClearsTheAnswerWatchEvenWhenNothingArrived) {
  SwitchToSerialOn("/dev/ttyS0");
  DriveTo(form->Session(), kLinkTestWait);  // the link test sent: its answer is watched for
  ASSERT_TRUE(form->Session().AckPending());
  serial->reads = 0;  // the link test's send took what was waiting first
  const auto memoBefore = Memo();
  form->TimerPortRes->SetEnabled(true);
  loop.AdvanceBy(300);
  EXPECT_FALSE(form->Session().AckPending());
  EXPECT_FALSE(form->TimerPortRes->Enabled());
  EXPECT_EQ(serial->reads, 1);
  EXPECT_EQ(Memo(), memoBefore);  // an empty read does nothing more
  EXPECT_TRUE(dialogs.boxes.empty());
}

// After an accepted UART set over serial the setup dialog returns until the port runs at the rate
// chosen for the module; 460800 has an ordinal too, so the loop ends for it as for the others.
TEST_F(SerialLinkTest, UartSetLeadsThroughTheDialogUntilThePortRateAgrees) {
  struct Case {
    int index;
    int rate;
  };
  for (const Case c : {Case{6, 9600}, Case{15, 460800}}) {
    SCOPED_TRACE(c.rate);
    SwitchToSerialOn("/dev/ttyS0");
    AttachModule();
    form->Cmb_Baud->SetItemIndex(c.index);
    // The operator first keeps the old rate, then picks the module's new one.
    int shown = 0;
    bool connectedDuringDialog = true;
    dialogs.onSerialSetup = [&](SerialSettings& s, const std::vector<std::string>&) {
      connectedDuringDialog = connectedDuringDialog && form->ComPort->Connected();
      s.baudRate = ++shown == 1 ? 115200 : c.rate;
      return true;
    };
    form->But_SetUART->Click();
    loop.AdvanceBy(1000);

    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(connectedDuringDialog);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "请重新选择波特率！");
    EXPECT_EQ(dialogs.boxes[0].icon, BoxIcon::Error);
    EXPECT_TRUE(form->ComPort->Connected());
    EXPECT_EQ(serial->applied.baudRate, c.rate);
    EXPECT_TRUE(MemoHas("请重新设置软件的串口参数！"));
    form->TCPIP1->Click();
    writes.clear();
    readTimes.clear();
  }
}

}  // namespace
}  // namespace tovik
