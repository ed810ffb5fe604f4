#include "app/Umain.h"
#include "platform/HostFacts.h"

// The choice of the PC's network adapter that MySocket works through.

namespace tovik {

namespace {

// An adapter without an address reports 0.0.0.0; such adapters get no line.
bool HasAddress(const AdapterInfo& adapter) {
  return !adapter.address.empty() && adapter.address[0] != '0';
}

std::vector<AdapterInfo> ListedAdapters() {
  std::vector<AdapterInfo> listed;
  for (auto& adapter : Host().Adapters()) {
    if (HasAddress(adapter)) listed.push_back(std::move(adapter));
  }
  return listed;
}

}  // namespace

void TFrmMain::FormShow() {
  ListAdapters();
}

// Runs once, when the window is first shown; the lines are never refreshed afterwards.
void TFrmMain::ListAdapters() {
  for (const auto& adapter : ListedAdapters()) {
    CmbAdapters->AddItem(adapter.description + ":" + adapter.address);
  }
}

// The table is read again: line k maps to the k-th listed adapter as the system reports them now.
void TFrmMain::CmbAdaptersClick() {
  const int chosen = CmbAdapters->ItemIndex();
  if (chosen < 0) return;
  const auto listed = ListedAdapters();
  if (chosen >= static_cast<int>(listed.size())) return;
  const AdapterInfo& adapter = listed[static_cast<std::size_t>(chosen)];

  MySocket->SetActive(false);
  BindMySocket(TcmSocket::get_ip_data(adapter.address.c_str(), 2));
}

}  // namespace tovik
