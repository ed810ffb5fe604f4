#pragma once
// The window on the virtual clock with one module model on the segment, chosen as the target.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FormFixture.h"
#include "support/ModuleModel.h"

namespace tovik {

struct ProtocolFixture : FormFixture {
  static constexpr std::uint32_t kModuleIp = Ip(198, 18, 0, 20);
  static constexpr const char* kModuleMac = "AC:12:34:56:78:9A";
  std::unique_ptr<ModuleModel> module;

  void SetUp() override {
    FormFixture::SetUp();
    module = std::make_unique<ModuleModel>(loop, kModuleIp, kModuleMac);
    module->AttachUdp(net);
  }

  // Lists the module as a search would and chooses it, without the read-all a click starts.
  void ChooseModule(const std::string& address = kModuleMac) {
    form->MyClass.ModuleIPs[0] = kModuleIp;
    form->MyClass.ModuleMacs[0] = address;
    form->MyClass.ModuleCount = 1;
    form->ListBoxIP->Add(form->MyClass.ModuleLine(0));
    form->MyClass.SelectedModule = 0;
    form->MyClass.SelectedMac = address;
  }

  // Serial channel with the port open and the model wired to it.
  void UseSerial() {
    form->ComPort->Open();
    form->MyClass.SerialMode = true;
    module->AttachSerial(*serial);
  }

  // Memo lines without the time stamp of LogInfo ("<date> <time>: ").
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    for (const auto& line : Memo()) {
      auto at = line.find(": ");
      lines.push_back(at == std::string::npos ? line : line.substr(at + 2));
    }
    return lines;
  }
  // Log lines from index `from` on.
  std::vector<std::string> LogFrom(std::size_t from) const {
    auto all = Log();
    return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
  }
  int CountLog(const std::string& text) const {
    int n = 0;
    for (const auto& l : Log()) n += l == text;
    return n;
  }

  // Commands the PC sent on the network (envelope and CR LF removed).
  std::vector<std::string> SentCommands() const {
    std::vector<std::string> out;
    for (const auto& d : net.sent) out.push_back(ParseFrame(d.payload).command);
    return out;
  }
};

}  // namespace tovik
