#pragma once
// An in-process module for unit tests: it answers the PC's frames the way a module does, over the
// in-memory network (hooked on FakeNetwork::onSend) or over the fake serial device (onWrite). It
// holds its parameters, stores what set commands send, restores its defaults, and can be told to
// answer badly or not at all for a number of commands. It reads frames with its own code, not with
// the program's.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/virtual/FakeNetwork.h"
#include "platform/virtual/FakeSerialDevice.h"
#include "platform/virtual/VirtualLoop.h"
#include "protocol/Catalogue.h"
#include "protocol/ValueCodec.h"
#include "support/ModuleParams.h"

namespace tovik {

class ModuleModel {
 public:
  // Parameter values as the module keeps them: bytes (the name in CP936).
  struct Params {
#define TOVIK_MODULE_PARAM_MEMBER(param, keyword, member, value) std::string member = value;
    TOVIK_MODULE_PARAMS(TOVIK_MODULE_PARAM_MEMBER)
#undef TOVIK_MODULE_PARAM_MEMBER
    bool operator==(const Params&) const = default;
  };

  // Lost: the command is carried out and answered, and the answer is lost on the way.
  enum class Answer { Good, Bad, Silent, Lost };

  ModuleModel(VirtualLoop& loop, std::uint32_t ip, std::string address);

  // Answers frames on the network: every broadcast to port 5000 addressed to this module (or the
  // search address) is answered from its IP after `replyDelayMs`.
  void AttachUdp(FakeNetwork& net);
  // Answers command lines written to the serial device; the answer is queued for the PC to read
  // after `replyDelayMs`.
  void AttachSerial(FakeSerialDevice& device);

  // The next `times` commands get this answer instead of a good one.
  void Script(Answer answer, int times = 1);
  void Script(std::initializer_list<Answer> answers);

  // The reply text (without envelope) a good module gives to a command line without CR LF; applies
  // set commands to `params`.
  std::string Respond(const std::string& command);

  static Params Defaults() {
    return Params{};
  }

  Params params;
  std::string address;  // the module address it puts in its envelope (its MAC text)
  std::uint32_t ip;
  int replyDelayMs = 5;
  // Serial: when above 0, an answer comes one byte every this many ms (a slow line, an adapter
  // that holds bytes back), its first byte `replyDelayMs` after the command.
  int serialByteMs = 0;
  // Serial: a module that echoes every command line at once, as it arrives (its answer follows
  // after `replyDelayMs`), and bytes it sends before each answer (a CR LF, a stray byte).
  bool serialEcho = false;
  std::string serialLead;
  std::vector<std::string> commands;  // every command line it received (no envelope, no CR LF)
  std::vector<std::int64_t> commandTimes;

 private:
  void Handle(const std::string& command, const std::function<void(const std::string&)>& send);

  VirtualLoop& loop_;
  std::deque<Answer> script_;
};

// Frames the PC sent on the network, as the module model reads them.
struct SentFrame {
  std::string target;
  std::string pcMac;
  std::string command;  // without CR LF
  bool ok = false;      // the frame had the envelope shape and ended in CR LF
};
SentFrame ParseFrame(const std::string& payload);

// A value a session reported, as the module keeps it: a choice as its digit, the UART settings as
// "baud,data,stop,parity".
std::string TextOf(const ParamValue& v);

// The values a read-all of a module holding `p` must report (for ASCII names, where CP936 and
// UTF-8 agree).
std::map<Param, std::string> ValuesOf(const ModuleModel::Params& p);

}  // namespace tovik
