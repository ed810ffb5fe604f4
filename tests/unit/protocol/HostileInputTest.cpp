// Whatever arrives from the network or the serial line, in whatever state the sequencer is, the
// program neither crashes nor reads or writes out of bounds (this test earns its keep under the
// sanitizer build), and the window's state stays within its invariants.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "protocol/Catalogue.h"
#include "support/FormFixture.h"

namespace tovik {
namespace {

// Replies that look almost right: keywords without values, values without CR, commas missing,
// digits out of range, NULs and CP936 lead bytes at the end.
const std::vector<std::string> kNearMisses = {"",
                                              "+",
                                              "OK",
                                              "+MODEL",
                                              "+MODEL:",
                                              "+MODEL:9\r\n",
                                              "+DCHP:\xff",
                                              "+UART",
                                              "+UART:",
                                              "+UART:115200",
                                              "+UART:1152000000000,8,1,0\r\n",
                                              "+UART:,",
                                              "+UART:9600,x,y,z\r\n",
                                              "+IP:" + std::string(300, '1'),
                                              "+NAME:\xb2\xe2\xca\xd4\xb2",
                                              std::string("+VER:\0V1", 8),
                                              "+GATEWAY:1.2.3.4",
                                              "+MAC:" + std::string(5000, 'A') + "\r\n",
                                              "\r\n\r\n+MASK:",
                                              "+DPORT"};

struct HostileInputTest : FormFixture {
  std::mt19937 random{20261212};

  std::string RandomBytes(std::size_t maxLength) {
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string s(length(random), '\0');
    for (char& c : s) c = static_cast<char>(byte(random));
    return s;
  }

  // A datagram from a module on the segment: sometimes a well-formed envelope, sometimes not.
  std::string Datagram(const std::string& reply) {
    switch (random() % 4) {
      case 0:
        return "<4E:17:00:00:00:0A>," + reply;
      case 1:
        return "<" + RandomBytes(40) + ">," + reply;
      case 2:
        return RandomBytes(30) + reply;
      default:
        return reply;
    }
  }

  void CheckInvariants() {
    ASSERT_LE(form->MyClass.ModuleCount, TMYCLASS::kMaxModules);
    ASSERT_EQ(form->ListBoxIP->Items().size(), static_cast<std::size_t>(form->MyClass.ModuleCount));
    ASSERT_LE(app.OpenBoxes(), TApplication::kMaxOpenBoxes);
    for (TComboBox* box :
         {form->Cmb_Model, form->DCHP_Model, form->Cmb_StopBit, form->Cmb_Parity}) {
      ASSERT_GE(box->ItemIndex(), -1);
      ASSERT_LT(box->ItemIndex(), static_cast<int>(box->Items().size()));
    }
  }
};

TEST_F(HostileInputTest, DatagramsOfAnyShapeInEveryStateLeaveTheProgramWhole) {
  form->MyClass.SelectedModule = -1;
  for (int round = 0; round < 3; ++round) {
    for (const auto& pending : AllPendingSteps()) {
      DriveTo(form->Session(), pending);
      if (random() % 2) form->Session().StartWriteAll();
      form->TimerRead->SetEnabled(random() % 2);
      const std::string reply = random() % 2 ? kNearMisses[random() % kNearMisses.size()]
                                             : RandomBytes(random() % 8 ? 64 : 70000);
      net.Deliver(SockAddr{Ip(198, 18, 1, 1 + random() % 250), 5000}, 5000, Datagram(reply));
      loop.AdvanceBy(random() % 200);
      CheckInvariants();
    }
  }
  EXPECT_GT(Memo().size(), 8u);  // the replies did reach the interpreter
  // After all that, a real exchange still works.
  dialogs.boxes.clear();
  form->But_UDPFind->Click();
  net.Deliver(SockAddr{Ip(198, 18, 1, 10), 5000}, 5000, "<4E:17:00:00:00:0A>,OK\r\n");
  loop.AdvanceBy(10);
  EXPECT_EQ(form->ListBoxIP->Items().back(), "198.18.1.10:4E:17:00:00:00:0A");
}

TEST_F(HostileInputTest, SerialTextsOfAnyShapeInEveryStateLeaveTheProgramWhole) {
  form->ComPort->Open();  // the session's steps are sent on it
  form->MyClass.SerialMode = true;
  // An accepted UART set leads the operator through the port's setup until the port runs at the
  // module's new rate; this operator picks that rate at once (a rate outside the list for text
  // that is none of its lines).
  dialogs.onSerialSetup = [this](SerialSettings& settings, const std::vector<std::string>&) {
    const int index = form->Cmb_Baud->ItemIndex();
    settings.baudRate = index < 0 ? 12345 : std::stoi(form->Cmb_Baud->Items()[index]);
    return true;
  };
  for (const auto& pending : AllPendingSteps()) {
    for (const std::string& reply : kNearMisses) {
      DriveTo(form->Session(), pending);
      form->InterpretReply(reply);
      CheckInvariants();
    }
    DriveTo(form->Session(), pending);
    form->InterpretReply(RandomBytes(1024));
    CheckInvariants();
  }
}

}  // namespace
}  // namespace tovik
