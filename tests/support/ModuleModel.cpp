/*
 * A scriptable module for tests. Every command from the network or the serial device passes
 * through Handle. Handle records the command and its virtual time, takes the next scripted answer
 * (Good when none is left) and then replies with Respond's text, an ERROR, nothing, or carries the
 * command out silently. AttachUdp wraps replies in the "<address>," envelope; AttachSerial
 * prefixes serialLead. Both delay replies on the virtual loop. Keyword lookup and ValuesOf are
 * generated from the same TOVIK_MODULE_PARAMS rows as Params.
 */
#include "support/ModuleModel.h"

#include <map>
#include <utility>

namespace tovik {

namespace {

// A frame aimed at this target is answered by every attached model, whatever its own address.
constexpr const char* kSearchAddress = "00:00:00:00:00:00";

// Query keyword -> member holding the value, for the plain "+KEY=value" answers.
std::string* Field(ModuleModel::Params& p, const std::string& key) {
  // Built once from the macro rows, keyword to pointer-to-member, e.g. "DCHP" maps to dchp.
  static const std::map<std::string, std::string ModuleModel::Params::*> fields = {
#define TOVIK_MODULE_PARAM_FIELD(param, keyword, member, value) \
  {keyword, &ModuleModel::Params::member},
      TOVIK_MODULE_PARAMS(TOVIK_MODULE_PARAM_FIELD)
#undef TOVIK_MODULE_PARAM_FIELD
  };
  auto it = fields.find(key);
  // The pointer is into `p` and is null for an unknown keyword.
  return it == fields.end() ? nullptr : &(p.*(it->second));
}

}  // namespace

SentFrame ParseFrame(const std::string& payload) {
  SentFrame frame;
  if (payload.size() < 2 || payload.compare(payload.size() - 2, 2, "\r\n") != 0) return frame;
  if (payload.empty() || payload[0] != '<') return frame;
  // Shape "<target>,<pcMac>,command\r\n". For "<AA>,<BB>,AT\r\n": close1 = 3, close2 = 8, so
  // target "AA", pcMac "BB", command "AT".
  const auto close1 = payload.find(">,<", 1);
  if (close1 == std::string::npos) return frame;
  // The search starts after ">,<", so the first ">," following the MAC ends it; a command may
  // itself contain ">,".
  const auto close2 = payload.find(">,", close1 + 3);
  if (close2 == std::string::npos) return frame;
  frame.target = payload.substr(1, close1 - 1);
  frame.pcMac = payload.substr(close1 + 3, close2 - close1 - 3);
  frame.command = payload.substr(close2 + 2, payload.size() - 2 - close2 - 2);
  frame.ok = true;
  return frame;
}

ModuleModel::ModuleModel(VirtualLoop& loop, std::uint32_t ipAddress, std::string moduleAddress)
    : address(std::move(moduleAddress)), ip(ipAddress), loop_(loop) {}

void ModuleModel::Script(Answer answer, int times) {
  for (int i = 0; i < times; ++i) script_.push_back(answer);
}

void ModuleModel::Script(std::initializer_list<Answer> answers) {
  for (auto a : answers) script_.push_back(a);
}

// "AT" and "AT+DEFAULT" are answered OK. Anything else must be "AT+KEY=arg" with a known KEY. "?"
// reports the value, e.g. "AT+PORT=?" gives "+PORT=12345\r\nOK\r\n". Any other argument is stored
// as sent, with no check, except that VER refuses it.
std::string ModuleModel::Respond(const std::string& command) {
  if (command == "AT") return "OK\r\n";
  if (command == "AT+DEFAULT") {
    params = Defaults();
    return "OK\r\n";
  }
  // rfind at position 0 is a prefix test.
  if (command.rfind("AT+", 0) != 0) return "ERROR\r\n";
  const auto eq = command.find('=');
  if (eq == std::string::npos) return "ERROR\r\n";
  const std::string key = command.substr(3, eq - 3);
  std::string* value = Field(params, key);
  if (!value) return "ERROR\r\n";
  const std::string argument = command.substr(eq + 1);
  if (argument == "?") return "+" + key + "=" + *value + "\r\nOK\r\n";
  if (key == "VER") return "ERROR\r\n";
  *value = argument;
  return "OK\r\n";
}

void ModuleModel::Handle(const std::string& command,
                         const std::function<void(const std::string&)>& send) {
  // The command is recorded before the script is consulted, so Silent and Lost commands are still
  // visible to tests.
  commands.push_back(command);
  commandTimes.push_back(loop_.NowMs());
  Answer answer = Answer::Good;
  if (!script_.empty()) {
    answer = script_.front();
    script_.pop_front();
  }
  switch (answer) {
    case Answer::Good:
      send(Respond(command));
      break;
    case Answer::Bad:
      send("ERROR\r\n");
      break;
    case Answer::Silent:
      break;
    case Answer::Lost:
      // The parameter change happens; its reply is discarded.
      Respond(command);
      break;
  }
}

void ModuleModel::AttachUdp(FakeNetwork& net) {
  // The earlier hook is chained, so several models and observers can share one network, and each
  // sees every datagram. The lambdas capture this model and `net`, so both must outlive the hook.
  auto previous = std::move(net.onSend);
  net.onSend = [this, &net, previous](const FakeNetwork::Datagram& d) {
    if (previous) previous(d);
    if (d.to.port != 5000 || d.to.ip != 0xFFFFFFFFu) return;
    const SentFrame frame = ParseFrame(d.payload);
    if (!frame.ok || (frame.target != address && frame.target != kSearchAddress)) return;
    const std::uint16_t replyPort = d.from.port;
    Handle(frame.command, [this, &net, replyPort](const std::string& reply) {
      net.Deliver(SockAddr{ip, 5000}, replyPort, "<" + address + ">," + reply, replyDelayMs);
    });
  };
}

void ModuleModel::AttachSerial(FakeSerialDevice& device) {
  // This replaces onWrite rather than chaining it. One trailing CR LF is cut before handling, and
  // the echo sends the raw bytes back at once.
  device.onWrite = [this, &device](std::string_view bytes) {
    std::string line(bytes);
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0)
      line.resize(line.size() - 2);
    if (serialEcho) device.incoming += std::string(bytes);
    Handle(line, [this, &device](const std::string& answer) {
      const std::string reply = serialLead + answer;
      if (serialByteMs <= 0) {
        loop_.After(replyDelayMs, [&device, reply] { device.incoming += reply; });
        return;
      }
      // Byte by byte: with replyDelayMs 5 and serialByteMs 2, "OK\r\n" arrives at 5, 7, 9 and 11
      // ms.
      for (std::size_t i = 0; i < reply.size(); ++i) {
        loop_.After(replyDelayMs + static_cast<int>(i) * serialByteMs,
                    [&device, byte = reply[i]] { device.incoming += byte; });
      }
    });
  };
}

std::string TextOf(const ParamValue& v) {
  // A choice of 0 or more prints as its digit. When dataBits is 0 or more, the UART fields follow,
  // e.g. "115200" with 8, 1, 0 gives "115200,8,1,0".
  std::string text = v.choice >= 0 ? std::to_string(v.choice) : v.text;
  if (v.dataBits >= 0) {
    text += "," + std::to_string(v.dataBits) + "," + std::to_string(v.stopBits) + "," +
            std::to_string(v.parity);
  }
  return text;
}

// One entry per macro row, the member's bytes taken as they are.
std::map<Param, std::string> ValuesOf(const ModuleModel::Params& p) {
  return {
#define TOVIK_MODULE_PARAM_VALUE(param, keyword, member, value) {Param::param, p.member},
      TOVIK_MODULE_PARAMS(TOVIK_MODULE_PARAM_VALUE)
#undef TOVIK_MODULE_PARAM_VALUE
  };
}

}  // namespace tovik
