// The start-up of the globe program between the single-instance check and the message loop: the
// global parameters (user folders, settings files, server parameters, the HTTP client library), the
// OpenGL context, the UI description and every object of the globe (C3DTerrax::InitTerrax,
// InitObjects and SetLoadBar are declared with the globe object). Any missing piece ends the
// program with a message; there is no partial start.
#pragma once
#include <string>

class C3DTerrax;

// The program version that "-version" and the interface show.
inline constexpr const char kProgramVersion[] = "1.0.19";

// Shows the text in the program's message box and ends the process with exit code 1: a start-up
// that cannot go on is a failure.
[[noreturn]] void EndWithMessage(const std::string& text);

// User folders, settings files, server parameters and the HTTP client library; ends the program
// with its message when a step fails.
void InitGlobalParameters(C3DTerrax& globe);
// Part of InitGlobalParameters: copies the defaults that the user's settings folder lacks, reads
// "settings.txt" and "server.txt", and forces what every start forces.
void LoadSettingsFiles(C3DTerrax& globe);
// Copies a default file of the program folder over the target; on failure shows "Fehler beim
// Kopieren der Datei %s nach %s %s" and ends the program.
bool CopyDefaultFile(const char* source, const char* target);
// The eight flight targets "f2.gv3" to "f9.gv3" of the program folder's "Flugziele" that the
// settings folder lacks; a failed copy is not reported.
void CopyFlightTargets();
// Orders a box {x0, y0, x1, y1} so that x0 <= x1 and y0 <= y1.
void NormalizeLonLatBox(float box[4]);

// "resource-mnk/<name>"; when that file does not exist, shows "Datei nicht gefunden: %s" and ends
// the program.
std::string ResolveResourceFile(const char* name);
