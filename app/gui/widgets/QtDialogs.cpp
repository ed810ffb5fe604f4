/*
 * Shows message boxes and the serial setup dialog with Qt widgets or, when the log path from the
 * environment is set, writes one line per request to that file and answers at once. MessageBox
 * maps the model's icon and button set onto QMessageBox, relabels its buttons with the table's
 * texts and turns the result of exec into a BoxAnswer. SerialSetup fills SerialSetupDialog from
 * the current settings and ports and copies the choices back only when the dialog is accepted.
 * Both dialogs take the active window as parent.
 */
#include "app/gui/widgets/QtDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/System.h"
#include "platform/Texts.h"

namespace tovik {

namespace {

// Reads the std::string as UTF-8, as fromStdString does.
QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// A text of the table, in the window's language.
QString T(const char* id) {
  return QString::fromUtf8(Text(id));
}

// Stop and Error both become Critical; None and any value the switch does not name fall through to
// NoIcon.
QMessageBox::Icon IconOf(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Stop:
    case BoxIcon::Error:
      return QMessageBox::Critical;
    case BoxIcon::Warning:
      return QMessageBox::Warning;
    case BoxIcon::Information:
      return QMessageBox::Information;
    case BoxIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// Every rate of the window's baud box, so the port can run at any rate a module is set to.
const int kBaudRates[] = {110,   300,   600,   1200,  2400,   4800,   9600,   14400,
                          19200, 38400, 56000, 57600, 115200, 128000, 256000, 460800};

// A combo box of fixed choices, each carrying its value; `current` is chosen when present.
template <class T>
QComboBox* Choices(const std::vector<std::pair<QString, T>>& choices, T current) {
  // Values go into the item data as int, and ChosenValue casts them back to T. When `current`
  // matches no choice, the first item stays chosen, because the first addItem makes index 0
  // current.
  auto* box = new QComboBox;
  for (const auto& [label, value] : choices) {
    box->addItem(label, QVariant::fromValue(static_cast<int>(value)));
    if (value == current) box->setCurrentIndex(box->count() - 1);
  }
  return box;
}

template <class T>
T ChosenValue(const QComboBox* box) {
  return static_cast<T>(box->currentData().toInt());
}

// The ports to offer: those the caller found, then any other that the system lists.
QStringList PortNames(const std::vector<std::string>& ports) {
  // The caller's ports keep their order; a system port is appended only when its name is not
  // listed yet, so a port found in both lists shows once.
  QStringList names;
  for (const auto& port : ports) names << Q(port);
  for (const auto& port : SystemSerialPorts()) {
    if (!names.contains(Q(port))) names << Q(port);
  }
  return names;
}

// One combo box per serial setting: the constructor fills them from the given settings, and Store
// writes the choices back, so a caller reads them only after exec accepted.
class SerialSetupDialog : public QDialog {
 public:
  SerialSetupDialog(const SerialSettings& settings, const std::vector<std::string>& ports,
                    QWidget* parent)
      : QDialog(parent) {
    setWindowTitle(T("serial.dialog.title"));
    setModal(true);

    port_ = new QComboBox;
    // Pseudo-terminals and adapters the system does not enumerate can be typed as a device path.
    port_->setEditable(true);
    port_->addItems(PortNames(ports));
    // On an editable box this shows the stored port even when no listed name equals it.
    port_->setCurrentText(Q(settings.port));

    std::vector<std::pair<QString, int>> bauds;
    for (int rate : kBaudRates) bauds.emplace_back(QString::number(rate), rate);
    // A stored rate missing from the table is appended as the last choice (31250 becomes a 17th
    // item), so that Choices can select it and Store returns it unchanged.
    if (std::find(std::begin(kBaudRates), std::end(kBaudRates), settings.baudRate) ==
        std::end(kBaudRates)) {
      bauds.emplace_back(QString::number(settings.baudRate), settings.baudRate);
    }
    baud_ = Choices(bauds, settings.baudRate);
    dataBits_ = Choices<int>({{"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}}, settings.dataBits);
    stopBits_ = Choices<StopBits>(
        {{"1", StopBits::One}, {"1.5", StopBits::OnePointFive}, {"2", StopBits::Two}},
        settings.stopBits);
    parity_ = Choices<Parity>({{T("serial.dialog.none"), Parity::None},
                               {T("serial.dialog.odd"), Parity::Odd},
                               {T("serial.dialog.even"), Parity::Even},
                               {T("serial.dialog.mark"), Parity::Mark},
                               {T("serial.dialog.space"), Parity::Space}},
                              settings.parity);
    flow_ = Choices<FlowControl>({{T("serial.dialog.none"), FlowControl::None},
                                  {T("serial.dialog.hardware"), FlowControl::Hardware},
                                  {T("serial.dialog.software"), FlowControl::Software}},
                                 settings.flowControl);

    auto* form = new QFormLayout;
    form->addRow(T("serial.dialog.port"), port_);
    form->addRow(T("serial.dialog.baud"), baud_);
    form->addRow(T("serial.dialog.data_bits"), dataBits_);
    form->addRow(T("serial.dialog.stop_bits"), stopBits_);
    form->addRow(T("serial.dialog.parity"), parity_);
    form->addRow(T("serial.dialog.flow"), flow_);
    // Both buttons get the table's texts, so they follow the window's language and not Qt's own
    // translation.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(T("dialog.ok"));
    buttons->button(QDialogButtonBox::Cancel)->setText(T("dialog.cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
  }

  void Store(SerialSettings& settings) const {
    // Spaces typed around the device path are trimmed; an emptied field stores an empty port.
    settings.port = port_->currentText().trimmed().toStdString();
    settings.baudRate = baud_->currentData().toInt();
    settings.dataBits = dataBits_->currentData().toInt();
    settings.stopBits = ChosenValue<StopBits>(stopBits_);
    settings.parity = ChosenValue<Parity>(parity_);
    settings.flowControl = ChosenValue<FlowControl>(flow_);
  }

 private:
  QComboBox* port_;
  QComboBox* baud_;
  QComboBox* dataBits_;
  QComboBox* stopBits_;
  QComboBox* parity_;
  QComboBox* flow_;
};

}  // namespace

// Read once, at construction: an unset variable leaves the path empty, and an empty path shows the
// real dialogs.
QtDialogs::QtDialogs() : logPath_(qEnvironmentVariable("TOVIK_DIALOG_LOG")) {}

void QtDialogs::AppendToLog(const std::string& caption, const std::string& text) const {
  QFile log(logPath_);
  // A log file that cannot be opened loses the line, and the caller still gets its answer.
  if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  QString line = Q(caption) + '\t' + Q(text);
  // Line breaks become a backslash and an "n", so each request stays on one line of the log.
  line.replace('\n', QStringLiteral("\\n"));
  log.write((line + '\n').toUtf8());
}

BoxAnswer QtDialogs::MessageBox(const MessageBoxRequest& request) {
  // In log mode the answer is Ok whatever buttons were asked for.
  if (!logPath_.isEmpty()) {
    AppendToLog(request.caption, request.text);
    return BoxAnswer::Ok;
  }
  // Only OkCancel adds Cancel; any other button set shows Ok alone.
  QMessageBox box(IconOf(request.icon), Q(request.caption), Q(request.text),
                  request.buttons == BoxButtons::OkCancel
                      ? QMessageBox::Ok | QMessageBox::Cancel
                      : QMessageBox::StandardButtons(QMessageBox::Ok),
                  QApplication::activeWindow());
  box.setDefaultButton(QMessageBox::Ok);
  box.button(QMessageBox::Ok)->setText(T("dialog.ok"));
  // Cancel exists only on an OkCancel box, hence the null check.
  if (auto* cancel = box.button(QMessageBox::Cancel)) cancel->setText(T("dialog.cancel"));
  // Any result other than Ok, such as closing the box, becomes Cancel.
  return box.exec() == QMessageBox::Ok ? BoxAnswer::Ok : BoxAnswer::Cancel;
}

bool QtDialogs::SerialSetup(SerialSettings& settings, const std::vector<std::string>& ports) {
  if (!logPath_.isEmpty()) {
    // Logs the current port and reports acceptance with `settings` left as they are.
    AppendToLog("<serial setup>", settings.port);
    return true;
  }
  SerialSetupDialog dialog(settings, ports, QApplication::activeWindow());
  // Rejected: `settings` keep their old values.
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.Store(settings);
  return true;
}

}  // namespace tovik
