// The whole UDP road with real processes: the window's core runs on a thread inside the PC's
// network namespace (real sockets, real host facts, a real-time loop), tovik-sim plays the modules
// in the module namespace behind a veth pair.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/Umain.h"
#include "app/virtual/RecordingDialogs.h"
#include "app/widgets/Application.h"
#include "discovery/Search.h"
#include "platform/HostFacts.h"
#include "platform/SocketApi.h"
#include "platform/posix/PollLoop.h"
#include "platform/virtual/FakeSerialDevice.h"
#include "support/ModuleParams.h"
#include "support/Netns.h"
#include "support/SimProcess.h"

namespace tovik {
namespace {

using namespace std::chrono_literals;
using test::NetnsLab;
using test::SimLogLine;
using test::SimProcess;

constexpr const char* kPcMac = "02:00:c6:12:00:01";
const std::string kSearchRequest = "<00:00:00:00:00:00>,<02:00:c6:12:00:01>,AT\r\n";

// The program as the operator runs it, minus the Qt view: real loop, real sockets, real host facts.
// Built on the calling thread, which must be inside the PC's namespace.
struct Pc {
  PollLoop loop;
  RecordingDialogs dialogs;
  TApplication app{loop, dialogs};
  std::unique_ptr<TFrmMain> form;

  Pc() {
    SetHost(nullptr);
    SetSockets(nullptr);
    form = CreateMainForm(app, std::make_unique<FakeSerialDevice>());
    form->FormShow();
  }
  ~Pc() {
    form->FormClose();
    form.reset();
  }
  bool Until(const std::function<bool()>& done, int timeoutMs) {
    return loop.RunUntil(done, timeoutMs);
  }
  const std::vector<std::string>& Lines() const { return form->ListBoxIP->Items(); }
  // Searches and waits until `count` modules are listed (and a moment more for stragglers).
  void Search(std::size_t count) {
    form->But_UDPFind->Click();
    Until([&] { return Lines().size() >= count; }, 5000);
    loop.RunFor(300);
  }
  // Waits for the end of a read-all: the firmware version is shown and the tick has stopped.
  bool ReadAllDone(int timeoutMs) {
    return Until([&] { return !form->LaVersion->Text().empty() && !form->TimerRead->Enabled(); },
                 timeoutMs);
  }
  bool MemoHas(const std::string& text) const {
    const auto& lines = form->MemoInfo->Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
};

// Runs `body` with the program inside the lab's PC namespace.
void OnPc(const NetnsLab& lab, const std::function<void(Pc&)>& body) {
  NetnsLab::InNamespace(lab.PcNs(), [&] {
    Pc pc;
    body(pc);
  });
}

std::vector<std::string> SimArgs(std::vector<std::string> modules) {
  std::vector<std::string> args = {"--iface", NetnsLab::kModIface};
  args.insert(args.end(), modules.begin(), modules.end());
  return args;
}

// Frames the simulator received from the PC (its own answers are not logged as rx).
std::vector<SimLogLine> Received(const SimProcess& sim) {
  return sim.Lines("rx", "udp");
}
std::vector<SimLogLine> Answers(const SimProcess& sim) {
  auto tx = sim.Lines("tx", "udp");
  std::erase_if(tx, [](const SimLogLine& l) { return l.Field("kind") != "answer"; });
  return tx;
}

TEST(DiscoveryE2e, SearchListsModulesInArrivalOrderAndNeverThePcItself) {
  NetnsLab lab;
  // The second module answers 80 ms late, so it must come second although it is named first.
  SimProcess sim(lab.ModNs(), SimArgs({"--module", "198.18.1.10=4E:17:00:00:00:10", "--delay", "80",
                                       "--module", "198.18.1.20=4E:17:00:00:00:20"}));
  OnPc(lab, [&](Pc& pc) {
    EXPECT_EQ(pc.form->MyClass.LocalIPText, NetnsLab::kPcIp);
    EXPECT_EQ(pc.form->MyClass.LocalMac, kPcMac);
    pc.Search(2);
    EXPECT_EQ(pc.Lines(), (std::vector<std::string>{"198.18.1.20:4E:17:00:00:00:20",
                                                    "198.18.1.10:4E:17:00:00:00:10"}));
    EXPECT_TRUE(pc.dialogs.boxes.empty());
  });
  const auto rx = Received(sim);
  ASSERT_EQ(rx.size(), 1u);
  EXPECT_EQ(rx[0].bytes, kSearchRequest);
  EXPECT_EQ(rx[0].Field("from"), std::string(NetnsLab::kPcIp) + ":5000");
}

struct DuplicateCase {
  const char* name;
  std::vector<std::string> modules;
  std::vector<std::string> lines;
  std::string warning;
};

class DuplicatesE2e : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(DuplicatesE2e, BothAreListedAndOneWarningNamesThem) {
  NetnsLab lab;
  SimProcess sim(lab.ModNs(), SimArgs(GetParam().modules));
  OnPc(lab, [&](Pc& pc) {
    pc.Search(2);
    EXPECT_EQ(pc.Lines(), GetParam().lines);
    ASSERT_EQ(pc.dialogs.boxes.size(), 1u);
    EXPECT_EQ(pc.dialogs.boxes[0].text, GetParam().warning);
    EXPECT_EQ(pc.dialogs.boxes[0].caption, "提示");
  });
}

INSTANTIATE_TEST_SUITE_P(
    Warnings, DuplicatesE2e,
    ::testing::Values(
        DuplicateCase{
            "SameModuleAddressOnTwoAddresses",
            {"--module", "198.18.1.10=4E:17:00:00:00:AA", "--module",
             "198.18.1.11=4E:17:00:00:00:AA", "--delay", "80"},
            {"198.18.1.10:4E:17:00:00:00:AA", "198.18.1.11:4E:17:00:00:00:AA"},
            "两模块的MAC地址相同，MAC地址为：4E:17:00:00:00:AA，IP地址分别为：198.18.1.10      "
            "198.18.1.11，请通过串口功能设置"},
        DuplicateCase{
            "TwoModuleAddressesOnOneAddress",
            {"--module", "198.18.1.12=4E:17:00:00:00:BB", "--module",
             "198.18.1.12=4E:17:00:00:00:CC", "--delay", "80"},
            {"198.18.1.12:4E:17:00:00:00:BB", "198.18.1.12:4E:17:00:00:00:CC"},
            "两模块的IP地址相同，IP地址为：198.18.1.12，MAC地址分别为：4E:17:00:00:00:BB      "
            "4E:17:00:00:00:CC"}),
    [](const auto& info) { return std::string(info.param.name); });

const std::vector<std::string> kCustomModule = {"--module", "198.18.1.10=4E:17:00:00:00:0A",
                                                "--set",    "MODEL=2",
                                                "--set",    "GATEWAY=198.18.0.254",
                                                "--set",    "MASK=255.254.0.0",
                                                "--set",    "DIP=198.18.0.9",
                                                "--set",    "PORT=2323",
                                                "--set",    "DPORT=4001",
                                                "--set",    "DCHP=1",
                                                "--name",   "模块七",
                                                "--set",    "UART=9600,8,2,1",
                                                "--set",    "VER=V9.9-E2E"};

// The controls read-all fills, against the parameters the simulator holds.
void ExpectFieldsShow(TFrmMain& form, const std::map<std::string, std::string>& p) {
  EXPECT_EQ(std::to_string(form.Cmb_Model->ItemIndex()), p.at("MODEL"));
  EXPECT_EQ(form.Edt_GATEWAY->Text(), p.at("GATEWAY"));
  EXPECT_EQ(form.Edt_MASK->Text(), p.at("MASK"));
  EXPECT_EQ(form.Edt_IP->Text(), p.at("IP"));
  EXPECT_EQ(form.Edt_DIP->Text(), p.at("DIP"));
  EXPECT_EQ(form.Edt_Port->Text(), p.at("PORT"));
  EXPECT_EQ(form.Edt_DPort->Text(), p.at("DPORT"));
  EXPECT_EQ(std::to_string(form.DCHP_Model->ItemIndex()), p.at("DCHP"));
  EXPECT_EQ(form.Edt_Name->Text(), p.at("NAME"));
  const std::string uart = form.Cmb_Baud->Text() + "," + form.Cmb_DataBit->Text() + "," +
                           std::to_string(form.Cmb_StopBit->ItemIndex()) + "," +
                           std::to_string(form.Cmb_Parity->ItemIndex());
  EXPECT_EQ(uart, p.at("UART"));
  EXPECT_EQ(form.Edt_MAC->Text(), p.at("MAC"));
  EXPECT_EQ(form.LaVersion->Text(), p.at("VER"));
}

TEST(DiscoveryE2e, SelectingALineReadsEveryParameterAtTheModulesPace) {
  NetnsLab lab;
  SimProcess sim(lab.ModNs(), SimArgs(kCustomModule));
  const auto params = sim.Dump().at(0).params;
  OnPc(lab, [&](Pc& pc) {
    pc.Search(1);
    ASSERT_EQ(pc.Lines().size(), 1u);
    pc.form->ListBoxIP->Pick(0);
    ASSERT_TRUE(pc.ReadAllDone(10000));
    ExpectFieldsShow(*pc.form, params);
    EXPECT_EQ(pc.form->Edt_Name->Text(), "模块七");
    EXPECT_TRUE(pc.dialogs.boxes.empty());
  });

  // The search request, then the thirteen queries of read-all, each addressed to the module.
  const auto rx = Received(sim);
  const std::vector<std::string> commands = ReadAllCommands();
  ASSERT_EQ(rx.size(), 1 + commands.size());
  for (std::size_t i = 0; i < commands.size(); ++i) {
    EXPECT_EQ(rx[i + 1].bytes, "<4E:17:00:00:00:0A>,<02:00:c6:12:00:01>," + commands[i] + "\r\n");
  }
  // Each query leaves 30 ms after the previous answer arrived; the reply's trip and a busy machine
  // add a little, so the check is loose on the late side only.
  sim.WaitForLines("tx", "udp", 14, 2000ms);  // the last answer's line may trail its datagram
  const auto answers = Answers(sim);
  ASSERT_EQ(answers.size(), 14u);  // one to the search, then one per query
  std::vector<double> gaps;
  for (std::size_t k = 2; k < rx.size(); ++k) gaps.push_back(rx[k].ms - answers[k - 1].ms);
  for (double gap : gaps) {
    EXPECT_GE(gap, 25.0);
    EXPECT_LE(gap, 400.0);
  }
  std::sort(gaps.begin(), gaps.end());
  EXPECT_LE(gaps[gaps.size() / 2], 80.0) << "median gap between an answer and the next query";
}

TEST(DiscoveryE2e, WriteAllStoresItsParametersAndFactoryDefaultRestoresThem) {
  NetnsLab lab;
  SimProcess sim(lab.ModNs(), SimArgs({"--module", "198.18.1.10=4E:17:00:00:00:0A"}));
  const auto factory = sim.Dump().at(0).params;
  OnPc(lab, [&](Pc& pc) {
    pc.Search(1);
    pc.form->ListBoxIP->Pick(0);
    ASSERT_TRUE(pc.ReadAllDone(10000));

    TFrmMain& f = *pc.form;
    f.Cmb_Model->SetItemIndex(3);
    f.Edt_GATEWAY->SetText("198.18.0.2");
    f.Edt_MASK->SetText("255.255.0.0");
    f.Edt_IP->SetText("198.18.1.77");
    f.Edt_DIP->SetText("198.18.0.8");
    f.Edt_Port->SetText("5001");
    f.Edt_DPort->SetText("6001");
    f.DCHP_Model->SetItemIndex(1);
    f.Edt_Name->SetText("写入");
    f.Cmb_Baud->SetText("57600");
    f.Cmb_DataBit->SetItemIndex(0);
    f.Cmb_StopBit->SetItemIndex(3);
    f.Cmb_Parity->SetItemIndex(2);
    f.But_OneKey->Click();
    ASSERT_TRUE(
        pc.Until([&] { return !f.Session().WriteAll() && !f.TimerRead->Enabled(); }, 20000));
    EXPECT_TRUE(pc.MemoHas("设置模块串口参数成功"));
    auto stored = sim.Dump().at(0).params;
    EXPECT_EQ(stored.at("MODEL"), "3");
    EXPECT_EQ(stored.at("GATEWAY"), "198.18.0.2");
    EXPECT_EQ(stored.at("MASK"), "255.255.0.0");
    EXPECT_EQ(stored.at("IP"), "198.18.1.77");
    EXPECT_EQ(stored.at("DIP"), "198.18.0.8");
    EXPECT_EQ(stored.at("PORT"), "5001");
    EXPECT_EQ(stored.at("DPORT"), "6001");
    EXPECT_EQ(stored.at("DCHP"), "1");
    EXPECT_EQ(stored.at("NAME"), "写入");
    EXPECT_EQ(stored.at("UART"), "57600,8,3,2");
    EXPECT_TRUE(pc.dialogs.boxes.empty());

    // Factory default: the module confirms, and read-all starts by itself and shows the defaults.
    f.LaVersion->SetText("");
    f.But_Default->Click();
    ASSERT_TRUE(pc.ReadAllDone(20000));
    ExpectFieldsShow(f, factory);
  });
  EXPECT_EQ(sim.Dump().at(0).params, factory);
}

TEST(DiscoveryE2e, BadAnswersAreAskedAgainThreeTimesThenReported) {
  NetnsLab lab;
  SimProcess sim(lab.ModNs(), SimArgs({"--module", "198.18.1.10=4E:17:00:00:00:0A", "--bad", "4"}));
  OnPc(lab, [&](Pc& pc) {
    pc.Search(1);
    pc.form->ListBoxIP->Pick(0);
    ASSERT_TRUE(pc.Until([&] { return !pc.dialogs.boxes.empty(); }, 10000));
    EXPECT_EQ(pc.dialogs.boxes[0].text, "连续3次应答错误");
    EXPECT_EQ(pc.dialogs.boxes[0].caption, "提示");
    pc.loop.RunFor(300);
    EXPECT_FALSE(pc.form->TimerRead->Enabled());
    EXPECT_TRUE(pc.MemoHas("查询工作模式失败"));
  });
  const auto rx = Received(sim);
  const auto modelQueries = std::count_if(rx.begin(), rx.end(), [](const SimLogLine& l) {
    return l.bytes.find("AT+MODEL=?") != std::string::npos;
  });
  EXPECT_EQ(modelQueries, 4);
}

TEST(DiscoveryE2e, AQueryBeforeAnySelectionIsRefusedAndSendsNothing) {
  NetnsLab lab;
  SimProcess sim(lab.ModNs(), SimArgs({"--module", "198.18.1.10=4E:17:00:00:00:0A"}));
  OnPc(lab, [&](Pc& pc) {
    pc.form->But_IPCheck->Click();
    pc.Search(1);
    pc.form->But_ReadVer->Click();
    pc.loop.RunFor(300);
    EXPECT_EQ(pc.dialogs.Texts(), (std::vector<std::string>{"请选择IP！", "请选择IP！"}));
  });
  const auto rx = Received(sim);
  ASSERT_EQ(rx.size(), 1u);
  EXPECT_EQ(rx[0].bytes, kSearchRequest);
}

TEST(DiscoveryE2e, ChoosingTheSecondAdapterSearchesAndTalksOnlyThroughIt) {
  NetnsLab lab(true);
  SimProcess first(lab.ModNs(), SimArgs({"--module", "198.18.1.10=4E:17:00:00:00:0A"}));
  SimProcess second(lab.Mod2Ns(), SimArgs({"--module", "198.19.1.10=4E:17:00:00:01:0A"}));
  OnPc(lab, [&](Pc& pc) {
    const auto& items = pc.form->CmbAdapters->Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].starts_with("pc0") && items[0].ends_with(":198.18.0.1")) << items[0];
    EXPECT_TRUE(items[1].starts_with("pc1") && items[1].ends_with(":198.19.0.1")) << items[1];
    EXPECT_EQ(pc.form->CmbAdapters->Text(), "使用默认网卡");

    pc.form->CmbAdapters->Pick(1);
    EXPECT_TRUE(pc.form->MySocket->Active());
    EXPECT_EQ(pc.form->MyClass.LocalMac, NetnsLab::kPcMac2);
    pc.Search(1);
    EXPECT_EQ(pc.Lines(), (std::vector<std::string>{"198.19.1.10:4E:17:00:00:01:0A"}));
    pc.form->ListBoxIP->Pick(0);
    ASSERT_TRUE(pc.ReadAllDone(10000));
    EXPECT_EQ(pc.form->Edt_IP->Text(), "198.19.1.10");
  });
  EXPECT_TRUE(Received(first).empty());
  const auto rx = Received(second);
  ASSERT_EQ(rx.size(), 14u);
  EXPECT_EQ(rx[0].bytes, "<00:00:00:00:00:00>,<02:00:c6:13:00:01>,AT\r\n");
  for (const auto& frame : rx) {
    EXPECT_NE(frame.bytes.find(",<02:00:c6:13:00:01>,"), std::string::npos) << frame.raw;
    EXPECT_EQ(frame.Field("from"), std::string(NetnsLab::kPcIp2) + ":5000");
  }
}

// Anyone on the segment can answer a search as often as it likes, and the loop keeps running
// inside each box. 10,000 replies repeating one module address must leave the program running,
// the tables at 256, a few boxes for the warning (those nested past the open boxes' bound logged)
// and the repeats counted in the log, not a box or a line each.
TEST(DiscoveryE2e, AFloodOfOneModuleAddressLeavesTheProgramUpBoundedAndLosesNoWarning) {
  constexpr int kFlood = 10000;
  const std::string address = "4E:17:00:00:00:EE";
  const std::string warning = "两个或以上的模块MAC地址、IP地址相同，MAC地址为：" + address +
                              "，IP地址为：198.18.1.1，请通过串口功能设置";
  NetnsLab lab;
  test::NetnsUdp flooder(lab.ModNs(), NetnsLab::kModIface, 5001);
  OnPc(lab, [&](Pc& pc) {
    TFrmMain& f = *pc.form;
    // Replies that reached the program from the flooder (the kernel may drop some of the burst).
    long takenIn = 0;
    auto receive = f.MySocket->OnReceive;
    f.MySocket->OnReceive = [&](TcmSocket* s, int peer, std::uint16_t port, std::uint32_t ip,
                                const char* buf, int len) {
      if (port == 5001) ++takenIn;
      receive(s, peer, port, ip, buf, len);
    };
    // Warnings past the bound of open boxes are logged; they are counted and the memo is emptied
    // so that the test's own memory stays small.
    long logged = 0;
    f.MemoInfo->Appended.Connect([&] {
      const auto& lines = f.MemoInfo->Lines();
      if (!lines.empty() && lines.back().ends_with(warning)) ++logged;
      if (lines.size() > 10000) f.MemoInfo->Clear();
    });
    // The operator leaves each box open for a moment while the flood goes on.
    pc.dialogs.whileOpen = [&](const MessageBoxRequest&, int) { pc.loop.RunFor(1); };

    f.But_UDPFind->Click();
    std::atomic<bool> sent{false};
    std::thread blast([&] {
      const std::string payload = "<" + address + ">,OK\r\n";
      for (int i = 0; i < kFlood; ++i) flooder.Broadcast(payload);
      sent = true;
    });
    pc.Until([&] { return sent.load(); }, 60000);
    blast.join();
    // Drain: run until nothing has arrived for a while.
    long before = -1;
    while (before != takenIn) {
      before = takenIn;
      pc.loop.RunFor(500);
    }

    EXPECT_GT(takenIn, 256);
    EXPECT_LE(pc.form->MyClass.ModuleCount, 256);
    EXPECT_LE(pc.Lines().size(), 256u);
    EXPECT_LE(pc.dialogs.maxDepth, TApplication::kMaxOpenBoxes);
    const long stored = pc.form->MyClass.ModuleCount;
    EXPECT_EQ(static_cast<long>(pc.Lines().size()), stored);
    long shown = 0;
    for (const auto& box : pc.dialogs.boxes) shown += box.text == warning;
    EXPECT_EQ(shown + logged, SearchIntake::kWindowWarningsPerAddress) << "taken in " << takenIn;
    long counted = 0;
    for (const auto& line : f.MemoInfo->Lines()) {
      counted += line.find("个应答会使同一地址的重复警告超过") != std::string::npos;
    }
    EXPECT_GT(counted, 0);
    EXPECT_LT(counted, 10) << "the repeats are counted in a few lines";

    // Still responsive: a new search finds a real module at once.
    SimProcess sim(lab.ModNs(), SimArgs({"--module", "198.18.1.10=4E:17:00:00:00:0A"}));
    pc.dialogs.whileOpen = nullptr;
    f.But_UDPFind->Click();
    EXPECT_TRUE(pc.Until([&] { return pc.Lines().size() == 1; }, 3000));
    pc.loop.RunFor(200);
    EXPECT_EQ(pc.Lines(), (std::vector<std::string>{"198.18.1.10:4E:17:00:00:00:0A"}));
  });
}

}  // namespace
}  // namespace tovik
