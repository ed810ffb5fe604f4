#pragma once
// The bench PC of the unit tests with the window built on it, for the targets that feed the
// window's receive path. Built once per process; Reset() between inputs.

#include <memory>
#include <string>
#include <vector>

#include "app/Umain.h"
#include "app/virtual/RecordingDialogs.h"
#include "app/widgets/Application.h"
#include "platform/SocketApi.h"
#include "platform/virtual/BenchPc.h"
#include "platform/virtual/FakeHost.h"
#include "platform/virtual/FakeNetwork.h"
#include "platform/virtual/FakeSerialDevice.h"
#include "platform/virtual/VirtualLoop.h"

namespace tovik::fuzz {

inline constexpr std::uint32_t kPcIp = kBenchPcIp;
inline constexpr const char* kSelected = "4E:17:00:00:00:0A";
inline constexpr const char* kOther = "4E:17:00:00:00:0B";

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
    SetUpBenchPc(host, net);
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

  // Puts the window back to its state after start, without building it again (building a whole
  // window per input would make a target run a hundred inputs a second instead of thousands): no
  // timer running, nothing in flight, no module listed or chosen, the UDP channel, no command
  // pending.
  void Reset() {
    for (TTimer* timer : {form->TimerRead, form->TimerOut, form->TimerPortRes}) {
      timer->SetEnabled(false);
    }
    form->Session().Abandon();
    loop.AdvanceBy(1000);  // whatever is still in flight arrives, and nothing waits for it
    if (form->ComPort->Connected()) form->ComPort->Close();
    serial->incoming.clear();
    serial->written.clear();
    net.sent.clear();
    form->ListBoxIP->Clear();
    form->MyClass.ClearModules();
    form->MyClass.ClearSeenReplies();
    form->MyClass.SelectedMac.clear();
    form->MyClass.SerialMode = false;
    form->Session().Abandon();
    dialogs.boxes.clear();
    form->MemoInfo->Clear();  // else it grows to its bound across inputs and is trimmed there
  }

  void Datagram(std::uint32_t from, std::string payload) {
    net.Deliver(SockAddr{from, 5000}, 5000, std::move(payload));
  }
};

// The one bench of the process.
inline Bench& SharedBench() {
  static Bench* bench = new Bench();  // never destroyed: the process ends with the fuzzer
  bench->Reset();
  return *bench;
}

}  // namespace tovik::fuzz
