// A module on the serial line that holds values of its own and answers each command well, late, in
// pieces, after an echo or stray bytes, wrongly, twice, or not at all (its answer lost). The
// command line reads it all, then writes one field. Whatever the line does, a read that ends well
// reports exactly the values the module holds, a write that ends well leaves the module holding the
// value written, every chain ends once and soon, and a set is never sent twice without a query of
// its field between.
//
// Input: the module's values (a byte or a few per field), the separator choice, then one fault
// record per command (a kind byte and an argument byte); the commands after the records are
// answered well.

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "discovery/SerialChannel.h"
#include "fuzz/FuzzSupport.h"
#include "platform/LoopTimer.h"
#include "platform/virtual/FakeSerialDevice.h"
#include "platform/virtual/VirtualLoop.h"
#include "protocol/ModuleSession.h"
#include "transport/ComPort.h"

namespace tovik {
namespace {

using fuzz::Require;

std::string Quad(fuzz::Input& in) {
  std::string text;
  for (int i = 0; i < 4; ++i) text += (i ? "." : "") + std::to_string(in.Byte());
  return text;
}

std::string PortText(fuzz::Input& in) {
  return std::to_string(in.Byte() * 256 + in.Byte());
}

std::string Hex(unsigned char b) {
  static const char* digits = "0123456789ABCDEF";
  return {digits[b >> 4], digits[b & 15]};
}

// Values of the forms a module holds: a digit, a dotted quad, a port, a name of printable bytes, a
// baud rate and its three digits, a MAC text, a version.
std::map<Param, std::string> HeldValues(fuzz::Input& in) {
  std::map<Param, std::string> v;
  v[Param::Model] = std::string(1, static_cast<char>('0' + in.Byte() % 4));
  v[Param::Gateway] = Quad(in);
  v[Param::Mask] = Quad(in);
  v[Param::IP] = Quad(in);
  v[Param::DIP] = Quad(in);
  v[Param::Port] = PortText(in);
  v[Param::DPort] = PortText(in);
  v[Param::DHCP] = std::string(1, static_cast<char>('0' + in.Byte() % 2));
  std::string name;
  for (std::size_t n = in.Byte() % 16; n > 0; --n) {
    name += static_cast<char>(0x21 + in.Byte() % 0x5e);
  }
  v[Param::Name] = name;
  v[Param::UART] = std::to_string(110 + in.Byte() * 1800) + "," +
                   std::to_string(5 + in.Byte() % 5) + "," + std::to_string(in.Byte() % 3) + "," +
                   std::to_string(in.Byte() % 5);
  std::string mac;
  for (int i = 0; i < 6; ++i) mac += (i ? ":" : "") + Hex(in.Byte());
  v[Param::MAC] = mac;
  v[Param::Version] = "V" + std::to_string(in.Byte()) + "." + std::to_string(in.Byte());
  return v;
}

enum class Fault : unsigned char { Good, Lost, Late, Echo, Pieces, Lead, Wrong, Twice, Count };

class SerialModule {
 public:
  SerialModule(VirtualLoop& loop, FakeSerialDevice& device, std::map<Param, std::string> held,
               char separator, fuzz::Input& faults)
      : loop_(loop), device_(device), held_(std::move(held)), sep_(separator), faults_(faults) {
    device_.onWrite = [this](std::string_view bytes) { Take(std::string(bytes)); };
  }
  const std::map<Param, std::string>& Held() const { return held_; }
  const std::vector<std::string>& Commands() const { return commands_; }

 private:
  void Take(std::string line) {
    commands_.push_back(line);
    const std::string echo = line;
    if (line.size() >= 2) line.resize(line.size() - 2);
    const auto kind = static_cast<Fault>(faults_.Byte() % static_cast<unsigned char>(Fault::Count));
    const int arg = faults_.Byte();
    std::string answer = Answer(line);  // carried out whatever happens to the answer
    switch (kind) {
      case Fault::Good:
        Send(answer, 5);
        break;
      case Fault::Lost:
        break;
      case Fault::Late:
        Send(answer, 5 + arg * 10);
        break;
      case Fault::Echo:
        Send(echo + answer, 5);
        break;
      case Fault::Pieces: {
        const std::size_t cut = answer.empty() ? 0 : arg % answer.size();
        Send(answer.substr(0, cut), 5);
        Send(answer.substr(cut), 5 + (arg % 8) * 100);
        break;
      }
      case Fault::Lead:
        Send((arg % 2 ? "\r\n" : "\x7f") + answer, 5);
        break;
      case Fault::Wrong:
        Send("ERROR\r\n", 5);
        break;
      case Fault::Twice:
        Send(answer, 5);
        Send(answer, 10 + arg % 100);  // before the answer is collected
        break;
      case Fault::Count:
        break;
    }
  }

  // One line, one sender: the module's bytes leave in the order it sends them, a late or slow
  // answer holding back the next one.
  void Send(const std::string& bytes, int afterMs) {
    const std::int64_t at = std::max(loop_.NowMs() + afterMs, lineFreeAt_);
    lineFreeAt_ = at;
    loop_.After(static_cast<int>(at - loop_.NowMs()), [this, bytes] { device_.incoming += bytes; });
  }

  std::string Answer(const std::string& line) {
    if (line == "AT" || line == "AT+DEFAULT") return "OK\r\n";
    for (const auto& row : Catalogue()) {
      const std::string prefix = std::string("AT+") + row.keyword + "=";
      if (line.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string argument = line.substr(prefix.size());
      if (argument == "?") {
        return std::string("+") + row.keyword + sep_ + held_[row.id] + "\r\nOK\r\n";
      }
      if (row.id == Param::Version) return "ERROR\r\n";
      held_[row.id] = argument;
      return "OK\r\n";
    }
    return "ERROR\r\n";
  }

  VirtualLoop& loop_;
  FakeSerialDevice& device_;
  std::map<Param, std::string> held_;
  char sep_;
  fuzz::Input& faults_;
  std::vector<std::string> commands_;
  std::int64_t lineFreeAt_ = 0;
};

struct Outcomes : SessionEvents {
  int chainsDone = 0;
  Failure failure = Failure::None;
  std::map<Param, ParamValue> read;
  void ValueRead(Param p, const ParamValue& v) override { read[p] = v; }
  void ChainDone(Failure f) override {
    ++chainsDone;
    failure = f;
  }
};

// One chain's session on the serial line, asking again after a silence as the command line does;
// the line is handed back when the run ends.
struct SerialRun {
  SerialRun(VirtualLoop& loop, SerialChannel& line)
      : channel(line), tick(loop, 1000), pauses(loop), session(channel, tick, pauses, outcomes) {
    tick.OnTimer = [this] { session.Tick(); };
    channel.Attach(&session);
    session.ResendAfterSilence(7);
  }
  ~SerialRun() { channel.Attach(nullptr); }
  SerialRun(const SerialRun&) = delete;
  SerialRun& operator=(const SerialRun&) = delete;

  SerialChannel& channel;
  LoopTimer tick;
  TimedPause pauses;
  Outcomes outcomes;
  ModuleSession session;
};

// Runs the clock until the chain ends; thirteen commands, each asked four times at most, each
// waiting at most a few seconds: far less than this.
void RunToEnd(VirtualLoop& loop, const Outcomes& outcomes) {
  for (int ms = 0; ms < 13 * 4 * 5000 && outcomes.chainsDone == 0; ms += 100) loop.AdvanceBy(100);
  loop.AdvanceBy(5000);  // whatever comes late changes nothing
}

std::string Command(const std::string& frame) {
  return frame.size() >= 2 ? frame.substr(0, frame.size() - 2) : frame;
}

}  // namespace
}  // namespace tovik

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace tovik;
  fuzz::Input input(data, size);
  auto held = HeldValues(input);
  const char separator = input.Byte() % 2 ? '=' : ':';
  // The value the write sets, and the field it goes to (a text field and a digit field).
  const Param written = input.Byte() % 2 ? Param::Name : Param::Port;
  const std::string value = written == Param::Name ? "N" + std::to_string(input.Byte()) : "4001";

  VirtualLoop loop;
  auto owned = std::make_unique<FakeSerialDevice>();
  FakeSerialDevice& device = *owned;
  TComPort port("ComPort", std::move(owned));
  port.SetPort("/dev/ttyS0");
  port.Open();
  SerialModule module(loop, device, held, separator, input);
  SerialChannel channel(loop, port);

  // Read-all.
  {
    SerialRun run(loop, channel);
    const Outcomes& outcomes = run.outcomes;
    run.session.ReadAll();
    RunToEnd(loop, outcomes);
    Require(outcomes.chainsDone == 1, "the read ends once, and soon");
    if (outcomes.failure == Failure::None) {
      for (const auto& row : Catalogue()) {
        const auto got = outcomes.read.find(row.id);
        Require(got != outcomes.read.end(), "a read that ends well has every field", row.keyword);
        Require(
            Holds(row, got->second, held.at(row.id)), "a value read is the module's own",
            std::string(row.keyword) + " held " + held.at(row.id) + ", read " + got->second.text);
      }
    }
    Require(module.Commands().size() <= 13 * 4, "each command asked four times at most");
  }

  // One set.
  {
    const std::size_t before = module.Commands().size();
    SerialRun run(loop, channel);
    const Outcomes& outcomes = run.outcomes;
    Require(run.session.Set(written, value) == SetRefusal::None, "the set goes out");
    RunToEnd(loop, outcomes);
    Require(outcomes.chainsDone == 1, "the write ends once, and soon");
    if (outcomes.failure == Failure::None) {
      Require(module.Held().at(written) == value, "a write that ends well is held by the module");
    }
    const std::string set = std::string("AT+") + RowOf(written).keyword + "=" + value;
    const std::string query = std::string("AT+") + RowOf(written).keyword + "=?";
    bool queried = true;
    for (std::size_t i = before; i < module.Commands().size(); ++i) {
      const std::string command = Command(module.Commands()[i]);
      if (command == set) {
        Require(queried, "a set is never sent twice without a query of its field between");
        queried = false;
      } else if (command == query) {
        queried = true;
      }
    }
  }
  return 0;
}
