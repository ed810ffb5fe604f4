// Datagrams (UDP) and texts (serial) of any shape into the window's receive path, in every state a
// command can leave it in, on the virtual clock. After each one the program is whole: no module
// listed beyond the table's 256, the list as long as the table, no more boxes open than allowed,
// every choice box on one of its lines or none.
//
// Input: a state byte (which pending command), a flags byte (serial, SingleQuery, WriteAll, tick
// running, a module selected, the table nearly full), then chunks: a length byte, a chunk byte
// (whose envelope: the selected module's, another module's, or none; the sender; how long the clock
// runs afterwards) and the bytes.

#include <array>
#include <memory>
#include <vector>

#include "app/Umain.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Application.h"
#include "platform/virtual/FakeHost.h"
#include "platform/virtual/FakeNetwork.h"
#include "platform/virtual/FakeSerialDevice.h"
#include "platform/virtual/RecordingDialogs.h"
#include "platform/virtual/VirtualLoop.h"
#include "transport/SocketApi.h"

namespace tovik {
namespace {

using fuzz::Input;
using fuzz::Require;

// A datagram whose envelope names another module than the selected one is dropped before the
// interpreter (while no search runs): such a datagram must fill no field.
constexpr bool kRepliesOnlyFromTheSelectedModule = true;

constexpr std::uint32_t kPcIp = Ip(198, 18, 0, 1);
constexpr const char* kSelected = "4E:17:00:00:00:0A";
constexpr const char* kOther = "4E:17:00:00:00:0B";

// Every code PendingCommand can hold.
constexpr std::array<std::uint16_t, 41> kAllCodes = {
    pcSearch,      pcSendModel,   pcWaitModel,      pcWaitSetModel, pcSendDefault, pcWaitDefault,
    pcSendGateway, pcWaitGateway, pcWaitSetGateway, pcSendMask,     pcWaitMask,    pcWaitSetMask,
    pcSendIP,      pcWaitIP,      pcWaitSetIP,      pcSendDIP,      pcWaitDIP,     pcWaitSetDIP,
    pcSendPort,    pcWaitPort,    pcWaitSetPort,    pcSendDPort,    pcWaitDPort,   pcWaitSetDPort,
    pcSendUART,    pcWaitUART,    pcWaitSetUART,    pcSendMAC,      pcWaitMAC,     pcWaitSetMAC,
    pcSendAT,      pcWaitAT,      pcSendVer,        pcWaitVer,      pcSendDCHP,    pcWaitDCHP,
    pcWaitSetDCHP, pcSendName,    pcWaitName,       pcWaitSetName,  pcIdle};

// The bench PC of the unit tests, with the window built on it.
struct Bench {
  VirtualLoop loop;
  RecordingDialogs dialogs;
  TApplication app{loop, dialogs};
  FakeHost host;
  FakeNetwork net{loop};
  FakeSerialDevice* serial = nullptr;
  std::unique_ptr<TFrmMain> form;

  Bench() {
    MyClass = TMYCLASS();
    host.hostName = "bench-pc";
    host.names["bench-pc"] = {kPcIp};
    host.firstLan = kPcIp;
    host.adapters = {AdapterInfo{"eth0", "eth0", IpToText(kPcIp)}};
    host.interfaces[kPcIp] = "eth0";
    host.macs[kPcIp] = {0x02, 0x00, 0xc6, 0x12, 0x00, 0x01};
    net.AddLocalAddress(kPcIp);
    SetHost(&host);
    SetSockets(&net);
    auto device = std::make_unique<FakeSerialDevice>();
    serial = device.get();
    form = CreateMainForm(app, std::move(device));
    // After an accepted UART set the operator picks the module's new rate at once (a rate outside
    // the list for text that is none of its lines), so the setup dialog does not come back forever.
    dialogs.onSerialSetup = [this](SerialSettings& settings, const std::vector<std::string>&) {
      const int index = form->Cmb_Baud->ItemIndex();
      settings.baudRate = index < 0 ? 12345 : std::stoi(form->Cmb_Baud->Items()[index]);
      return true;
    };
  }
  ~Bench() {
    form.reset();
    SetHost(nullptr);
    SetSockets(nullptr);
  }

  void Datagram(std::uint32_t from, std::string payload) {
    net.Deliver(SockAddr{from, 5000}, 5000, std::move(payload));
  }
};

// What the fields show: a reply must not change them unless it came from the selected module.
std::vector<std::string> Fields(const TFrmMain& f) {
  return {f.Cmb_Model->Text(),  f.Edt_GATEWAY->Text(), f.Edt_MASK->Text(),    f.Edt_IP->Text(),
          f.Edt_DIP->Text(),    f.Edt_Port->Text(),    f.Edt_DPort->Text(),   f.DCHP_Model->Text(),
          f.Edt_Name->Text(),   f.Cmb_Baud->Text(),    f.Cmb_DataBit->Text(), f.Cmb_StopBit->Text(),
          f.Cmb_Parity->Text(), f.Edt_MAC->Text(),     f.LaVersion->Text()};
}

void CheckWhole(Bench& b) {
  Require(MyClass.ModuleCount >= 0 && MyClass.ModuleCount <= TMYCLASS::kMaxModules,
          "no module listed beyond the table");
  Require(b.form->ListBoxIP->Items().size() == static_cast<std::size_t>(MyClass.ModuleCount),
          "the module list is as long as the table");
  Require(b.app.OpenBoxes() <= TApplication::kMaxOpenBoxes, "boxes open within the bound");
  for (TComboBox* box : {b.form->Cmb_Model, b.form->DCHP_Model, b.form->Cmb_StopBit,
                         b.form->Cmb_Parity, b.form->Cmb_Baud, b.form->Cmb_DataBit}) {
    Require(box->ItemIndex() >= -1 && box->ItemIndex() < static_cast<int>(box->Items().size()),
            "a choice box is on one of its lines or none");
  }
}

void FillTable(Bench& b, int count) {
  const std::uint16_t pending = MyClass.PendingCommand;
  MyClass.PendingCommand = pcSearch;
  for (int i = 0; i < count; ++i) {
    b.Datagram(Ip(198, 18, 2 + i / 250, 1 + i % 250),
               "<4E:17:00:00:01:" + std::to_string(i) + ">,OK\r\n");
  }
  b.loop.AdvanceBy(1);
  MyClass.PendingCommand = pending;
}

void Select(Bench& b) {
  b.Datagram(Ip(198, 18, 1, 10), std::string("<") + kSelected + ">,OK\r\n");
  b.loop.AdvanceBy(1);
  const int index = MyClass.ModuleCount - 1;
  MyClass.SelectedModule = index;
  MyClass.SelectedMac = MyClass.ModuleMacs[static_cast<std::size_t>(index)];
}

}  // namespace
}  // namespace tovik

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace tovik;
  Input input(data, size);
  const std::uint16_t state = kAllCodes[input.Byte() % kAllCodes.size()];
  const unsigned char flags = input.Byte();
  const bool serialChannel = flags & 0x01;

  Bench b;
  MyClass.PendingCommand = pcSearch;
  if (flags & 0x20) FillTable(b, 254);
  if (flags & 0x10) Select(b);
  if (serialChannel) {
    b.form->ComPort->SetPort("/dev/ttyS0");
    b.form->ComPort->Open();
    MyClass.SerialMode = true;
  }
  MyClass.PendingCommand = state;
  MyClass.SingleQuery = flags & 0x02;
  MyClass.WriteAll = flags & 0x04;
  b.form->TimerRead->SetEnabled(flags & 0x08);
  CheckWhole(b);

  for (int chunk = 0; chunk < 16 && !input.Empty(); ++chunk) {
    const std::size_t length = input.Byte();
    const unsigned char how = input.Byte();
    const std::string bytes(input.Take(length));
    const std::vector<std::string> before = Fields(*b.form);
    const bool fromOther = (how & 0x03) == 1;
    const bool searching = MyClass.PendingCommand == pcSearch;
    // While a MAC set is answered the module's new address counts as its own too.
    const bool macSet = MyClass.PendingCommand == pcWaitSetMAC;
    if (serialChannel) {
      b.serial->incoming += bytes;
      b.form->TimerPortResTimer();
    } else {
      const std::string envelope = (how & 0x03) == 0 ? std::string("<") + kSelected + ">,"
                                   : fromOther       ? std::string("<") + kOther + ">,"
                                                     : std::string();
      b.Datagram(Ip(198, 18, 1, 10 + (how >> 6)), envelope + bytes);
    }
    b.loop.AdvanceBy(((how >> 2) & 0x0F) * 20);
    CheckWhole(b);
    if (kRepliesOnlyFromTheSelectedModule && !serialChannel && fromOther && !searching && !macSet &&
        MyClass.SelectedModule >= 0) {
      Require(Fields(*b.form) == before, "no field filled for a module that did not answer");
    }
  }
  return 0;
}
