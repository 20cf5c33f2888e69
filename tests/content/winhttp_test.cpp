// The binding of the HTTP client library: stand-in libraries with every entry, with one missing, with
// a failing Init; the real library against the fake content server; the end of the program when the
// binding fails.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "content/WinHttp.h"
#include "platform/folders.h"
#include "platform/messagebox.h"
#include "tools/fakeserver/FakeContentServer.h"

namespace {

std::string Form(const std::string& form) { return FAKE_WEBBRILL_DIR "/" + form + "/libWebbrill.so"; }

// A variable of a loaded stand-in library.
template <typename T>
T* FakeVariable(const std::string& form, const char* name) {
  // RTLD_NOLOAD gives a handle only if the library is already in the process. The variable read is
  // thus the one the binding under test works with, and a null result means that the library is
  // not loaded.
  void* handle = dlopen(Form(form).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return nullptr;
  T* variable = static_cast<T*>(dlsym(handle, name));
  // Gives back only the reference taken here. The returned pointer stays valid as long as the
  // binding's own reference keeps the library loaded.
  dlclose(handle);
  return variable;
}

// Init without a path falls back to the program folder, and the message names the full path that
// was tried.
TEST(CWinHttp, MissingLibraryIsLookedForInTheProgramFolder) {
  plat::MessageBoxRecorder boxes;
  CWinHttp http;
  EXPECT_FALSE(http.Init(nullptr));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "DLL nicht gefunden: " + plat::ProgramDir() + "/libWebbrill.so");
  EXPECT_EQ(boxes.Boxes()[0].caption, "CWinHttp::Init");
  EXPECT_EQ(boxes.Boxes()[0].flags, static_cast<unsigned>(plat::MB_OK));
  EXPECT_EQ(boxes.Boxes()[0].owner, nullptr);
}

TEST(CWinHttp, MissingEntryIsNamedByTheMessageTable) {
  struct Case {
    const char* form;
    const char* name;
  } cases[] = {
      {"missing0", "CloseConnectionProc"}, {"missing1", "DeleteProc"},       {"missing2", "GetErrorCodeProc"},
      {"missing3", "GetFileProc"},         {"missing4", "GetProxy"},         {"missing5", "InitProc"},
      {"missing6", "OpenConnectionProc"},  {"missing7", "ReceiveDataProc"},  {"missing8", "SetMethod"},
      {"missing8and9", "ReceiveDataProc"},  // binding stops at the first missing entry
  };
  for (const Case& c : cases) {
    plat::MessageBoxRecorder boxes;
    CWinHttp http;
    EXPECT_FALSE(http.Init(nullptr, Form(c.form))) << c.form;
    ASSERT_EQ(boxes.Boxes().size(), 1u) << c.form;
    EXPECT_EQ(boxes.Boxes()[0].text, std::string("Funktion in DLL nicht gefunden: ") + c.name);
    EXPECT_EQ(boxes.Boxes()[0].caption, "CWinHttp::Init");
    int* calls = FakeVariable<int>(c.form, "FakeWebbrillInitCalls");
    // Also requires that a failed Init leaves the library loaded, as FakeVariable would return
    // null otherwise.
    ASSERT_NE(calls, nullptr);
    // A library with a missing entry must not have been started: its Init is called only once all
    // entries are bound.
    EXPECT_EQ(*calls, 0) << c.form;
  }
}

// The library was found and is complete, so CWinHttp::Init only returns false; the box that ends
// the program comes from InitWinHttp.
TEST(CWinHttp, FailingLibraryInitShowsNoBindingBox) {
  plat::MessageBoxRecorder boxes;
  CWinHttp http;
  EXPECT_FALSE(http.Init(nullptr, Form("initfails")));
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(CWinHttp, CompleteLibraryIsBoundAndCalledThrough) {
  plat::MessageBoxRecorder boxes;
  ProxyRecord record{"127.0.0.1:3128", "teacher", "s3cret"};
  CWinHttp http;
  ASSERT_TRUE(http.Init(&record, Form("complete")));
  int* calls = FakeVariable<int>("complete", "FakeWebbrillInitCalls");
  auto** last = FakeVariable<const ProxyRecord*>("complete", "FakeWebbrillLastRecord");
  int* closes = FakeVariable<int>("complete", "FakeWebbrillCloseCalls");
  ASSERT_TRUE(calls && last && closes);
  // The counter lives in the library, so an earlier test in this process that binds the same form
  // and leaves it loaded would raise it.
  EXPECT_EQ(*calls, 1);
  // The record's address is handed on, not a copy, so the record has to outlive the library's use
  // of it.
  EXPECT_EQ(*last, &record);

  EXPECT_TRUE(http.OpenConnection("server"));
  EXPECT_FALSE(http.OpenConnection("refuse"));
  int length = 0;
  char* reply = http.ReceiveData("/alive.txt", &length);
  ASSERT_NE(reply, nullptr);
  // The string is built from the reported length and does not rely on a terminating zero.
  EXPECT_EQ(std::string(reply, static_cast<size_t>(length)), "fake:/alive.txt");
  // The reply goes back through the library's own Delete entry, since the memory was allocated on
  // its side.
  http.Delete(reply);
  EXPECT_EQ(http.GetFile("h/x", nullptr), 1);
  http.CloseConnection();
  EXPECT_EQ(*closes, 1);

  // A second binding loads the library again and calls its Init again.
  ASSERT_TRUE(http.Init(nullptr, Form("complete")));
  // The count goes on from 1 to 2 and the pointers fetched earlier still work, so the library's
  // variables must survive the second binding.
  EXPECT_EQ(*calls, 2);
  EXPECT_EQ(*last, nullptr);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(CWinHttp, RealLibraryTalksToTheContentServer) {
  fakeserver::FakeContentServer server;
  ASSERT_GT(server.Start(), 0);
  // A proxy named in the environment of the machine running the tests could otherwise get the
  // requests meant for the local server.
  unsetenv("http_proxy");
  unsetenv("all_proxy");
  unsetenv("ALL_PROXY");
  CWinHttp http;
  ASSERT_TRUE(http.Init(nullptr, TERRAX_PROGRAM_DIR "/libWebbrill.so"));
  ASSERT_TRUE(http.OpenConnection(server.HostPort().c_str()));
  int length = 0;
  char* reply = http.ReceiveData("/cgi-bin/segloader8t?hello", &length);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(std::string(reply, static_cast<size_t>(length)), fakeserver::HelloReply(1));
  http.Delete(reply);
  http.CloseConnection();
  // GetFile takes the host within its address and so works after CloseConnection. The count of 2
  // below is the hello and this request; opening the connection adds none.
  EXPECT_EQ(http.GetFile((server.HostPort() + "/cgi-bin/version.pl").c_str(), nullptr), 1);
  ASSERT_EQ(server.RequestCount(), 2u);
  EXPECT_EQ(server.Requests()[1].path, "/cgi-bin/version.pl");
}

// Runs InitWinHttp in a child process whose boxes go to a file; returns them, one "caption|text" a line.
std::string BoxesOfFailedStart(const std::string& libraryPath) {
  char name[] = "/tmp/winhttp-boxes-XXXXXX";
  // mkstemp creates the file to reserve a unique name; the descriptor is not needed, as the child
  // opens the file by name.
  int fd = mkstemp(name);
  close(fd);
  const std::string file = name;
  // The child has to inherit the file name through a fork. In the threadsafe style it would run
  // this function again, make a file of its own, and the parent would read an empty one.
  EXPECT_EXIT(
      {
        plat::SetMessageBoxHandler([file](const plat::MessageBoxRequest& r) {
          // Opened for appending and closed again with each box, so several boxes stay in order
          // and are on disk before the process exits.
          std::ofstream(file, std::ios::app) << r.caption << "|" << r.text << "|" << r.flags << "\n";
          return plat::IDOK;
        });
        InitWinHttp(nullptr, {}, libraryPath);
      },
      ::testing::ExitedWithCode(1), "");
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::remove(file.c_str());
  return text.str();
}

TEST(InitWinHttpDeathTest, FailedBindingEndsTheProgram) {
  const std::string missing = FAKE_WEBBRILL_DIR "/none/libWebbrill.so";
  // The closing box appears in every case. Before it comes the box of CWinHttp::Init, if that
  // showed one; with "initfails" it stands alone.
  const std::string final = "Velmora Minoka-Terrax|CWinHttp::Init fehlgeschlagen!|4096\n";
  struct Case {
    std::string library;
    std::string boxes;
  } cases[] = {
      {missing, "CWinHttp::Init|DLL nicht gefunden: " + missing + "|0\n" + final},
      {Form("missing7"), "CWinHttp::Init|Funktion in DLL nicht gefunden: ReceiveDataProc|0\n" + final},
      {Form("initfails"), final},
  };
  for (const Case& c : cases) EXPECT_EQ(BoxesOfFailedStart(c.library), c.boxes) << c.library;
}

// On success InitWinHttp returns instead of ending the process, and the binding is reachable
// through gWinHttp, which stays set after this test.
TEST(InitWinHttp, SuccessfulBindingMakesTheGlobalBinding) {
  plat::MessageBoxRecorder boxes;
  InitWinHttp(nullptr, {}, Form("complete"));
  ASSERT_NE(gWinHttp, nullptr);
  EXPECT_TRUE(gWinHttp->OpenConnection("server"));
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
