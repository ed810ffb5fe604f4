#include "Simulator.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "Frame.h"
#include "Paths.h"
#include "Text.h"

namespace tovik::sim {

namespace {

// The module address of the search: every module answers it.
constexpr std::string_view kSearchAddress = "00:00:00:00:00:00";
// A serial line that grows beyond this without a line end is thrown away.
constexpr size_t kMaxSerialLine = 4096;

// Appends the text of the current errno, so it must be called before anything else can overwrite
// errno.
std::runtime_error SystemError(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

std::string IpText(const in_addr& a) {
  char buf[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &a, buf, sizeof buf);
  return buf;
}

std::string Endpoint(const sockaddr_in& s) {
  return IpText(s.sin_addr) + ":" + std::to_string(ntohs(s.sin_port));
}

void SetInt(int fd, int level, int name, int value, const char* what) {
  if (setsockopt(fd, level, name, &value, sizeof value) != 0) throw SystemError(what);
}

// Runs `ip -batch -` with the given lines; returns whether it succeeded.
bool RunIpBatch(const std::vector<std::string>& lines, bool quiet) {
  // An empty batch returns true without starting a process, so teardown with nothing added runs no
  // ip command.
  if (lines.empty()) return true;
  // The quiet form is the one teardown uses: -force keeps the batch going past a failing line, and
  // its stderr is discarded.
  FILE* p = popen(quiet ? "ip -force -batch - 2>/dev/null" : "ip -batch -", "w");
  if (!p) return false;
  for (const auto& line : lines) std::fprintf(p, "%s\n", line.c_str());
  int status = pclose(p);
  return status == 0;
}

}  // namespace

double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// With an empty path, lines go to stdout, which is not owned and so is never closed by the
// destructor.
Log::Log(const std::string& path) : file_(stdout), own_(false) {
  if (!path.empty()) {
    int fd = OpenForAppend(path);
    file_ = fd >= 0 ? fdopen(fd, "a") : nullptr;
    if (!file_) {
      // If fdopen failed, the descriptor is still ours and is closed before throwing.
      if (fd >= 0) close(fd);
      throw SystemError("cannot open log file " + path);
    }
    own_ = true;
  }
}

Log::~Log() {
  if (own_) std::fclose(file_);
}

void Log::Write(std::string_view event, std::string_view channel, const std::string& fields,
                const std::string_view* bytes) {
  std::string line;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%.3f", NowMs());
  line += stamp;
  line += ' ';
  line += event;
  line += ' ';
  line += channel;
  if (!fields.empty()) line += ' ' + fields;
  if (bytes) line += " \"" + EscapeBytes(*bytes) + '"';
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), file_);
  // Flushing after every line lets a reader follow the log while the process runs, at the cost of
  // one flush per event.
  std::fflush(file_);
}

// log_ is built from options_.logPath after options_ was moved in; this relies on options_ being
// declared before log_ in the class.
Simulator::Simulator(Options options) : options_(std::move(options)), log_(options_.logPath) {
  for (size_t i = 0; i < options_.modules.size(); ++i) {
    in_addr ip{};
    inet_pton(AF_INET, options_.modules[i].ip.c_str(), &ip);
    // Module i takes options_.addresses[i], so addresses needs at least as many entries as
    // modules.
    modules_.push_back({Module(options_.modules[i], options_.addresses[i]), ip});
  }
  if (options_.serial) {
    serialModule_ = std::make_unique<Module>(*options_.serial, options_.serialAddress);
  }
  // Signals come first, so SIGTERM and friends are already blocked and queued on the signalfd
  // while the slower setup runs.
  SetUpSignals();
  if (!modules_.empty()) SetUpUdp();
  if (serialModule_) SetUpSerial();
}

Simulator::~Simulator() {
  RemoveAddedAddresses();
  // Someone may have put another link or a file there meanwhile: that is theirs.
  if (linkMade_ && !RemoveLinkIfTo(options_.serialLink, serialPath_)) {
    log_.Write("note", "serial", "link-left=" + JsonString(options_.serialLink));
  }
  for (int fd : {udpFd_, serialFd_, serialKeepFd_, signalFd_}) {
    if (fd >= 0) close(fd);
  }
}

void Simulator::SetUpSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGUSR1, SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, s);
  // Blocking is required for signalfd: unblocked, these signals would take their default action
  // instead of being read. SIGPIPE is ignored so that a write to a closed peer returns EPIPE
  // instead of ending the process.
  sigprocmask(SIG_BLOCK, &set, nullptr);
  signal(SIGPIPE, SIG_IGN);
  signalFd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (signalFd_ < 0) throw SystemError("signalfd");
}

void Simulator::SetUpUdp() {
  // A result of 0 means no such interface. A nonzero index is kept because SendUdp puts it in
  // IP_PKTINFO to send out of this interface.
  ifIndex_ = static_cast<int>(if_nametoindex(options_.iface.c_str()));
  if (ifIndex_ == 0) throw std::runtime_error("no network interface named " + options_.iface);
  AddMissingAddresses();

  udpFd_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (udpFd_ < 0) throw SystemError("socket");
  // Receiving: Linux delivers broadcasts only to sockets bound to the wildcard address, so the one
  // socket listens on 0.0.0.0 and is tied to the interface; each answer picks its source address
  // with IP_PKTINFO.
  SetInt(udpFd_, SOL_SOCKET, SO_REUSEADDR, 1, "SO_REUSEADDR");
  SetInt(udpFd_, SOL_SOCKET, SO_BROADCAST, 1, "SO_BROADCAST");
  SetInt(udpFd_, IPPROTO_IP, IP_PKTINFO, 1, "IP_PKTINFO");
  if (setsockopt(udpFd_, SOL_SOCKET, SO_BINDTODEVICE, options_.iface.c_str(),
                 options_.iface.size()) != 0) {
    throw SystemError("SO_BINDTODEVICE " + options_.iface + " (needs CAP_NET_RAW)");
  }
  // Room for a burst of frames and for 256 answers at once.
  int big = 4 << 20;
  // The FORCE variants exceed the system limit but need privilege. On failure, the plain option
  // still asks for 4 MiB, which the kernel may cap.
  if (setsockopt(udpFd_, SOL_SOCKET, SO_RCVBUFFORCE, &big, sizeof big) != 0) {
    setsockopt(udpFd_, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
  }
  if (setsockopt(udpFd_, SOL_SOCKET, SO_SNDBUFFORCE, &big, sizeof big) != 0) {
    setsockopt(udpFd_, SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
  }
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_port = htons(static_cast<uint16_t>(options_.port));
  if (bind(udpFd_, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
    throw SystemError("bind 0.0.0.0:" + std::to_string(options_.port));
  }
  for (size_t i = 0; i < modules_.size(); ++i) {
    log_.Write("info", "udp",
               "module=" + std::to_string(i) + " ip=" + IpText(modules_[i].ip) + " iface=" +
                   options_.iface + " address=" + JsonString(modules_[i].module.Address()));
  }
}

void Simulator::AddMissingAddresses() {
  std::vector<uint32_t> present;
  // A prefix from the options wins. Otherwise it is taken from the first IPv4 address already on
  // the interface, and 24 is used if there is none.
  int prefix = options_.prefix.value_or(-1);
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) throw SystemError("getifaddrs");
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || options_.iface != a->ifa_name)
      continue;
    present.push_back(reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr);
    if (prefix < 0 && a->ifa_netmask) {
      prefix = __builtin_popcount(reinterpret_cast<sockaddr_in*>(a->ifa_netmask)->sin_addr.s_addr);
    }
  }
  freeifaddrs(list);
  if (prefix < 0) prefix = 24;

  std::vector<std::string> lines;
  for (const auto& m : modules_) {
    bool have = false;
    for (uint32_t p : present) have = have || p == m.ip.s_addr;
    std::string cidr = IpText(m.ip) + "/" + std::to_string(prefix);
    if (have) continue;
    // A cidr already recorded is skipped, so a second call never adds or records the same address
    // twice.
    if (std::find(addedAddresses_.begin(), addedAddresses_.end(), cidr) != addedAddresses_.end()) {
      continue;
    }
    if (!options_.addAddresses) {
      throw std::runtime_error(IpText(m.ip) + " is not an address of " + options_.iface +
                               " (and --no-add-addresses was given)");
    }
    addedAddresses_.push_back(cidr);
    lines.push_back("addr add " + cidr + " dev " + options_.iface);
  }
  if (!RunIpBatch(lines, false)) {
    // On failure the list is emptied, so the destructor tries to delete none of the addresses,
    // even if some lines of the batch took effect.
    addedAddresses_.clear();
    throw std::runtime_error("cannot add the module addresses to " + options_.iface +
                             " with 'ip addr add' (needs CAP_NET_ADMIN)");
  }
  for (const auto& cidr : addedAddresses_) log_.Write("info", "udp", "added-address=" + cidr);
}

void Simulator::RemoveAddedAddresses() {
  std::vector<std::string> lines;
  for (const auto& cidr : addedAddresses_)
    lines.push_back("addr del " + cidr + " dev " + options_.iface);
  RunIpBatch(lines, true);
  addedAddresses_.clear();
}

void Simulator::SetUpSerial() {
  if (options_.serialDevice.empty()) {
    // With no device given, a fresh pty is made. Its slave path from ptsname is what the program
    // under test opens.
    serialFd_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (serialFd_ < 0 || grantpt(serialFd_) != 0 || unlockpt(serialFd_) != 0) {
      throw SystemError("cannot create a pseudo-terminal");
    }
    serialPath_ = ptsname(serialFd_);
    // We hold the slave open ourselves: without any slave open the master reports a hang-up, and
    // the program may open and close the port as often as it likes. Raw mode keeps CR LF intact
    // and stops the line discipline from echoing the program's commands back to it.
    serialKeepFd_ = open(serialPath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (serialKeepFd_ < 0) throw SystemError("cannot open " + serialPath_);
    termios t{};
    tcgetattr(serialKeepFd_, &t);
    cfmakeraw(&t);
    cfsetspeed(&t, B115200);
    tcsetattr(serialKeepFd_, TCSANOW, &t);
    if (!options_.serialLink.empty()) {
      MakeLink(options_.serialLink, serialPath_);
      linkMade_ = true;
    }
  } else {
    serialPath_ = options_.serialDevice;
    serialFd_ = open(serialPath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (serialFd_ < 0) throw SystemError("cannot open " + serialPath_);
    termios t{};
    // tcgetattr fails on a non-terminal, and then the device's settings are left untouched.
    if (tcgetattr(serialFd_, &t) == 0) {
      cfmakeraw(&t);
      tcsetattr(serialFd_, TCSANOW, &t);
    }
  }
  log_.Write("info", "serial",
             "path=" + serialPath_ + " address=" + JsonString(serialModule_->Address()));
  // When the log goes to a file, stdout would otherwise show only dumps, so the pty path is
  // printed there too. With the log on stdout, the info line above already carries it.
  if (!options_.logPath.empty()) std::printf("serial pty %s\n", serialPath_.c_str());
  std::fflush(stdout);
}

int Simulator::Run() {
  WriteDump("start");
  log_.Write("info", "sim", "ready pid=" + std::to_string(getpid()));
  // Each pass first runs what is due, then sleeps in poll at most until the next due action, so
  // scheduled answers go out on time even when no input arrives.
  while (!stop_) {
    RunDueActions();
    pollfd fds[3];
    int n = 0;
    // The signalfd is always slot 0. The other two slots exist only while their descriptors are
    // open, hence the computed indices.
    fds[n++] = {signalFd_, POLLIN, 0};
    int udpIndex = udpFd_ >= 0 ? n : -1;
    if (udpFd_ >= 0) fds[n++] = {udpFd_, POLLIN, 0};
    int serialIndex = serialFd_ >= 0 ? n : -1;
    if (serialFd_ >= 0) fds[n++] = {serialFd_, POLLIN, 0};
    int ready = poll(fds, n, PollTimeoutMs());
    if (ready < 0 && errno != EINTR) throw SystemError("poll");
    // A timeout or an EINTR goes straight back to RunDueActions.
    if (ready <= 0) continue;
    // An exception from one handler is logged and the loop goes on, so a bad frame or line never
    // ends the simulator.
    try {
      if (fds[0].revents) OnSignal();
      if (udpIndex >= 0 && fds[udpIndex].revents) OnDatagram();
      if (serialIndex >= 0 && fds[serialIndex].revents) OnSerialReadable();
    } catch (const std::exception& e) {
      log_.Write("note", "sim", "error=" + JsonString(e.what()));
    }
  }
  WriteDump("exit");
  log_.Write("info", "sim", "exit");
  return 0;
}

void Simulator::OnSignal() {
  signalfd_siginfo info{};
  // Reads until the nonblocking signalfd is empty. SIGUSR1 dumps; any other signal in the set sets
  // stop_, which the loop checks on its next pass.
  while (read(signalFd_, &info, sizeof info) == sizeof info) {
    if (info.ssi_signo == SIGUSR1) {
      WriteDump("signal");
    } else {
      log_.Write("info", "sim", "signal=" + std::to_string(info.ssi_signo));
      stop_ = true;
    }
  }
}

void Simulator::OnDatagram() {
  // The socket is nonblocking, so the loop drains every queued datagram and ends at EAGAIN.
  for (;;) {
    static char buffer[65536];
    sockaddr_in from{};
    char control[256];
    iovec iov{buffer, sizeof buffer};
    msghdr msg{};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    // With MSG_TRUNC, n is the datagram's full length even when it exceeds the buffer. The logged
    // len is n, while the frame is clamped to the buffer.
    ssize_t n = recvmsg(udpFd_, &msg, MSG_TRUNC);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
      log_.Write("note", "udp", "receive-error=" + JsonString(std::strerror(errno)));
      return;
    }
    // Our own answers come back as broadcasts: they are not frames for us.
    bool own = false;
    // Any datagram whose source is one of the modules' IPs is skipped, not only answers.
    for (const auto& m : modules_) own = own || m.ip.s_addr == from.sin_addr.s_addr;
    if (own) continue;
    in_addr to{};
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
      if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
        to = reinterpret_cast<in_pktinfo*>(CMSG_DATA(c))->ipi_addr;
      }
    }
    size_t len = std::min(static_cast<size_t>(n), sizeof buffer);
    std::string_view frame(buffer, len);
    log_.Write("rx", "udp",
               "from=" + Endpoint(from) + " to=" + IpText(to) + " len=" + std::to_string(n),
               &frame);
    HandleFrame(frame, from);
  }
}

void Simulator::HandleFrame(std::string_view bytes, const sockaddr_in& from) {
  auto drop = [&](const char* reason) {
    log_.Write("drop", "udp", "from=" + Endpoint(from) + " reason=" + JsonString(reason));
  };
  const FrameParse parsed = ParseFrame(bytes);
  if (!parsed.ok) return drop(parsed.reason);
  const std::string_view target = parsed.frame.target;
  const std::string_view command = parsed.frame.command;

  // The search address makes every UDP module answer, one call per module, in modules_ order.
  bool search = target == kSearchAddress;
  bool anyone = false;
  for (auto& m : modules_) {
    if (search || m.module.Address() == target) {
      anyone = true;
      AnswerUdp(m, command, from);
    }
  }
  if (!anyone) drop("no module has this address");
}

void Simulator::AnswerUdp(UdpModule& m, std::string_view command, const sockaddr_in& from) {
  // The index comes from pointer arithmetic, so m must be an element of modules_ itself, not a
  // copy.
  size_t index = static_cast<size_t>(&m - modules_.data());
  std::string who = "module=" + std::to_string(index);
  // A silent module does not run Execute at all, so its parameters stay unchanged. A lost answer,
  // by contrast, still applies the command.
  if (m.module.Spec().faults.silent) {
    log_.Write("note", "udp", who + " silent");
    return;
  }
  Module::Outcome out = m.module.Execute(command);
  if (!out.note.empty()) log_.Write("note", "udp", who + " " + JsonString(out.note));
  if (out.changed) Changed();
  if (out.lost) return;

  const Faults& f = m.module.Spec().faults;
  // wrongAddress replaces only the address inside the envelope. The datagram still leaves from the
  // module's own IP.
  std::string envelopeAddress = f.wrongAddress.value_or(m.module.Address());
  std::string answer = "<" + envelopeAddress + ">," + out.reply;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  if (m.module.Spec().unicast) {
    to = from;
  } else {
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    to.sin_port = htons(static_cast<uint16_t>(options_.port));
  }
  in_addr source = m.ip;
  int junk = f.junk;
  bool dup = f.duplicate;
  // Everything the lambda needs is captured by value, because it may run after this call and after
  // from has gone out of scope.
  Schedule(f.delayMs, [this, source, to, answer, index, junk, dup] {
    for (int i = 0; i < junk; ++i) {
      // Junk: varied lengths, sometimes without any '>', never holding a keyword or "OK".
      std::string bytes;
      // Every fourth piece, starting at the first, is a single byte. The others take 1 to 120
      // bytes, from the seed as it stands before this piece.
      size_t len = i % 4 == 0 ? 1 : (junkSeed_ % 120) + 1;
      for (size_t k = 0; k < len; ++k) {
        // A linear congruential step. Each byte comes from bits 16 to 23 of the new seed, and
        // junkSeed_ carries over between calls.
        junkSeed_ = junkSeed_ * 1103515245u + 12345u;
        unsigned char c = static_cast<unsigned char>(junkSeed_ >> 16);
        // Replacing every capital letter and '+' with '~' is what keeps "AT+", the keywords and
        // "OK" from ever forming.
        if ((c >= 'A' && c <= 'Z') || c == '+') c = '~';
        bytes += static_cast<char>(c);
      }
      SendUdp(source, to, bytes, index, "junk");
    }
    SendUdp(source, to, answer, index, "answer");
    if (dup) SendUdp(source, to, answer, index, "duplicate");
  });
}

void Simulator::SendUdp(const in_addr& source, const sockaddr_in& to, std::string_view bytes,
                        size_t module, std::string_view what) {
  iovec iov{const_cast<char*>(bytes.data()), bytes.size()};
  // The buffer is aligned for cmsghdr and sized for exactly one in_pktinfo, so CMSG_FIRSTHDR
  // cannot return null here.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
  msghdr msg{};
  msg.msg_name = const_cast<sockaddr_in*>(&to);
  msg.msg_namelen = sizeof to;
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  cmsghdr* c = CMSG_FIRSTHDR(&msg);
  c->cmsg_level = IPPROTO_IP;
  c->cmsg_type = IP_PKTINFO;
  c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
  in_pktinfo info{};
  info.ipi_ifindex = ifIndex_;
  // ipi_spec_dst picks the source address, so each module answers from its own IP through the one
  // wildcard-bound socket.
  info.ipi_spec_dst = source;
  std::memcpy(CMSG_DATA(c), &info, sizeof info);

  ssize_t n = -1;
  // Up to 50 tries, each followed by a 10 ms wait for POLLOUT, so a full buffer delays an answer
  // by about half a second at most before it is logged as a drop.
  for (int attempt = 0; attempt < 50; ++attempt) {
    n = sendmsg(udpFd_, &msg, 0);
    if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOBUFS)) break;
    pollfd p{udpFd_, POLLOUT, 0};
    poll(&p, 1, 10);
  }
  std::string fields = "module=" + std::to_string(module) + " from=" + IpText(source) +
                       " to=" + Endpoint(to) + " len=" + std::to_string(bytes.size()) +
                       " kind=" + std::string(what);
  if (n < 0) fields += " error=" + JsonString(std::strerror(errno));
  log_.Write(n < 0 ? "drop" : "tx", "udp", fields, &bytes);
}

void Simulator::OnSerialReadable() {
  char buffer[4096];
  for (;;) {
    ssize_t n = read(serialFd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    // End of file, or any error other than EAGAIN, closes the descriptor. With serialFd_ at -1,
    // Run stops polling it and WriteSerial does nothing.
    if (n <= 0) {
      log_.Write("note", "serial",
                 "read-error=" + JsonString(n == 0 ? "end of file" : std::strerror(errno)) +
                     " watching stopped");
      close(serialFd_);
      serialFd_ = -1;
      return;
    }
    serialBuffer_.append(buffer, static_cast<size_t>(n));
    TakeSerialLines();
  }
}

void Simulator::TakeSerialLines() {
  size_t nl;
  while ((nl = serialBuffer_.find('\n')) != std::string::npos) {
    // The extracted line keeps its '\n', which HandleSerialLine relies on.
    std::string line = serialBuffer_.substr(0, nl + 1);
    serialBuffer_.erase(0, nl + 1);
    HandleSerialLine(line);
  }
  // Checked after every read, so that endless bytes without a line end never pile up.
  if (serialBuffer_.size() > kMaxSerialLine) {
    std::string_view junk(serialBuffer_);
    log_.Write("drop", "serial", "reason=" + JsonString("line too long"), &junk);
    serialBuffer_.clear();
  }
}

void Simulator::HandleSerialLine(std::string_view line) {
  log_.Write("rx", "serial", "len=" + std::to_string(line.size()), &line);
  // The line ends in '\n', so the byte before it must be '\r': "AT\r\n" passes, while "AT\n" and
  // "\n" are dropped.
  if (line.size() < 2 || line[line.size() - 2] != '\r') {
    log_.Write("drop", "serial", "reason=" + JsonString("line does not end with CR LF"));
    return;
  }
  // A module that echoes repeats the line whole, CR LF included, before it does anything else.
  if (serialModule_->Spec().faults.echo) WriteSerial(line, "echo");
  // Execute sees the command without its CR LF.
  line.remove_suffix(2);
  if (serialModule_->Spec().faults.silent) {
    log_.Write("note", "serial", "silent");
    return;
  }
  Module::Outcome out = serialModule_->Execute(line);
  if (!out.note.empty()) log_.Write("note", "serial", JsonString(out.note));
  if (out.changed) Changed();
  if (out.lost) return;

  const Faults& f = serialModule_->Spec().faults;
  std::string answer = out.reply;
  double at = f.delayMs;
  int junk = f.junk;
  // Junk is scheduled at the same time as the first answer byte, but earlier. A multimap keeps
  // equal keys in insertion order, so junk goes out first.
  Schedule(at, [this, junk] {
    for (int i = 0; i < junk; ++i) WriteSerial("~\x01\xfe#junk#", "junk");
  });
  // The time `at` carries over from the first copy to the second, so a duplicate follows the whole
  // answer and never interleaves with it.
  for (int copy = 0; copy < (f.duplicate ? 2 : 1); ++copy) {
    std::string_view kind = copy ? "duplicate" : "answer";
    if (f.byteGapMs >= 0) {
      // Each byte gets its own time. For "OK\r\n" with a 10 ms delay and a 5 ms gap, the bytes go
      // out at 10, 15, 20 and 25 ms.
      for (size_t i = 0; i < answer.size(); ++i, at += f.byteGapMs) {
        Schedule(at, [this, byte = answer.substr(i, 1), kind] { WriteSerial(byte, kind); });
      }
    } else if (f.splitGapMs >= 0 && answer.size() > 1) {
      // The answer is cut at size/2: "OK\r\n" is sent as "OK", then "\r\n" splitGapMs later. A
      // one-byte answer falls through to the whole write.
      size_t half = answer.size() / 2;
      Schedule(at, [this, answer, half, kind] { WriteSerial(answer.substr(0, half), kind); });
      at += f.splitGapMs;
      Schedule(at, [this, answer, half, kind] { WriteSerial(answer.substr(half), kind); });
    } else {
      Schedule(at, [this, answer, kind] { WriteSerial(answer, kind); });
    }
  }
}

void Simulator::WriteSerial(std::string_view bytes, std::string_view what) {
  if (serialFd_ < 0) return;
  ssize_t n = write(serialFd_, bytes.data(), bytes.size());
  std::string fields = "len=" + std::to_string(bytes.size()) + " kind=" + std::string(what);
  // A short write is still logged as tx, with an error field. Only a failed write is logged as a
  // drop.
  if (n != static_cast<ssize_t>(bytes.size())) {
    fields += " error=" + JsonString(n < 0 ? std::strerror(errno) : "short write");
  }
  log_.Write(n < 0 ? "drop" : "tx", "serial", fields, &bytes);
}

void Simulator::Schedule(double delayMs, std::function<void()> action) {
  // A delay of zero or less runs the action synchronously, before Schedule returns. This is why
  // call order matters in HandleSerialLine.
  if (delayMs <= 0) {
    action();
    return;
  }
  // Keys are absolute monotonic times. Equal keys keep insertion order in the multimap.
  due_.emplace(NowMs() + delayMs, std::move(action));
}

void Simulator::RunDueActions() {
  // The action is moved out and erased before it runs, because it may call Schedule and insert
  // into due_. NowMs is read again on each pass.
  while (!due_.empty() && due_.begin()->first <= NowMs()) {
    auto action = std::move(due_.begin()->second);
    due_.erase(due_.begin());
    try {
      action();
    } catch (const std::exception& e) {
      log_.Write("note", "sim", "error=" + JsonString(e.what()));
    }
  }
}

int Simulator::PollTimeoutMs() const {
  if (due_.empty()) return -1;
  double wait = due_.begin()->first - NowMs();
  // The wait is rounded up: 2.3 ms gives 3, so poll never wakes just before the action is due. An
  // overdue action gives 0.
  return wait <= 0 ? 0 : static_cast<int>(wait) + 1;
}

std::string Simulator::DumpJson() const {
  // at() throws unless Params holds every keyword and NAME. name_hex gives NAME's raw bytes,
  // whatever JsonString made of them.
  auto moduleJson = [](const Module& m, size_t index, const std::string& where) {
    std::string s = "{\"index\":" + std::to_string(index) + "," + where +
                    ",\"address\":" + JsonString(m.Address()) + ",\"params\":{";
    bool first = true;
    for (std::string_view key : kKeywords) {
      if (!first) s += ",";
      first = false;
      s += JsonString(key) + ":" + JsonString(m.Params().at(std::string(key)));
    }
    s += "},\"name_hex\":\"" + Hex(m.Params().at("NAME")) + "\"}";
    return s;
  };
  // UDP modules take indices 0 to n-1, and the serial module takes n.
  std::string json = "{\"seq\":" + std::to_string(dumpSeq_) + ",\"modules\":[";
  for (size_t i = 0; i < modules_.size(); ++i) {
    if (i) json += ",";
    json += moduleJson(modules_[i].module, i,
                       "\"channel\":\"udp\",\"ip\":" + JsonString(IpText(modules_[i].ip)));
  }
  if (serialModule_) {
    if (!modules_.empty()) json += ",";
    json += moduleJson(*serialModule_, modules_.size(),
                       "\"channel\":\"serial\",\"path\":" + JsonString(serialPath_));
  }
  json += "]}\n";
  return json;
}

void Simulator::WriteDump(std::string_view reason) {
  // seq grows even when writing the dump fails, so the numbers in the log can skip.
  ++dumpSeq_;
  std::string json = DumpJson();
  if (options_.dumpPath.empty()) {
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fflush(stdout);
  } else {
    // WriteWhole returns an empty string on success, or else the reason, which is logged instead
    // of ending the run.
    std::string error = WriteWhole(options_.dumpPath, json);
    if (!error.empty()) {
      log_.Write("note", "sim", "dump-error=" + JsonString(error));
      return;
    }
  }
  log_.Write("info", "sim",
             "dump seq=" + std::to_string(dumpSeq_) + " reason=" + std::string(reason));
}

void Simulator::Changed() {
  if (options_.dumpOnChange) WriteDump("change");
}

}  // namespace tovik::sim
