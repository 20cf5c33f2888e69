#include "tests/e2e/StartView.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/folders.h"
#include "tests/e2e/DemoServer.h"
#include "tests/support/TempFiles.h"

namespace e2e {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadius = 25.0;        // globe units
constexpr double kKmPerUnit = 255.12;
constexpr double kEyeZ = -60.0;         // the view camera's eye; it looks at the origin
constexpr double kEyeToTranslation = 35.0;

std::string Number(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", v);
  return text;
}

}  // namespace

std::string SettingsText(const SView& view, const std::map<std::string, std::string>& keys) {
  std::map<std::string, std::string> values = keys;
  // The rotations that put the view centre in front of the camera: -(lon + 90) about y, -lat about x.
  values["GLOBAL_ROT_X"] = Number(-view.lat);
  values["GLOBAL_ROT_Y"] = Number(-view.lon - 90.0);
  values["ABSTAND_KM"] = Number(view.km);
  std::istringstream in(testsupport::ReadFile(ProgramFolder() + "/Settings/Settings.txt"));
  std::string out;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string key = line.substr(0, line.find(' '));
    auto it = values.find(key);
    if (it != values.end()) {
      out += key + " " + it->second + "\r\n";
      values.erase(it);
    } else {
      out += line + "\r\n";
    }
  }
  for (const auto& [key, value] : values) out += key + " " + value + "\r\n";
  return out;
}

bool WriteSettings(const std::string& settingsFolder, const SView& view,
                   const std::map<std::string, std::string>& keys) {
  if (!plat::MakeDirs(settingsFolder, 0700)) return false;
  return testsupport::WriteFile(settingsFolder + "/settings.txt", SettingsText(view, keys));
}

std::string SettingValue(const std::string& settingsText, const std::string& key) {
  std::istringstream in(settingsText);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, key.size() + 1, key + " ") == 0) return line.substr(key.size() + 1);
  }
  return std::string();
}

bool WindowPixelOf(const SView& view, int width, int height, double lon, double lat, double* x, double* y,
                   int barHeight) {
  const double l = lon * kPi / 180.0;
  const double p = lat * kPi / 180.0;
  // The globe's own frame: x towards longitude 180 on the equator, y to the north pole.
  double px = -kRadius * std::cos(p) * std::cos(l);
  double py = kRadius * std::sin(p);
  double pz = kRadius * std::cos(p) * std::sin(l);
  // Turned about y by -(lon0 + 90), then about x by -lat0.
  const double ry = (-view.lon - 90.0) * kPi / 180.0;
  const double rx = -view.lat * kPi / 180.0;
  const double x1 = px * std::cos(ry) + pz * std::sin(ry);
  const double z1 = -px * std::sin(ry) + pz * std::cos(ry);
  px = x1;
  pz = z1;
  const double y2 = py * std::cos(rx) - pz * std::sin(rx);
  const double z2 = py * std::sin(rx) + pz * std::cos(rx);
  py = y2;
  pz = z2;
  // Moved away from the eye so that the nearest surface point lies the zoom distance in front of it.
  const double centreZ = view.km / kKmPerUnit - kEyeToTranslation;
  // Facing the eye: the way from the point to the eye leaves the surface outwards.
  const double toEyeZ = kEyeZ - (pz + centreZ);
  if (-px * px - py * py + toEyeZ * pz <= 0) return false;
  // Eye coordinates of gluLookAt from (0, 0, -60) towards the origin: x turns round, depth along +z.
  const double ex = -px;
  const double ey = py;
  const double depth = pz + centreZ - kEyeZ;
  const int viewHeight = height - barHeight;
  const double f = 1.0 / std::tan(22.5 * kPi / 180.0);
  const double aspect = static_cast<double>(width) / viewHeight;
  const double nx = f / aspect * ex / depth;
  const double ny = f * ey / depth;
  *x = (nx + 1.0) * width / 2.0;
  *y = height - (ny + 1.0) * viewHeight / 2.0;
  return true;
}

}  // namespace e2e
