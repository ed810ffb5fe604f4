#include "platform/qt/QtSerialDevice.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <stdexcept>

#include <poll.h>
#include <sys/ioctl.h>

namespace tovik {

namespace {

QSerialPort::DataBits ToQt(int dataBits) {
  switch (dataBits) {
    case 5:
      return QSerialPort::Data5;
    case 6:
      return QSerialPort::Data6;
    case 7:
      return QSerialPort::Data7;
    default:
      return QSerialPort::Data8;
  }
}

QSerialPort::StopBits ToQt(StopBits stopBits) {
  switch (stopBits) {
    case StopBits::OnePointFive:
      return QSerialPort::OneAndHalfStop;
    case StopBits::Two:
      return QSerialPort::TwoStop;
    default:
      return QSerialPort::OneStop;
  }
}

QSerialPort::Parity ToQt(Parity parity) {
  switch (parity) {
    case Parity::Odd:
      return QSerialPort::OddParity;
    case Parity::Even:
      return QSerialPort::EvenParity;
    case Parity::Mark:
      return QSerialPort::MarkParity;
    case Parity::Space:
      return QSerialPort::SpaceParity;
    default:
      return QSerialPort::NoParity;
  }
}

QSerialPort::FlowControl ToQt(FlowControl flow) {
  switch (flow) {
    case FlowControl::Hardware:
      return QSerialPort::HardwareControl;
    case FlowControl::Software:
      return QSerialPort::SoftwareControl;
    default:
      return QSerialPort::NoFlowControl;
  }
}

}  // namespace

QtSerialDevice::QtSerialDevice() : port_(std::make_unique<QSerialPort>()) {}

QtSerialDevice::~QtSerialDevice() {
  Close();
}

void QtSerialDevice::Open(const SerialSettings& settings) {
  Close();
  readRefused_ = false;
  port_->setPortName(QString::fromStdString(settings.port));
  if (!port_->open(QIODevice::ReadWrite)) {
    const std::string why = port_->errorString().toStdString();
    port_->clearError();
    throw std::runtime_error(settings.port + ": " + why);
  }
  try {
    Configure(settings);
  } catch (...) {
    port_->close();
    throw;
  }
  // A pseudo-terminal has no modem lines: refusing to switch them off is no reason to fail.
  port_->setDataTerminalReady(false);
  if (settings.flowControl != FlowControl::Hardware) port_->setRequestToSend(false);
  port_->clearError();
}

void QtSerialDevice::Close() {
  if (port_->isOpen()) port_->close();
  port_->clearError();
}

bool QtSerialDevice::IsOpen() const {
  return port_->isOpen();
}

void QtSerialDevice::Apply(const SerialSettings& settings) {
  if (!port_->isOpen()) return;
  Configure(settings);
}

void QtSerialDevice::Configure(const SerialSettings& settings) {
  const bool ok =
      port_->setBaudRate(settings.baudRate) && port_->setDataBits(ToQt(settings.dataBits)) &&
      port_->setStopBits(ToQt(settings.stopBits)) && port_->setParity(ToQt(settings.parity)) &&
      port_->setFlowControl(ToQt(settings.flowControl));
  if (!ok) {
    const std::string why = port_->errorString().toStdString();
    port_->clearError();
    throw std::runtime_error(settings.port + ": " + why);
  }
}

std::size_t QtSerialDevice::Write(std::string_view bytes) {
  if (!port_->isOpen()) throw std::runtime_error("serial port not open");
  const qint64 n = port_->write(bytes.data(), static_cast<qint64>(bytes.size()));
  if (n < 0) {
    const std::string why = port_->errorString().toStdString();
    port_->clearError();
    throw std::runtime_error(why);
  }
  DrainOutput();
  return static_cast<std::size_t>(n);
}

// Qt hands buffered output to the device from its write notifier; flushing here sends it now, also
// when no Qt event loop is running.
void QtSerialDevice::DrainOutput() {
  if (port_->bytesToWrite() > 0) port_->flush();
}

std::string QtSerialDevice::Read(std::size_t max) {
  if (!port_->isOpen()) return {};
  DrainOutput();
  // Without a Qt event loop nothing moves the device's input into Qt's buffer; a zero wait does it
  // without blocking. It reports a timeout when nothing has arrived, which is no error here.
  while (port_->waitForReadyRead(0)) {
  }
  // A device that is gone makes the read fail with a resource error (EIO on a hung-up line); any
  // other error is not kept, as before.
  if (port_->error() == QSerialPort::ResourceError) readRefused_ = true;
  port_->clearError();
  const QByteArray data = port_->read(static_cast<qint64>(max));
  return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

bool QtSerialDevice::Gone() {
  if (!port_->isOpen()) return false;
  // What has arrived before the line went away is still an answer: only an empty device is gone.
  if (port_->bytesAvailable() > 0) return false;
  const int fd = static_cast<int>(port_->handle());
  int pending = 0;
  if (::ioctl(fd, FIONREAD, &pending) == 0 && pending > 0) return false;
  if (readRefused_) return true;
  pollfd watch{fd, POLLIN, 0};
  if (::poll(&watch, 1, 0) <= 0) return false;
  return (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

std::vector<std::string> QtSerialDevice::AvailablePorts() {
  std::vector<std::string> ports;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    ports.push_back(info.systemLocation().toStdString());
  }
  return ports;
}

}  // namespace tovik
