// A small modal form dialog in GTK 3, described item by item from top to bottom: labels, text and
// password entries, radio groups, check boxes, pictures, a status line, framed groups, and a row of
// buttons at the bottom whose presses call back. The settings tool's dialog is one; a notice with a
// text, a picture, a check box and buttons is another.
//
// Texts given and returned are Windows-1252 bytes (they are shown in UTF-8). Items are addressed by
// the ids that the Add calls return. Everything runs on the thread that started GTK (EnsureGtk must
// have succeeded before a form is made).
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace plat {

class GtkForm {
 public:
  using Callback = std::function<void()>;

  explicit GtkForm(const std::string& title);
  ~GtkForm();
  GtkForm(const GtkForm&) = delete;
  GtkForm& operator=(const GtkForm&) = delete;

  // A text line across the form.
  int AddLabel(const std::string& text);
  // A labelled entry of at most maxLength characters; hidden shows its characters as dots.
  int AddEntry(const std::string& label, int maxLength, bool hidden = false);
  // A radio button; the buttons of one group number exclude each other (the first made is checked).
  int AddRadio(const std::string& label, int group);
  int AddCheckBox(const std::string& label);
  // A picture from a file (a path of the file system); an unreadable file shows a placeholder.
  int AddPicture(const std::string& file);
  // A status line, empty at first.
  int AddStatus();
  // A button of the bottom row; a press calls onPress. The default button is pressed by Enter in an
  // entry.
  int AddButton(const std::string& label, Callback onPress, bool isDefault = false);
  // The items added between the two calls stand in a frame.
  void BeginGroup();
  void EndGroup();

  // Called when the user checks or unchecks a radio button or a check box (not when SetChecked does).
  void OnToggle(int item, Callback onToggle);

  // Entries, labels, the status line, buttons (their labels).
  void SetText(int item, const std::string& text);
  // An entry's text; "" for other items.
  std::string GetText(int item) const;
  void SetChecked(int item, bool checked);
  bool IsChecked(int item) const;
  // Greys an item out (its label with it) or makes it usable again.
  void SetEnabled(int item, bool enabled);
  bool IsEnabled(int item) const;
  void SetFocus(int item);
  // The form opens in the middle of the screen and stays above other windows.
  void CentreAboveAll();
  // Presses a button (or clicks a radio button or a check box) as the user would.
  void Press(int item);

  // Shows the form modally until Close is called or the user closes the window (its close box or
  // Escape); returns the Close value, or -1 when the user closed it.
  int Run();
  // Ends Run with a value of 0 or more.
  void Close(int result);
  // The form's window (a GtkWidget*), the owner of message boxes shown while it runs.
  void* Window() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};

}  // namespace plat
