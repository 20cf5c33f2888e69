// The fake content server: reply layouts, every endpoint of the protocol, the fault knobs and the log,
// seen through a plain socket client.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/TempFiles.h"
#include "tests/tools/SocketClient.h"
#include "tools/fakeserver/FakeContentServer.h"

using namespace fakeserver;

namespace {

// Checks the fake server in two layers: first the encoders against layouts written out by hand,
// then a running server whose replies are compared with what those encoders build. A wrong byte
// order or field offset therefore shows in the first test, since the later ones would make the
// same mistake on both sides. The fixture starts a new server for each test, the test sets its
// contents or faults, and Send opens one connection per request. Tests that count log entries rely
// on that new server, because the log grows with each request.
TEST(FakeServerEncoders, LayoutsAreLittleEndianAndPacked) {
  EXPECT_EQ(Le32(0x01020304), std::string("\x04\x03\x02\x01", 4));
  std::string hello = HelloReply(0x0A0B0C0D);
  ASSERT_EQ(hello.size(), 24u);
  // The explicit length is needed: without it the string would end at the first zero byte after
  // \x06.
  EXPECT_EQ(hello.substr(0, 8), std::string("IMSG\x06\0\0\0", 8));
  EXPECT_EQ(hello.substr(8, 12), std::string(12, '\0'));
  // The data version fills the last four of the 24 bytes, after 8 bytes of head and 12 zero bytes.
  EXPECT_EQ(hello.substr(20), Le32(0x0A0B0C0D));

  // The numeric fields hold different values, so two swapped fields cannot cancel out in the
  // comparison.
  Town town;
  town.head = 5;
  town.longitude = 6.95f;
  town.latitude = 50.94f;
  town.height = 53;
  town.population = 1000000;
  town.id = 77;
  town.country[0] = 'A';
  town.country[1] = 'U';
  town.flags = 3;
  town.sortClass = 9;
  town.name = "K\xF6ln";
  std::string record = TownRecord(town);
  ASSERT_EQ(record.size(), 32u + 4u);
  EXPECT_EQ(record.substr(0, 4), Le32(5));
  EXPECT_EQ(record.substr(4, 4), LeFloat(6.95f));
  EXPECT_EQ(record.substr(8, 4), LeFloat(50.94f));
  EXPECT_EQ(record.substr(12, 4), LeFloat(53));
  EXPECT_EQ(record.substr(16, 4), Le32(1000000));
  // The name's length is derived from the name and counts bytes: four here, as the umlaut is the
  // single byte F6. No terminator follows, so the record has 32 + 4 bytes.
  EXPECT_EQ(record.substr(20, 4), Le32(4));
  EXPECT_EQ(record.substr(24, 4), Le32(77));
  EXPECT_EQ(record.substr(28, 4), std::string("AU\x03\x09", 4));
  EXPECT_EQ(record.substr(32), "K\xF6ln");
  // Records follow each other without padding: 8 bytes of head, 4 of count and twice 36 make 84.
  EXPECT_EQ(TownsReply({town, town}), "IMSG" + Le32(8) + Le32(2) + record + record);

  Polyline line;
  line.id = 42;
  line.points = {{1, 2, 3}, {4, 5, 6}};
  std::string ply = Ply3Reply({line});
  ASSERT_EQ(ply.size(), 8u + 8u + 24u);
  EXPECT_EQ(ply.substr(0, 8), "PLY3" + Le32(1));
  // Within a line the number of points comes before the id, here 2 and then 42.
  EXPECT_EQ(ply.substr(8, 8), Le32(2) + Le32(42));
  EXPECT_EQ(ply.substr(16, 12), LeFloat(1) + LeFloat(2) + LeFloat(3));

  // Both lengths stand in front of both blocks, so a reader finds the second block at 8 plus the
  // first length.
  EXPECT_EQ(TilePayload("JJJ", "RR"), Le32(3) + Le32(2) + "JJJRR");
  // Only a percent sign with two hex digits is decoded; %zz and the cut-off %4 stay as they are.
  EXPECT_EQ(PercentDecode("a%20b%F6%zz%4"), std::string("a b\xF6%zz%4"));
  EXPECT_EQ(Base64("teacher:s3cret"), "dGVhY2hlcjpzM2NyZXQ=");
}

// GoogleTest makes a new object for each test, so files, faults and the log do not carry over.
class FakeServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GT(server.Start(), 0); }
  Answer Get(const std::string& target) { return Send(server.Port(), "GET", target); }
  FakeContentServer server;
};

TEST_F(FakeServerTest, AnswersEveryRequestOfTheProtocol) {
  testsupport::TempDir folder;
  ASSERT_FALSE(folder.Path().empty());
  // The folder's own name builds a path that goes out through ".." and back in to an existing
  // file. The not-found answer then comes from the path being refused, not from the file being
  // absent.
  const std::string folderName = folder.Path().substr(folder.Path().rfind('/') + 1);
  const std::string sub = folder.File("kmz-100031");
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before the first request.
  std::ofstream(sub + "/filelist-100031.txt", std::ios::binary) << "NAME\tKarte\t12\r\n";
  server.SetDataFolder(folder.Path());
  server.SetConfig("VERSION\t1019\r\n");
  server.SetDataVersion(21);
  server.SetFile("Level1sat.jpg", "JPEG");
  Town town;
  town.name = "Berlin";
  server.SetFind("Berlin", {town});
  // The argument order is column, row, level here, but map or layer, level, column, row for
  // SetTile and SetPolylines.
  server.SetTowns(3, 4, 5, {town});
  server.SetTile(2, 3, 4, 5, TilePayload("J", "R"));
  Polyline line;
  line.id = 9;
  line.points = {{1, 2, 3}};
  server.SetPolylines(7, 3, 4, 5, {line});
  server.SetSceneList("velmora", "USERDIR\tSTART\r\nFILE\tAlpen\t3\r\nUSERDIR\tEND\r\n");

  const std::string s = "/cgi-bin/segloader8t";
  // A script request for something absent still has status 200: files and tiles get a not-found
  // message, towns and lines an empty list. Only an unknown path gives 404.
  struct Case {
    std::string target;
    int status;
    std::string body;
  } cases[] = {
      {"/alive.txt", 200, "OK\n"},
      {"/cgi-bin/version2.pl", 200, "VERSION\t1019\r\n"},
      {"/cgi-bin/version.pl", 200, "VERSION\t1019\r\n"},
      {s + "?hello", 200, HelloReply(21)},
      {s + "?file=Level1sat.jpg", 200, ImsgReply(IMESSAGE_FILE, "JPEG")},
      {s + "?file=kmz-100031/filelist-100031.txt", 200, ImsgReply(IMESSAGE_FILE, "NAME\tKarte\t12\r\n")},
      {s + "?file=kmz-100031%2Ffilelist-100031.txt", 200, ImsgReply(IMESSAGE_FILE, "NAME\tKarte\t12\r\n")},
      {s + "?file=../" + folderName + "/kmz-100031/filelist-100031.txt", 200,
       ImsgReply(IMESSAGE_FILE_NOT_FOUND, "")},
      {s + "?file=kmz-100031", 200, ImsgReply(IMESSAGE_FILE_NOT_FOUND, "")},  // a folder
      {s + "?file=missing.jpg", 200, ImsgReply(IMESSAGE_FILE_NOT_FOUND, "")},
      {s + "?find=Berlin", 200, TownsReply({town})},
      {s + "?find=Nirgendwo", 200, TownsReply({})},
      {s + "?combi=2&level=3&xs=4&ys=5", 200, ImsgReply(IMESSAGE_JPEG, TilePayload("J", "R"))},
      {s + "?combi=1&level=3&xs=4&ys=5", 200, ImsgReply(IMESSAGE_FILE_NOT_FOUND, "")},
      {s + "?poly=7&level=3&xs=4&ys=5", 200, Ply3Reply({line})},
      {s + "?poly=8&level=3&xs=4&ys=5", 200, Ply3Reply({})},
      {s + "?orte=1&xs=3&ys=4&level=5&lang=1", 200, TownsReply({town})},
      {s + "?orte=1&xs=0&ys=0&level=5&lang=0", 200, TownsReply({})},
      {"/cgi-bin/ifuserscenes?command=LIST&owner=velmora", 200,
       "USERDIR\tSTART\r\nFILE\tAlpen\t3\r\nUSERDIR\tEND\r\n"},
      {"/cgi-bin/ifuserscenes?command=LIST&owner=other", 200, "USERDIR\tSTART\r\nUSERDIR\tEND\r\n"},
      {"/nothing-here", 404, "not found\n"},
  };
  for (const Case& c : cases) {
    Answer a = Get(c.target);
    EXPECT_EQ(a.status, c.status) << c.target;
    EXPECT_EQ(a.body, c.body) << c.target;
  }
}

TEST_F(FakeServerTest, SceneUploadIsRefusedAndLogged) {
  Answer a = Send(server.Port(), "POST", "/cgi-bin/ifuserscenes", "<szene/>");
  EXPECT_EQ(a.status, 405);
  auto log = server.Requests();
  // The refused request is logged with its body; the size is asserted first because the lines
  // below index the log.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].method, "POST");
  EXPECT_EQ(log[0].path, "/cgi-bin/ifuserscenes");
  EXPECT_EQ(log[0].body, "<szene/>");
  EXPECT_EQ(log[0].status, 405);
}

TEST_F(FakeServerTest, FaultKnobs) {
  server.SetDataVersion(5);
  const std::string hello = "/cgi-bin/segloader8t?hello";
  std::string normal = HelloReply(5);
  // The number in a fault depends on its kind: the message type, the bytes kept, the bytes added
  // or the HTTP status. The target may be just a beginning, as "/alive" is for "/alive.txt".
  struct Case {
    Fault fault;
    const char* target;
    int status;
    std::string body;  // as the client reads it until the server closes
  } cases[] = {
      {{hello, FaultKind::NotFound}, "/cgi-bin/segloader8t?hello", 200, ImsgReply(IMESSAGE_FILE_NOT_FOUND, "")},
      {{"/alive", FaultKind::NotFound}, "/alive.txt", 404, "not found\n"},
      {{hello, FaultKind::WrongType, 7}, "/cgi-bin/segloader8t?hello", 200, ImsgReply(7, normal.substr(8))},
      {{hello, FaultKind::WrongMagic}, "/cgi-bin/segloader8t?hello", 200, "XXXX" + normal.substr(4)},
      {{hello, FaultKind::Truncate, 10}, "/cgi-bin/segloader8t?hello", 200, normal.substr(0, 10)},
      {{hello, FaultKind::ShortBody, 6}, "/cgi-bin/segloader8t?hello", 200, normal.substr(0, 6)},
      {{hello, FaultKind::LongBody, 3}, "/cgi-bin/segloader8t?hello", 200, normal + "xxx"},
      {{hello, FaultKind::Status, 503}, "/cgi-bin/segloader8t?hello", 503, "status 503\n"},
      {{hello, FaultKind::Close}, "/cgi-bin/segloader8t?hello", 0, ""},
  };
  for (const Case& c : cases) {
    // Most cases share one target, so the previous fault has to go before the next is added.
    server.ClearFaults();
    server.AddFault(c.fault);
    Answer a = Get(c.target);
    EXPECT_EQ(a.status, c.status) << c.target << " " << static_cast<int>(c.fault.kind);
    EXPECT_EQ(a.body, c.body) << static_cast<int>(c.fault.kind);
  }
  // Announced lengths of the short, long and huge replies.
  server.ClearFaults();
  // The client ignores the announced length and reads until the close, so the bodies above cannot
  // show it; the head is checked instead.
  server.AddFault({hello, FaultKind::HugeLength});
  EXPECT_NE(Get(hello).head.find("Content-Length: 1000000000000"), std::string::npos);
  server.ClearFaults();
  server.AddFault({hello, FaultKind::ShortBody, 6});
  EXPECT_NE(Get(hello).head.find("Content-Length: 24"), std::string::npos);
}

TEST_F(FakeServerTest, FirstTriesFailThenTheReplyComes) {
  // The last value limits how often the fault acts: requests one and two get 500, the third gets
  // the file.
  server.AddFault({"/cgi-bin/segloader8t?file=", FaultKind::Status, 500, 2});
  server.SetFile("a", "A");
  const std::string target = "/cgi-bin/segloader8t?file=a";
  EXPECT_EQ(Get(target).status, 500);
  EXPECT_EQ(Get(target).status, 500);
  EXPECT_EQ(Get(target).body, ImsgReply(IMESSAGE_FILE, "A"));
  auto log = server.Requests();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].status, 500);
  EXPECT_EQ(log[2].status, 200);
}

TEST_F(FakeServerTest, ProxyDemandsAndAbsoluteTargets) {
  AuthDemand demand;
  demand.acceptBasic = "teacher:s3cret";
  server.SetProxyAuth(demand);
  // A client sends this absolute form to a proxy. The socket still goes to the local port, so the
  // host name is never looked up. Send adds no credentials, hence the 407.
  const std::string target = "http://content.example:81/alive.txt";
  Answer refused = Get(target);
  EXPECT_EQ(refused.status, 407);
  EXPECT_NE(refused.head.find("Proxy-Authenticate: Basic realm=\"fake\""), std::string::npos);
  auto log = server.Requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].absoluteForm);
  EXPECT_EQ(log[0].authority, "content.example:81");
  EXPECT_EQ(log[0].path, "/alive.txt");
}

TEST_F(FakeServerTest, HangEndsWhenReleased) {
  server.AddFault({"/alive.txt", FaultKind::Hang, 0, 1});
  Answer a;
  // Send blocks while the server hangs, so it runs in its own thread; the answer is read only
  // after the join.
  std::thread client([&] { a = Get("/alive.txt"); });
  // The release must wait until the request has arrived, or it could come before there is a hang
  // to end.
  ASSERT_TRUE(server.WaitForRequests(1));
  server.ReleaseHangs();
  client.join();
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, "OK\n");
  // The client would give up after five seconds without data; zero shows that the release ended
  // the hang.
  EXPECT_EQ(server.HangsEndedByClient(), 0);
}

}  // namespace
