#include "interaction/InteractionHost.h"

#include "platform/messagebox.h"

namespace {

const char* const kProductTitle = "Velmora Minoka-Terrax";

void BoxWithoutOwner(const char* text, const char* caption) {
  plat::ShowBox(nullptr, text ? text : "", caption ? caption : kProductTitle, plat::MB_OK);
}

SInteractionHost WithStandIns(SInteractionHost host) {
  if (!host.showMessage) host.showMessage = BoxWithoutOwner;
  return host;
}

SInteractionHost& Installed() {
  static SInteractionHost host = WithStandIns(SInteractionHost());
  return host;
}

}  // namespace

void SetInteractionHost(const SInteractionHost& host) { Installed() = WithStandIns(host); }

const SInteractionHost& InteractionHost() { return Installed(); }
