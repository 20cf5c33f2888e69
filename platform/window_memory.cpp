/*
 * Stands in for a window system by keeping each window as a plain record, keyed by a handle that
 * has no native window. Calls from the program change the records, while calls that play the user
 * are turned into queued input, window events or answers to message boxes. Both sides meet in the
 * same object, under one mutex, with the clock and the cursor's visibility held as atomics
 * instead. A flag fixed at construction chooses between a virtual clock that waits move forward
 * and the real clock, on which message boxes are printed rather than held open.
 */
#include "platform/window_memory.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <map>
#include <mutex>

#include "platform/window_backend.h"
#include "platform/window_gl_native.h"

namespace plat {

namespace {

class InMemoryBackend final : public WindowBackend, public MemoryBackend {
 public:
  // realClock: the windows of a run without a display rather than a test's.
  explicit InMemoryBackend(bool realClock = false) : mRealClock(realClock) {}
  // Cursor and icon handles are owned here and stay valid until the backend goes, since no call
  // frees a single one.
  ~InMemoryBackend() override {
    for (CursorHandle* c : mCursors) delete c;
    for (IconHandle* i : mIcons) delete i;
  }

  // ---- WindowBackend

  HWND CreateNativeWindow(const std::string& title, int x, int y, int width, int height, bool visible,
                          bool resizable) override {
    if (width <= 0 || height <= 0) return nullptr;
    // The handle serves as a unique key for the record; the size and position live in the record
    // alone.
    HWND hwnd = CreateGLWindowWithoutDisplay();
    std::lock_guard<std::mutex> lock(mMutex);
    WindowRecord& r = mWindows[hwnd];
    r.title = title;
    r.x = x;
    r.y = y;
    r.width = width;
    r.height = height;
    r.visible = visible;
    r.resizable = resizable;
    return hwnd;
  }

  void DestroyNativeWindow(HWND hwnd) override {
    {
      // The record goes before the handle is freed, so a new window that gets the same address
      // cannot meet the old record.
      std::lock_guard<std::mutex> lock(mMutex);
      mWindows.erase(hwnd);
    }
    DestroyGLWindow(hwnd);
  }

  void SetTitle(HWND hwnd, const std::string& title) override {
    std::lock_guard<std::mutex> lock(mMutex);
    mWindows[hwnd].title = title;
  }

  void SetIcon(HWND hwnd, HICON icon) override {
    std::lock_guard<std::mutex> lock(mMutex);
    mWindows[hwnd].hasIcon = icon != nullptr;
  }

  void GetClientSize(HWND hwnd, int* width, int* height) override {
    std::lock_guard<std::mutex> lock(mMutex);
    // A handle without a record gets a blank one here, so its size reads as 0 x 0.
    const WindowRecord& r = mWindows[hwnd];
    *width = r.width;
    *height = r.height;
  }

  RECT GetWindowRect(HWND hwnd) override {
    std::lock_guard<std::mutex> lock(mMutex);
    const WindowRecord& r = mWindows[hwnd];
    // The window has no frame: at 100, 50 with size 640 x 480 the result is 100, 50, 740, 530.
    return RECT{r.x, r.y, r.x + r.width, r.y + r.height};
  }

  void SetSizeLimits(HWND hwnd, int minWidth, int minHeight, int maxWidth, int maxHeight) override {
    std::lock_guard<std::mutex> lock(mMutex);
    WindowRecord& r = mWindows[hwnd];
    r.minWidth = minWidth;
    r.minHeight = minHeight;
    r.maxWidth = maxWidth;
    r.maxHeight = maxHeight;
  }

  void Raise(HWND hwnd) override {
    std::lock_guard<std::mutex> lock(mMutex);
    mWindows[hwnd].raised = true;
  }

  int SystemMetric(int index) override {
    std::lock_guard<std::mutex> lock(mMutex);
    // An index missing from the table reads as 0.
    auto it = mMetrics.find(index);
    return it == mMetrics.end() ? 0 : it->second;
  }

  void PumpEvents() override {}

  void Wait(Waker& waker, uint32_t timeoutMs, bool) override {
    if (mRealClock) {
      waker.Wait(timeoutMs);
      return;
    }
    // A wake-up that is already there ends the wait and leaves the clock alone. Otherwise a finite
    // wait just adds its time: at 100000 with a time-out of 250 the clock becomes 100250 and no
    // real time passes.
    if (waker.Wait(0)) return;
    if (timeoutMs == kInfinite) {
      waker.Wait();
      return;
    }
    mClock += timeoutMs;
  }

  void Wake() override {}
  uint64_t NowMs() override { return mRealClock ? TickCount() : mClock.load(); }

  void SetCapture(HWND hwnd, bool on) override {
    std::lock_guard<std::mutex> lock(mMutex);
    // Switching capture off clears it whichever window held it.
    mCaptured = on ? hwnd : nullptr;
  }

  HCURSOR LoadSystemCursor(int id) override {
    if (id != IDC_ARROW && id != IDC_WAIT) return nullptr;
    return Keep(new CursorHandle{id == IDC_ARROW ? "arrow" : "wait", nullptr});
  }

  HCURSOR LoadCursorFile(const std::string& path, int, int) override {
    // The file is opened just to see that it can be read, so a missing one gives null as a real
    // load would. The contents are not looked at.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    std::fclose(f);
    return Keep(new CursorHandle{path, nullptr});
  }

  HICON LoadIconFile(const std::string& path) override {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    std::fclose(f);
    IconHandle* icon = new IconHandle{path, nullptr};
    std::lock_guard<std::mutex> lock(mMutex);
    mIcons.push_back(icon);
    return icon;
  }

  HCURSOR CreateCursorPixels(const unsigned char*, int, int, int, int, const std::string& name) override {
    return Keep(new CursorHandle{name, nullptr});
  }

  HICON CreateIconPixels(const unsigned char*, int, int, const std::string& name) override {
    IconHandle* icon = new IconHandle{name, nullptr};
    std::lock_guard<std::mutex> lock(mMutex);
    mIcons.push_back(icon);
    return icon;
  }

  void SetCursor(HCURSOR cursor) override {
    std::lock_guard<std::mutex> lock(mMutex);
    // The name is copied, and a null cursor is recorded as the empty string.
    mCursor = cursor ? cursor->name : std::string();
  }

  void ShowCursor(bool show) override { mCursorShown = show; }

  // Registers the box where OpenBoxes and CloseBox can find it, then runs a nested loop on the
  // calling thread until CloseBox marks it closed. The answer is read and the box removed after
  // the loop ends.
  int ShowMessageBox(const MessageBoxRequest& request) override {
    // Nobody could answer a box of a run without a display.
    if (mRealClock) return PrintBoxToStderr(request);
    Box* box = nullptr;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      // Each box is allocated on its own, so the pointer kept below survives the vector growing
      // when a nested box opens.
      mBoxes.push_back(std::make_unique<Box>());
      box = mBoxes.back().get();
      box->request = request;
      // CloseBox may run on another thread and needs this one's waker to end its wait.
      box->waker = &ThreadWaker();
    }
    // The mutex is free while the loop runs and is taken just for each check. Holding it
    // throughout would block CloseBox and any window call made by a handler.
    RunModalLoop([&] {
      std::lock_guard<std::mutex> lock(mMutex);
      return box->closed;
    });
    std::lock_guard<std::mutex> lock(mMutex);
    const int answer = box->answer;
    // The box is found by address because another thread may have added one after it.
    for (auto it = mBoxes.begin(); it != mBoxes.end(); ++it) {
      if (it->get() == box) {
        mBoxes.erase(it);
        break;
      }
    }
    return answer;
  }

  POINT CursorPos() override {
    std::lock_guard<std::mutex> lock(mMutex);
    return mPointer;
  }

  // ---- MemoryBackend

  uint64_t Now() const override { return mClock.load(); }
  void Advance(uint32_t ms) override { mClock += ms; }

  void Key(HWND hwnd, int virtualKey, bool down, const char* typed, bool repeat) override {
    // lParam as the window system gives it: repeat count 1, bit 30 the previous state, bit 31 set
    // for a release.
    uint32_t data = 1;
    // A first press gives 0x00000001, a repeated press 0x40000001 and a release 0xC0000001. Typed
    // characters go with presses and are dropped for a release.
    if (!down || repeat) data |= 1u << 30;
    if (!down) data |= 1u << 31;
    QueueInput(hwnd, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(virtualKey), static_cast<LPARAM>(data),
               down ? typed : nullptr);
  }

  void Mouse(HWND hwnd, UINT message, int x, int y, WPARAM keys) override {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      const WindowRecord& r = mWindows[hwnd];
      // The pointer is kept in screen coordinates while the message carries client ones: in a
      // window at 100, 50 a click at 10, 20 stores 110, 70.
      mPointer = POINT{r.x + x, r.y + y};
    }
    QueueInput(hwnd, message, keys, MAKELPARAM(x, y));
  }

  void Wheel(HWND hwnd, int notches) override {
    POINT p = CursorPos();
    const int delta = notches * WHEEL_DELTA;
    // The signed distance sits in the high 16 bits. One notch towards the user is -120, or 0xFF88
    // as 16 bits, which gives 0xFF880000. The position is where the last Mouse call left the
    // pointer.
    QueueInput(hwnd, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(delta)) << 16),
               MAKELPARAM(p.x, p.y));
  }

  void Resize(HWND hwnd, int width, int height) override {
    {
      // The record is updated first, so code that reacts to the change reads the new size. The
      // lock ends before the notification, because setting the size limits again takes the same
      // mutex.
      std::lock_guard<std::mutex> lock(mMutex);
      WindowRecord& r = mWindows[hwnd];
      r.width = width;
      r.height = height;
    }
    WindowSizeChanged(hwnd, SIZE_RESTORED, width, height);
  }

  void Focus(HWND hwnd, bool active) override { QueueWindowEvent(hwnd, WM_ACTIVATEAPP, active ? 1 : 0, 0); }
  void RequestClose(HWND hwnd) override { QueueWindowEvent(hwnd, WM_CLOSE, 0, 0); }
  void Expose(HWND hwnd) override { InvalidateWindow(hwnd); }

  std::vector<MessageBoxRequest> OpenBoxes() const override {
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<MessageBoxRequest> open;
    for (const auto& b : mBoxes) {
      // An answered box stays in the list until its own thread wakes and removes it, so it must be
      // passed over.
      if (!b->closed) open.push_back(b->request);
    }
    return open;
  }

  bool CloseBox(int answer) override {
    Waker* waker = nullptr;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      // Searching from the back finds the newest open box. Boxes already answered are skipped, so
      // two quick calls answer two nested boxes, the inner one first, even if the first has not
      // been removed yet.
      for (auto it = mBoxes.rbegin(); it != mBoxes.rend(); ++it) {
        Box& b = **it;
        if (b.closed) continue;
        b.closed = true;
        b.answer = answer;
        waker = b.waker;
        break;
      }
    }
    if (!waker) return false;
    // Poked after the lock is released, so the woken thread can take the mutex for its check at
    // once.
    waker->Poke();
    return true;
  }

  WindowRecord Window(HWND hwnd) const override {
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mWindows.find(hwnd);
    // Returns a copy, which later changes do not touch. An unknown or destroyed window gives a
    // blank record, and none is added.
    return it == mWindows.end() ? WindowRecord{} : it->second;
  }

  bool Captured(HWND hwnd) const override {
    std::lock_guard<std::mutex> lock(mMutex);
    // With no capture the stored handle is null, so without the first test a null argument would
    // count as captured.
    return hwnd != nullptr && mCaptured == hwnd;
  }

  std::string CursorName() const override {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCursor;
  }

  bool CursorShown() const override { return mCursorShown.load(); }

  void SetMetric(int index, int value) override {
    std::lock_guard<std::mutex> lock(mMutex);
    mMetrics[index] = value;
  }

 private:
  struct Box {
    MessageBoxRequest request;
    Waker* waker = nullptr;
    bool closed = false;
    int answer = 0;
  };

  HCURSOR Keep(CursorHandle* cursor) {
    std::lock_guard<std::mutex> lock(mMutex);
    mCursors.push_back(cursor);
    return cursor;
  }

  const bool mRealClock;
  // Not recursive: release it before calling into the message layer, which may call back into this
  // object.
  mutable std::mutex mMutex;
  std::atomic<uint64_t> mClock{100000};
  std::map<HWND, WindowRecord> mWindows;
  std::map<int, int> mMetrics{{SM_CXSCREEN, 1280},     {SM_CYSCREEN, 1024},        {SM_CXMAXIMIZED, 1280},
                              {SM_CYMAXIMIZED, 994},   {SM_CXVIRTUALSCREEN, 1280}, {SM_CYVIRTUALSCREEN, 1024},
                              {SM_CMONITORS, 1}};
  std::vector<std::unique_ptr<Box>> mBoxes;
  std::vector<CursorHandle*> mCursors;
  std::vector<IconHandle*> mIcons;
  HWND mCaptured = nullptr;
  std::string mCursor;
  std::atomic<bool> mCursorShown{true};
  POINT mPointer{0, 0};
};

}  // namespace

MemoryBackend& UseMemoryBackend() {
  auto backend = std::make_unique<InMemoryBackend>();
  // The reference is taken before the move, since the pointer is empty afterwards. The object
  // itself does not move.
  InMemoryBackend& ref = *backend;
  InstallBackend(std::move(backend));
  return ref;
}

void UseWindowsWithoutDisplay() { InstallBackend(std::make_unique<InMemoryBackend>(true)); }

void UseSdlBackend() { InstallBackend(nullptr); }

}  // namespace plat
