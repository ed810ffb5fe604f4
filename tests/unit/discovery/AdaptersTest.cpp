// The adapter list and the rebinding of MySocket to the adapter the operator picks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FormFixture.h"

namespace tovik {
namespace {

constexpr std::uint32_t kSecondIp = Ip(198, 19, 0, 1);

struct Adapters : FormFixture {
  void SetUp() override {
    FormFixture::SetUp();
    // The bench PC gains a second wired adapter, an address-less one and a twin description.
    host.adapters = {
        AdapterInfo{"eth0", "eth0", "198.18.0.1"},
        AdapterInfo{"wlan0", "wlan0", "0.0.0.0"},
        AdapterInfo{"eth1", "eth1", "198.19.0.1"},
        AdapterInfo{"eth2", "eth1", "198.20.0.1"},
    };
    host.interfaces[kSecondIp] = "eth1";
    host.macs[kSecondIp] = {0x02, 0x00, 0xc6, 0x13, 0x00, 0x01};
    net.AddLocalAddress(kSecondIp);
    form->FormShow();
  }
};

TEST_F(Adapters, ListsAddressedAdaptersAndKeepsTheDefaultCaption) {
  EXPECT_EQ(form->CmbAdapters->Items(),
            (std::vector<std::string>{"eth0:198.18.0.1", "eth1:198.19.0.1", "eth1:198.20.0.1"}));
  EXPECT_EQ(form->CmbAdapters->Text(), "使用默认网卡");
  EXPECT_EQ(form->CmbAdapters->ItemIndex(), -1);
}

TEST_F(Adapters, APcWithoutAddressedAdaptersGetsNoLines) {
  host.adapters = {AdapterInfo{"wlan0", "wlan0", "0.0.0.0"}};
  form->CmbAdapters->SetItems({});
  form->FormShow();
  EXPECT_TRUE(form->CmbAdapters->Items().empty());
  EXPECT_EQ(form->CmbAdapters->Text(), "使用默认网卡");
}

TEST_F(Adapters, ChoosingAnAdapterRebindsAndTheSearchLeavesThroughIt) {
  form->But_UDPFind->Click();
  loop.AdvanceBy(1);
  net.Deliver(SockAddr{Ip(198, 18, 1, 10), 5000}, 5000, "<4E:17:00:00:00:0A>,OK\r\n", 1);
  loop.AdvanceBy(1);
  ASSERT_EQ(form->ListBoxIP->Items().size(), 1u);

  form->CmbAdapters->Pick(1);
  EXPECT_TRUE(form->MySocket->Active());
  EXPECT_EQ(form->MyClass.LocalIP, kSecondIp);
  EXPECT_EQ(form->MyClass.LocalIPText, "198.19.0.1");
  EXPECT_EQ(form->MyClass.LocalMac, "02:00:c6:13:00:01");
  EXPECT_EQ(form->MySocket->LocalHost, "198.19.0.1");
  EXPECT_EQ(form->MySocket->LocalPort, 5000);
  EXPECT_EQ(net.OpenSockets(), 1);
  // Modules found through the former adapter stay listed.
  EXPECT_EQ(form->ListBoxIP->Items().size(), 1u);

  const auto memoBefore = Memo();
  form->But_UDPFind->Click();
  loop.AdvanceBy(1);
  ASSERT_FALSE(net.sent.empty());
  EXPECT_EQ(net.sent.back().from.ip, kSecondIp);
  EXPECT_EQ(net.sent.back().from.port, 5000);
  EXPECT_EQ(net.sent.back().payload, "<00:00:00:00:00:00>,<02:00:c6:13:00:01>,AT\r\n");
  // Its echo, now from the new address, is not listed; nothing is logged.
  EXPECT_TRUE(form->ListBoxIP->Items().empty());
  EXPECT_EQ(Memo(), memoBefore);
}

TEST_F(Adapters, ChoosingTheAdapterInUseReopensOnTheSameAddress) {
  form->CmbAdapters->Pick(0);
  EXPECT_TRUE(form->MySocket->Active());
  EXPECT_EQ(form->MyClass.LocalIP, kPcIp);
  EXPECT_EQ(form->MyClass.LocalMac, kPcMac);
  EXPECT_EQ(net.OpenSockets(), 1);
}

TEST_F(Adapters, TypedTextOrAVanishedAdapterRebindsNothing) {
  const int socketBefore = form->MySocket->Socket();
  form->CmbAdapters->SetText("eth9:198.19.9.9");
  form->CmbAdapters->OnClick();
  EXPECT_EQ(form->MySocket->Socket(), socketBefore);
  EXPECT_EQ(form->MyClass.LocalIP, kPcIp);

  // The list was made at show; the adapter behind line 2 has gone since.
  host.adapters.pop_back();
  form->CmbAdapters->Pick(2);
  EXPECT_EQ(form->MySocket->Socket(), socketBefore);
  EXPECT_TRUE(form->MySocket->Active());
  EXPECT_EQ(form->MyClass.LocalIP, kPcIp);
}

// Port 5000 held by another program: Search opens it again each time, says in the log why it
// cannot while it is held, and searches through the adapter chosen once it is free.
TEST_F(Adapters, SearchOpensAPortThatWasHeldAndSaysWhyWhileItIs) {
  net.HoldPort(kSecondIp, 5000);
  form->CmbAdapters->Pick(1);
  EXPECT_FALSE(form->MySocket->Active());
  EXPECT_EQ(form->MyClass.LocalIPText, "198.19.0.1");
  EXPECT_EQ(form->MyClass.LocalMac, "02:00:c6:13:00:01");
  const auto sentBefore = net.sent.size();
  const auto memoBefore = Memo().size();
  form->But_UDPFind->Click();
  EXPECT_EQ(net.sent.size(), sentBefore);
  EXPECT_TRUE(dialogs.boxes.empty());
  ASSERT_EQ(Memo().size(), memoBefore + 1);
  EXPECT_EQ(Memo().back(),
            "搜索：无法打开 198.19.0.1 上的 UDP 端口 5000（bind() failed : The specified address "
            "is already in use(地址已使用).）；请结束占用它的程序后再搜索");

  net.ReleasePort(kSecondIp, 5000);
  form->But_UDPFind->Click();
  loop.AdvanceBy(1);
  EXPECT_TRUE(form->MySocket->Active());
  ASSERT_EQ(net.sent.size(), sentBefore + 1);
  EXPECT_EQ(net.sent.back().from.ip, kSecondIp);
  EXPECT_EQ(net.sent.back().payload, "<00:00:00:00:00:00>,<02:00:c6:13:00:01>,AT\r\n");
  EXPECT_EQ(Memo().size(), memoBefore + 1) << "a search that goes out logs nothing";
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(Adapters, AnAdapterWithoutMacGivesEmptyMacText) {
  host.macs.erase(kSecondIp);
  form->CmbAdapters->Pick(1);
  EXPECT_EQ(form->MyClass.LocalMac, "");
  form->But_UDPFind->Click();
  EXPECT_EQ(net.sent.back().payload, "<00:00:00:00:00:00>,<>,AT\r\n");
}

}  // namespace
}  // namespace tovik
