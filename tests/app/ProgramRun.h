// Running the real globe program in a child process for a test: a program folder of its own (the
// build's, with files left out or replaced), its output, its exit code.
#pragma once
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/folders.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/TempFiles.h"
#include "tools/fakeserver/FakeContentServer.h"

extern char** environ;

namespace apptest {

// The build's program folder.
inline std::string BuildProgramFolder() { return TERRAX_PROGRAM_DIR; }

// A program folder for one run: the executable copied (the program takes its folder from its own
// file), everything else linked to the build's; listed files are left out or replaced.
class CProgramFolder {
 public:
  CProgramFolder() { Fill(BuildProgramFolder(), mDir.Path(), ""); }
  CProgramFolder(const std::set<std::string>& leftOut, const std::map<std::string, std::string>& replaced)
      : mLeftOut(leftOut), mReplaced(replaced) {
    Fill(BuildProgramFolder(), mDir.Path(), "");
  }
  const std::string& Path() const { return mDir.Path(); }
  std::string Executable() const { return mDir / "TerraxMinoka"; }

 private:
  // True when some left-out or replaced path lies below the relative folder.
  bool Touched(const std::string& rel) const {
    for (const std::string& p : mLeftOut)
      if (p.compare(0, rel.size() + 1, rel + "/") == 0) return true;
    for (const auto& r : mReplaced)
      if (r.first.compare(0, rel.size() + 1, rel + "/") == 0) return true;
    return false;
  }

  void Fill(const std::string& from, const std::string& to, const std::string& rel) {
    DIR* d = opendir(from.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      const std::string r = rel.empty() ? name : rel + "/" + name;
      const std::string source = from + "/" + name;
      const std::string target = to + "/" + name;
      if (mLeftOut.count(r)) continue;
      auto replaced = mReplaced.find(r);
      if (replaced != mReplaced.end()) {
        testsupport::WriteFile(target, replaced->second);
        continue;
      }
      struct stat st;
      if (::stat(source.c_str(), &st) != 0) continue;
      if (S_ISDIR(st.st_mode) && Touched(r)) {
        ::mkdir(target.c_str(), 0755);
        Fill(source, target, r);
      } else if (r == "TerraxMinoka") {
        testsupport::WriteFile(target, testsupport::ReadFile(source), 0755);
      } else if (::symlink(source.c_str(), target.c_str()) != 0) {
        std::perror("symlink");
      }
    }
    closedir(d);
  }

  testsupport::TempDir mDir;
  std::set<std::string> mLeftOut;
  std::map<std::string, std::string> mReplaced;
};

struct SRunResult {
  int exitCode = -1;  // -1: killed after the time limit, -2: could not start
  std::string out;
  std::string err;
  double seconds = 0;
};

// The program running in a child process, in the calling process's environment (without a display
// unless keepDisplay) plus the given variables; its output goes to files of a temporary folder.
class CChild {
 public:
  CChild(const std::string& executable, const std::vector<std::string>& args,
         const std::vector<std::string>& extraEnvironment = {}, bool keepDisplay = false) {
    // A variable is set once: the given ones replace those of the same name (getenv takes the first).
    std::vector<std::string> given = {"TERRAX_MESSAGEBOX=stderr", "LIBGL_ALWAYS_SOFTWARE=1",
                                      "MESA_SHADER_CACHE_DISABLE=true", "no_proxy=127.0.0.1,localhost"};
    given.insert(given.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::set<std::string> givenNames;
    for (auto e = given.rbegin(); e != given.rend(); ++e) {  // the last of a name counts
      if (!givenNames.insert(e->substr(0, e->find('='))).second) e->clear();
    }
    given.erase(std::remove(given.begin(), given.end(), std::string()), given.end());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (!keepDisplay && (v.compare(0, 8, "DISPLAY=") == 0 || v.compare(0, 16, "WAYLAND_DISPLAY=") == 0)) continue;
      if (givenNames.count(v.substr(0, v.find('=')))) continue;
      env.push_back(v);
    }
    env.insert(env.end(), given.begin(), given.end());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    std::vector<std::string> words = {executable};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (mOutputs / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (mOutputs / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    mStart = std::chrono::steady_clock::now();
    if (posix_spawn(&mPid, executable.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) mPid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~CChild() {
    if (mPid > 0 && !mEnded) {
      kill(mPid, SIGKILL);
      int status = 0;
      waitpid(mPid, &status, 0);
    }
  }
  CChild(const CChild&) = delete;
  CChild& operator=(const CChild&) = delete;

  bool Started() const { return mPid > 0; }
  pid_t Pid() const { return mPid; }
  // True while the process runs (it is reaped once it ended).
  bool Running() {
    if (mPid <= 0 || mEnded) return false;
    int status = 0;
    if (waitpid(mPid, &status, WNOHANG) == mPid) {
      mEnded = true;
      mExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return !mEnded;
  }
  void Signal(int sig) {
    if (Running()) kill(mPid, sig);
  }
  // Waits for the end; kills the process when it has not ended limitSeconds after this call.
  SRunResult Wait(int limitSeconds) {
    SRunResult result;
    if (mPid <= 0) {
      result.exitCode = -2;
      return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    while (Running()) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(mPid, SIGKILL);
        int status = 0;
        waitpid(mPid, &status, 0);
        mEnded = true;
        mExitCode = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    result.exitCode = mExitCode;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count();
    result.out = testsupport::ReadFile(mOutputs / "out");
    result.err = testsupport::ReadFile(mOutputs / "err");
    return result;
  }
  std::string Err() const { return testsupport::ReadFile(mOutputs / "err"); }
  std::string Out() const { return testsupport::ReadFile(mOutputs / "out"); }

 private:
  testsupport::TempDir mOutputs;
  pid_t mPid = -1;
  bool mEnded = false;
  int mExitCode = -1;
  std::chrono::steady_clock::time_point mStart;
};

// Runs the program to its end (killed after limitSeconds) without a display.
inline SRunResult RunProgram(const std::string& executable, const std::vector<std::string>& args,
                             const std::vector<std::string>& extraEnvironment = {}, int limitSeconds = 60) {
  CChild child(executable, args, extraEnvironment);
  return child.Wait(limitSeconds);
}

// A home for one run: its user-data folder, no registry, the server settings naming the server.
class CHome {
 public:
  explicit CHome(const std::string& server) : mRegistry("TERRAX_REGISTRY_FILE", mHome / "registry.txt") {
    testsupport::WriteFile(mHome / "registry.txt", "");
    if (!server.empty()) {
      const std::string settings = Settings();
      plat::MakeDirs(settings, 0700);
      testsupport::WriteFile(settings + "/server.txt",
                             "SERVER\t" + server + "\r\nPROXYMODE\t0\r\nPROXYADR\t\r\nPROXYPORT\t0\r\nPROXYNAME\t\r\n", 0600);
    }
  }
  std::string Data() const { return mHome / ".local/share/Velmora Minoka-Terrax"; }
  std::string Settings() const { return Data() + "/Settings"; }
  std::string operator/(const std::string& name) const { return mHome / name; }

 private:
  testsupport::ScopedHome mHome;
  testsupport::ScopedEnv mRegistry;
};

// The fake content server with what the start-up fetches: the server test and the base maps.
class CServer {
 public:
  CServer() {
    const int w = 400;
    const int h = 200;
    picfix::Bytes rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        p[0] = static_cast<unsigned char>(40 + x / 4);  // a picture that is nowhere black
        p[1] = static_cast<unsigned char>(90 + y / 2);
        p[2] = 160;
      }
    }
    const picfix::Bytes jpeg = picfix::JpegBytes(w, h, 3, rgb);
    const std::string bytes(jpeg.begin(), jpeg.end());
    for (const char* name : {"Level1sat.jpg", "Level1phy.jpg", "Level1pol.jpg"}) mServer.SetFile(name, bytes);
    // The server test of the start-up: a configuration of one record, and the data version of the hello.
    mServer.SetConfig("VERSION\t1019\r\n");
    mServer.SetDataVersion(1);
    mServer.Start();
  }
  ~CServer() { mServer.Stop(); }
  std::string HostPort() const { return mServer.HostPort(); }
  fakeserver::FakeContentServer& Server() { return mServer; }

 private:
  fakeserver::FakeContentServer mServer;
};

// A loopback port on which nothing answers.
inline std::string ClosedPort() {
  fakeserver::FakeContentServer s;
  s.Start();
  const std::string hostPort = s.HostPort();
  s.Stop();
  return hostPort;
}

// The stderr line of a box: "[caption] text" (UTF-8).
inline std::string BoxLine(const std::string& caption, const std::string& text) {
  return "[" + caption + "] " + text + "\n";
}

}  // namespace apptest
