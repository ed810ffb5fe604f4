/*
 * Turns the command line into Options. A Parser walks the arguments once and sends each module
 * option to its current target: the defaults before any module, the serial module after --serial,
 * or the modules added by the last --module or --modules. Each new module copies the defaults as
 * they stand when it is named, so defaults given after it do not reach it. ParseOptions then lets
 * a factory MAC replace a module's address text, and UsageText builds the help from fixed text
 * plus the keyword list.
 */
#include "Options.h"

#include <arpa/inet.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Module.h"
#include "Text.h"

namespace tovik::sim {

namespace {

// Words filled into lines of at most 100 columns, each but the first indented to the help's
// description column.
std::string Wrapped(const std::string& words) {
  // kIndent is the width of the option column. "  --set KEY=VALUE         " is exactly 26
  // characters, so even the first line of wrapped words already starts at this column.
  constexpr std::size_t kIndent = 26, kWidth = 100;
  std::string out, line;
  std::size_t at = 0;
  while (at < words.size()) {
    std::size_t end = words.find(' ', at);
    if (end == std::string::npos) end = words.size();
    const std::string word = words.substr(at, end - at);
    // A break comes before a word that would end past column 100. For example, a 70-character line
    // followed by a 4-letter word gives 26+70+1+4 = 101, so the word starts the next line. A word
    // is never split, and the non-empty check keeps an overlong first word from producing an empty
    // line.
    if (!line.empty() && kIndent + line.size() + 1 + word.size() > kWidth) {
      out += line + "\n" + std::string(kIndent, ' ');
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    // The loop skips the space after each word. At the last word end equals words.size(), so at
    // moves one past the size and the loop stops.
    at = end + 1;
  }
  // The last line always gets its newline, even when nothing was wrapped.
  return out + line + "\n";
}

// The keywords --set takes are those the module model knows.
std::string SetHelp() {
  std::string keywords;
  for (std::string_view key : kKeywords)
    keywords += (keywords.empty() ? "" : " ") + std::string(key);
  // The keyword list comes from kKeywords, so the help stays in step with what IsKeyword accepts,
  // VER included.
  return "  --set KEY=VALUE         " + Wrapped("factory value of a parameter (" + keywords +
                                                "; bytes as given); AT+DEFAULT returns to these");
}

}  // namespace

std::string UsageText() {
  return R"(Usage: tovik-sim [GLOBAL OPTIONS] [MODULE...]

Simulates serial-to-Ethernet converter modules: UDP modules on one network interface (port 5000,
broadcast frames "<address>,<pc mac>,COMMAND\r\n", answers "<address>," + reply, sent from the
module's own IPv4 address) and one module on a serial line (bare command lines).

Modules:
  --module IP[=ADDRESS]   a UDP module with IPv4 address IP on the interface; ADDRESS is its module
                          address text (its MAC); default 4E:17 followed by the four bytes of IP
  --modules N@IP          N UDP modules at IP, IP+1, ... (default addresses as above)
  --serial[=DEVICE]       the serial module, on a new pseudo-terminal (its path is printed and
                          logged as "serial pty=PATH") or on DEVICE
Module options apply to the module named last (all modules of --modules); given before any module
they become the defaults of every module that follows:
)" + SetHelp() +
         R"(  --name TEXT             factory device name given in UTF-8, stored as CP936 bytes
  --sep C                 separator between keyword and value in query answers (default ':')
  --unicast               answer to the sender's address and port instead of 255.255.255.255
  --lenient               store set values without checking their form
Faults (per module, as above):
  --silent                log what arrives, never answer
  --bad N                 the next N query answers lack their "+KEYWORD"
  --delay MS              send every answer MS milliseconds late
  --dup                   send every answer twice
  --split MS              serial: write every answer in two pieces, MS milliseconds apart
  --byte-gap MS           serial: write every answer one byte at a time, MS milliseconds apart
  --junk N                send N junk datagrams (serial: N junk chunks) before every answer
  --echo                  serial: send every command line back as it arrives, before its answer
  --wrong-address TEXT    answer with TEXT in the envelope instead of the module's address
  --refuse KEY            acknowledge a set of KEY with OK but do not store it (repeatable)
  --lose-ack KEY          store a set of KEY but never send its OK, as if lost (repeatable)
  --lose-once WHAT        carry out the next command of WHAT (AT, DEFAULT or a keyword: its query
                          or set) but lose its answer on the way, once (repeatable: once each)
Global options:
  --iface NAME            interface of the UDP modules (needed with --module)
  --port N                UDP port (default 5000)
  --prefix N              prefix length for module addresses the simulator adds (default: that of
                          the interface's first IPv4 address, else 24)
  --no-add-addresses      do not add missing module addresses to the interface
  --serial-link PATH      make PATH a symbolic link to the pseudo-terminal; refused when PATH
                          exists and is not a symbolic link (an older link is replaced); removed
                          at exit only while it still points to this pseudo-terminal
  --log FILE              log file, appended to (default: standard output)
  --dump FILE             JSON dump of all parameters, written on SIGUSR1, at start and at exit
                          (default: standard output, one line); a regular FILE is replaced whole
                          (written beside and renamed), a device or FIFO is written to in place;
                          a symbolic link is followed and stays a link
  --dump-on-change        also write the dump after every change
  -h, --help              this text
  -V, --version           the version of the simulator

Log lines: "<monotonic ms> <event> <channel> key=value... \"escaped bytes\"", events rx, tx, drop,
note, info; the time is CLOCK_MONOTONIC in milliseconds with three decimals. The simulator ends on
SIGTERM, SIGINT or SIGHUP, writing the dump and removing the addresses it added.
)";
}

namespace {

// std::stol skips leading blanks and takes a sign. The used == size test rejects trailing text
// such as "12ms". A non-number or an out-of-range long throws inside stol, and that exception is
// caught. Every failure then ends in the same message: "--port 70000" gives "--port takes a number
// from 1 to 65535, not '70000'".
int ToInt(const std::string& option, const std::string& text, int min, int max) {
  try {
    size_t used = 0;
    long v = std::stol(text, &used);
    if (used == text.size() && v >= min && v <= max) return static_cast<int>(v);
  } catch (const std::exception&) {
  }
  throw std::invalid_argument(option + " takes a number from " + std::to_string(min) + " to " +
                              std::to_string(max) + ", not '" + text + "'");
}

std::string DefaultAddress(uint32_t hostOrderIp) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "4E:17:%02X:%02X:%02X:%02X", hostOrderIp >> 24,
                (hostOrderIp >> 16) & 255, (hostOrderIp >> 8) & 255, hostOrderIp & 255);
  return buf;
}

// The result is in host order so that callers can add an index to get consecutive addresses.
uint32_t ParseIp(const std::string& option, const std::string& text) {
  in_addr a{};
  if (inet_pton(AF_INET, text.c_str(), &a) != 1) {
    throw std::invalid_argument(option + ": '" + text + "' is not an IPv4 address");
  }
  return ntohl(a.s_addr);
}

// This undoes ParseIp, so stored IPs are always in inet_ntop's dotted form, whatever spelling
// inet_pton accepted.
std::string IpText(uint32_t hostOrder) {
  in_addr a{htonl(hostOrder)};
  char buf[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &a, buf, sizeof buf);
  return buf;
}

class Parser {
 public:
  Parser(int argc, char** argv) : args_(argv + 1, argv + argc) {}

  // The limits are checked only after every argument is read, because --iface may come after the
  // modules it serves.
  Options Run() {
    while (next_ < args_.size()) One(args_[next_++]);
    if (!options_.modules.empty() && options_.iface.empty()) {
      throw std::invalid_argument("--module needs --iface NAME");
    }
    if (options_.modules.size() > 256) {
      throw std::invalid_argument("at most 256 UDP modules");
    }
    // A module count of 256 is allowed. Help or version without any module is not an error; with a
    // module, the modules are returned as well.
    if (!options_.modules.empty() || options_.serial) return options_;
    if (!options_.help && !options_.version)
      throw std::invalid_argument("no module given (see --help)");
    return options_;
  }

 private:
  // An inline "--x=v" value wins. Otherwise the next argument is taken whatever it looks like,
  // even one that starts with "--".
  std::string Value(const std::string& option, const std::string& inlineValue, bool hasInline) {
    if (hasInline) return inlineValue;
    if (next_ >= args_.size()) throw std::invalid_argument(option + " needs a value");
    return args_[next_++];
  }

  void One(const std::string& arg) {
    std::string name = arg, inlineValue;
    bool hasInline = false;
    // Only arguments starting with "--" are split, and only at the first '='. So "--set=MAC=AA"
    // gives the name "--set" and the value "MAC=AA".
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
      hasInline = true;
    }
    // The value is fetched lazily: flags never call this lambda, so they never consume the next
    // argument.
    auto value = [&] { return Value(name, inlineValue, hasInline); };

    if (name == "-h" || name == "--help") {
      options_.help = true;
    } else if (name == "-V" || name == "--version") {
      options_.version = true;
    } else if (name == "--iface") {
      options_.iface = value();
    } else if (name == "--port") {
      options_.port = ToInt(name, value(), 1, 65535);
    } else if (name == "--prefix") {
      options_.prefix = ToInt(name, value(), 1, 32);
    } else if (name == "--no-add-addresses") {
      options_.addAddresses = false;
    } else if (name == "--serial-link") {
      options_.serialLink = value();
    } else if (name == "--log") {
      options_.logPath = value();
    } else if (name == "--dump") {
      options_.dumpPath = value();
    } else if (name == "--dump-on-change") {
      options_.dumpOnChange = true;
    } else if (name == "--module") {
      AddModule(value());
    } else if (name == "--modules") {
      AddModules(value());
    } else if (name == "--serial") {
      if (options_.serial) throw std::invalid_argument("only one --serial");
      // The device is taken only in the inline form. "--serial /dev/ttyS0" leaves /dev/ttyS0 as
      // its own argument, which then fails as an unknown option.
      if (hasInline) options_.serialDevice = inlineValue;
      // The serial module copies the defaults given so far. Its fixed address can be replaced
      // later only by a factory MAC, in ParseOptions.
      options_.serial = defaults_;
      options_.serialAddress = "4E:17:00:00:00:FF";
      target_ = Target::kSerial;
    } else {
      ModuleOption(name, value);
    }
  }

  void AddModule(const std::string& spec) {
    size_t eq = spec.find('=');
    std::string ipText = spec.substr(0, eq);
    uint32_t ip = ParseIp("--module", ipText);
    std::string address = eq == std::string::npos ? DefaultAddress(ip) : spec.substr(eq + 1);
    Push(IpText(ip), address);
    TargetLast(1);
  }

  void AddModules(const std::string& spec) {
    size_t at = spec.find('@');
    if (at == std::string::npos) throw std::invalid_argument("--modules takes N@IP");
    // 1..256 bounds this one option; Run checks the total over all options.
    int count = ToInt("--modules", spec.substr(0, at), 1, 256);
    uint32_t ip = ParseIp("--modules", spec.substr(at + 1));
    for (int i = 0; i < count; ++i) Push(IpText(ip + i), DefaultAddress(ip + i));
    TargetLast(count);
  }

  // Modules and addresses are pushed together to keep index i matching in both vectors.
  void Push(const std::string& ip, const std::string& address) {
    ModuleSpec m = defaults_;
    m.ip = ip;
    options_.modules.push_back(m);
    options_.addresses.push_back(address);
  }

  void TargetLast(int count) {
    target_ = Target::kLastModules;
    lastCount_ = count;
  }

  // Module options address the modules named last; pointers are taken afresh because the vector
  // of modules grows.
  std::vector<ModuleSpec*> Targets() {
    switch (target_) {
      case Target::kDefaults:
        return {&defaults_};
      case Target::kSerial:
        // kSerial is set only after options_.serial has been assigned, so the dereference has a
        // value.
        return {&*options_.serial};
      case Target::kLastModules:
        break;
    }
    std::vector<ModuleSpec*> out;
    // lastCount_ never exceeds the vector size, because TargetLast is called right after exactly
    // that many pushes.
    for (size_t i = options_.modules.size() - lastCount_; i < options_.modules.size(); ++i) {
      out.push_back(&options_.modules[i]);
    }
    return out;
  }

  template <class ValueFn>
  void ModuleOption(const std::string& name, ValueFn value) {
    // Under kDefaults this changes only modules named later, never ones already pushed.
    auto apply = [&](auto fn) {
      for (ModuleSpec* m : Targets()) fn(*m);
    };
    if (name == "--set") {
      // The key is the text before the first '=', and the value is everything after it, possibly
      // empty or containing '='. The value is stored without a form check.
      std::string kv = value();
      size_t eq = kv.find('=');
      std::string key = kv.substr(0, eq);
      if (eq == std::string::npos || !IsKeyword(key)) {
        throw std::invalid_argument("--set takes KEY=VALUE with a parameter keyword, not '" + kv +
                                    "'");
      }
      std::string v = kv.substr(eq + 1);
      apply([&](ModuleSpec& m) { m.factory[key] = v; });
    } else if (name == "--name") {
      // The name is converted once, and the same CP936 bytes go to every target.
      auto cp936 = Cp936FromUtf8(value());
      if (!cp936)
        throw std::invalid_argument("--name: the text has no CP936 form (or is not UTF-8)");
      apply([&](ModuleSpec& m) { m.factory["NAME"] = *cp936; });
    } else if (name == "--sep") {
      std::string s = value();
      if (s.size() != 1) throw std::invalid_argument("--sep takes one character");
      apply([&](ModuleSpec& m) { m.separator = s[0]; });
    } else if (name == "--unicast") {
      apply([](ModuleSpec& m) { m.unicast = true; });
    } else if (name == "--lenient") {
      apply([](ModuleSpec& m) { m.lenient = true; });
    } else if (name == "--silent") {
      apply([](ModuleSpec& m) { m.faults.silent = true; });
    } else if (name == "--bad") {
      // Each numeric fault replaces the previous value on its targets; it does not add to it.
      int n = ToInt(name, value(), 0, 1000000);
      apply([&](ModuleSpec& m) { m.faults.badQueries = n; });
    } else if (name == "--delay") {
      int n = ToInt(name, value(), 0, 600000);
      apply([&](ModuleSpec& m) { m.faults.delayMs = n; });
    } else if (name == "--echo") {
      apply([](ModuleSpec& m) { m.faults.echo = true; });
    } else if (name == "--dup") {
      apply([](ModuleSpec& m) { m.faults.duplicate = true; });
    } else if (name == "--split") {
      int n = ToInt(name, value(), 0, 600000);
      apply([&](ModuleSpec& m) { m.faults.splitGapMs = n; });
    } else if (name == "--byte-gap") {
      int n = ToInt(name, value(), 0, 600000);
      apply([&](ModuleSpec& m) { m.faults.byteGapMs = n; });
    } else if (name == "--junk") {
      int n = ToInt(name, value(), 0, 1000);
      apply([&](ModuleSpec& m) { m.faults.junk = n; });
    } else if (name == "--wrong-address") {
      std::string a = value();
      apply([&](ModuleSpec& m) { m.faults.wrongAddress = a; });
    } else if (name == "--refuse") {
      std::string key = value();
      if (!IsKeyword(key)) throw std::invalid_argument("--refuse takes a parameter keyword");
      // refused and lostAcks are sets, so naming a key twice has the same effect as naming it
      // once.
      apply([&](ModuleSpec& m) { m.faults.refused.insert(key); });
    } else if (name == "--lose-ack") {
      std::string key = value();
      if (!IsKeyword(key)) throw std::invalid_argument("--lose-ack takes a parameter keyword");
      apply([&](ModuleSpec& m) { m.faults.lostAcks.insert(key); });
    } else if (name == "--lose-once") {
      std::string what = value();
      if (what != "AT" && what != "DEFAULT" && !IsKeyword(what)) {
        throw std::invalid_argument("--lose-once takes AT, DEFAULT or a parameter keyword");
      }
      // loseOnce is a multiset: "--lose-once IP --lose-once IP" loses the next two answers to IP
      // commands.
      apply([&](ModuleSpec& m) { m.faults.loseOnce.insert(what); });
    } else {
      throw std::invalid_argument("unknown option '" + name + "' (see --help)");
    }
  }

  std::vector<std::string> args_;
  size_t next_ = 0;
  Options options_;
  ModuleSpec defaults_;
  // The current target of module options, moved by --module, --modules and --serial. Nothing moves
  // it back to kDefaults.
  enum class Target { kDefaults, kLastModules, kSerial };
  Target target_ = Target::kDefaults;
  size_t lastCount_ = 0;
};

}  // namespace

// Runs after all parsing, so a --set MAC=... wins even over an explicit --module IP=ADDRESS. Given
// before any module, that MAC lands in the defaults, and every later module then gets that same
// address.
Options ParseOptions(int argc, char** argv) {
  Options o = Parser(argc, argv).Run();
  // A --set MAC=... names the module address too: the MAC is the address a module answers to.
  for (size_t i = 0; i < o.modules.size(); ++i) {
    if (auto it = o.modules[i].factory.find("MAC"); it != o.modules[i].factory.end()) {
      o.addresses[i] = it->second;
    }
  }
  // The serial module follows the same rule as the UDP modules: its factory MAC replaces the fixed
  // 4E:17:00:00:00:FF.
  if (o.serial) {
    if (auto it = o.serial->factory.find("MAC"); it != o.serial->factory.end()) {
      o.serialAddress = it->second;
    }
  }
  return o;
}

}  // namespace tovik::sim
