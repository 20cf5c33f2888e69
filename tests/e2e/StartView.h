// The view the globe starts with, as a teacher leaves it in "settings.txt" at the end of a lesson,
// and where the program's camera shows a place of the Earth in the window.
#pragma once
#include <map>
#include <string>

namespace e2e {

// The view centre in degrees and the zoom distance above the globe in km; heading and tilt 0.
struct SView {
  double lon = 0;
  double lat = 0;
  double km = 12800;
};

// The program's own "Settings/Settings.txt" with the view (GLOBAL_ROT_X, GLOBAL_ROT_Y,
// ABSTAND_KM) and the given keys set; keys it lacks are added.
std::string SettingsText(const SView& view, const std::map<std::string, std::string>& keys = {});
// Writes it as the user's "settings.txt" (creating the Settings folder); false when it fails.
bool WriteSettings(const std::string& settingsFolder, const SView& view,
                   const std::map<std::string, std::string>& keys = {});
// The value of a key in a settings file's text; empty when it has none.
std::string SettingValue(const std::string& settingsText, const std::string& key);

// The window pixel (x from the left, y from the top) where the globe's camera shows the point
// (lon, lat) for this view in a window of width x height pixels: a globe of radius 25 units whose
// surface lies the zoom distance (255.12 km a unit) in front of the eye, turned so that the view
// centre faces it, seen in a 45 degree perspective over the window below the 64-pixel interface
// bar (print mode draws the 3D view over the whole picture: bar height 0). False when the point
// lies on the far side of the globe.
bool WindowPixelOf(const SView& view, int width, int height, double lon, double lat, double* x, double* y,
                   int barHeight = 64);

}  // namespace e2e
