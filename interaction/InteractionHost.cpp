/*
 * Keeps one process-wide table of function pointers. Null entries are filled with platform
 * defaults at first use and again at every installation, so callers can invoke an entry without
 * testing it.
 */
#include "interaction/InteractionHost.h"

#include "platform/messagebox.h"
#include "platform/shell.h"
#include "platform/sound.h"

namespace {

const char* const kProductTitle = "Velmora Minoka-Terrax";

void BoxWithoutOwner(const char* text, const char* caption) {
  plat::ShowBox(nullptr, text ? text : "", caption ? caption : kProductTitle, plat::MB_OK);
}

bool DesktopOpen(const std::string& url) { return plat::OpenUrl(url); }
bool PlatformSound(const char* file, bool loop) { return file && plat::PlaySoundFile(file, loop); }
void PlatformStop() { plat::StopSound(); }

SInteractionHost WithStandIns(SInteractionHost host) {
  if (!host.showMessage) host.showMessage = BoxWithoutOwner;
  if (!host.playSound) host.playSound = PlatformSound;
  if (!host.stopSound) host.stopSound = PlatformStop;
  if (!host.openUrl) host.openUrl = DesktopOpen;
  return host;
}

SInteractionHost& Installed() {
  static SInteractionHost host = WithStandIns(SInteractionHost());
  return host;
}

}  // namespace

void SetInteractionHost(const SInteractionHost& host) { Installed() = WithStandIns(host); }

const SInteractionHost& InteractionHost() { return Installed(); }
