// Leak suppressions of the test programs that start GTK: GTK and the libraries below it (GLib,
// fontconfig, D-Bus, Pango, cairo, X) keep their caches, types and display connection until the
// process ends; so does the GL driver of a program that draws off screen as well (this list replaces
// the off-screen context's). LeakSanitizer reads these before main; they name only those libraries.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgtk-3\n"
         "leak:libgdk-3\n"
         "leak:libgdk_pixbuf\n"
         "leak:libglib-2.0\n"
         "leak:libgobject-2.0\n"
         "leak:libgio-2.0\n"
         "leak:libpango\n"
         "leak:libcairo\n"
         "leak:libfontconfig\n"
         "leak:libharfbuzz\n"
         "leak:libdbus-1\n"
         "leak:libX11\n"
         "leak:libxkbcommon\n"
         "leak:libdconf\n"
         "leak:libatk\n"
         "leak:libepoxy\n"
         "leak:libSDL2\n"
         "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libEGL_mesa.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libglapi.so\n";
}
