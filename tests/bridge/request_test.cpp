// The pure parts of the bridge: request names, cutting a connection's bytes into requests, the
// kinds of request, the editions, the port setting and the error texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/BridgePort.h"
#include "bridge/Internet.h"
#include "bridge/InternetServer.h"
#include "bridge/TerraxIserver.h"
#include "tests/support/TempFiles.h"

namespace {

// Whether a name was found and what it is are separate results: "GET / HTTP/1.1" is named, with an
// empty name, while "GET /x" without a blank behind it is not named at all.
TEST(RequestName, Table) {
  struct Case {
    const char* text;
    bool named;
    const char* name;
  };
  const Case cases[] = {
      {"GET /x HTTP/1.1\r\n", true, "x"},
      {"GET /cmd=hello&app=1 HTTP/1.1\r\nHost: a\r\n\r\n", true, "cmd=hello&app=1"},
      {"GET / HTTP/1.1\r\n\r\n", true, ""},
      {"GET /load?100099-8_1_12_3_0 HTTP/1.1\r\n", true, "load?100099-8_1_12_3_0"},
      {"GET /goto?x=10.5%20&y=+51 HTTP/1.1\r\n", true, "goto?x=10.5%20&y=+51"},  // not decoded
      {"xyz GET /late HTTP/1.0\r\n", true, "late"},                               // "GET " anywhere
      {"POST /x HTTP/1.1\r\n\r\n", false, ""},
      {"get /x HTTP/1.1\r\n", false, ""},  // exact
      {"GET /x", false, ""},               // no blank after the name
      {"GET ", false, ""},
      {"GET /x\r\nHost: a b\r\n\r\n", false, ""},  // the name stops at the line end
      {"GET /x\nHost: a b\n\n", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    // A start value that no row expects. Without it, the row with the empty name would pass even
    // if the function wrote nothing.
    std::string name = "untouched";
    EXPECT_EQ(GetRequestName(c.text, &name), c.named) << c.text;
    if (c.named) {
      EXPECT_EQ(name, c.name) << c.text;
    }
  }
  // A null text must be refused before the name pointer is used, since that is null here too.
  EXPECT_FALSE(GetRequestName(nullptr, nullptr));
}

// All requests that the buffer gives for the bytes, fed in pieces of the given size.
std::vector<std::string> Cut(const std::string& bytes, size_t piece, size_t limit = 1 << 16) {
  // The buffer is emptied of whole requests after every piece, so the limit applies to what is
  // still unfinished, not to the sum of all bytes fed in.
  CRequestBuffer buffer(limit);
  std::vector<std::string> out;
  std::string request;
  for (size_t i = 0; i < bytes.size(); i += piece) {
    // The last piece may be shorter than the others; the minimum keeps the read inside the string.
    EXPECT_TRUE(buffer.Append(bytes.data() + i, std::min(piece, bytes.size() - i)));
    while (buffer.Next(&request)) out.push_back(request);
  }
  return out;
}

TEST(RequestBuffer, RequestsEndAtTheirEmptyLine) {
  const std::string one = "GET /cmd=hello HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\n\r\n";
  const std::string bare = "GET /goto?x=1 HTTP/1.0\nHost: a\n\n";
  // Size 1 splits every line end, while 1000 puts all 146 bytes of the three joined requests into
  // one Append, so that Next has to give several requests in a row.
  for (size_t piece : {size_t{1}, size_t{2}, size_t{7}, size_t{1000}}) {
    EXPECT_EQ(Cut(one, piece), std::vector<std::string>{one}) << piece;
    EXPECT_EQ(Cut(one + bare + one, piece), (std::vector<std::string>{one, bare, one})) << piece;
    // Empty lines before a request line are no request of their own.
    EXPECT_EQ(Cut("\r\n\n\r\n" + one, piece), std::vector<std::string>{one}) << piece;
    // A request without its empty line is not complete.
    EXPECT_TRUE(Cut("GET /x HTTP/1.1\r\nHost: a\r\n", piece).empty()) << piece;
  }
  // A CR alone is no line end, a zero byte no end at all.
  EXPECT_TRUE(Cut("GET /x HTTP/1.1\r\r\r\r", 1).empty());
  // The length is passed because the string holds a zero byte: built from the pointer alone, it
  // would stop after "GET /a". The 21 are 17 for the request line with its zero and 4 for the two
  // line ends.
  const std::string zero("GET /a\0b HTTP/1.1\r\n\r\n", 21);
  EXPECT_EQ(Cut(zero, 3), std::vector<std::string>{zero});
}

TEST(RequestBuffer, TheLimitHoldsForTheBytesCollected) {
  CRequestBuffer buffer(32);
  std::string request;
  EXPECT_TRUE(buffer.Append(std::string(20, 'a').data(), 20));
  // 20 and 12 make exactly 32, so the limit itself is still allowed. One byte more is refused, and
  // the refused byte leaves the size as it was.
  EXPECT_TRUE(buffer.Append(std::string(12, 'a').data(), 12));
  EXPECT_FALSE(buffer.Append("a", 1));
  EXPECT_EQ(buffer.Size(), 32u);
  EXPECT_FALSE(buffer.Next(&request));
  // Requests taken out make room again.
  CRequestBuffer small(16);
  // Each of these requests has 13 bytes. Two would need 26 and not fit into 16, so the second
  // Append succeeds because Next has removed the first.
  EXPECT_TRUE(small.Append("GET /a HTTP\n\n", 13));
  EXPECT_TRUE(small.Next(&request));
  EXPECT_EQ(small.Size(), 0u);
  EXPECT_TRUE(small.Append("GET /b HTTP\n\n", 13));
  // A piece larger than the limit is refused even by an empty buffer.
  EXPECT_FALSE(CRequestBuffer(8).Append(std::string(9, 'x').data(), 9));
}

TEST(RequestKind, Table) {
  // "load?" has 5 characters, so the padding of buffer size minus 6 leaves exactly one place for
  // the closing zero. One more digit makes the name TooLong, which keeps a forwarded name within
  // one pipe buffer.
  const std::string longest = "load?" + std::string(kTerraxPipeBuffer - 6, '1');  // 4095 bytes and the zero
  struct Case {
    std::string name;
    ETerraxRequest kind;
  };
  // The quit command must match exactly, so "cmd=quit&x" can't end the bridge. The hello command
  // and the two forwarded ones match by their beginning, in exact case and with the question mark:
  // "cmd=hellothere" is a hello, "load" is nothing.
  const Case cases[] = {
      {"cmd=quit", ETerraxRequest::Quit},
      {"cmd=quit&x", ETerraxRequest::NotFound},
      {"cmd=hello", ETerraxRequest::Hello},
      {"cmd=hello&app=1", ETerraxRequest::Hello},
      {"cmd=hellothere", ETerraxRequest::Hello},
      {"cmd=hell", ETerraxRequest::NotFound},
      {"load?100099-8_1_12_3_0", ETerraxRequest::Forward},
      {"goto?x=10.5&y=51.2&z=2000", ETerraxRequest::Forward},
      {"load?", ETerraxRequest::Forward},
      {"load", ETerraxRequest::NotFound},
      {"Load?1", ETerraxRequest::NotFound},
      {"xload?1", ETerraxRequest::NotFound},
      {"favicon.ico", ETerraxRequest::NotFound},
      {"", ETerraxRequest::NotFound},
      {longest, ETerraxRequest::Forward},
      {longest + "1", ETerraxRequest::TooLong},
      {"goto?" + std::string(70000, 'x'), ETerraxRequest::TooLong},
  };
  for (const Case& c : cases) {
    // Cuts the name in the failure message, as the longest one has over 70000 characters.
    EXPECT_EQ(ClassifyRequest(c.name), c.kind) << c.name.substr(0, 40);
  }
}

TEST(RequestKind, EditionByTheName) {
  EXPECT_STREQ(EditionForRequest("load?1&app=1").mProgram, "TerraxMinoka");
  // "app=1" is looked for as plain text anywhere in the name, so "xapp=12" selects this edition
  // too. Names without it, "app=2" among them, get the online edition.
  EXPECT_STREQ(EditionForRequest("cmd=hello&xapp=12").mRegistryKey, "SOFTWARE\\Norvane GmbH\\Velmora Minoka-Terrax");
  EXPECT_STREQ(EditionForRequest("cmd=hello").mProgram, "TerraxOnline");
  EXPECT_STREQ(EditionForRequest("load?app=2").mRegistryKey, "SOFTWARE\\Norvane GmbH\\Velmora Terrax Online");
}

TEST(BridgePortSetting, Table) {
  struct Case {
    const char* value;
    int port;
  };
  // A value counts only if it is all digits and within 1 to 65535; everything else falls back to
  // 12550 without an error. A sign or a leading blank is refused, and "080" is read as decimal 80,
  // not as octal.
  const Case cases[] = {
      {nullptr, 12550}, {"", 12550},      {"23456", 23456}, {"1", 1},         {"65535", 65535},
      {"65536", 12550}, {"0", 12550},     {"-5", 12550},    {"12a", 12550},   {" 80", 12550},
      {"080", 80},      {"999999", 12550},
  };
  for (const Case& c : cases) {
    // Set anew for each row, which works because BridgePort reads the environment on every call.
    // The null row stands for an unset variable.
    testsupport::ScopedEnv env("TERRAX_BRIDGE_PORT", c.value);
    EXPECT_EQ(BridgePort(), c.port) << (c.value ? c.value : "(unset)");
  }
}

TEST(ErrorTexts, ByOperationAndCode) {
  // System error numbers become the Winsock numbers under which the texts are filed; 0, meaning no
  // error, stays 0.
  EXPECT_EQ(WinsockCode(ECONNREFUSED), 10061);
  EXPECT_EQ(WinsockCode(EADDRINUSE), 10048);
  EXPECT_EQ(WinsockCode(ETIMEDOUT), 10060);
  EXPECT_EQ(WinsockCode(0), 0);
  EXPECT_STREQ(InternetErrorText(EInternetOp::Bind, 10048), "BIND: The specified address is already in use.");
  // The same code as in the line before, with another text: the operation chooses the table first,
  // then the code.
  EXPECT_STREQ(InternetErrorText(EInternetOp::Listen, 10048),
               "LISTEN: An attempt has been made to listen on an address in use.");
  EXPECT_STREQ(InternetErrorText(EInternetOp::Connect, 10061),
               "CONNECT: Der Wunsch zum Verbindungsaufbau wurde vom Server zur\xFC" "ckgewiesen");
  // Split after \xF6 because the "ff" that follows would be read as more hex digits.
  EXPECT_STREQ(InternetErrorText(EInternetOp::Connect, 10055),
               "CONNECT: Der Winsock-DLL fehlt der Speicher, weil gleichzeitig zuviele Sockets ge\xF6" "ffnet sind");
  EXPECT_STREQ(InternetErrorText(EInternetOp::ResolveName, 11002),
               "Nonauthoritative host not found, or server failure.");
  // A code without a text for the operation gives null, so callers must check before they print.
  EXPECT_EQ(InternetErrorText(EInternetOp::Connect, 10049), nullptr);
  EXPECT_EQ(InternetErrorText(EInternetOp::GetSockName, 10048), nullptr);
  // Every operation's table speaks with its own prefix.
  for (int code = 10000; code < 11010; ++code) {
    // The range spans the socket codes and the resolver codes from 11001 on; codes without a text
    // are passed over. Searching backwards from position 0 can match at the very start only, which
    // makes it a prefix test.
    if (const char* t = InternetErrorText(EInternetOp::Accept, code)) {
      EXPECT_EQ(std::string(t).rfind("ACCEPT: ", 0), 0u);
    }
    if (const char* t = InternetErrorText(EInternetOp::Bind, code)) {
      EXPECT_EQ(std::string(t).rfind("BIND: ", 0), 0u);
    }
    if (const char* t = InternetErrorText(EInternetOp::Connect, code)) {
      EXPECT_EQ(std::string(t).rfind("CONNECT: ", 0), 0u);
    }
  }
}

}  // namespace
