/*
 * Implements the namespace lab: child processes, one-shot commands, entering a namespace on a
 * thread, lab setup and teardown through scripts/netns, and UDP sockets inside a namespace. Every
 * command goes through WithNamespace, which adds `ip netns exec <ns>` unless ns is empty, and then
 * through ExecOrDie, which sets LC_ALL and replaces the child's image. NetnsLab runs the script's
 * gc, up and down verbs and takes the namespace names from the KEY=VALUE lines that up prints.
 * NetnsUdp makes its socket inside InNamespace, so the socket belongs to that namespace's network
 * stack. NetnsProcess keeps the first exit status it collects, and later Wait, Running, Signal and
 * Stop calls use that instead of the pid.
 */
#include "support/Netns.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef TOVIK_SOURCE_DIR
#define TOVIK_SOURCE_DIR "."
#endif

namespace tovik::test {

namespace {

using Clock = std::chrono::steady_clock;

// Must be called straight after the failing call, before anything else can change errno.
std::string Errno(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// For example, ns "tovik-1" with {"sleep", "1"} gives {"ip", "netns", "exec", "tovik-1", "sleep",
// "1"}.
std::vector<std::string> WithNamespace(const std::string& ns,
                                       const std::vector<std::string>& argv) {
  if (ns.empty()) return argv;
  std::vector<std::string> full = {"ip", "netns", "exec", ns};
  full.insert(full.end(), argv.begin(), argv.end());
  return full;
}

[[noreturn]] void ExecOrDie(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  // execvp takes char*, hence the const_cast; the strings live until exec replaces the process
  // image.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The programs started choose their language from the environment: none set, whatever the
  // caller's locale, so the window speaks the texts it was designed with.
  setenv("LC_ALL", "C.UTF-8", 1);
  execvp(args[0], args.data());
  // Reached only when execvp fails; the message goes to the stderr that was already redirected,
  // and 127 is the status the parent sees.
  std::fprintf(stderr, "cannot run %s: %s\n", args[0], std::strerror(errno));
  _exit(127);
}

// exit(3) gives 3; death by SIGTERM (15) gives 143.
int StatusOf(int raw) {
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

// Only the name is kept; the empty file stays on disk so the child can append to it, and the owner
// unlinks it later.
std::string TempFile() {
  char name[] = "/tmp/tovik-e2e-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) throw NetnsError(Errno("mkstemp"));
  close(fd);
  return name;
}

}  // namespace

// ---- NetnsProcess ----

NetnsProcess::NetnsProcess(const std::string& ns, const std::vector<std::string>& argv,
                           const std::string& outputPath, const std::vector<std::string>& env)
    : outputPath_(outputPath) {
  // With no path given, the object makes a temporary file and owns it, so the destructor deletes
  // it.
  if (outputPath_.empty()) {
    outputPath_ = TempFile();
    ownOutput_ = true;
  }
  auto full = WithNamespace(ns, argv);
  pid_ = fork();
  if (pid_ < 0) throw NetnsError(Errno("fork"));
  if (pid_ == 0) {
    // O_APPEND keeps what a caller-given file already holds and adds this run's output after it.
    int out = open(outputPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    int in = open("/dev/null", O_RDONLY);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    if (in >= 0) dup2(in, 0);
    // The child inherits the parent's signal mask; clearing it keeps signals sent by Signal and
    // Stop from staying blocked in the program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // putenv keeps the pointer itself rather than a copy; these strings stay valid because exec
    // follows directly in this child.
    for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
    ExecOrDie(full);
  }
}

NetnsProcess::~NetnsProcess() {
  if (pid_ > 0) Stop();
  if (ownOutput_) unlink(outputPath_.c_str());
}

// A zero timeout turns this into a single non-blocking waitpid check.
bool NetnsProcess::Running() {
  return !Wait(std::chrono::milliseconds(0)).has_value();
}

void NetnsProcess::Signal(int signo) {
  if (!status_) kill(pid_, signo);
}

// Polls waitpid every 5 ms until the deadline. A status already recorded is returned without
// another waitpid, because the pid has been reaped by then.
std::optional<int> NetnsProcess::Wait(std::chrono::milliseconds timeout) {
  if (status_) return status_;
  auto end = Clock::now() + timeout;
  for (;;) {
    int raw = 0;
    pid_t r = waitpid(pid_, &raw, WNOHANG);
    if (r == pid_) {
      status_ = StatusOf(raw);
      return status_;
    }
    // Any waitpid error other than an interrupt (ECHILD, for instance) is recorded as -1, so later
    // calls stop waiting.
    if (r < 0 && errno != EINTR) {
      status_ = -1;
      return status_;
    }
    if (Clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// After SIGKILL it waits up to a further 5 s, and returns -1 if the process still has not been
// reaped.
int NetnsProcess::Stop(std::chrono::milliseconds grace) {
  if (status_) return *status_;
  kill(pid_, SIGTERM);
  if (auto s = Wait(grace)) return *s;
  kill(pid_, SIGKILL);
  return Wait(std::chrono::milliseconds(5000)).value_or(-1);
}

std::string NetnsProcess::Output() const {
  std::ifstream in(outputPath_, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// ---- NetnsLab ----

std::string NetnsLab::ScriptPath() {
  return std::string(TOVIK_SOURCE_DIR) + "/scripts/netns";
}

// Both streams go through one pipe that is read to EOF before the child is reaped; reading first
// matters, because a child that fills the pipe would block and waitpid would never return.
NetnsCommandResult NetnsLab::Run(const std::string& ns, const std::vector<std::string>& argv) {
  int fds[2];
  // O_CLOEXEC keeps the pipe ends out of other children; dup2 in the child clears the flag on fds
  // 1 and 2, so the program still writes into the pipe.
  if (pipe2(fds, O_CLOEXEC) != 0) throw NetnsError(Errno("pipe"));
  auto full = WithNamespace(ns, argv);
  pid_t pid = fork();
  if (pid < 0) throw NetnsError(Errno("fork"));
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, 0);
    ExecOrDie(full);
  }
  // The parent must close its write end, or read never sees EOF.
  close(fds[1]);
  NetnsCommandResult result;
  char buf[4096];
  ssize_t n;
  // Retries on EINTR; EOF (n == 0) or any other error ends the loop.
  while ((n = read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) result.output.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  int raw = 0;
  while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  result.status = StatusOf(raw);
  return result;
}

// setns switches only the calling thread, so a fresh thread enters the namespace and the caller
// stays where it was. A socket made inside keeps its namespace after the thread ends. Exceptions
// from the setup or from fn are carried across and rethrown on the caller's thread.
void NetnsLab::InNamespace(const std::string& ns, const std::function<void()>& fn) {
  std::exception_ptr failure;
  std::thread t([&] {
    try {
      // /run/netns/<name> is where `ip netns` keeps named namespaces.
      int nsFd = open(("/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
      if (nsFd < 0) throw NetnsError(Errno("cannot open namespace " + ns));
      int rc = setns(nsFd, CLONE_NEWNET);
      close(nsFd);
      if (rc != 0) throw NetnsError(Errno("cannot enter namespace " + ns));
      fn();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  t.join();
  if (failure) std::rethrow_exception(failure);
}

// `ip netns list` can print " (id: N)" after a name, so only the first word is kept; names that
// start with "tovik-" count as lab namespaces.
std::vector<std::string> NetnsLab::ListLabNamespaces() {
  auto r = Run("", {"ip", "netns", "list"});
  std::vector<std::string> out;
  std::istringstream lines(r.output);
  std::string line;
  while (std::getline(lines, line)) {
    std::string name = line.substr(0, line.find(' '));
    if (name.rfind("tovik-", 0) == 0) out.push_back(name);
  }
  return out;
}

NetnsLab::NetnsLab(bool secondPair) {
  // The counter keeps ids unique within one process, and the pid keeps them unique across
  // processes: the third lab of pid 4242 gets "4242-t2".
  static std::atomic<int> counter{0};
  // The status of gc is ignored; only up decides whether the lab was made.
  Run("", {ScriptPath(), "gc"});  // labs of crashed test processes
  id_ = std::to_string(getpid()) + "-t" + std::to_string(counter++);
  std::vector<std::string> argv = {ScriptPath(), "up", "--id", id_};
  if (secondPair) argv.push_back("--two");
  auto r = Run("", argv);
  if (r.status != 0) {
    throw NetnsError("cannot make the network-namespace lab (status " + std::to_string(r.status) +
                     "): " + r.output);
  }
  // up prints lines such as TOVIK_NS_PC=<name>; lines without '=' are skipped and unknown keys are
  // ignored.
  std::istringstream lines(r.output);
  std::string line;
  while (std::getline(lines, line)) {
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "TOVIK_NS_PC") pcNs_ = value;
    if (key == "TOVIK_NS_MOD") modNs_ = value;
    if (key == "TOVIK_NS_MOD2") mod2Ns_ = value;
  }
  // A half-made lab is torn down here, because the destructor does not run when the constructor
  // throws.
  if (pcNs_.empty() || modNs_.empty() || (secondPair && mod2Ns_.empty())) {
    Remove();
    throw NetnsError("scripts/netns up gave no namespace names: " + r.output);
  }
}

NetnsLab::~NetnsLab() {
  Remove();
}

void NetnsLab::Remove() {
  if (removed_) return;
  // removed_ is set before down runs, so a second call (the destructor after Remove, say) does
  // nothing, even when down failed.
  removed_ = true;
  Run("", {ScriptPath(), "down", id_});
}

// ---- NetnsUdp ----

NetnsUdp::NetnsUdp(const std::string& ns, const std::string& iface, uint16_t port) {
  // fd_ and ownIp_ are written on the namespace thread and read here only after InNamespace has
  // joined it.
  NetnsLab::InNamespace(ns, [&] {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw NetnsError(Errno("socket"));
    // 4 << 20 asks for a 4 MiB receive buffer. SO_RCVBUFFORCE can go past the system limit but
    // needs privilege; SO_RCVBUF is the capped fallback, and a failure of either option is not
    // fatal.
    int one = 1, big = 4 << 20;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    if (setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &big, sizeof big) != 0) {
      setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
    }
    // Binding to the device means the socket receives only what arrives on iface; when that fails,
    // the constructor throws.
    if (setsockopt(fd_, SOL_SOCKET, SO_BINDTODEVICE, iface.c_str(), iface.size()) != 0) {
      throw NetnsError(Errno("SO_BINDTODEVICE " + iface));
    }
    // The zeroed address is INADDR_ANY, that is 0.0.0.0.
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(port);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
      throw NetnsError(Errno("bind port " + std::to_string(port)));
    }
    // The first IPv4 address found on iface becomes ownIp_; when there is none, ownIp_ stays empty
    // and Receive skips no sender.
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
      for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (a->ifa_addr && a->ifa_addr->sa_family == AF_INET && iface == a->ifa_name) {
          char buf[INET_ADDRSTRLEN];
          inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, buf,
                    sizeof buf);
          ownIp_ = buf;
          break;
        }
      }
      freeifaddrs(list);
    }
  });
}

NetnsUdp::~NetnsUdp() {
  if (fd_ >= 0) close(fd_);
}

void NetnsUdp::SendTo(const std::string& ip, uint16_t port, std::string_view bytes) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  inet_pton(AF_INET, ip.c_str(), &to.sin_addr);
  if (sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) {
    throw NetnsError(Errno("sendto " + ip));
  }
}

// Each pass polls with only the time left, so skipped datagrams do not stretch the total wait. A
// failed recvfrom just polls again.
std::optional<NetnsUdp::Datagram> NetnsUdp::Receive(std::chrono::milliseconds timeout) {
  auto end = Clock::now() + timeout;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, left > 0 ? static_cast<int>(left) : 0) <= 0) return std::nullopt;
    // The buffer is static and shared by every NetnsUdp; the datagram is copied out of it before
    // returning.
    static char buf[65536];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t n =
        recvfrom(fd_, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) continue;
    char ip[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &from.sin_addr, ip, sizeof ip);
    // Own broadcasts that loop back from ownIp_ are dropped here.
    if (ip == ownIp_) continue;
    return Datagram{ip, ntohs(from.sin_port), std::string(buf, static_cast<size_t>(n))};
  }
}

// Each Receive waits `quiet` afresh, so the total time has no bound while datagrams keep arriving
// less than `quiet` apart.
std::vector<NetnsUdp::Datagram> NetnsUdp::ReceiveUntilQuiet(std::chrono::milliseconds quiet) {
  std::vector<Datagram> out;
  while (auto d = Receive(quiet)) out.push_back(std::move(*d));
  return out;
}

// Can return fewer than `count` when the deadline passes first.
std::vector<NetnsUdp::Datagram> NetnsUdp::ReceiveCount(size_t count,
                                                       std::chrono::milliseconds timeout) {
  std::vector<Datagram> out;
  auto end = Clock::now() + timeout;
  while (out.size() < count) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) break;
    auto d = Receive(left);
    if (!d) break;
    out.push_back(std::move(*d));
  }
  return out;
}

}  // namespace tovik::test
