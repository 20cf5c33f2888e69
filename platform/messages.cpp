/*
 * Gives each thread a Windows-style message loop over a WindowBackend. Other threads leave work in
 * a window's queues under gMutex and wake its owner; input and window events enter through
 * QueueInput and QueueWindowEvent. GetMessage, PeekMessage and the modal loops all draw on
 * Retrieve, which runs sent messages itself and returns one other message by priority. SendMessage
 * to another thread's window blocks on a shared record until that thread has run it. Window
 * procedures are called with gMutex released, because they call back into these functions and the
 * mutex is not recursive.
 */
#include "platform/messages.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/window_backend.h"

namespace plat {
namespace {

// A message another thread sent; the sender waits until it ran.
struct SentRecord {
  // Moves from Queued to Running to Done, or from Queued to NoWindow when the window is destroyed
  // first. A sender may give up only while the record is Queued.
  enum class State { Queued, Running, Done, NoWindow };
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  Waker* sender;
  LRESULT result = 0;
  State state = State::Queued;
};

struct Queued {
  MSG msg;
  uint64_t sequence;
  PayloadRelease release;  // posted messages only
  bool userInput;          // input queue: keys, characters, mouse; not the window's own events
};

// deadline counts in Backend().NowMs() time. pending is a flag and not a count, so ticks a busy
// thread has not fetched collapse into one.
struct Timer {
  uintptr_t id;
  uint32_t period;
  uint64_t deadline;
  bool pending;
};

struct WindowState {
  HWND hwnd = nullptr;
  WNDPROC proc = nullptr;
  std::thread::id thread;
  // Points into the owning thread's ThreadState, so that thread must destroy its windows before it
  // ends.
  Waker* threadWaker = nullptr;
  std::deque<std::shared_ptr<SentRecord>> sent;
  std::deque<Queued> posted;
  std::deque<Queued> input;
  bool paintPending = false;
  std::vector<Timer> timers;
  std::vector<UINT> keptForMainLoop;
};

// The message state of one thread.
struct ThreadState {
  // The one member other threads touch: they poke it, while the rest belongs to its own thread and
  // needs no lock.
  Waker waker;
  int modalDepth = 0;
  bool quitPosted = false;
  int quitCode = 0;
  bool keys[256] = {};
};

struct ClassEntry {
  WNDPROC proc;
  HICON icon;
};

// Guards the windows and their queues, the classes and the registered messages.
std::mutex gMutex;
uint64_t gSequence = 0;

// Never freed, because the detached signal thread may still post to a window while the process
// shuts down.
std::map<HWND, std::shared_ptr<WindowState>>& Windows() {
  static auto* windows = new std::map<HWND, std::shared_ptr<WindowState>>;
  return *windows;
}
std::map<std::string, ClassEntry>& Classes() {
  static auto* classes = new std::map<std::string, ClassEntry>;
  return *classes;
}

// MakeMsg calls Backend() with gMutex held, so the order is gMutex first: code holding
// gBackendMutex must not take gMutex.
std::mutex gBackendMutex;
std::unique_ptr<WindowBackend>& BackendSlot() {
  static auto* slot = new std::unique_ptr<WindowBackend>;
  return *slot;
}

// Window-thread state that is not part of a queue.
std::atomic<HWND> gCapture{nullptr};
HCURSOR gCursor = nullptr;
int gCursorCount = 0;

ThreadState& Self() {
  thread_local ThreadState state;
  return state;
}

// The caller holds gMutex. After unlocking, the pointer keeps the state alive but the window may
// be gone from the map.
std::shared_ptr<WindowState> Find(HWND hwnd) {
  auto it = Windows().find(hwnd);
  return it == Windows().end() ? nullptr : it->second;
}

bool OwnedHere(const WindowState& w) { return w.thread == std::this_thread::get_id(); }

// Lets the window's thread know that something arrived for it (called without gMutex).
void WakeOwner(Waker* waker, bool otherThread) {
  // The calling thread needs no wake: it is awake and looks at its queues at its next retrieval.
  // Another thread may sleep in its Waker or in the backend's Wait, so both are woken.
  if (!otherThread) return;
  if (waker) waker->Poke();
  Backend().Wake();
}

bool IsUserInput(UINT m) {
  return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR || (m >= WM_MOUSEMOVE && m <= WM_MOUSEWHEEL);
}
bool IsRelease(UINT m) { return m == WM_KEYUP || m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_MBUTTONUP; }

MSG MakeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT pt) {
  // Zeroed, so mTyped starts empty; QueueTypedText and TranslateMessage take a zero first byte as
  // no text.
  MSG m{};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = static_cast<uint32_t>(Backend().NowMs());
  m.pt = pt;
  return m;
}

// Runs every message other threads sent to windows of the calling thread.
void RunSentMessages() {
  for (;;) {
    std::shared_ptr<SentRecord> record;
    WNDPROC proc = nullptr;
    {
      // Takes one record per turn and searches from the start again, because the procedure may
      // create or destroy windows and so change the map.
      std::lock_guard<std::mutex> lock(gMutex);
      for (auto& entry : Windows()) {
        WindowState& w = *entry.second;
        if (OwnedHere(w) && !w.sent.empty()) {
          record = w.sent.front();
          w.sent.pop_front();
          proc = w.proc;
          break;
        }
      }
      if (!record) return;
      record->state = SentRecord::State::Running;
    }
    const LRESULT result = proc(record->hwnd, record->message, record->wParam, record->lParam);
    // The sender has to take gMutex to see Done, so poking under the lock keeps its Waker, part of
    // its thread's state, alive until Poke returns.
    std::lock_guard<std::mutex> lock(gMutex);
    record->result = result;
    record->state = SentRecord::State::Done;
    record->sender->Poke();
  }
}

bool InRange(UINT m, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (m >= lo && m <= hi); }

bool Kept(const WindowState& w, UINT m) {
  return std::find(w.keptForMainLoop.begin(), w.keptForMainLoop.end(), m) != w.keptForMainLoop.end();
}

// Called when a message is removed from a queue, so the key state keeps step with what the thread
// has retrieved, not with what the user has pressed since.
void NoteKeyState(ThreadState& ts, const MSG& m) {
  switch (m.message) {
    case WM_KEYDOWN: ts.keys[m.wParam & 0xFF] = true; break;
    case WM_KEYUP: ts.keys[m.wParam & 0xFF] = false; break;
    case WM_LBUTTONDOWN: ts.keys[VK_LBUTTON] = true; break;
    case WM_LBUTTONUP: ts.keys[VK_LBUTTON] = false; break;
    case WM_RBUTTONDOWN: ts.keys[VK_RBUTTON] = true; break;
    case WM_RBUTTONUP: ts.keys[VK_RBUTTON] = false; break;
    case WM_MBUTTONDOWN: ts.keys[VK_MBUTTON] = true; break;
    case WM_MBUTTONUP: ts.keys[VK_MBUTTON] = false; break;
    default: break;
  }
}

// Milliseconds until the next timer of the thread's windows (matching the filter) is due.
uint32_t TimeToNextTimer(HWND filter) {
  const uint64_t now = Backend().NowMs();
  uint64_t best = UINT64_MAX;
  std::lock_guard<std::mutex> lock(gMutex);
  for (auto& entry : Windows()) {
    const WindowState& w = *entry.second;
    if (!OwnedHere(w) || (filter && w.hwnd != filter)) continue;
    for (const Timer& t : w.timers) {
      if (t.pending) return 0;
      best = std::min(best, t.deadline > now ? t.deadline - now : 0);
    }
  }
  // Capped at 0x7FFFFFFF ms, about 24 days; a wait that ends early does no harm, as the callers'
  // loops compute it anew.
  return best == UINT64_MAX ? kInfinite : static_cast<uint32_t>(std::min<uint64_t>(best, 0x7FFFFFFF));
}

// One retrieval in the order of the layer: sent (run), posted, quit, input, paint, timer.
bool Retrieve(HWND filter, UINT lo, UINT hi, bool remove, MSG* out) {
  RunSentMessages();
  ThreadState& ts = Self();
  const bool modal = ts.modalDepth > 0;
  // Inside a box or dialog the window system's own events wait: the box owns the screen, and
  // input for the owner is not dispatched anyway.
  if (!modal) Backend().PumpEvents();
  const uint64_t now = Backend().NowMs();

  // Taken after PumpEvents, since QueueInput and QueueWindowEvent lock gMutex themselves.
  std::lock_guard<std::mutex> lock(gMutex);
  std::vector<WindowState*> mine;
  for (auto& entry : Windows()) {
    WindowState& w = *entry.second;
    if (OwnedHere(w) && (!filter || w.hwnd == filter)) mine.push_back(&w);
  }
  for (WindowState* w : mine) {
    for (Timer& t : w->timers) {
      if (now < t.deadline) continue;
      // Due: one pending tick, and the next deadline is the first one after now. Ticks that
      // were missed meanwhile are skipped.
      t.pending = true;
      // With period 100, deadline 1000 and now 1250 this adds 100 * (250 / 100 + 1) = 300, giving
      // 1300. SetTimer keeps the period at 1 or more, so the divisor is not 0.
      t.deadline += static_cast<uint64_t>(t.period) * ((now - t.deadline) / t.period + 1);
    }
  }

  auto take = [&](std::deque<Queued>& from, size_t index) {
    *out = from[index].msg;
    if (remove) {
      // The release function goes away with the entry: from here on the receiver owns the payload.
      from.erase(from.begin() + static_cast<long>(index));
      NoteKeyState(ts, *out);
    }
    return true;
  };
  // The oldest message of one kind of queue, across the windows.
  auto oldest = [&](std::deque<Queued> WindowState::*queue, bool input, WindowState** where, size_t* index) {
    uint64_t best = UINT64_MAX;
    for (WindowState* w : mine) {
      std::deque<Queued>& q = w->*queue;
      for (size_t i = 0; i < q.size(); ++i) {
        const UINT m = q[i].msg.message;
        if (!InRange(m, lo, hi)) continue;
        // Skipping only this entry lets later posted messages overtake the kept one during the
        // modal phase.
        if (modal && !input && Kept(*w, m)) continue;
        if (q[i].sequence < best) {
          best = q[i].sequence;
          *where = w;
          *index = i;
        }
        // A queue is in sequence order, so its first match is its oldest.
        break;
      }
    }
    return best != UINT64_MAX;
  };

  WindowState* where = nullptr;
  size_t index = 0;
  if (oldest(&WindowState::posted, false, &where, &index)) return take(where->posted, index);
  // Quit waits until the posted queues hold nothing that matches, and a modal loop or a window
  // filter never sees it: it stays set for the thread's main loop.
  if (!filter && !modal && ts.quitPosted && InRange(WM_QUIT, lo, hi)) {
    *out = MSG{};
    out->message = WM_QUIT;
    out->wParam = static_cast<WPARAM>(ts.quitCode);
    out->time = static_cast<uint32_t>(now);
    if (remove) ts.quitPosted = false;
    return true;
  }
  if (!modal && oldest(&WindowState::input, true, &where, &index)) return take(where->input, index);
  for (WindowState* w : mine) {
    // Painting comes before timers, so a procedure that neither calls BeginPaint nor passes
    // WM_PAINT to DefWindowProc gets it again and again while timers wait.
    if (w->paintPending && InRange(WM_PAINT, lo, hi)) {
      *out = MakeMsg(w->hwnd, WM_PAINT, 0, 0, POINT{0, 0});
      return true;  // stays until the window is validated
    }
  }
  for (WindowState* w : mine) {
    for (Timer& t : w->timers) {
      if (!t.pending || !InRange(WM_TIMER, lo, hi)) continue;
      *out = MakeMsg(w->hwnd, WM_TIMER, t.id, 0, POINT{0, 0});
      if (remove) t.pending = false;
      return true;
    }
  }
  return false;
}

// After a nested loop: presses, moves and characters that arrived for the thread's windows are
// dropped (the box owned the screen); releases stay, so no key or button is left down.
void DropInputAfterModal() {
  std::lock_guard<std::mutex> lock(gMutex);
  for (auto& entry : Windows()) {
    WindowState& w = *entry.second;
    if (!OwnedHere(w)) continue;
    w.input.erase(std::remove_if(w.input.begin(), w.input.end(),
                                 [](const Queued& q) { return q.userInput && !IsRelease(q.msg.message); }),
                  w.input.end());
  }
}

bool HasWindowsHere() {
  std::lock_guard<std::mutex> lock(gMutex);
  for (auto& entry : Windows()) {
    if (OwnedHere(*entry.second)) return true;
  }
  return false;
}

WNDPROC ProcOf(HWND hwnd) {
  std::lock_guard<std::mutex> lock(gMutex);
  std::shared_ptr<WindowState> w = Find(hwnd);
  return w ? w->proc : nullptr;
}

// SIGTERM and SIGINT: the handler writes a byte into a pipe; a thread of its own posts the close
// request (nothing but write is safe inside a signal handler).
int gSignalPipe[2] = {-1, -1};
std::atomic<HWND> gSignalTarget{nullptr};

void OnTerminationSignal(int) {
  // write may change errno, which the interrupted code could be about to read.
  const int saved = errno;
  const char byte = 1;
  if (gSignalPipe[1] >= 0) {
    ssize_t ignored = write(gSignalPipe[1], &byte, 1);
    (void)ignored;
  }
  errno = saved;
}

void WatchSignalPipe() {
  for (;;) {
    char byte = 0;
    const ssize_t n = read(gSignalPipe[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    HWND target = gSignalTarget.load();
    if (target) PostMessage(target, WM_CLOSE, 0, 0);
  }
}

}  // namespace

// ---- backend

WindowBackend& Backend() {
  // Builds the SDL backend on first use if none was installed. The reference is used after the
  // lock is released, so InstallBackend must not run while another thread still works with the old
  // backend.
  std::lock_guard<std::mutex> lock(gBackendMutex);
  std::unique_ptr<WindowBackend>& slot = BackendSlot();
  if (!slot) slot = MakeSdlBackend();
  return *slot;
}

void InstallBackend(std::unique_ptr<WindowBackend> backend) {
  std::lock_guard<std::mutex> lock(gBackendMutex);
  BackendSlot() = std::move(backend);
  gCursor = nullptr;
  gCursorCount = 0;
  gCapture = nullptr;
}

Waker& ThreadWaker() { return Self().waker; }

size_t SentMessagesWaiting(HWND hwnd) {
  std::lock_guard<std::mutex> lock(gMutex);
  std::shared_ptr<WindowState> w = Find(hwnd);
  return w ? w->sent.size() : 0;
}

void QueueInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const char* typed) {
  const POINT pt = Backend().CursorPos();
  Waker* waker = nullptr;
  bool other = false;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<WindowState> w = Find(hwnd);
    if (!w) return;
    MSG m = MakeMsg(hwnd, message, wParam, lParam, pt);
    if (typed) std::strncpy(m.mTyped, typed, sizeof m.mTyped - 1);
    // The merged entry keeps its old sequence number and with it its place in the order; a key or
    // button in between prevents the merge.
    if (message == WM_MOUSEMOVE && !w->input.empty() && w->input.back().msg.message == WM_MOUSEMOVE &&
        w->input.back().msg.hwnd == hwnd) {
      // Consecutive moves merge: only the newest position matters.
      w->input.back().msg = m;
    } else {
      w->input.push_back(Queued{m, ++gSequence, nullptr, IsUserInput(message)});
    }
    waker = w->threadWaker;
    other = !OwnedHere(*w);
  }
  WakeOwner(waker, other);
}

void QueueTypedText(HWND hwnd, const std::string& cp1252) {
  if (cp1252.empty()) return;
  std::string rest = cp1252;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<WindowState> w = Find(hwnd);
    if (!w) return;
    // Text belongs to the key press just queued: it travels in mTyped and TranslateMessage later
    // turns it into WM_CHAR. What does not fit, or all of it when the newest entry is not a key
    // press without text, is queued as WM_CHAR directly.
    if (!w->input.empty() && w->input.back().msg.message == WM_KEYDOWN && w->input.back().msg.mTyped[0] == 0) {
      MSG& key = w->input.back().msg;
      const size_t n = std::min(rest.size(), sizeof key.mTyped - 1);
      std::memcpy(key.mTyped, rest.data(), n);
      key.mTyped[n] = 0;
      rest.erase(0, n);
    }
  }
  // The cast keeps codes above 127 positive: 0xFC arrives as 252.
  for (char c : rest) QueueInput(hwnd, WM_CHAR, static_cast<unsigned char>(c), 1);
}

void QueueWindowEvent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Waker* waker = nullptr;
  bool other = false;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<WindowState> w = Find(hwnd);
    if (!w) return;
    MSG m = MakeMsg(hwnd, message, wParam, lParam, POINT{0, 0});
    // Only consecutive size events merge, so the procedure sees the newest size once.
    if (message == WM_SIZE && !w->input.empty() && w->input.back().msg.message == WM_SIZE) {
      w->input.back().msg = m;
    } else {
      w->input.push_back(Queued{m, ++gSequence, nullptr, false});
    }
    waker = w->threadWaker;
    other = !OwnedHere(*w);
  }
  WakeOwner(waker, other);
}

void InvalidateWindow(HWND hwnd) { InvalidateRect(hwnd, nullptr, false); }

void WindowSizeChanged(HWND hwnd, WPARAM kind, int width, int height) {
  QueueWindowEvent(hwnd, WM_SIZE, kind, MAKELPARAM(width, height));
  RefreshSizeLimits(hwnd);
}

// ---- windows

bool RegisterClass(const WNDCLASS& windowClass) {
  if (!windowClass.lpszClassName || !windowClass.lpfnWndProc) return false;
  std::lock_guard<std::mutex> lock(gMutex);
  // Registering a name again replaces the entry for later windows; existing ones keep the
  // procedure they copied.
  Classes()[windowClass.lpszClassName] = ClassEntry{windowClass.lpfnWndProc, windowClass.hIcon};
  return true;
}

HWND CreateWindow(const char* className, const char* title, uint32_t style, int x, int y, int width, int height) {
  ClassEntry entry{};
  {
    std::lock_guard<std::mutex> lock(gMutex);
    auto it = className ? Classes().find(className) : Classes().end();
    if (it == Classes().end()) return nullptr;
    entry = it->second;
  }
  HWND hwnd = Backend().CreateNativeWindow(title ? title : "", x, y, width, height, (style & WS_VISIBLE) != 0,
                                           (style & WS_THICKFRAME) != 0);
  if (!hwnd) return nullptr;
  auto state = std::make_shared<WindowState>();
  state->hwnd = hwnd;
  state->proc = entry.proc;
  state->thread = std::this_thread::get_id();
  state->threadWaker = &Self().waker;
  {
    // Registered before the procedure is first called, so it can already post, set timers or query
    // the size of its window. WM_GETMINMAXINFO, from RefreshSizeLimits, arrives before WM_CREATE.
    std::lock_guard<std::mutex> lock(gMutex);
    Windows()[hwnd] = state;
  }
  if (entry.icon) Backend().SetIcon(hwnd, entry.icon);
  RefreshSizeLimits(hwnd);
  if (entry.proc(hwnd, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  return hwnd;
}

bool DestroyWindow(HWND hwnd) {
  WNDPROC proc = nullptr;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<WindowState> w = Find(hwnd);
    if (!w || !OwnedHere(*w)) return false;
    proc = w->proc;
  }
  // The window is still registered during WM_DESTROY, so the procedure can use its handle; it may
  // even destroy it again, hence the second lookup.
  proc(hwnd, WM_DESTROY, 0, 0);
  std::deque<Queued> posted;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<WindowState> w = Find(hwnd);
    if (!w) return true;  // the procedure destroyed it already
    Windows().erase(hwnd);
    posted.swap(w->posted);
    for (auto& record : w->sent) {
      record->state = SentRecord::State::NoWindow;
      record->sender->Poke();
    }
  }
  // Payloads nobody will receive are released after unlocking, as a release function may call back
  // in here.
  for (const Queued& q : posted) {
    if (q.release) q.release(q.msg.wParam, q.msg.lParam);
  }
  // Runs before the native window goes, since ReleaseCapture passes the handle to the backend.
  if (gCapture.load() == hwnd) ReleaseCapture();
  if (gSignalTarget.load() == hwnd) gSignalTarget = nullptr;
  Backend().DestroyNativeWindow(hwnd);
  return true;
}

bool IsWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(gMutex);
  return Find(hwnd) != nullptr;
}

bool SetWindowText(HWND hwnd, const char* title) {
  if (!IsWindow(hwnd)) return false;
  Backend().SetTitle(hwnd, title ? title : "");
  return true;
}

bool GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect || !IsWindow(hwnd)) return false;
  int w = 0;
  int h = 0;
  Backend().GetClientSize(hwnd, &w, &h);
  *rect = RECT{0, 0, w, h};
  return true;
}

bool GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect || !IsWindow(hwnd)) return false;
  *rect = Backend().GetWindowRect(hwnd);
  return true;
}

// Returns the window itself on success, not the one that had the focus before.
HWND SetFocus(HWND hwnd) {
  if (!IsWindow(hwnd)) return nullptr;
  Backend().Raise(hwnd);
  return hwnd;
}

bool SetForegroundWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return false;
  Backend().Raise(hwnd);
  return true;
}

int GetSystemMetrics(int index) { return Backend().SystemMetric(index); }

void RefreshSizeLimits(HWND hwnd) {
  // The procedure is called directly on the current thread. Limits it leaves alone reach the
  // backend as 0, and the window is looked up again because the procedure may have destroyed it.
  WNDPROC proc = ProcOf(hwnd);
  if (!proc) return;
  MINMAXINFO info{};
  info.ptMaxSize = POINT{GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
  proc(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  if (IsWindow(hwnd)) {
    Backend().SetSizeLimits(hwnd, info.ptMinTrackSize.x, info.ptMinTrackSize.y, info.ptMaxTrackSize.x,
                            info.ptMaxTrackSize.y);
  }
}

// ---- the loop

int GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  for (;;) {
    // Checked on every turn, as a sent message may destroy the window while this waits: the result
    // is then -1, as for another thread's window.
    if (hwnd) {
      std::lock_guard<std::mutex> lock(gMutex);
      std::shared_ptr<WindowState> w = Find(hwnd);
      if (!w || !OwnedHere(*w)) return -1;
    }
    if (Retrieve(hwnd, filterMin, filterMax, true, msg)) return msg->message == WM_QUIT ? 0 : 1;
    // Retrieve found nothing, so this sleeps until a wake or the next timer. The last argument is
    // false in a modal phase, when Retrieve pumps no events either.
    Backend().Wait(Self().waker, TimeToNextTimer(hwnd), Self().modalDepth == 0);
  }
}

bool PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlag) {
  if (!msg) return false;
  if (hwnd) {
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<WindowState> w = Find(hwnd);
    if (!w || !OwnedHere(*w)) return false;
  }
  // Without PM_REMOVE the message stays queued and the key state unchanged, but sent messages are
  // still run.
  return Retrieve(hwnd, filterMin, filterMax, (removeFlag & PM_REMOVE) != 0, msg);
}

bool TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN || msg->mTyped[0] == 0) return false;
  // Posted messages come before input, so the characters reach the window ahead of the next queued
  // key.
  for (size_t i = 0; i < sizeof msg->mTyped && msg->mTyped[i] != 0; ++i) {
    PostMessage(msg->hwnd, WM_CHAR, static_cast<unsigned char>(msg->mTyped[i]), msg->lParam);
  }
  return true;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // Null when the window was destroyed after the message was retrieved; the message is then
  // dropped and 0 returned.
  WNDPROC proc = ProcOf(msg->hwnd);
  return proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      BeginPaint(hwnd, &paint);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    default:
      return 0;
  }
}

void PostQuitMessage(int exitCode) {
  Self().quitPosted = true;
  Self().quitCode = exitCode;
}

// ---- cross-thread messages

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, PayloadRelease release) {
  Waker* waker = nullptr;
  bool other = false;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<WindowState> w = Find(hwnd);
    if (w) {
      w->posted.push_back(Queued{MakeMsg(hwnd, message, wParam, lParam, POINT{0, 0}), ++gSequence, release, false});
      waker = w->threadWaker;
      other = !OwnedHere(*w);
    }
  }
  // No window: the payload is released here, so after false the caller must not free it again.
  if (!waker) {
    if (release) release(wParam, lParam);
    return false;
  }
  WakeOwner(waker, other);
  return true;
}

namespace {

// Hands a message to the window's thread and waits until it ran, or (with abort) until abort is
// set while the message still waits.
SendResult SendAndWait(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, Event* abort, LRESULT* result) {
  ThreadState& ts = Self();
  auto record = std::make_shared<SentRecord>();
  record->hwnd = hwnd;
  record->message = message;
  record->wParam = wParam;
  record->lParam = lParam;
  record->sender = &ts.waker;
  Waker* target = nullptr;
  WNDPROC direct = nullptr;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<WindowState> w = Find(hwnd);
    if (!w) return SendResult::NoWindow;
    // A window of the calling thread is served by a direct call; waiting for itself would never
    // end.
    if (OwnedHere(*w)) {
      direct = w->proc;
    } else {
      w->sent.push_back(record);
      target = w->threadWaker;
    }
  }
  if (direct) {
    const LRESULT r = direct(hwnd, message, wParam, lParam);
    if (result) *result = r;
    return SendResult::Done;
  }
  WakeOwner(target, true);
  // From now on setting the event pokes this waker too, so the loop below needs just one thing to
  // wait on.
  if (abort) abort->Watch(&ts.waker);
  SendResult outcome = SendResult::Done;
  for (;;) {
    // A thread that owns windows of its own keeps serving what is sent to them meanwhile.
    RunSentMessages();
    {
      std::lock_guard<std::mutex> lock(gMutex);
      if (record->state == SentRecord::State::Done) {
        if (result) *result = record->result;
        outcome = SendResult::Done;
        break;
      }
      if (record->state == SentRecord::State::NoWindow) {
        outcome = SendResult::NoWindow;
        break;
      }
      // Once Running, the procedure may be using data the sender passed by pointer, so the sender
      // stays until Done. A Queued record is taken out of the queue and can no longer run.
      if (abort && record->state == SentRecord::State::Queued && abort->Wait(0)) {
        std::shared_ptr<WindowState> w = Find(hwnd);
        if (w) w->sent.erase(std::remove(w->sent.begin(), w->sent.end(), record), w->sent.end());
        outcome = SendResult::Cancelled;
        break;
      }
    }
    ts.waker.Wait();
  }
  if (abort) abort->Unwatch(&ts.waker);
  return outcome;
}

}  // namespace

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  return SendAndWait(hwnd, message, wParam, lParam, nullptr, &result) == SendResult::Done ? result : 0;
}

SendResult SendMessageCancellable(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, Event& abort,
                                  LRESULT* result) {
  return SendAndWait(hwnd, message, wParam, lParam, &abort, result);
}

bool WaitEventRunningSent(Event& event, uint32_t timeoutMs) {
  ThreadState& ts = Self();
  event.Watch(&ts.waker);
  const uint64_t start = TickCount();
  bool set = false;
  for (;;) {
    // Serving sent messages here keeps two threads from blocking each other when the one that is
    // to set the event first sends to this one.
    RunSentMessages();
    if (event.Wait(0)) {
      set = true;
      break;
    }
    uint32_t wait = kInfinite;
    if (timeoutMs != kInfinite) {
      // Measured from the start after each wake: with 500 ms and a wake after 200, the next wait
      // is 300. The event is tested first, so a time-out of 0 still polls it once.
      const uint64_t elapsed = TickCount() - start;
      if (elapsed >= timeoutMs) break;
      wait = static_cast<uint32_t>(timeoutMs - elapsed);
    }
    ts.waker.Wait(wait);
  }
  event.Unwatch(&ts.waker);
  return set;
}

// ---- timers and painting

uintptr_t SetTimer(HWND hwnd, uintptr_t id, uint32_t periodMs) {
  if (id == 0) return 0;
  const uint32_t period = std::max<uint32_t>(periodMs, 1);
  const uint64_t now = Backend().NowMs();
  Waker* waker = nullptr;
  bool other = false;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<WindowState> w = Find(hwnd);
    if (!w) return 0;
    // An id already in use is replaced, which restarts its period and drops its pending tick.
    w->timers.erase(std::remove_if(w->timers.begin(), w->timers.end(), [&](const Timer& t) { return t.id == id; }),
                    w->timers.end());
    w->timers.push_back(Timer{id, period, now + period, false});
    waker = w->threadWaker;
    other = !OwnedHere(*w);
  }
  WakeOwner(waker, other);  // a thread waiting without a time-out must learn of the deadline
  return id;
}

bool KillTimer(HWND hwnd, uintptr_t id) {
  std::lock_guard<std::mutex> lock(gMutex);
  std::shared_ptr<WindowState> w = Find(hwnd);
  if (!w) return false;
  const size_t before = w->timers.size();
  // The pending tick is part of the entry, so no further WM_TIMER of this id is retrieved.
  w->timers.erase(std::remove_if(w->timers.begin(), w->timers.end(), [&](const Timer& t) { return t.id == id; }),
                  w->timers.end());
  return w->timers.size() != before;
}

bool InvalidateRect(HWND hwnd, const RECT*, bool) {
  Waker* waker = nullptr;
  bool other = false;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<WindowState> w = Find(hwnd);
    if (!w) return false;
    // A flag for the whole window: the rectangle is ignored and repeated calls give one WM_PAINT.
    w->paintPending = true;
    waker = w->threadWaker;
    other = !OwnedHere(*w);
  }
  WakeOwner(waker, other);
  return true;
}

HWND BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  {
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<WindowState> w = Find(hwnd);
    if (!w) return nullptr;
    // Cleared before drawing, so an invalidation during the drawing leads to another WM_PAINT.
    w->paintPending = false;
  }
  if (paint) {
    paint->hdc = hwnd;
    GetClientRect(hwnd, &paint->rcPaint);
  }
  return hwnd;
}

bool EndPaint(HWND hwnd, const PAINTSTRUCT*) { return IsWindow(hwnd); }

// ---- input state

int16_t GetKeyState(int virtualKey) {
  // Only the high bit is set, which makes the value negative while the key is down; the low toggle
  // bit is never reported.
  return Self().keys[virtualKey & 0xFF] ? static_cast<int16_t>(-0x8000) : static_cast<int16_t>(0);
}

HWND SetCapture(HWND hwnd) {
  if (!IsWindow(hwnd)) return gCapture.load();
  HWND previous = gCapture.exchange(hwnd);
  Backend().SetCapture(hwnd, true);
  return previous;
}

bool ReleaseCapture() {
  HWND previous = gCapture.exchange(nullptr);
  if (previous) Backend().SetCapture(previous, false);
  return true;
}

HWND GetCapture() { return gCapture.load(); }

HCURSOR LoadCursor(void*, int cursorId) { return Backend().LoadSystemCursor(cursorId); }

HCURSOR LoadCursorFromFile(const std::string& path, int hotX, int hotY) {
  return Backend().LoadCursorFile(path, hotX, hotY);
}

HICON LoadIconFromFile(const std::string& path) { return Backend().LoadIconFile(path); }

HCURSOR CreateCursorFromPixels(const unsigned char* rgba, int width, int height, int hotX, int hotY,
                               const std::string& name) {
  if (!rgba || width <= 0 || height <= 0 || width > 1024 || height > 1024) return nullptr;
  // The hot spot is pulled into the picture: for width 32, hotX 40 becomes 31 and -5 becomes 0.
  return Backend().CreateCursorPixels(rgba, width, height, std::max(0, std::min(hotX, width - 1)),
                                      std::max(0, std::min(hotY, height - 1)), name);
}

HICON CreateIconFromPixels(const unsigned char* rgba, int width, int height, const std::string& name) {
  if (!rgba || width <= 0 || height <= 0 || width > 1024 || height > 1024) return nullptr;
  return Backend().CreateIconPixels(rgba, width, height, name);
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = gCursor;
  gCursor = cursor;
  // A null cursor is recorded but not passed on to the backend.
  if (cursor) Backend().SetCursor(cursor);
  return previous;
}

int ShowCursor(bool show) {
  // A display count as the Windows call keeps it: the pointer shows while it is 0 or more.
  gCursorCount += show ? 1 : -1;
  // From 0, two hides give -2, and it takes two shows to bring the pointer back.
  Backend().ShowCursor(gCursorCount >= 0);
  return gCursorCount;
}

UINT RegisterWindowMessage(const char* name) {
  if (!name || !*name) return 0;
  static auto* names = new std::map<std::string, UINT>;
  std::string key(name);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  std::lock_guard<std::mutex> lock(gMutex);
  auto it = names->find(key);
  if (it != names->end()) return it->second;
  if (names->size() >= 0x4000) return 0;
  // Ids run from 0xC000 to 0xFFFF, which is 0x4000 names; the third new name gets 0xC002. The
  // table lives in this process, so ids mean nothing to others.
  const UINT id = 0xC000u + static_cast<UINT>(names->size());
  (*names)[key] = id;
  return id;
}

// ---- modal phases

void DiscardInput(HWND hwnd) {
  // What the window system holds already was made before this moment as well.
  if (Self().modalDepth == 0) Backend().PumpEvents();
  std::lock_guard<std::mutex> lock(gMutex);
  std::shared_ptr<WindowState> w = Find(hwnd);
  if (!w) return;
  w->input.erase(
      std::remove_if(w->input.begin(), w->input.end(), [](const Queued& q) { return q.userInput; }),
      w->input.end());
}

void KeepForMainLoop(HWND hwnd, UINT message) {
  std::lock_guard<std::mutex> lock(gMutex);
  std::shared_ptr<WindowState> w = Find(hwnd);
  if (w && !Kept(*w, message)) w->keptForMainLoop.push_back(message);
}

ModalScope::ModalScope() { ++Self().modalDepth; }

ModalScope::~ModalScope() {
  // Events held back during the outermost modal phase are fetched first, so that the clean-up
  // below covers them too.
  if (--Self().modalDepth == 0 && HasWindowsHere()) Backend().PumpEvents();
  DropInputAfterModal();
}

bool InModalLoop() { return Self().modalDepth > 0; }

void RunModalLoop(const std::function<bool()>& done) {
  ModalScope scope;
  // done is asked before every message, so the loop ends right after the one that fulfils it.
  while (!done()) {
    MSG msg;
    if (Retrieve(nullptr, 0, 0, true, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      continue;
    }
    Backend().Wait(Self().waker, TimeToNextTimer(nullptr), false);
  }
}

void RunModalTurn() {
  ModalScope scope;
  // Bounded, so a procedure that posts to itself cannot keep the dialog's own loop from turning.
  for (int i = 0; i < 64; ++i) {
    MSG msg;
    // Returns instead of waiting when nothing is there, since the dialog's own loop does the
    // waiting.
    if (!Retrieve(nullptr, 0, 0, true, &msg)) break;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

int RunMessageBox(const MessageBoxRequest& request) { return Backend().ShowMessageBox(request); }

void UseWindowMessageBoxes() { SetMessageBoxBackend(&RunMessageBox); }

bool CloseOnTerminationSignals(HWND hwnd) {
  if (!IsWindow(hwnd)) return false;
  // Pipe and thread are made once per process; later calls just change the target window. A
  // failure is remembered too.
  static const bool started = [] {
    if (pipe2(gSignalPipe, O_CLOEXEC) != 0) return false;
    // A full pipe then makes write fail instead of blocking inside the signal handler; the bytes
    // already in it still cause a close.
    fcntl(gSignalPipe[1], F_SETFL, O_NONBLOCK);
    std::thread(&WatchSignalPipe).detach();
    return true;
  }();
  if (!started) return false;
  gSignalTarget = hwnd;
  struct sigaction action {};
  action.sa_handler = &OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0;
}

}  // namespace plat
