// The program's core on the program's own loop (Qt's) and serial device (termios), talking to
// tovik-sim's serial module over a real pseudo-terminal. The PC side runs in the lab's PC
// namespace, so that the UDP socket it keeps (and the search after returning to UDP) stays off the
// host's interfaces.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Umain.h"
#include "app/gui/qt/QtLoop.h"
#include "app/virtual/RecordingDialogs.h"
#include "app/widgets/Application.h"
#include "platform/posix/TermiosSerialDevice.h"
#include "support/Netns.h"
#include "support/SimProcess.h"

namespace tovik {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::NetnsLab;
using test::SimLogLine;
using test::SimProcess;

// Factory values of the simulated module, all unlike the window's initial values.
const std::map<std::string, std::string> kFactory = {{"MODEL", "2"},
                                                     {"GATEWAY", "10.20.0.1"},
                                                     {"MASK", "255.255.0.0"},
                                                     {"IP", "10.20.30.40"},
                                                     {"DIP", "10.20.0.9"},
                                                     {"PORT", "4001"},
                                                     {"DPORT", "4002"},
                                                     {"DCHP", "1"},
                                                     {"NAME", "SERIAL-E2E"},
                                                     {"UART", "57600,8,3,2"},
                                                     {"MAC", "4E:17:0A:0B:0C:0D"},
                                                     {"VER", "V2.05-E2E"}};

class SerialLinkE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "e2e_serial";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) qapp_ = new QCoreApplication(argc, argv);
    lab_ = new NetnsLab();
    // This thread joins the PC namespace: every socket the program opens is made there.
    hostNs_ = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    const int pcNs = open(("/run/netns/" + lab_->PcNs()).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(pcNs, 0);
    ASSERT_EQ(setns(pcNs, CLONE_NEWNET), 0);
    close(pcNs);
  }

  static void TearDownTestSuite() {
    if (hostNs_ >= 0) {
      setns(hostNs_, CLONE_NEWNET);
      close(hostNs_);
      hostNs_ = -1;
    }
    delete lab_;
    lab_ = nullptr;
  }

  void SetUp() override { ASSERT_NE(lab_, nullptr) << "the namespace lab could not be made"; }

  void TearDown() override {
    form.reset();
    app.reset();
  }

  // Starts the simulator with a UDP module and the serial module (factory values above, plus
  // `extra` options for the serial module), then the program.
  void Start(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--iface", "mod0", "--module", "198.18.1.10", "--serial"};
    for (const auto& [key, value] : kFactory) {
      args.push_back("--set");
      args.push_back(key + "=" + value);
    }
    args.insert(args.end(), extra.begin(), extra.end());
    sim = std::make_unique<SimProcess>(lab_->ModNs(), args);
    pty = sim->SerialPath();
    ASSERT_FALSE(pty.empty());
    app = std::make_unique<TApplication>(loop, dialogs);
    form = CreateMainForm(*app, std::make_unique<TermiosSerialDevice>());
    memoAtStart = form->MemoInfo->Lines().size();
  }

  // The setup dialog: the pseudo-terminal at `rate`, OK.
  void DialogPicks(const std::string& port, int rate = 115200) {
    dialogs.onSerialSetup = [port, rate](SerialSettings& s, const std::vector<std::string>&) {
      s.port = port;
      s.baudRate = rate;
      return true;
    };
  }

  void SwitchToSerial() {
    DialogPicks(pty);
    form->N8->Click();
    ASSERT_TRUE(form->MyClass.SerialMode);
    ASSERT_TRUE(form->ComPort->Connected());
  }

  // Runs the program's loop until `done` holds or `timeout` has passed.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (!done()) {
      if (Clock::now() > end) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }
  void RunFor(std::chrono::milliseconds span) {
    RunUntil([] { return false; }, span);
  }

  bool MemoHas(const std::string& text) const {
    const auto& lines = form->MemoInfo->Lines();
    return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(memoAtStart), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
  // Runs until the memo shows `text`.
  bool RunUntilLogged(const std::string& text, std::chrono::milliseconds timeout) {
    return RunUntil([&] { return MemoHas(text); }, timeout);
  }

  // Serial lines the simulator received that begin with `prefix`.
  std::vector<SimLogLine> Received(const std::string& prefix) const {
    std::vector<SimLogLine> out;
    for (const auto& l : sim->Lines("rx", "serial")) {
      if (l.bytes.starts_with(prefix)) out.push_back(l);
    }
    return out;
  }

  std::map<std::string, std::string> ModuleParams() {
    for (const auto& m : sim->Dump()) {
      if (m.channel == "serial") return m.params;
    }
    ADD_FAILURE() << "no serial module in the dump";
    return {};
  }

  static inline QCoreApplication* qapp_ = nullptr;
  static inline NetnsLab* lab_ = nullptr;
  static inline int hostNs_ = -1;

  QtLoop loop;
  RecordingDialogs dialogs;
  std::unique_ptr<TApplication> app;
  std::unique_ptr<SimProcess> sim;
  std::unique_ptr<TFrmMain> form;
  std::string pty;
  std::size_t memoAtStart = 0;
};

TEST_F(SerialLinkE2eTest, ReadAllOverThePtyFillsEveryField) {
  Start();
  SwitchToSerial();
  EXPECT_FALSE(form->MySocket->Active());
  EXPECT_FALSE(form->But_UDPFind->Enabled());
  EXPECT_TRUE(MemoHas("现在切换到串口通讯方式"));

  form->But_Read->Click();
  ASSERT_TRUE(RunUntilLogged("读取版本号成功", 20s)) << sim->Output();

  EXPECT_EQ(form->Cmb_Model->ItemIndex(), 2);
  EXPECT_EQ(form->Edt_GATEWAY->Text(), "10.20.0.1");
  EXPECT_EQ(form->Edt_MASK->Text(), "255.255.0.0");
  EXPECT_EQ(form->Edt_IP->Text(), "10.20.30.40");
  EXPECT_EQ(form->Edt_DIP->Text(), "10.20.0.9");
  EXPECT_EQ(form->Edt_Port->Text(), "4001");
  EXPECT_EQ(form->Edt_DPort->Text(), "4002");
  EXPECT_EQ(form->DCHP_Model->ItemIndex(), 1);
  EXPECT_EQ(form->Edt_Name->Text(), "SERIAL-E2E");
  EXPECT_EQ(form->Cmb_Baud->Text(), "57600");
  EXPECT_EQ(form->Cmb_DataBit->Text(), "8");
  EXPECT_EQ(form->Cmb_StopBit->ItemIndex(), 3);
  EXPECT_EQ(form->Cmb_Parity->ItemIndex(), 2);
  EXPECT_EQ(form->Edt_MAC->Text(), "4E:17:0A:0B:0C:0D");
  EXPECT_EQ(form->LaVersion->Text(), "V2.05-E2E");
  // Bare command lines, no envelope.
  EXPECT_EQ(Received("AT\r\n").size(), 1u);
  EXPECT_TRUE(Received("<").empty());
}

TEST_F(SerialLinkE2eTest, WriteAllStoresEveryOneKeyParameter) {
  Start();
  SwitchToSerial();
  form->Cmb_Model->SetItemIndex(1);
  form->Edt_GATEWAY->SetText("172.16.0.1");
  form->Edt_MASK->SetText("255.255.255.128");
  form->Edt_IP->SetText("172.16.0.50");
  form->Edt_DIP->SetText("172.16.0.60");
  form->Edt_Port->SetText("5001");
  form->Edt_DPort->SetText("5002");
  form->DCHP_Model->SetItemIndex(0);
  form->Edt_Name->SetText("WRITTEN");
  form->Cmb_Baud->SetItemIndex(12);  // 115200: the port already runs at it
  form->Cmb_DataBit->SetItemIndex(0);
  form->Cmb_StopBit->SetItemIndex(1);
  form->Cmb_Parity->SetItemIndex(1);

  form->But_OneKey->Click();
  ASSERT_TRUE(RunUntilLogged("设置模块串口参数成功", 20s)) << sim->Output();

  const auto params = ModuleParams();
  const std::map<std::string, std::string> expected = {{"MODEL", "1"},
                                                       {"GATEWAY", "172.16.0.1"},
                                                       {"MASK", "255.255.255.128"},
                                                       {"IP", "172.16.0.50"},
                                                       {"DIP", "172.16.0.60"},
                                                       {"PORT", "5001"},
                                                       {"DPORT", "5002"},
                                                       {"DCHP", "0"},
                                                       {"NAME", "WRITTEN"},
                                                       {"UART", "115200,8,1,1"}};
  for (const auto& [key, value] : expected) {
    EXPECT_EQ(params.at(key), value) << key;
  }
  EXPECT_EQ(dialogs.serialSetups, 2);  // the switch, and once after the UART set (rate agreed)
  EXPECT_TRUE(form->ComPort->Connected());
}

// The default answer is judged 1000 ms after it is collected, then 3000 ms pass and read-all starts
// 2000 ms later: at least 300 + 1000 + 3000 + 2000 ms from the command to the next AT test.
TEST_F(SerialLinkE2eTest, FactoryDefaultRestoresAndReadsBack) {
  Start();
  SwitchToSerial();
  form->Edt_IP->SetText("172.16.9.9");
  form->But_IP->Click();
  ASSERT_TRUE(RunUntilLogged("设置模块IP成功", 5s));
  ASSERT_EQ(ModuleParams().at("IP"), "172.16.9.9");

  form->But_Default->Click();
  ASSERT_TRUE(RunUntilLogged("恢复出厂设置命令响应成功", 5s));
  ASSERT_TRUE(RunUntilLogged("读取版本号成功", 30s)) << sim->Output();

  EXPECT_EQ(ModuleParams().at("IP"), "10.20.30.40");
  EXPECT_EQ(form->Edt_IP->Text(), "10.20.30.40");
  const auto defaults = Received("AT+DEFAULT\r\n");
  const auto tests = Received("AT\r\n");
  ASSERT_EQ(defaults.size(), 1u);
  ASSERT_EQ(tests.size(), 1u);
  EXPECT_GE(tests[0].ms - defaults[0].ms, 6300 - 20);
}

// The module answers 1000 ms late: a MAC set (collected after 1800 ms) gets its answer, the query
// right after it (collected after 300 ms again) does not.
TEST_F(SerialLinkE2eTest, MacSetIsCollectedLateAndTheNextCommandAtTheUsualInterval) {
  Start({"--delay", "1000"});
  SwitchToSerial();
  form->Edt_MAC->SetText("4E:17:01:02:03:04");
  form->But_SetMAC->Click();
  ASSERT_TRUE(RunUntilLogged("设置模块MAC地址成功", 4s)) << sim->Output();
  EXPECT_EQ(ModuleParams().at("MAC"), "4E:17:01:02:03:04");

  form->But_IPCheck->Click();
  RunFor(1500ms);
  EXPECT_EQ(Received("AT+IP=?").size(), 1u);
  EXPECT_FALSE(MemoHas("查询模块IP地址成功"));
  EXPECT_EQ(form->Edt_IP->Text(), "192.168.1.199");  // unchanged
}

// The module writes each answer in two pieces 100 ms apart: both land within one collection and
// are judged together, so no query is repeated.
TEST_F(SerialLinkE2eTest, AnAnswerInPiecesWithinOneIntervalIsOneText) {
  Start({"--split", "100"});
  SwitchToSerial();
  form->But_Read->Click();
  ASSERT_TRUE(RunUntilLogged("读取版本号成功", 20s)) << sim->Output();
  EXPECT_EQ(form->Edt_GATEWAY->Text(), "10.20.0.1");
  EXPECT_EQ(Received("AT+GATEWAY=?").size(), 1u);
  EXPECT_EQ(Received("AT+IP=?").size(), 1u);
}

// A slow line: the module writes its answers one byte every 20 ms, so the longer ones are still
// coming at the first look 300 ms after their command. Each answer is taken whole: no value is cut
// short, no tail is taken for the next command's answer, no query is repeated.
TEST_F(SerialLinkE2eTest, ASlowAnswerIsTakenWhenComplete) {
  Start({"--byte-gap", "20"});
  SwitchToSerial();
  form->But_Read->Click();
  ASSERT_TRUE(RunUntilLogged("读取版本号成功", 30s)) << sim->Output();
  EXPECT_EQ(form->Edt_GATEWAY->Text(), "10.20.0.1");
  EXPECT_EQ(form->Edt_MASK->Text(), ModuleParams().at("MASK"));
  EXPECT_EQ(form->Edt_IP->Text(), ModuleParams().at("IP"));
  EXPECT_EQ(form->Edt_MAC->Text(), ModuleParams().at("MAC"));
  EXPECT_EQ(form->LaVersion->Text(), ModuleParams().at("VER"));
  for (const char* query : {"AT+GATEWAY=?", "AT+MASK=?", "AT+IP=?", "AT+NAME=?", "AT+VER=?"}) {
    EXPECT_EQ(Received(query).size(), 1u) << query;
  }
}

// A path that does not exist, and the simulator's pseudo-terminal already held by another program.
TEST_F(SerialLinkE2eTest, APortThatCannotBeOpenedLeavesTheProgramOnUdp) {
  Start();
  TermiosSerialDevice holder;
  SerialSettings held;
  held.port = pty;
  holder.Open(held);
  for (const std::string& port : {std::string("/dev/tovik-no-such-tty"), pty}) {
    SCOPED_TRACE(port);
    dialogs.boxes.clear();
    DialogPicks(port);
    form->N8->Click();
    EXPECT_FALSE(form->MyClass.SerialMode);
    EXPECT_TRUE(form->MySocket->Active());
    EXPECT_TRUE(form->But_UDPFind->Enabled());
    EXPECT_FALSE(form->ComPort->Connected());
    const std::string text = "端口 " + port + " 已打开或不存在";
    const auto& memo = form->MemoInfo->Lines();
    ASSERT_GE(memo.size(), 2u);
    EXPECT_EQ(memo[memo.size() - 2], text);
    EXPECT_EQ(memo.back(), "仍为UDP通讯方式");
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes.back().text, text);
  }
}

TEST_F(SerialLinkE2eTest, CtrlTReturnsToUdpAndASearchWorksAgain) {
  Start();
  SwitchToSerial();
  EXPECT_FALSE(form->MySocket->Active());
  form->TCPIP1->Click();
  EXPECT_TRUE(form->MySocket->Active());
  EXPECT_TRUE(MemoHas("现在切换到 UDP 通讯方式"));

  form->But_UDPFind->Click();
  ASSERT_TRUE(RunUntil([&] { return !form->ListBoxIP->Items().empty(); }, 5s)) << sim->Output();
  EXPECT_EQ(form->ListBoxIP->Items()[0].rfind("198.18.1.10:", 0), 0u)
      << form->ListBoxIP->Items()[0];
}

// After a UART set over serial the dialog comes back (with "请重新选择波特率！" between) until the
// port runs at the rate chosen for the module; the line then works at that rate.
TEST_F(SerialLinkE2eTest, UartSetRunsTheReconciliationUntilThePortRateAgrees) {
  struct Case {
    int index;
    int rate;
  };
  for (const Case c : {Case{6, 9600}, Case{15, 460800}}) {
    SCOPED_TRACE(c.rate);
    Start();
    SwitchToSerial();
    form->Cmb_Baud->SetItemIndex(c.index);
    int shown = 0;
    dialogs.onSerialSetup = [&](SerialSettings& s, const std::vector<std::string>&) {
      s.port = pty;
      s.baudRate = ++shown < 3 ? 115200 : c.rate;  // twice the old rate, then the new one
      return true;
    };
    dialogs.boxes.clear();
    form->But_SetUART->Click();
    ASSERT_TRUE(RunUntilLogged("设置模块串口参数成功", 5s)) << sim->Output();

    EXPECT_EQ(shown, 3);
    EXPECT_EQ(std::count_if(dialogs.boxes.begin(), dialogs.boxes.end(),
                            [](const auto& b) { return b.text == "请重新选择波特率！"; }),
              2);
    EXPECT_EQ(form->ComPort->BaudRate(), c.index + 1);
    EXPECT_TRUE(form->ComPort->Connected());
    EXPECT_TRUE(ModuleParams().at("UART").starts_with(std::to_string(c.rate) + ","));

    form->But_IPCheck->Click();
    EXPECT_TRUE(RunUntilLogged("查询模块IP地址成功", 5s));
    form.reset();
    sim.reset();
  }
}

}  // namespace
}  // namespace tovik
