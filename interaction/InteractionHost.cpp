#include "interaction/InteractionHost.h"

#include "platform/messagebox.h"

namespace {

const char* const kProductTitle = "Velmora Minoka-Terrax";

void BoxWithoutOwner(const char* text, const char* caption) {
  plat::ShowBox(nullptr, text ? text : "", caption ? caption : kProductTitle, plat::MB_OK);
}

bool NoSound(const char*, bool) { return false; }
void NothingPlays() {}

SInteractionHost WithStandIns(SInteractionHost host) {
  if (!host.showMessage) host.showMessage = BoxWithoutOwner;
  if (!host.playSound) host.playSound = NoSound;
  if (!host.stopSound) host.stopSound = NothingPlays;
  return host;
}

SInteractionHost& Installed() {
  static SInteractionHost host = WithStandIns(SInteractionHost());
  return host;
}

}  // namespace

void SetInteractionHost(const SInteractionHost& host) { Installed() = WithStandIns(host); }

const SInteractionHost& InteractionHost() { return Installed(); }
