// The command line's UDP sessions on one segment: a few modules, each with a module address of any
// length (empty, short, the usual 17 characters, longer than a frame takes; two modules may share
// one), found by a search and written by the batch (port and name, two at once; a lone module may
// be moved to another IP too, from which it then answers) with a journal. Each module answers each
// command well, late, twice, wrongly, from another address, or loses the answer. Datagrams go to
// each module's own session by address and IP; a lost OK is settled by a query of its field.
//
// Whatever the modules do: the batch ends, and soon; a module reported written holds the values
// asked; a module reported untouched, and read back, holds what it held; no module gets a set twice
// without a query of its field between; every journal line is whole JSON on a line of its own.
// (Modules that share an address hear each other's sessions: what a write to such an address may do
// is the batch's to decide, so they are left out of the per-module checks.)
//
// Input: the module count, then per module its address (a length byte and bytes) and a byte that
// may make it share an earlier module's address, then (one module) a byte that may move it to
// another IP, then the answers' fault records (a kind byte and an argument byte, taken in turn by
// whichever module answers next; after them all answer well).

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "batch/Batch.h"
#include "batch/Journal.h"
#include "batch/Targets.h"
#include "batch/WriteTask.h"
#include "fuzz/FuzzSupport.h"
#include "platform/HostFacts.h"
#include "platform/SocketApi.h"
#include "platform/virtual/BenchPc.h"
#include "platform/virtual/FakeHost.h"
#include "platform/virtual/FakeNetwork.h"
#include "platform/virtual/VirtualLoop.h"

namespace tovik {
namespace {

using fuzz::Require;

constexpr const char* kNewPort = "4001";
constexpr const char* kNewName = "Pump";
constexpr const char* kNewIp = "198.18.1.77";

enum class Fault : unsigned char { Good, Lost, Late, Twice, Wrong, OtherAddress, Count };

// One module on the segment: it takes every frame that names its address (or the search address),
// carries the command out and answers by broadcast from its IP.
class UdpModule {
 public:
  UdpModule(FakeNetwork& net, std::uint32_t ip, std::string address, fuzz::Input& faults)
      : net_(net), ip_(ip), address_(std::move(address)), faults_(faults) {
    held_["PORT"] = "12345";
    held_["NAME"] = "Old";
  }
  void Take(const FakeNetwork::Datagram& d) {
    if (d.to.port != 5000 || d.to.ip != 0xFFFFFFFFu) return;
    const std::string& p = d.payload;
    if (p.empty() || p[0] != '<') return;
    const auto close = p.find('>');
    if (close == std::string::npos) return;
    const std::string target = p.substr(1, close - 1);
    const auto second = p.find(">,", close + 1);
    if (second == std::string::npos || p.size() < second + 4) return;
    if (target != address_ && target != "00:00:00:00:00:00") return;
    std::string command = p.substr(second + 2);
    if (command.size() < 2 || command.compare(command.size() - 2, 2, "\r\n") != 0) return;
    command.resize(command.size() - 2);
    commands.push_back(command);
    Answer(command, d.from.port);
  }
  const std::map<std::string, std::string>& Held() const { return held_; }
  const std::string& Address() const { return address_; }
  std::vector<std::string> commands;

 private:
  void Answer(const std::string& command, std::uint16_t replyPort) {
    const auto kind = static_cast<Fault>(faults_.Byte() % static_cast<unsigned char>(Fault::Count));
    const int arg = faults_.Byte();
    std::string reply = "ERROR\r\n";
    if (kind == Fault::Wrong) {
      // A module that answers ERROR has not carried the command out.
    } else if (command == "AT" || command == "AT+DEFAULT") {
      reply = "OK\r\n";
    } else if (command.rfind("AT+", 0) == 0 && command.find('=') != std::string::npos) {
      const auto eq = command.find('=');
      const std::string key = command.substr(3, eq - 3);
      const std::string argument = command.substr(eq + 1);
      if (argument == "?") {
        reply = "+" + key + ":" + Value(key) + "\r\n";
      } else if (key != "VER") {
        held_[key] = argument;
        // The module answers from its new address once it has stored it.
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (key == "IP" && std::sscanf(argument.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d) == 4) {
          ip_ = Ip(a, b, c, d);
        }
        reply = "OK\r\n";
      }
    }
    switch (kind) {
      case Fault::Good:
        Send(address_, reply, replyPort, 5);
        break;
      case Fault::Lost:
        break;
      case Fault::Late:
        Send(address_, reply, replyPort, 5 + arg * 10);
        break;
      case Fault::Twice:
        Send(address_, reply, replyPort, 5);
        Send(address_, reply, replyPort, 5 + arg);
        break;
      case Fault::Wrong:
        Send(address_, "ERROR\r\n", replyPort, 5);
        break;
      case Fault::OtherAddress:
        Send(address_ + "X", reply, replyPort, 5);
        break;
      case Fault::Count:
        break;
    }
  }
  std::string Value(const std::string& key) const {
    if (auto it = held_.find(key); it != held_.end()) return it->second;
    if (key == "MAC") return address_;
    if (key == "UART") return "115200,8,1,0";
    if (key == "MODEL" || key == "DCHP") return "0";
    if (key == "VER") return "V1.0";
    if (key == "PORT" || key == "DPORT") return "8080";
    return "198.18.0.9";
  }
  void Send(const std::string& address, const std::string& reply, std::uint16_t port, int ms) {
    net_.Deliver(SockAddr{ip_, 5000}, port, "<" + address + ">," + reply, ms);
  }

  FakeNetwork& net_;
  std::uint32_t ip_;
  std::string address_;
  fuzz::Input& faults_;
  std::map<std::string, std::string> held_;
};

constexpr std::uint32_t ModuleIp(int i) {
  return Ip(198, 18, 1, static_cast<unsigned>(10 + i));
}

std::string AddressFrom(fuzz::Input& in) {
  const std::size_t length = in.Byte() % 48;
  std::string address;
  for (std::size_t i = 0; i < length; ++i) {
    // Module bytes, but no '>' (which ends the address in any envelope) and no line end.
    char c = static_cast<char>(in.Byte());
    if (c == '>' || c == '\r' || c == '\n' || c == '\0') c = 'A';
    address += c;
  }
  return address;
}

void CheckJournal(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  Require(text.empty() || text.back() == '\n', "the journal ends with a whole line");
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    Require(nlohmann::json::accept(line), "every journal line is JSON", line);
    start = end + 1;
  }
}

}  // namespace
}  // namespace tovik

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace tovik;
  fuzz::Input input(data, size);
  VirtualLoop loop;
  FakeHost host;
  FakeNetwork net(loop);
  SetUpBenchPc(host, net);
  SetHost(&host);
  SetSockets(&net);

  std::vector<std::unique_ptr<UdpModule>> modules;
  const int count = 1 + input.Byte() % 4;
  std::vector<std::string> addresses;
  const auto Shared = [&addresses](const std::string& address) {
    return std::count(addresses.begin(), addresses.end(), address) > 1;
  };
  for (int i = 0; i < count; ++i) {
    std::string address = AddressFrom(input);
    const unsigned char shared = input.Byte();
    if (i > 0 && shared % 4 == 0) address = addresses[shared / 4 % addresses.size()];
    addresses.push_back(address);
  }
  // A lone module may also be moved to another IP: its answers then come from there.
  const bool moveIp = count == 1 && input.Byte() % 2 == 1;
  fuzz::Input faults = input;
  for (int i = 0; i < count; ++i) {
    modules.push_back(std::make_unique<UdpModule>(net, ModuleIp(i), addresses[i], faults));
  }
  net.onSend = [&](const FakeNetwork::Datagram& d) {
    for (auto& m : modules) m->Take(d);
  };

  const std::string journalPath = fuzz::ScratchFolder() + "journal.jsonl";
  std::remove(journalPath.c_str());
  {
    Journal journal;
    std::string error;
    Require(journal.Open(journalPath, false, error), "the journal opens", error);
    Workbench::Hooks hooks;
    Workbench bench(
        loop,
        [&loop](const std::function<bool()>& done, int timeoutMs) {
          return loop.RunUntil(done, timeoutMs);
        },
        20000, hooks);
    Require(bench.OpenUdp("").Ok(), "the channel opens");
    bench.Search(1000, [] { return false; });
    WriteJob job;
    job.shared.Put(Param::Port, {.text = kNewPort});
    job.shared.Put(Param::Name, {.text = kNewName});
    job.fields = {Param::Port, Param::Name};
    if (moveIp) {
      job.shared.Put(Param::IP, {.text = kNewIp});
      job.fields.insert(Param::IP);
    }
    job.journal = &journal;
    Targets all;
    all.all = true;
    const std::int64_t start = loop.NowMs();
    Batch batch(
        bench, Resolve(all, bench.Modules()),
        [&job](Workbench& b, const FoundModule& m) {
          return std::make_unique<WriteTask>(b, m, job);
        },
        2, WriteState::Untouched);
    batch.Run([] { return false; });
    // Each module: a read, two sets with their queries and resends, a read-back, each step within
    // the chain's 20 s; two at once.
    Require(loop.NowMs() - start <= static_cast<std::int64_t>(modules.size()) * 4 * 20000,
            "the batch ends");

    for (const auto& r : batch.Results()) {
      for (const auto& m : modules) {
        const auto index = static_cast<int>(&m - &modules[0]);
        if (m->Address() != r.module.address || IpToText(ModuleIp(index)) != r.module.ip) continue;
        // Modules that share an address hear each other's sessions: what a write to such an
        // address may do is the batch's to decide.
        if (Shared(m->Address())) continue;
        if (r.outcome.Ok() && r.state == WriteState::Written) {
          Require(m->Held().at("PORT") == kNewPort && m->Held().at("NAME") == kNewName &&
                      (!moveIp || m->Held().at("IP") == kNewIp),
                  "a module reported written holds the values asked", r.module.mac);
        }
        // (Without a read-back, as when a module moved by an IP set that never settled is out of
        // reach, the program cannot know what the module holds.)
        if (r.state == WriteState::Untouched && r.wrote) {
          Require(m->Held().at("PORT") == "12345" && m->Held().at("NAME") == "Old" &&
                      m->Held().count("IP") == 0,
                  "a module reported untouched holds what it held", r.module.mac);
        }
      }
    }
  }
  for (const auto& m : modules) {
    // A set goes out again only after a query of its field.
    if (Shared(m->Address())) continue;
    std::map<std::string, bool> queried;
    for (const auto& c : m->commands) {
      const auto eq = c.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = c.substr(0, eq);
      if (c.substr(eq + 1) == "?") {
        queried[key] = true;
        continue;
      }
      if (queried.count(key)) Require(queried[key], "no set twice without a query between", c);
      queried[key] = false;
    }
  }
  CheckJournal(journalPath);
  SetHost(nullptr);
  SetSockets(nullptr);
  return 0;
}
