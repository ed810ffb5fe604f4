/*
 * Opens a serial port through the Win32 communications API, sets its line and timeouts, and moves
 * bytes for the rest of the program. Open turns the port name into a device path and opens the
 * handle exclusively. It then applies the settings through SetLine, and only after that stores the
 * handle and device name; if SetLine fails, the handle is closed and the exception goes on. Read
 * and Write share the refused_ flag: a refused call sets it, and Gone reports it only when
 * ClearCommError shows no byte waiting. Free functions list the system's COM ports, test whether a
 * device name exists and explain why an open fails.
 */
#include "platform/win32/Win32SerialDevice.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/SerialAccess.h"
#include "platform/Texts.h"
#include "platform/win32/Wide.h"

namespace tovik {

namespace {

// Every message names the device first, as in "COM3: " followed by the reason.
std::runtime_error Failure(const std::string& device, const std::string& why) {
  return std::runtime_error(device + ": " + why);
}

// The system's own words for an error code, in the user's language.
std::string SystemText(DWORD error) {
  wchar_t* buffer = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its pointer in
  // buffer, which is why the address of the pointer is passed. LocalFree then releases that
  // allocation.
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n ? std::wstring(buffer, n) : L"";
  LocalFree(buffer);
  // Trailing line breaks and periods are cut so the text reads inside a longer message: "Access is
  // denied.\r\n" becomes "Access is denied".
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.')) {
    text.pop_back();
  }
  // When the system has no text for the code, the number stands alone, e.g. "error 1234".
  if (text.empty()) return "error " + std::to_string(error);
  return Narrow(text);
}

bool IsComName(const std::string& port) {
  // Accepts "COM" in any case followed by one to three digits. "com7" and "COM255" pass; "COM" (3
  // chars), "COMX" and "COM1234" (7 chars) do not.
  if (port.size() < 4 || port.size() > 6) return false;
  std::string head = port.substr(0, 3);
  std::transform(head.begin(), head.end(), head.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return head == "COM" &&
         std::all_of(port.begin() + 3, port.end(), [](unsigned char c) { return std::isdigit(c); });
}

HANDLE OpenDevice(const std::string& device) {
  // Share mode 0 makes the open exclusive, and OPEN_EXISTING means a missing port fails instead of
  // creating a file. Without an overlapped flag, reads and writes are synchronous.
  return CreateFileW(Wide(Win32DevicePath(device)).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

void SetLine(HANDLE handle, const SerialSettings& settings, const std::string& device) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  // The current state is read first, so every field not set below keeps the driver's value.
  if (!GetCommState(handle, &dcb)) throw Failure(device, SystemText(GetLastError()));
  dcb.BaudRate = static_cast<DWORD>(settings.baudRate);
  dcb.fBinary = TRUE;
  dcb.ByteSize = static_cast<BYTE>(settings.dataBits);
  // Any value other than Two or OnePointFive means one stop bit.
  dcb.StopBits = settings.stopBits == StopBits::Two            ? TWOSTOPBITS
                 : settings.stopBits == StopBits::OnePointFive ? ONE5STOPBITS
                                                               : ONESTOPBIT;
  switch (settings.parity) {
    case Parity::None:
      dcb.Parity = NOPARITY;
      break;
    case Parity::Odd:
      dcb.Parity = ODDPARITY;
      break;
    case Parity::Even:
      dcb.Parity = EVENPARITY;
      break;
    case Parity::Mark:
      dcb.Parity = MARKPARITY;
      break;
    case Parity::Space:
      dcb.Parity = SPACEPARITY;
      break;
  }
  // Parity is checked on input only when a parity other than None is chosen.
  dcb.fParity = settings.parity != Parity::None;
  const bool hardware = settings.flowControl == FlowControl::Hardware;
  const bool software = settings.flowControl == FlowControl::Software;
  // With hardware flow, CTS gates output and RTS follows the driver's handshake. DSR is ignored,
  // DTR is held off, and RTS is off otherwise.
  dcb.fOutxCtsFlow = hardware;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fRtsControl = hardware ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_DISABLE;
  // XON/XOFF runs in both directions only for software flow control.
  dcb.fOutX = software;
  dcb.fInX = software;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  // With abort-on-error off, a line error does not block later reads and writes until it is
  // cleared.
  dcb.fAbortOnError = FALSE;
  if (!SetCommState(handle, &dcb)) {
    // One and a half stop bits is the likeliest setting to be refused, so it is named alone. Any
    // other refusal is reported as the baud rate, with the system's words appended.
    if (settings.stopBits == StopBits::OnePointFive) {
      throw Failure(device, Text(Message("serial.failure.stop_bits")));
    }
    throw Failure(device, Text(Message("serial.failure.baud",
                                       {{"rate", std::to_string(settings.baudRate)}})) +
                              " (" + SystemText(GetLastError()) + ")");
  }
  // Reads return at once with what has arrived; a write that the line cannot take (flow control
  // held back) gives up after a while instead of hanging the program.
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = 0;
  timeouts.ReadTotalTimeoutConstant = 0;
  timeouts.WriteTotalTimeoutMultiplier = 0;
  // The write budget is a flat 1000 ms whatever the length, since the per-byte multiplier is 0.
  timeouts.WriteTotalTimeoutConstant = 1000;
  if (!SetCommTimeouts(handle, &timeouts)) throw Failure(device, SystemText(GetLastError()));
}

}  // namespace

std::string Win32DevicePath(const std::string& port) {
  // A name that fails IsComName, such as "COM1234" or a path already starting with "\\.\", is
  // returned unchanged.
  return IsComName(port) ? "\\\\.\\" + port : port;
}

Win32SerialDevice::~Win32SerialDevice() {
  Close();
}

void Win32SerialDevice::Open(const SerialSettings& settings) {
  // Closing first and clearing refused_ lets Open be called again on the same object, with nothing
  // left over from the earlier port.
  Close();
  refused_ = false;
  const std::string& device = settings.port;
  HANDLE handle = OpenDevice(device);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Both codes mean another handle already has the port, so both get the same message.
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
      throw Failure(device, Text(Message("serial.failure.held")));
    }
    throw Failure(device, SystemText(error));
  }
  // handle_ is assigned only after SetLine succeeds, so a failed Open leaves the object closed.
  try {
    SetLine(handle, settings, device);
  } catch (...) {
    CloseHandle(handle);
    throw;
  }
  handle_ = handle;
  device_ = device;
  // Bytes queued before this open are discarded in both directions.
  PurgeComm(handle_, PURGE_RXCLEAR | PURGE_TXCLEAR);
}

void Win32SerialDevice::Close() {
  // A second Close does nothing. device_ and refused_ are left as they were.
  if (handle_ == INVALID_HANDLE_VALUE) return;
  CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
}

void Win32SerialDevice::Apply(const SerialSettings& settings) {
  // On a closed device the settings are silently dropped; an exception from SetLine leaves the
  // port open with its old handle.
  if (!IsOpen()) return;
  SetLine(handle_, settings, device_);
}

std::size_t Win32SerialDevice::Write(std::string_view bytes) {
  if (!IsOpen()) throw std::runtime_error("serial port not open");
  DWORD sent = 0;
  // The count WriteFile reports is returned as is and can be less than bytes.size() when the write
  // timeout runs out. A failed write sets refused_ so Gone can see it.
  if (!WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &sent, nullptr)) {
    const DWORD error = GetLastError();
    refused_ = true;
    throw std::runtime_error(device_ + ": " + SystemText(error));
  }
  return sent;
}

std::string Win32SerialDevice::Read(std::size_t max) {
  if (!IsOpen() || max == 0) return {};
  // The buffer is sized to max and cut to what arrived: with max 64 and 5 bytes waiting, a 5-byte
  // string comes back.
  std::string data(max, '\0');
  DWORD n = 0;
  if (!ReadFile(handle_, data.data(), static_cast<DWORD>(max), &n, nullptr)) {
    // An unplugged adapter refuses every read from then on; nothing to read is no error.
    refused_ = true;
    return {};
  }
  data.resize(n);
  return data;
}

bool Win32SerialDevice::Gone() {
  if (!IsOpen()) return false;
  DWORD errors = 0;
  COMSTAT status{};
  // A failing status query counts as a lost device straight away.
  if (!ClearCommError(handle_, &errors, &status)) return true;
  // What has arrived before the line went away is still an answer: only an empty device is gone.
  if (status.cbInQue > 0) return false;
  return refused_;
}

std::vector<std::string> Win32SerialDevice::AvailablePorts() {
  return ListSerialPorts();
}

std::vector<std::string> ListSerialPorts() {
  std::vector<std::string> ports;
  HKEY key = nullptr;
  // Each value of this key is one port, with the port name as its string data.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return ports;
  }
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD nameLength = 256;
    wchar_t value[256];
    // One wchar_t is held back so the terminator below always fits, even when the stored data has
    // none.
    DWORD valueBytes = sizeof value - sizeof(wchar_t);
    DWORD type = 0;
    const LONG r = RegEnumValueW(key, i, name, &nameLength, nullptr, &type,
                                 reinterpret_cast<BYTE*>(value), &valueBytes);
    if (r == ERROR_NO_MORE_ITEMS) break;
    // Entries that fail, such as a name longer than the buffer, or that are not strings are
    // skipped. The loop goes on with the next index.
    if (r != ERROR_SUCCESS || type != REG_SZ) continue;
    value[valueBytes / sizeof(wchar_t)] = L'\0';
    if (value[0]) ports.push_back(Narrow(value));
  }
  RegCloseKey(key);
  std::sort(ports.begin(), ports.end(), [](const std::string& a, const std::string& b) {
    // Shorter names come first, then text order: COM9 sorts before COM10.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  // Sorting put equal names side by side, so unique removes every duplicate.
  ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
  return ports;
}

std::span<const char* const> SerialLockFolders() {
  // Returns an empty list on Windows.
  return {};
}

bool SerialDeviceExists(const std::string& device) {
  std::string name = Win32DevicePath(device);
  // QueryDosDeviceW takes the bare name, so "\\.\COM3" becomes "COM3". A nonzero result means the
  // system knows that name.
  if (name.rfind("\\\\.\\", 0) == 0) name = name.substr(4);
  wchar_t target[1024];
  return QueryDosDeviceW(Wide(name).c_str(), target, 1024) != 0;
}

// Windows itself keeps a COM port to one program, so an open that fails tells why.
Message SerialOpenProblem(const std::string& device) {
  HANDLE handle = OpenDevice(device);
  // The trial open is closed at once; an empty Message means nothing stands in the way.
  if (handle != INVALID_HANDLE_VALUE) {
    CloseHandle(handle);
    return {};
  }
  const DWORD error = GetLastError();
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return Message("serial.problem.no_device");
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return Message("serial.problem.busy",
                     {{"holder", Message("serial.problem.another_program")}});
    default:
      return Message::Literal(SystemText(error));
  }
}

}  // namespace tovik
