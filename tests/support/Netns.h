#pragma once
// Network-namespace lab for end-to-end tests (Qt-free).
//
// NetnsLab     a PC namespace and a module namespace (optionally a second one) joined by veth
// pairs,
//              made and removed by scripts/netns; RAII.
// NetnsProcess a child process inside a namespace (or on the host), output to a file; RAII.
// NetnsUdp     a UDP socket inside a namespace, set up the way the program sets up its own.
//
// Fixed facts of every lab (see scripts/netns):
//   PC namespace:      pc0 198.18.0.1/15 02:00:c6:12:00:01; with a second pair also pc1
//   198.19.0.1/16
//                      02:00:c6:13:00:01
//   module namespace:  mod0 198.18.1.1/15 (module addresses: any other 198.18.x.y; tovik-sim adds
//   them) second module ns:  mod0 198.19.1.1/16 (module addresses: other 198.19.x.y)
// Nothing ever leaves the namespaces: the host's own interfaces never carry a test's traffic.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tovik::test {

// A lab could not be made or used; what() says why (for instance "this needs root").
struct NetnsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct NetnsCommandResult {
  int status = -1;     // exit status, or 128 + signal number
  std::string output;  // standard output and standard error together
};

// A child process. Started in namespace `ns` through `ip netns exec` (on the host when `ns` is
// empty), with standard output and standard error appended to `outputPath` (a temporary file when
// empty) and `env` ("KEY=VALUE") added to the environment. The destructor ends it (SIGTERM, then
// SIGKILL after two seconds) and reaps it.
class NetnsProcess {
 public:
  NetnsProcess(const std::string& ns, const std::vector<std::string>& argv,
               const std::string& outputPath = "", const std::vector<std::string>& env = {});
  ~NetnsProcess();
  NetnsProcess(const NetnsProcess&) = delete;
  NetnsProcess& operator=(const NetnsProcess&) = delete;

  pid_t Pid() const { return pid_; }
  bool Running();
  void Signal(int signo);
  // The exit status (128 + signal when killed) once it has ended within `timeout`, else nullopt.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  // SIGTERM, wait up to `grace`, then SIGKILL; returns the exit status.
  int Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));
  const std::string& OutputPath() const { return outputPath_; }
  std::string Output() const;

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string outputPath_;
  bool ownOutput_ = false;
};

class NetnsLab {
 public:
  static constexpr const char* kPcIface = "pc0";
  static constexpr const char* kPcIp = "198.18.0.1";
  static constexpr const char* kPcMac = "02:00:c6:12:00:01";
  static constexpr const char* kPcIface2 = "pc1";
  static constexpr const char* kPcIp2 = "198.19.0.1";
  static constexpr const char* kPcMac2 = "02:00:c6:13:00:01";
  static constexpr const char* kModIface = "mod0";  // in each module namespace

  // Makes the lab (with the second pair and module namespace when `secondPair`); also removes labs
  // that crashed test processes left behind. Throws NetnsError with the reason when it cannot.
  explicit NetnsLab(bool secondPair = false);
  ~NetnsLab();  // removes every namespace and veth of the lab
  NetnsLab(const NetnsLab&) = delete;
  NetnsLab& operator=(const NetnsLab&) = delete;

  const std::string& Id() const { return id_; }
  const std::string& PcNs() const { return pcNs_; }
  const std::string& ModNs() const { return modNs_; }
  const std::string& Mod2Ns() const { return mod2Ns_; }  // empty without the second pair

  // Runs argv inside `ns` (host when empty) to its end.
  static NetnsCommandResult Run(const std::string& ns, const std::vector<std::string>& argv);
  // Runs `fn` on a thread that has entered namespace `ns`: sockets it creates stay in `ns`.
  static void InNamespace(const std::string& ns, const std::function<void()>& fn);
  // Names of all network namespaces of all labs now present.
  static std::vector<std::string> ListLabNamespaces();
  static std::string ScriptPath();  // scripts/netns of the source tree

  void Remove();  // removes the lab now; the destructor then does nothing

 private:
  std::string id_, pcNs_, modNs_, mod2Ns_;
  bool removed_ = false;
};

// A UDP socket in a namespace, bound to 0.0.0.0:port, tied to `iface`, broadcasts allowed: the way
// the program listens on port 5000. Datagrams from the interface's own address (own broadcasts
// coming back) are skipped by Receive.
class NetnsUdp {
 public:
  struct Datagram {
    std::string fromIp;
    uint16_t fromPort = 0;
    std::string bytes;
  };

  NetnsUdp(const std::string& ns, const std::string& iface, uint16_t port = 5000);
  ~NetnsUdp();
  NetnsUdp(const NetnsUdp&) = delete;
  NetnsUdp& operator=(const NetnsUdp&) = delete;

  void SendTo(const std::string& ip, uint16_t port, std::string_view bytes);
  void Broadcast(std::string_view bytes, uint16_t port = 5000) {
    SendTo("255.255.255.255", port, bytes);
  }
  // The next datagram from another address, or nullopt after `timeout`.
  std::optional<Datagram> Receive(std::chrono::milliseconds timeout);
  // Every datagram until none has come for `quiet`.
  std::vector<Datagram> ReceiveUntilQuiet(std::chrono::milliseconds quiet);
  // Datagrams until `count` have come or `timeout` has passed.
  std::vector<Datagram> ReceiveCount(size_t count, std::chrono::milliseconds timeout);
  const std::string& OwnIp() const { return ownIp_; }

 private:
  int fd_ = -1;
  std::string ownIp_;
};

}  // namespace tovik::test
