#pragma once
// TcmSocket: one IPv4 socket as a non-visual component. It can be a UDP endpoint, a TCP server with
// a list of accepted peers or a TCP client (the raw kinds keep their names but fail to open, as a
// layer without them would); the program uses it as the UDP endpoint of all module traffic. It
// never shows anything itself: failures and notices go to OnError as a Winsock code and a text.
//
// Notifications: the socket layer's readiness callbacks on the event loop are turned into the
// classic (socket, event | error << 16) notifications and handled by OnSocketMessage, one at a time
// and in arrival order, on the loop's thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/EventLoop.h"
#include "platform/HostFacts.h"
#include "platform/SocketApi.h"

namespace tovik {

enum TcmSocketProtocol : std::uint8_t {
  cmICMP = 0,
  cmIGMP,
  cmUDP,
  cmRawIP,
  cmTcpServer,
  cmTcpClient
};
// cmAdapter is what choosing an adapter passes: the adapter's own address, as cmUnicast gives it
// (only cmBroadcast changes the address).
enum TcmCastMode : int { cmUnicast = 0, cmBroadcast = 1, cmAdapter = 2 };

// Event bits of a socket notification (low word); an error code rides in the high word.
enum TcmSocketEvent : std::uint32_t {
  kFdRead = 1,
  kFdWrite = 2,
  kFdOob = 4,
  kFdAccept = 8,
  kFdConnect = 16,
  kFdClose = 32,
};
// The notification's message number; texts of unknown notifications carry it.
inline constexpr int kSocketMessage = 1035;

class TcmSocket;
using TcmErrorEvent = std::function<void(TcmSocket* Sender, int ErroCode, const char* ErrorMsg)>;
using TcmReceiveEvent =
    std::function<void(TcmSocket* Sender, int PeerSocket, std::uint16_t PeerPort,
                       std::uint32_t PeerIP, const char* pBuf, int DataLen)>;
using TcmPeerEvent =
    std::function<void(TcmSocket* Sender, int socket, std::uint32_t IP, std::uint16_t Port)>;
using TcmNotifyEvent = std::function<void(TcmSocket* Sender)>;

// One accepted TCP peer of a server socket.
struct cm_Connection {
  int socket = -1;
  std::uint32_t ip = 0;    // network order
  std::uint16_t port = 0;  // host order
};

class TcmSocket : public TComponent {
 public:
  TcmSocket(std::string name, EventLoop& loop);
  ~TcmSocket() override;

  TcmErrorEvent OnError;
  TcmNotifyEvent OnActiveChanged;
  TcmPeerEvent OnAccept;
  TcmPeerEvent OnDiscard;
  TcmReceiveEvent OnReceive;

  // Properties; writing protocol, hosts or ports takes effect at the next open.
  TcmSocketProtocol Protocol = cmUDP;
  bool RelayDump = false;
  std::string LocalHost = "0";
  std::string RemoteHost;
  int LocalPort = 0;
  int RemotePort = 0;

  int Socket() const { return socket_; }
  int BufOffset() const { return bufOffset_; }
  int MaxBufSize() const { return maxBufSize_; }
  bool Active() const { return active_; }
  // Accepted TCP peers in the order they were registered.
  const std::vector<cm_Connection>& Connections() const { return connections_; }
  // The receive buffer (MaxBufSize + 1 bytes once allocated), for inspection.
  const char* Buffer() const { return buffer_.get(); }
  // The working address record: after a receive it holds the sender.
  const SockAddr& Address() const { return address_; }

  void SetActive(bool active);
  void SetBufferSize(int size);
  void Open();
  void Close();
  int Create(TcmSocketProtocol protocol);
  bool Bind(const char* host, unsigned port);
  bool Connect(const char* host, unsigned port);
  bool Listen(int backlog);
  int Accept();
  bool SendTo(std::uint32_t ip, std::uint16_t port, const char* data, int length);
  bool SendTo(const char* host, std::uint16_t port, const char* data, int length);
  bool SendTo(int socket, const char* data, int length);
  bool Send(const char* data, int length);
  int Receive(char* buffer, int size, int socket, SockAddr* from);
  // Delivers now, one by one, the datagrams already queued on a datagram socket (at most `limit`),
  // as the loop's notices would; so that a sender can take what arrived before its next frame.
  void TakeQueued(int limit);
  // Handles one notification: `socket` is the socket it concerns, `event` the event bit with any
  // error code in the high word.
  void OnSocketMessage(int socket, std::uint32_t event);
  void reg_connections(long socket, bool add);
  // Empties the peer list; the peer sockets are not closed here.
  void free_connection_list();
  void DeclareConnect(bool connected);
  int ErrorCheck(int result, const char* text);
  void ShowError(const char* text, int code);
  static const char* MapErrorCode(int code);

  // Class-level address functions.
  static bool wsa_startup();
  static bool isValidIP(const char* text);
  static std::uint32_t IP_UnicastToBroadcast(std::uint32_t ip);
  static std::uint32_t get_ip_data(const char* name, int mode);
  static std::string BroadcastIP(const char* name);
  static std::string HostName();
  static std::string HostIP(std::uint32_t ip);

 private:
  SocketApi& Api() const;
  void Register(int socket);
  void Unregister(int socket);
  void UnregisterAll();
  void OnReadable(int socket);
  void ProbeWritable(int socket, int attempt);
  void ReceiveLoop(int socket);
  bool IsStream() const { return Protocol == cmTcpServer || Protocol == cmTcpClient; }

  EventLoop& loop_;
  SockAddr address_{};
  bool active_ = false;
  bool bound_ = false;
  bool destroying_ = false;
  std::unique_ptr<char[]> buffer_;
  int socket_ = -1;
  int bufOffset_ = 0;
  int maxBufSize_ = 2048;
  std::vector<cm_Connection> connections_;
  // Readiness watches by socket; a socket whose read notification went unanswered is left out
  // until the next receive on it, as the layer posts no further read notice before that.
  std::map<int, EventLoop::Handle> watches_;
  std::map<int, bool> readDisarmed_;
  bool connectPending_ = false;
  std::uint64_t received_ = 0;    // datagrams or reads delivered to OnReceive
  std::uint64_t generation_ = 0;  // counts closes, so writability probes of a closed socket end
  // Set while alive; pending probes check it so none runs after destruction.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tovik
