#include "transport/Cmsocket.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/HostFacts.h"
#include "platform/Posix.h"
#include "platform/Texts.h"

namespace tovik {

namespace {

constexpr std::uint32_t kAllOnes = 0xFFFFFFFFu;
constexpr int kWouldBlock = 10035;
constexpr int kSocketTypeNotSupported = 10044;
// A pending connect is checked for completion this often (the loop watches readability only).
constexpr int kConnectProbeMs = 10;
// 200 s: beyond the kernel's own connect timeout (about 127 s with the default SYN retries), so a
// connect that never completes still ends in the kernel's error notice.
constexpr int kConnectProbeLimit = 20000;
// Datagram sockets get a receive queue that holds a burst of 256 search replies.
constexpr int kReceiveQueueBytes = 1 << 20;

// The layer's start-up state, shared by every instance.
bool layerStarted = false;
int liveInstances = 0;

struct ErrorText {
  int code;
  const char* text;
};

const ErrorText kErrorTexts[] = {
#include "transport/CmsocketErrors.inc"
};

std::uint32_t FromInAddr(in_addr a) {
  const auto* b = reinterpret_cast<const unsigned char*>(&a.s_addr);
  return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
         std::uint32_t(b[3]) << 24;
}

bool IsLoopback(std::uint32_t ip) {
  return (ip & 0xFF) == 127;
}

// The raw kinds (ICMP, IGMP, raw IP) are offered by no socket layer of ours: nothing in the program
// uses them, and they would need privileges the program never has.
std::optional<SockKind> KindOf(TcmSocketProtocol protocol) {
  switch (protocol) {
    case cmTcpServer:
    case cmTcpClient:
      return SockKind::Stream;
    case cmUDP:
      return SockKind::Datagram;
    default:
      return std::nullopt;
  }
}

int ProtocolNumberOf(SockKind kind) {
  return kind == SockKind::Stream ? 6 : 17;
}

}  // namespace

// ---- construction ---------------------------------------------------------------------------

TcmSocket::TcmSocket(std::string name, EventLoop& loop) : TComponent(std::move(name)), loop_(loop) {
  address_ = SockAddr{};
  wsa_startup();
  ++liveInstances;
}

TcmSocket::~TcmSocket() {
  destroying_ = true;
  Close();
  *alive_ = false;
  --liveInstances;
  SetBufferSize(0);
  free_connection_list();
}

SocketApi& TcmSocket::Api() const {
  return Sockets();
}

// ---- properties -----------------------------------------------------------------------------

void TcmSocket::SetActive(bool active) {
  if (active == active_) return;
  if (active) {
    Open();
  } else {
    Close();
  }
}

void TcmSocket::SetBufferSize(int size) {
  if (size == maxBufSize_ && (buffer_ != nullptr) == (size > 0)) return;
  maxBufSize_ = size;
  buffer_.reset();
  if (size > 0 && active_) {
    buffer_ = std::make_unique<char[]>(std::size_t(size) + 1);
    buffer_[0] = 0;
    // Data that waited for a buffer can be read now.
    for (auto& [sock, disarmed] : readDisarmed_) {
      if (disarmed) {
        disarmed = false;
        Register(sock);
      }
    }
  }
}

// ---- open and close -------------------------------------------------------------------------

void TcmSocket::Open() {
  if (active_) return;
  if (Create(Protocol) == -1) return;
  if (Protocol == cmUDP) {
    Api().SetBroadcast(socket_, true);
    Api().SetReceiveBuffer(socket_, kReceiveQueueBytes);
  }
  if (LocalHost == "0" || LocalHost.empty()) LocalHost = HostIP(kAllOnes);
  bound_ = Bind(LocalHost.c_str(), unsigned(LocalPort));
  if (bound_) {
    switch (Protocol) {
      case cmTcpServer:
        active_ = Listen(5);
        break;
      case cmTcpClient:
        active_ = Connect(RemoteHost.c_str(), unsigned(RemotePort));
        break;
      case cmUDP:
        if (!RemoteHost.empty() && RemotePort > 0) {
          active_ = Connect(RemoteHost.c_str(), unsigned(RemotePort));
        } else {
          active_ = true;
        }
        break;
      default:  // a raw kind: Create refused it
        break;
    }
    // A client whose connect is still pending becomes active at its first writability; until then
    // its readiness is the connect's business.
    if (!active_ && Protocol == cmTcpClient && socket_ != -1 && connectPending_) {
      Unregister(socket_);
      ProbeWritable(socket_, 0);
    }
  }
  if (active_) DeclareConnect(true);
  bufOffset_ = 0;
}

void TcmSocket::Close() {
  if (socket_ == -1 && !active_) return;
  UnregisterAll();
  ++generation_;
  // The component counts as socketless from here, so a failing close cannot close again.
  const int own = socket_;
  socket_ = -1;
  if (own != -1) ErrorCheck(Api().Close(own), "closesocket() failed");
  if (Protocol == cmTcpServer) {
    for (const auto& peer : connections_) {
      ErrorCheck(Api().Close(peer.socket), "closesocket() failed to close remote socket");
    }
    free_connection_list();
  }
  socket_ = -1;
  active_ = false;
  bound_ = false;
  DeclareConnect(false);
}

int TcmSocket::Create(TcmSocketProtocol protocol) {
  Protocol = protocol;
  Close();
  const std::optional<SockKind> kind = KindOf(protocol);
  if (!kind) {
    // Reported as the socket layer reports a socket type it does not support.
    ShowError("socket() failed", kSocketTypeNotSupported);
    return socket_;
  }
  socket_ = ErrorCheck(Api().Open(*kind, ProtocolNumberOf(*kind)), "socket() failed");
  if (socket_ != -1) Register(socket_);
  return socket_;
}

void TcmSocket::DeclareConnect(bool connected) {
  if (connected) {
    SockAddr local;
    if (Api().GetSockName(socket_, &local) != -1) {
      address_ = local;
      LocalPort = local.port;
      LocalHost = IpToText(local.ip);
    }
    if (!buffer_) SetBufferSize(maxBufSize_);
  }
  if (OnActiveChanged) OnActiveChanged(this);
}

// ---- socket calls ---------------------------------------------------------------------------

bool TcmSocket::Bind(const char* host, unsigned port) {
  address_ = SockAddr{};
  address_.ip = get_ip_data(host, cmUnicast);
  address_.port = std::uint16_t(port);
  return ErrorCheck(Api().Bind(socket_, address_), "bind() failed") != -1;
}

bool TcmSocket::Connect(const char* host, unsigned port) {
  connectPending_ = false;
  if (host == nullptr || port == 0) return false;
  address_ = SockAddr{};
  address_.ip = get_ip_data(host, cmUnicast);
  address_.port = std::uint16_t(port);
  int result = Api().Connect(socket_, address_);
  if (result == -1 && Api().LastError() == kWouldBlock) connectPending_ = true;
  return ErrorCheck(result, "connect() failed") != -1;
}

bool TcmSocket::Listen(int backlog) {
  if (backlog == 0) return false;
  return ErrorCheck(Api().Listen(socket_, backlog), "listen() failed") != -1;
}

int TcmSocket::Accept() {
  int peer = ErrorCheck(Api().Accept(socket_, &address_), "accept() failed");
  if (peer != -1) {
    // An accepted socket inherits the listener's notifications; its first writability registers
    // the peer.
    Register(peer);
    ProbeWritable(peer, 0);
  }
  return peer;
}

bool TcmSocket::SendTo(std::uint32_t ip, std::uint16_t port, const char* data, int length) {
  if (data == nullptr || socket_ == -1) return false;
  if (length <= 0) length = int(std::strlen(data));
  address_ = SockAddr{ip, port};
  return ErrorCheck(Api().SendTo(socket_, data, length, address_), "send to() failed") != -1;
}

bool TcmSocket::SendTo(const char* host, std::uint16_t port, const char* data, int length) {
  return SendTo(get_ip_data(host, cmUnicast), port, data, length);
}

bool TcmSocket::SendTo(int socket, const char* data, int length) {
  if (data == nullptr || socket_ == -1) return false;
  if (length <= 0) length = int(std::strlen(data));
  return ErrorCheck(Api().Send(socket, data, length), "send() failed") == length;
}

bool TcmSocket::Send(const char* data, int length) {
  return SendTo(socket_, data, length);
}

int TcmSocket::Receive(char* buffer, int size, int socket, SockAddr* from) {
  if (buffer == nullptr) return 0;
  if (socket == -1) socket = socket_;
  // Reading answers the read notice: the next arrival is announced again.
  auto disarmed = readDisarmed_.find(socket);
  if (disarmed != readDisarmed_.end() && disarmed->second) {
    disarmed->second = false;
    Register(socket);
  }
  int n;
  if (from != nullptr) {
    n = ErrorCheck(Api().RecvFrom(socket, buffer, size, from), "recvfrom() failed");
    if (n != -1 && IsStream()) ErrorCheck(Api().GetPeerName(socket, from), "getpeername() failt!");
  } else {
    n = ErrorCheck(Api().Recv(socket, buffer, size), "recv() failed");
  }
  return n == -1 ? 0 : n;
}

// ---- notifications --------------------------------------------------------------------------

void TcmSocket::Register(int socket) {
  if (watches_.count(socket)) return;
  watches_[socket] = Api().Watch(loop_, socket, [this, socket] { OnReadable(socket); });
}

void TcmSocket::Unregister(int socket) {
  auto it = watches_.find(socket);
  if (it == watches_.end()) return;
  Api().Unwatch(loop_, it->second);
  watches_.erase(it);
}

void TcmSocket::UnregisterAll() {
  for (const auto& [sock, handle] : watches_) Api().Unwatch(loop_, handle);
  watches_.clear();
  readDisarmed_.clear();
}

// What a readable socket means depends on its role: a listener has a peer to accept; a stream
// connection has data, or its end (a read of 0 bytes or an error); anything else has data.
void TcmSocket::OnReadable(int socket) {
  if (!IsStream()) {
    OnSocketMessage(socket, kFdRead);
    return;
  }
  if (Protocol == cmTcpServer && socket == socket_) {
    OnSocketMessage(socket, kFdAccept);
    return;
  }
  int waiting = Api().Peek(socket);
  if (waiting > 0) {
    OnSocketMessage(socket, kFdRead);
    return;
  }
  // The end of the connection is announced once; a closed connection stays readable.
  Unregister(socket);
  const bool peer = Protocol == cmTcpServer && socket != socket_;
  if (waiting == 0) {
    OnSocketMessage(socket, kFdClose);
  } else {
    // A reset: the notice carries the error and matches no row; the connection is gone all the
    // same, so it is dropped as a close would drop it rather than left behind as a dead entry.
    // The error handler may have closed (and even reopened or destroyed) the component: then the
    // socket was closed with it, and its number may already belong to someone else.
    auto alive = alive_;
    const std::uint64_t generation = generation_;
    OnSocketMessage(socket, kFdClose | (std::uint32_t(Api().LastError()) << 16));
    if (!*alive || generation != generation_) return;
    if (peer) {
      reg_connections(socket, false);
    } else {
      Close();
    }
  }
  // The peer's socket is ours once it is discarded; nothing else would ever close it.
  if (peer) Api().Close(socket);
}

// The loop watches readability only, so writability (a completed connect, a fresh peer) is asked
// for: at once, then every kConnectProbeMs while a connect is pending. A close ends every probe.
void TcmSocket::ProbeWritable(int socket, int attempt) {
  auto alive = alive_;
  const std::uint64_t generation = generation_;
  loop_.After(attempt == 0 ? 0 : kConnectProbeMs, [this, alive, generation, socket, attempt] {
    if (!*alive || generation != generation_) return;
    const bool pendingConnect = Protocol == cmTcpClient && socket == socket_ && !active_;
    int state = Api().Writable(socket);
    if (state == 0) {
      if (attempt < kConnectProbeLimit) ProbeWritable(socket, attempt + 1);
      return;
    }
    if (state < 0) {
      // A failed connect is announced with its error; the socket stays until the next open.
      if (pendingConnect) {
        OnSocketMessage(socket, kFdConnect | (std::uint32_t(Api().LastError()) << 16));
      }
      return;
    }
    if (pendingConnect) {
      Register(socket);
      OnSocketMessage(socket, kFdConnect);
      // The notice's handler may have closed or reopened the component.
      if (!*alive || generation != generation_) return;
    }
    OnSocketMessage(socket, kFdWrite);
  });
}

void TcmSocket::OnSocketMessage(int socket, std::uint32_t event) {
  switch (event) {
    case kFdRead:
      ReceiveLoop(socket);
      break;
    case kFdWrite:
      if (!active_ && bound_) {
        active_ = true;
        DeclareConnect(true);
      }
      if (Protocol == cmTcpServer) reg_connections(socket, true);
      break;
    case kFdOob:
      ShowError("Message:FD_OOB", 0);
      break;
    case kFdAccept:
      Accept();
      ShowError("Message:FD_ACCEPT", 0);
      break;
    case kFdConnect:
      ShowError("Message:FD_CONNECT", 0);
      break;
    case kFdClose:
      if (Protocol == cmTcpServer) {
        reg_connections(socket, false);
      } else {
        Close();
      }
      break;
    default:
      // An event that carries an error matches no row: reported with the whole value.
      ShowError(std::to_string(kSocketMessage).c_str(), int(event));
      break;
  }
}

void TcmSocket::ReceiveLoop(int socket) {
  if (!OnReceive || !buffer_) {
    // The data stays queued; nothing more is announced until it is read.
    readDisarmed_[socket] = true;
    Unregister(socket);
    return;
  }
  int n, room;
  do {
    if (!RelayDump || bufOffset_ >= maxBufSize_) bufOffset_ = 0;
    room = maxBufSize_ - bufOffset_;
    n = Receive(buffer_.get() + bufOffset_, room, socket, &address_);
    if (n > 0) {
      bufOffset_ += n;
      buffer_[bufOffset_] = 0;
      ++received_;
      OnReceive(this, socket, address_.port, address_.ip, buffer_.get() + bufOffset_ - n, n);
      // A handler may have closed the component or dropped its buffer: then nothing more is read.
      if (!buffer_ || !watches_.count(socket)) return;
    }
  } while (n > 0 && n == room);
}

void TcmSocket::TakeQueued(int limit) {
  if (!active_ || IsStream() || !OnReceive || !buffer_ || socket_ < 0) return;
  auto alive = alive_;
  const std::uint64_t generation = generation_;
  for (int i = 0; i < limit; ++i) {
    const std::uint64_t before = received_;
    ReceiveLoop(socket_);
    if (!*alive || generation != generation_ || received_ == before) return;
  }
}

void TcmSocket::reg_connections(long socket, bool add) {
  for (auto it = connections_.begin(); it != connections_.end(); ++it) {
    if (it->socket != socket) continue;
    if (!add) {
      cm_Connection gone = *it;
      connections_.erase(it);
      if (OnDiscard) OnDiscard(this, gone.socket, gone.ip, gone.port);
    }
    return;
  }
  if (!add) return;
  ErrorCheck(Api().GetPeerName(int(socket), &address_), "getpeername() failt!");
  for (auto& entry : connections_) {
    if (entry.ip == address_.ip && entry.port == address_.port) {
      entry.socket = int(socket);
      return;
    }
  }
  connections_.push_back(cm_Connection{int(socket), address_.ip, address_.port});
  if (OnAccept) OnAccept(this, int(socket), address_.ip, address_.port);
}

void TcmSocket::free_connection_list() {
  connections_.clear();
}

// ---- errors ---------------------------------------------------------------------------------

int TcmSocket::ErrorCheck(int result, const char* text) {
  if (result != -1) return result;
  int code = Api().LastError();
  if (code != kWouldBlock && !active_ && socket_ != -1) {
    char closing[64];
    std::snprintf(closing, sizeof closing, "!!!!!!!!socket closed for error%04X", unsigned(code));
    ShowError(closing, 0);
    Close();
  }
  ShowError(text, code);
  return -1;
}

void TcmSocket::ShowError(const char* text, int code) {
  if (!OnError || destroying_) return;
  std::string message = text;
  if (code > 0) message += std::string(" : ") + MapErrorCode(code);
  OnError(this, code, message.c_str());
}

const char* TcmSocket::MapErrorCode(int code) {
  for (const auto& entry : kErrorTexts) {
    if (entry.code == code) return Text(entry.text);
  }
  return Text("socket.error.unknown");
}

// ---- address functions ----------------------------------------------------------------------

bool TcmSocket::wsa_startup() {
  // The POSIX layer needs no start-up; the flag is kept for the component's contract.
  if (!layerStarted) layerStarted = true;
  return layerStarted;
}

bool TcmSocket::isValidIP(const char* text) {
  if (text == nullptr || std::strlen(text) < 7) return false;
  in_addr a{};
  if (::inet_aton(text, &a) == 0) return false;
  return FromInAddr(a) != kAllOnes;
}

std::uint32_t TcmSocket::IP_UnicastToBroadcast(std::uint32_t ip) {
  const std::uint32_t first = ip & 0xFF;
  if (first == 0 || first >= 224) return ip;
  ip |= 0xFF000000u;
  if (first <= 191) ip |= 0x00FF0000u;
  if (first <= 127) ip |= 0x0000FF00u;
  return ip;
}

std::uint32_t TcmSocket::get_ip_data(const char* name, int mode) {
  if (!wsa_startup()) return kAllOnes;
  std::uint32_t ip;
  if (isValidIP(name)) {
    in_addr a{};
    ::inet_aton(name, &a);
    ip = FromInAddr(a);
  } else {
    const bool localHost = name == nullptr || *name == 0;
    std::string host = localHost ? HostName() : std::string(name);
    auto addresses = Host().ResolveHost(host);
    ip = addresses.empty() ? 0 : addresses.front();
    // Debian-like systems map the host name to 127.0.1.1; a configuration tool bound to loopback
    // would find nothing, so the local host means its first LAN address then.
    if (localHost && IsLoopback(ip)) {
      if (auto lan = Host().FirstLanAddress()) ip = *lan;
    }
  }
  if (mode == cmBroadcast) ip = IP_UnicastToBroadcast(ip);
  return ip;
}

std::string TcmSocket::BroadcastIP(const char* name) {
  return HostIP(get_ip_data(name, cmBroadcast));
}

std::string TcmSocket::HostName() {
  if (!wsa_startup()) return {};
  return Host().HostName();
}

std::string TcmSocket::HostIP(std::uint32_t ip) {
  if (ip == kAllOnes) ip = get_ip_data(nullptr, cmUnicast);
  if (ip == kAllOnes) return {};
  return IpToText(ip);
}

}  // namespace tovik
