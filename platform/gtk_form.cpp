/*
 * Builds a modal dialog as a column of widgets: an Add call puts its widget in the next free grid
 * row and records it in a list, whose index becomes the item's id. The other calls look the id up
 * and ignore an unknown one. Signals find their way back through small heap records, and a flag
 * shared by SetChecked and the toggle handler keeps changes made by code from the callbacks. Run
 * shows the form and waits; Close, called from a button's callback for example, sends its value as
 * the dialog's response, which Run returns.
 */
#include "platform/gtk_form.h"

#include <gtk/gtk.h>

#include <map>
#include <vector>

#include "platform/gtk_app.h"
#include "platform/text.h"

namespace plat {

namespace {

// Decides which GTK calls an item may get: the cast macros need the matching widget, so SetText,
// SetChecked and Press look at the kind first.
enum class Kind { Label, Entry, Radio, CheckBox, Picture, Status, Button };

struct Item {
  Kind kind;
  GtkWidget* widget;
  GtkWidget* label;  // the caption of an entry, else null
  GtkForm::Callback onToggle;
};

}  // namespace

struct GtkForm::Impl {
  GtkWidget* dialog = nullptr;
  GtkWidget* mainGrid = nullptr;
  GtkWidget* grid = nullptr;  // where the next item goes: the main grid or a group's
  int mainRow = 0;
  int groupRow = 0;
  GtkWidget* buttons = nullptr;
  std::vector<Item> items;
  std::map<int, GtkWidget*> radioGroups;  // group number -> its first button
  bool settingByCode = false;             // SetChecked does not call the toggle callbacks

  // A reference, so that callers can take a row and step the counter at once. mainRow keeps its
  // value while a group is filled, so later items continue below the frame.
  int& Row() { return grid == mainGrid ? mainRow : groupRow; }

  // Places a widget across both columns of the current grid.
  void PlaceWide(GtkWidget* widget) {
    gtk_grid_attach(GTK_GRID(grid), widget, 0, Row()++, 2, 1);
  }

  // Items are never removed or reordered, so an id stays valid for the life of the form.
  int Add(Kind kind, GtkWidget* widget, GtkWidget* label = nullptr) {
    items.push_back(Item{kind, widget, label, {}});
    return static_cast<int>(items.size()) - 1;
  }

  Item* Find(int id) { return id >= 0 && id < static_cast<int>(items.size()) ? &items[id] : nullptr; }
  const Item* Find(int id) const {
    return id >= 0 && id < static_cast<int>(items.size()) ? &items[id] : nullptr;
  }

  static void Clicked(GtkButton*, gpointer data) {
    auto* call = static_cast<GtkForm::Callback*>(data);
    if (*call) (*call)();
  }

  // Handed to GTK as signal data. It holds an id and not an Item pointer, because the items move
  // in memory when their vector grows.
  struct ToggleTarget {
    Impl* impl;
    int id;
  };
  // Held by pointer, so that a target keeps its address while this vector grows.
  std::vector<std::unique_ptr<ToggleTarget>> toggleTargets;

  // GTK emits toggled for the radio button that loses the check as well as for the one that gains
  // it, so one click can run two callbacks.
  static void Toggled(GtkToggleButton*, gpointer data) {
    auto* target = static_cast<ToggleTarget*>(data);
    Item& item = target->impl->items[target->id];
    if (!target->impl->settingByCode && item.onToggle) item.onToggle();
  }

  void Connect(int id) {
    toggleTargets.push_back(std::make_unique<ToggleTarget>(ToggleTarget{this, id}));
    g_signal_connect(items[id].widget, "toggled", G_CALLBACK(Toggled), toggleTargets.back().get());
  }
};

namespace {

GtkWidget* NewGrid() {
  GtkWidget* grid = gtk_grid_new();
  gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
  gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
  return grid;
}

GtkWidget* NewLabel(const std::string& text) {
  GtkWidget* label = gtk_label_new(Cp1252ToUtf8(text).c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  return label;
}

}  // namespace

GtkForm::GtkForm(const std::string& title) : mImpl(std::make_unique<Impl>()) {
  Impl& f = *mImpl;
  f.dialog = gtk_dialog_new();
  // The dialog is referenced here, so that it lives until the destructor whatever the user does.
  g_object_ref_sink(f.dialog);
  gtk_window_set_title(GTK_WINDOW(f.dialog), Cp1252ToUtf8(title).c_str());
  gtk_window_set_modal(GTK_WINDOW(f.dialog), TRUE);
  gtk_window_set_resizable(GTK_WINDOW(f.dialog), FALSE);
  GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(f.dialog));
  gtk_container_set_border_width(GTK_CONTAINER(content), 12);
  gtk_box_set_spacing(GTK_BOX(content), 12);
  f.mainGrid = NewGrid();
  f.grid = f.mainGrid;
  gtk_box_pack_start(GTK_BOX(content), f.mainGrid, TRUE, TRUE, 0);
  f.buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
  gtk_button_box_set_layout(GTK_BUTTON_BOX(f.buttons), GTK_BUTTONBOX_END);
  gtk_box_set_spacing(GTK_BOX(f.buttons), 6);
  gtk_box_pack_end(GTK_BOX(content), f.buttons, FALSE, FALSE, 0);
}

// Destroying the dialog first ends its signals while the toggle targets still exist. The
// constructor's reference is dropped last, so the pointer is still good for the destroy call.
GtkForm::~GtkForm() {
  gtk_widget_destroy(mImpl->dialog);
  g_object_unref(mImpl->dialog);
}

int GtkForm::AddLabel(const std::string& text) {
  GtkWidget* label = NewLabel(text);
  mImpl->PlaceWide(label);
  return mImpl->Add(Kind::Label, label);
}

int GtkForm::AddEntry(const std::string& label, int maxLength, bool hidden) {
  Impl& f = *mImpl;
  GtkWidget* caption = NewLabel(label);
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_max_length(GTK_ENTRY(entry), maxLength);
  gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
  gtk_widget_set_hexpand(entry, TRUE);
  if (hidden) {
    gtk_entry_set_visibility(GTK_ENTRY(entry), FALSE);
    gtk_entry_set_input_purpose(GTK_ENTRY(entry), GTK_INPUT_PURPOSE_PASSWORD);
  }
  gtk_label_set_mnemonic_widget(GTK_LABEL(caption), entry);
  // One row is taken for both widgets; stepping the counter for each would put the entry a line
  // below its caption.
  const int row = f.Row()++;
  gtk_grid_attach(GTK_GRID(f.grid), caption, 0, row, 1, 1);
  gtk_grid_attach(GTK_GRID(f.grid), entry, 1, row, 1, 1);
  return f.Add(Kind::Entry, entry, caption);
}

int GtkForm::AddRadio(const std::string& label, int group) {
  Impl& f = *mImpl;
  auto first = f.radioGroups.find(group);
  // Null starts a new GTK group, whose first button is then remembered; later ones join through
  // it. With groups 1, 1, 2 the second button joins the first and the third starts afresh.
  GtkWidget* radio = gtk_radio_button_new_with_label_from_widget(
      first == f.radioGroups.end() ? nullptr : GTK_RADIO_BUTTON(first->second), Cp1252ToUtf8(label).c_str());
  if (first == f.radioGroups.end()) f.radioGroups[group] = radio;
  f.PlaceWide(radio);
  const int id = f.Add(Kind::Radio, radio);
  f.Connect(id);
  return id;
}

int GtkForm::AddCheckBox(const std::string& label) {
  Impl& f = *mImpl;
  GtkWidget* box = gtk_check_button_new_with_label(Cp1252ToUtf8(label).c_str());
  f.PlaceWide(box);
  const int id = f.Add(Kind::CheckBox, box);
  f.Connect(id);
  return id;
}

int GtkForm::AddPicture(const std::string& file) {
  GtkWidget* picture = gtk_image_new_from_file(file.c_str());
  mImpl->PlaceWide(picture);
  return mImpl->Add(Kind::Picture, picture);
}

int GtkForm::AddStatus() {
  GtkWidget* status = NewLabel("");
  mImpl->PlaceWide(status);
  return mImpl->Add(Kind::Status, status);
}

int GtkForm::AddButton(const std::string& label, Callback onPress, bool isDefault) {
  Impl& f = *mImpl;
  GtkWidget* button = gtk_button_new_with_label(Cp1252ToUtf8(label).c_str());
  gtk_container_add(GTK_CONTAINER(f.buttons), button);
  const int id = f.Add(Kind::Button, button);
  if (isDefault) {
    gtk_widget_set_can_default(button, TRUE);
    gtk_window_set_default(GTK_WINDOW(f.dialog), button);
  }
  // The signal owns its copy of the callback and frees it with the button.
  auto* call = new Callback(std::move(onPress));
  g_signal_connect_data(button, "clicked", G_CALLBACK(Impl::Clicked), call,
                        [](gpointer data, GClosure*) { delete static_cast<Callback*>(data); }, GConnectFlags(0));
  return id;
}

void GtkForm::BeginGroup() {
  Impl& f = *mImpl;
  // Groups do not nest: a second call leaves the open group in place and items keep going into it.
  if (f.grid != f.mainGrid) return;
  GtkWidget* frame = gtk_frame_new(nullptr);
  GtkWidget* grid = NewGrid();
  gtk_container_set_border_width(GTK_CONTAINER(grid), 8);
  gtk_container_add(GTK_CONTAINER(frame), grid);
  // The frame must be placed while the main grid is still current; after the switch it would be
  // attached inside its own grid.
  f.PlaceWide(frame);
  f.grid = grid;
  f.groupRow = 0;
}

void GtkForm::EndGroup() { mImpl->grid = mImpl->mainGrid; }

// Has an effect for radio buttons and check boxes, the kinds that Connect hooks up; a later call
// replaces the earlier callback.
void GtkForm::OnToggle(int item, Callback onToggle) {
  if (Item* i = mImpl->Find(item)) i->onToggle = std::move(onToggle);
}

void GtkForm::SetText(int item, const std::string& text) {
  const Item* i = mImpl->Find(item);
  if (!i) return;
  const std::string utf8 = Cp1252ToUtf8(text);
  switch (i->kind) {
    case Kind::Entry: gtk_entry_set_text(GTK_ENTRY(i->widget), utf8.c_str()); break;
    case Kind::Label:
    case Kind::Status: gtk_label_set_text(GTK_LABEL(i->widget), utf8.c_str()); break;
    case Kind::Radio:
    case Kind::CheckBox:
    case Kind::Button: gtk_button_set_label(GTK_BUTTON(i->widget), utf8.c_str()); break;
    case Kind::Picture: break;
  }
}

std::string GtkForm::GetText(int item) const {
  const Item* i = mImpl->Find(item);
  if (!i || i->kind != Kind::Entry) return std::string();
  return Utf8ToCp1252(gtk_entry_get_text(GTK_ENTRY(i->widget)));
}

void GtkForm::SetChecked(int item, bool checked) {
  const Item* i = mImpl->Find(item);
  if (!i || (i->kind != Kind::Radio && i->kind != Kind::CheckBox)) return;
  // GTK emits toggled during the set call, so the flag need only cover that call; it also silences
  // the radio button that loses its check. Passing false for the checked button of a radio group
  // changes nothing, as GTK keeps it checked.
  mImpl->settingByCode = true;
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(i->widget), checked ? TRUE : FALSE);
  mImpl->settingByCode = false;
}

bool GtkForm::IsChecked(int item) const {
  const Item* i = mImpl->Find(item);
  if (!i || (i->kind != Kind::Radio && i->kind != Kind::CheckBox)) return false;
  return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(i->widget)) != FALSE;
}

void GtkForm::SetEnabled(int item, bool enabled) {
  const Item* i = mImpl->Find(item);
  if (!i) return;
  gtk_widget_set_sensitive(i->widget, enabled ? TRUE : FALSE);
  if (i->label) gtk_widget_set_sensitive(i->label, enabled ? TRUE : FALSE);
}

bool GtkForm::IsEnabled(int item) const {
  const Item* i = mImpl->Find(item);
  return i && gtk_widget_get_sensitive(i->widget) != FALSE;
}

void GtkForm::SetFocus(int item) {
  if (const Item* i = mImpl->Find(item)) gtk_widget_grab_focus(i->widget);
}

void GtkForm::CentreAboveAll() {
  // The position is applied when the window is shown, so this belongs before Run.
  gtk_window_set_position(GTK_WINDOW(mImpl->dialog), GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(GTK_WINDOW(mImpl->dialog), TRUE);
}

void GtkForm::Press(int item) {
  const Item* i = mImpl->Find(item);
  if (i && (i->kind == Kind::Button || i->kind == Kind::Radio || i->kind == Kind::CheckBox)) {
    // settingByCode is not set here, so a change made this way runs the toggle callbacks, unlike
    // one made by SetChecked.
    gtk_button_clicked(GTK_BUTTON(i->widget));
  }
}

int GtkForm::Run() {
  GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(mImpl->dialog));
  gtk_widget_show_all(content);
  const int response = RunGtkDialog(mImpl->dialog);
  // Hidden and not destroyed, so the entries and checks can still be read after Run. GTK's own
  // responses are negative, such as -4 for a closed window, and all become -1 below.
  gtk_widget_hide(mImpl->dialog);
  return response >= 0 ? response : -1;
}

void GtkForm::Close(int result) {
  // A negative value would look like one of GTK's own responses, so it is ignored and the form
  // stays open.
  if (result >= 0) gtk_dialog_response(GTK_DIALOG(mImpl->dialog), result);
}

void* GtkForm::Window() const { return mImpl->dialog; }

}  // namespace plat
