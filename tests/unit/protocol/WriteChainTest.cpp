// Set operations and the one-key write chain: what each button sends, the 300 ms pauses between
// the sets, the chain's stops, and the destination-IP timeout.

#include <gtest/gtest.h>

#include "ProtocolFixture.h"

namespace tovik {
namespace {

using Answer = ModuleModel::Answer;

struct WriteChain : ProtocolFixture {
  void FillForm() {
    // The model box's item index, not its text, is what goes out, so index 3 becomes "AT+MODEL=3".
    form->Cmb_Model->SetItemIndex(3);
    form->Edt_GATEWAY->SetText("10.0.0.1");
    form->Edt_MASK->SetText("255.255.0.0");
    form->Edt_IP->SetText("10.0.0.50");
    form->Edt_DIP->SetText("10.0.0.9");
    form->Edt_Port->SetText("4001");
    form->Edt_DPort->SetText("4002");
    form->DCHP_Model->SetItemIndex(1);
    form->Edt_Name->SetText("泵站三号");
    form->Cmb_Baud->SetText("9600");
    // Data-bit index 0 is sent as 8, while the stop-bit and parity indices 2 and 2 go out as the
    // indices themselves, giving "AT+UART=9600,8,2,2".
    form->Cmb_DataBit->SetItemIndex(0);
    form->Cmb_StopBit->SetItemIndex(2);
    form->Cmb_Parity->SetItemIndex(2);
  }
};

// The one-key write's commands in the order the chain sends them, one per parameter. Later tests
// take prefixes of it to show where the chain stopped.
const std::vector<std::string> kWriteAll = {
    "AT+MODEL=3",        "AT+GATEWAY=10.0.0.1", "AT+MASK=255.255.0.0",
    "AT+IP=10.0.0.50",   "AT+DIP=10.0.0.9",     "AT+PORT=4001",
    "AT+DPORT=4002",     "AT+DCHP=1",           "AT+NAME=\xB1\xC3\xD5\xBE\xC8\xFD\xBA\xC5",
    "AT+UART=9600,8,2,2"};

TEST_F(WriteChain, OneKeyWritesItsParametersInOrderWithPausesOfThreeHundredMs) {
  ChooseModule();
  FillForm();
  // The module answers 4 ms after each set, and the chain then pauses 300 ms, so consecutive sends
  // should be exactly 304 ms apart.
  module->replyDelayMs = 4;
  // The window is busy (wait cursor) for exactly the length of each pause, and idle after.
  std::vector<std::pair<bool, std::int64_t>> busy;
  // Each busy change is recorded with its virtual time, so the length of every pause can be
  // measured.
  form->BusyChanged.Connect([&] { busy.emplace_back(form->Busy, loop.NowMs()); });
  form->But_OneKey->Click();
  // Ten sets at about 304 ms each take roughly 3 s, so 10 s of virtual time lets the chain finish.
  loop.AdvanceBy(10000);
  ASSERT_EQ(SentCommands(), kWriteAll);
  for (std::size_t i = 1; i < net.sent.size(); ++i) {
    EXPECT_EQ(net.sent[i].atMs - net.sent[i - 1].atMs, 4 + 300) << kWriteAll[i];
  }
  // Nine pauses between ten sets give at least 18 busy changes. An even count means every busy-on
  // has its busy-off.
  ASSERT_GE(busy.size(), 2 * (kWriteAll.size() - 1));
  ASSERT_EQ(busy.size() % 2, 0u);
  for (std::size_t i = 0; i < busy.size(); i += 2) {
    EXPECT_TRUE(busy[i].first && !busy[i + 1].first) << i;
    EXPECT_EQ(busy[i + 1].second - busy[i].second, 300) << i;
  }
  EXPECT_FALSE(form->Busy);
  ModuleModel::Params expected = ModuleModel::Defaults();
  expected.model = "3";
  expected.gateway = "10.0.0.1";
  expected.mask = "255.255.0.0";
  expected.ip = "10.0.0.50";
  expected.dip = "10.0.0.9";
  expected.port = "4001";
  expected.dport = "4002";
  expected.dchp = "1";
  // The name is expected as the converted bytes also listed in kWriteAll, not as the form's text,
  // because the module stores what arrives.
  expected.name = "\xB1\xC3\xD5\xBE\xC8\xFD\xBA\xC5";
  expected.uart = "9600,8,2,2";
  EXPECT_EQ(module->params, expected);
  // A finished chain clears WriteAll and leaves both timers off, so nothing is still waited for.
  EXPECT_FALSE(form->Session().WriteAll());
  EXPECT_FALSE(form->TimerRead->Enabled());
  EXPECT_FALSE(form->TimerOut->Enabled());
  EXPECT_EQ(CountLog("          设置模块串口参数成功"), 1);
  EXPECT_TRUE(dialogs.boxes.empty());
  const auto log = LogFrom(8);
  const std::vector<std::string> head = {"设置模块工作模式", "          设置工作模式成功", "",
                                         "设置网关IP地址"};
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4), head);
}

// A module that answers every set twice: the repeat arrives during the pause after the set, before
// the next set is sent, so it is no answer to the next one. A refused gateway is then reported as
// the gateway, and the chain ends there.
TEST_F(WriteChain, ARepeatedAnswerIsNoAnswerToTheNextSet) {
  ChooseModule();
  FillForm();
  // Each send is answered twice, and only the gateway set gets ERROR.
  net.onSend = [this](const FakeNetwork::Datagram& d) {
    const bool gateway = d.payload.find("AT+GATEWAY=") != std::string::npos;
    const std::string answer = "<" + module->address + ">," + (gateway ? "ERROR\r\n" : "OK\r\n");
    net.Deliver(SockAddr{module->ip, 5000}, 5000, answer, 4);
    net.Deliver(SockAddr{module->ip, 5000}, 5000, answer, 5);
  };
  form->But_OneKey->Click();
  loop.AdvanceBy(10000);
  // Only two commands go out: the model set's repeated OK is not taken as the gateway's answer,
  // and the gateway's ERROR ends the chain.
  EXPECT_EQ(SentCommands(), (std::vector<std::string>{"AT+MODEL=3", "AT+GATEWAY=10.0.0.1"}));
  EXPECT_EQ(CountLog("          设置工作模式成功"), 1);
  // Although ERROR arrives twice, the failure is logged once.
  EXPECT_EQ(CountLog("          设置网关IP失败"), 1);
  EXPECT_EQ(CountLog("          设置网关IP成功"), 0);
  EXPECT_FALSE(form->Session().WriteAll());
}

TEST_F(WriteChain, ABadSetReplyEndsTheChainThere) {
  ChooseModule();
  FillForm();
  // The first two sets get good replies and the third, the mask set, gets a bad one, so exactly
  // three commands are sent.
  module->Script({Answer::Good, Answer::Good, Answer::Bad});
  form->But_OneKey->Click();
  loop.AdvanceBy(5000);
  EXPECT_EQ(SentCommands(), std::vector<std::string>(kWriteAll.begin(), kWriteAll.begin() + 3));
  EXPECT_FALSE(form->Session().WriteAll());
  // The failure line is followed by the blank separator line.
  EXPECT_EQ(Log().end()[-2], "          设置子网掩码失败");
  EXPECT_EQ(Log().back(), "");
  // A bad reply ends the chain without a dialog, unlike a refused name.
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(WriteChain, ARefusedDeviceNameStopsTheChainButKeepsWriteAll) {
  ChooseModule();
  FillForm();
  form->Edt_Name->SetText("一二三四五六七八");  // 16 bytes in CP936
  form->But_OneKey->Click();
  loop.AdvanceBy(5000);
  // The length check comes before sending, so AT+NAME never goes out. Only the eight commands up
  // to the DCHP set are sent.
  EXPECT_EQ(SentCommands(), std::vector<std::string>(kWriteAll.begin(), kWriteAll.begin() + 8));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "设备名称不能超过15个字节");
  EXPECT_EQ(dialogs.boxes[0].caption, "提示");
  EXPECT_EQ(dialogs.boxes[0].buttons, BoxButtons::Ok);
  EXPECT_EQ(dialogs.boxes[0].icon, BoxIcon::Stop);
  // WriteAll stays set and the DHCP set's wait stays pending, so a later single name set carries
  // the chain on.
  EXPECT_TRUE(form->Session().WriteAll());
  EXPECT_EQ(form->Session().Pending(), SetWait(Param::DHCP));

  // Fifteen bytes pass; the good reply then carries the chain on to the serial parameters.
  form->Edt_Name->SetText("一二三四五六七A");
  form->But_SetName->Click();
  loop.AdvanceBy(5000);
  auto sent = SentCommands();
  // Ten sends in all: the eight earlier ones, then AT+NAME and AT+UART.
  ASSERT_EQ(sent.size(), 10u);
  EXPECT_EQ(sent[9], "AT+UART=9600,8,2,2");
  EXPECT_FALSE(form->Session().WriteAll());
}

TEST_F(WriteChain, DestinationIpTimeoutIsLoggedEveryFourSecondsUntilTheReply) {
  ChooseModule();
  // A silent module means only TimerOut's expiries write the timeout line.
  module->Script(Answer::Silent);
  const std::string line = "模块内部数据已被更改，请稍后重新搜索!";
  form->But_DIP->Click();
  EXPECT_TRUE(form->TimerOut->Enabled());
  // Each 4000 ms period: at 3999 ms the count is unchanged, and one millisecond later it rises by
  // one.
  for (int expiry : {1, 2, 3}) {
    loop.AdvanceBy(3999);
    EXPECT_EQ(CountLog(line), expiry - 1);
    loop.AdvanceBy(1);
    EXPECT_EQ(CountLog(line), expiry) << "at " << loop.NowMs();
  }
  // A reply while the set waits stops it, whatever it says.
  net.Deliver(SockAddr{kModuleIp, 5000}, 5000, std::string("<") + kModuleMac + ">,ERROR\r\n");
  // One millisecond lets the delivered reply be handled.
  loop.AdvanceBy(1);
  EXPECT_FALSE(form->TimerOut->Enabled());
  EXPECT_EQ(CountLog("          设置模块目的IP失败"), 1);
  loop.AdvanceBy(10000);
  // Once the reply has come, no further timeout lines appear.
  EXPECT_EQ(CountLog(line), 3);
}

TEST_F(WriteChain, SerialSetsWriteBareLinesWithoutAChosenModule) {
  UseSerial();
  // The defaults give DCHP index 0 and baud entry 0 (110), hence "AT+DCHP=0" and
  // "AT+UART=110,8,0,0". Serial lines carry no module address, only CRLF.
  form->But_Default->Click();
  form->But_SetDCHP->Click();
  form->But_SetUART->Click();
  form->Edt_MAC->SetText("AC:12:34:56:78:9B");
  form->But_SetMAC->Click();
  EXPECT_EQ(serial->written,
            (std::vector<std::string>{"AT+DEFAULT\r\n", "AT+DCHP=0\r\n", "AT+UART=110,8,0,0\r\n",
                                      "AT+MAC=AC:12:34:56:78:9B\r\n"}));
  EXPECT_TRUE(dialogs.boxes.empty());
  // The MAC set's answer is collected after 1800 ms, later ones after 300 again.
  EXPECT_EQ(form->TimerPortRes->Interval(), 1800);
  loop.AdvanceBy(1800);
  EXPECT_EQ(form->TimerPortRes->Interval(), 300);
  // The fake serial device answers nothing, so the MAC set's wait is still pending after its
  // longer tick.
  EXPECT_EQ(form->Session().Pending(), SetWait(Param::MAC));
}

TEST_F(WriteChain, AcceptedMacSetOverUdpRenamesTheModuleRecordAndItsLine) {
  ChooseModule();
  form->Edt_MAC->SetText("AC:12:34:56:78:9B");
  form->But_SetMAC->Click();
  // 100 ms is enough for the module's reply to be handled.
  loop.AdvanceBy(100);
  EXPECT_EQ(form->MyClass.ModuleMacs[0], "AC:12:34:56:78:9B");
  // A list entry reads "ip:mac", so an accepted MAC changes the line as well as the record.
  EXPECT_EQ(form->ListBoxIP->Items()[0], "198.18.0.20:AC:12:34:56:78:9B");
  EXPECT_FALSE(form->Session().WriteAll());
}

}  // namespace
}  // namespace tovik
