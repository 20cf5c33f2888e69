// Process set-up of the test programs that run GTK dialogs: the leaks that GTK and the libraries
// below it (GLib, fontconfig, D-Bus, Pango, cairo, X) keep until the process ends.

// LeakSanitizer reads these before main; they name only the toolkit's own libraries.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n"
         "leak:libpango\n"
         "leak:libcairo.so\n"
         "leak:libharfbuzz.so\n"
         "leak:libatk\n"
         "leak:libX11.so\n";
}
