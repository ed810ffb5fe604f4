// Datagrams (UDP) and texts (serial) of any shape into the window's receive path, in every state a
// command can leave it in, on the virtual clock. After each one the program is whole: no module
// listed beyond the table's 256, the list as long as the table, no more boxes open than allowed,
// every choice box on one of its lines or none.
//
// Input: a state byte (which step the session has in hand, or none, or a search), a flags byte
// (serial, -, WriteAll, tick running, a module selected, the table nearly full), then chunks: a
// length byte, a chunk byte (whose envelope: the selected module's, another module's, or none; the
// sender; how long the clock runs afterwards) and the bytes.

#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/WindowBench.h"
#include "protocol/Catalogue.h"
#include "tests/support/DriveSession.h"

namespace tovik {
namespace {

using fuzz::Bench;
using fuzz::Input;
using fuzz::kOther;
using fuzz::kSelected;
using fuzz::Require;

// A datagram whose envelope names another module than the selected one is dropped before the
// interpreter (while no search runs): such a datagram must fill no field.
constexpr bool kRepliesOnlyFromTheSelectedModule = true;

// What the fields show: a reply must not change them unless it came from the selected module.
std::vector<std::string> Fields(const TFrmMain& f) {
  return {f.Cmb_Model->Text(),  f.Edt_GATEWAY->Text(), f.Edt_MASK->Text(),    f.Edt_IP->Text(),
          f.Edt_DIP->Text(),    f.Edt_Port->Text(),    f.Edt_DPort->Text(),   f.DCHP_Model->Text(),
          f.Edt_Name->Text(),   f.Cmb_Baud->Text(),    f.Cmb_DataBit->Text(), f.Cmb_StopBit->Text(),
          f.Cmb_Parity->Text(), f.Edt_MAC->Text(),     f.LaVersion->Text()};
}

void CheckWhole(Bench& b) {
  Require(b.form->MyClass.ModuleCount >= 0 && b.form->MyClass.ModuleCount <= TMYCLASS::kMaxModules,
          "no module listed beyond the table");
  Require(
      b.form->ListBoxIP->Items().size() == static_cast<std::size_t>(b.form->MyClass.ModuleCount),
      "the module list is as long as the table");
  Require(b.app.OpenBoxes() <= TApplication::kMaxOpenBoxes, "boxes open within the bound");
  for (TComboBox* box : {b.form->Cmb_Model, b.form->DCHP_Model, b.form->Cmb_StopBit,
                         b.form->Cmb_Parity, b.form->Cmb_Baud, b.form->Cmb_DataBit}) {
    Require(box->ItemIndex() >= -1 && box->ItemIndex() < static_cast<int>(box->Items().size()),
            "a choice box is on one of its lines or none");
  }
}

// The table nearly full, as a search of that many modules leaves it (written directly: going
// through the intake would cost most of an input's time).
void FillTable(Bench& b, int count) {
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    b.form->MyClass.ModuleIPs[at] = Ip(198, 18, 2 + i / 250, 1 + i % 250);
    b.form->MyClass.ModulePorts[at] = 5000;
    b.form->MyClass.ModuleMacs[at] = "4E:17:00:00:01:" + std::to_string(i);
    b.form->MyClass.ModuleCount = i + 1;
  }
  // The list lines once per process: each costs a text conversion.
  static const std::vector<std::string> lines = [count, &b] {
    std::vector<std::string> made;
    for (int i = 0; i < count; ++i) made.push_back(b.form->MyClass.ModuleLine(i));
    return made;
  }();
  for (int i = 0; i < count; ++i) b.form->ListBoxIP->Add(lines[static_cast<std::size_t>(i)]);
}

void Select(Bench& b) {
  b.Datagram(Ip(198, 18, 1, 10), std::string("<") + kSelected + ">,OK\r\n");
  b.loop.AdvanceBy(1);
  const int index = b.form->MyClass.ModuleCount - 1;
  b.form->MyClass.SelectedModule = index;
  b.form->MyClass.SelectedMac = b.form->MyClass.ModuleMacs[static_cast<std::size_t>(index)];
}

}  // namespace
}  // namespace tovik

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace tovik;
  Input input(data, size);
  static constexpr auto kStates = AllPendingSteps();
  const std::size_t state = input.Byte() % (kStates.size() + 1);  // past the steps: a search
  const unsigned char flags = input.Byte();
  const bool serialChannel = flags & 0x01;

  Bench& b = fuzz::SharedBench();
  ModuleSession& session = b.form->Session();
  session.Search();
  if (flags & 0x20) FillTable(b, 254);
  if (flags & 0x10) Select(b);
  if (serialChannel) {
    b.form->ComPort->SetPort("/dev/ttyS0");
    b.form->ComPort->Open();
    b.form->MyClass.SerialMode = true;
  }
  // The session is brought to the state by its own operations (a query in hand is a single one).
  if (state < kStates.size()) {
    DriveTo(session, kStates[state]);
  } else {
    session.Search();
  }
  if (flags & 0x04) session.StartWriteAll();
  b.form->TimerRead->SetEnabled(flags & 0x08);
  CheckWhole(b);

  for (int chunk = 0; chunk < 16 && !input.Empty(); ++chunk) {
    const std::size_t length = input.Byte();
    const unsigned char how = input.Byte();
    const std::string bytes(input.Take(length));
    const std::vector<std::string> before = Fields(*b.form);
    const bool fromOther = (how & 0x03) == 1;
    const bool searching = session.Searching();
    // While a MAC set is answered the module's new address counts as its own too.
    const bool macSet = session.Pending() == SetWait(Param::MAC);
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
        b.form->MyClass.SelectedModule >= 0) {
      Require(Fields(*b.form) == before, "no field filled for a module that did not answer");
    }
  }
  return 0;
}
