// The window's search intake into the module table: after a search, datagrams of any shape from
// any sender, many of them (past the table's 256), module addresses repeating. After each one the
// list is as long as the table and within its bound, a search request (another PC's or the PC's
// own) lists nothing, and one datagram draws at most one warning per listed entry, and of each kind
// (same IP, same module address, both) at most as many as a search says about one address.
//
// Input: a flags byte (0x01: the search has listed 250 modules already), then records of a sender
// byte, a shape byte and a count byte (how often to send it), then for raw shapes a length byte and
// the bytes.

#include <algorithm>
#include <string>
#include <vector>

#include "discovery/Search.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/WindowBench.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace tovik;
  using fuzz::Require;
  fuzz::Input input(data, size);
  fuzz::Bench& b = fuzz::SharedBench();
  b.form->But_UDPFind->Click();
  b.loop.AdvanceBy(1);
  Require(b.form->MyClass.ModuleCount == 0, "the PC's own request is not listed");
  if (input.Byte() & 0x01) {
    // Listed directly, as that many answers would have listed them (the intake of 250 answers
    // would cost most of an input's time); their lines are made once per process.
    static const int kListed = 250;
    for (int i = 0; i < kListed; ++i) {
      const auto at = static_cast<std::size_t>(i);
      b.form->MyClass.ModuleIPs[at] = Ip(198, 18, 3, static_cast<unsigned char>(i));
      b.form->MyClass.ModuleMacs[at] = "4E:17:00:00:02:" + std::to_string(i);
      b.form->MyClass.ModuleCount = i + 1;
    }
    static const std::vector<std::string> lines = [&b] {
      std::vector<std::string> made;
      for (int i = 0; i < kListed; ++i) made.push_back(b.form->MyClass.ModuleLine(i));
      return made;
    }();
    for (const auto& line : lines) b.form->ListBoxIP->Add(line);
  }

  for (int record = 0; record < 16 && !input.Empty(); ++record) {
    const unsigned char sender = input.Byte();
    const unsigned char shape = input.Byte();
    const int count = 1 + input.Byte() % 8;
    std::string bytes;
    bool request = false;
    switch (shape % 4) {
      case 0:  // a module's answer, from a small pool of addresses so that they repeat
        bytes = "<4E:17:00:00:00:" + std::to_string(10 + shape / 4 % 8) + ">,OK\r\n";
        break;
      case 1:  // another PC's search (or the PC's own MAC in it)
        bytes = std::string("<00:00:00:00:00:00>,<") +
                (shape & 0x80 ? "02:00:c6:12:00:01" : "02:00:c6:12:00:77") + ">,AT\r\n";
        request = true;
        break;
      default:
        bytes = std::string(input.Take(input.Byte()));
        break;
    }
    const std::uint32_t from = sender % 8 == 0 ? fuzz::kPcIp : Ip(198, 18, 1 + sender % 3, sender);
    for (int i = 0; i < count; ++i) {
      const int listed = b.form->MyClass.ModuleCount;
      const std::size_t boxes = b.dialogs.boxes.size();
      b.Datagram(from, bytes);
      b.loop.AdvanceBy(1);
      Require(
          b.form->MyClass.ModuleCount >= 0 && b.form->MyClass.ModuleCount <= TMYCLASS::kMaxModules,
          "no module listed beyond the table");
      Require(b.form->ListBoxIP->Items().size() ==
                  static_cast<std::size_t>(b.form->MyClass.ModuleCount),
              "the module list is as long as the table");
      Require(!request || b.form->MyClass.ModuleCount == listed, "a search request lists nothing",
              bytes);
      Require(b.dialogs.boxes.size() - boxes <=
                  std::min<std::size_t>(listed, 3 * SearchIntake::kWindowWarningsPerAddress),
              "at most one warning per entry listed, and of each kind the bound of one address");
      Require(b.app.OpenBoxes() <= TApplication::kMaxOpenBoxes, "boxes open within the bound");
      b.dialogs.boxes.clear();
    }
  }
  return 0;
}
