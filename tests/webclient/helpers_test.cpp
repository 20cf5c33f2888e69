// The client's helpers as pure functions: scheme choice, addresses, request targets, proxy texts.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include "webclient/WebbrillClient.h"

using namespace webbrill;

TEST(WebbrillHelpers, ChooseAuthSchemePrefersNegotiateNtlmPassportDigestBasic) {
  struct Case {
    unsigned offered;
    unsigned chosen;
  } cases[] = {
      {0, 0},
      {kAuthBasic, kAuthBasic},
      {kAuthNtlm | kAuthBasic, kAuthNtlm},
      {kAuthDigest | kAuthBasic, kAuthDigest},
      {kAuthPassport | kAuthDigest, kAuthPassport},
      {kAuthNegotiate | kAuthNtlm | kAuthDigest | kAuthBasic, kAuthNegotiate},
      {0x20, 0},  // an unknown bit alone
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseAuthScheme(c.offered), c.chosen) << c.offered;
}

TEST(WebbrillHelpers, SchemeBitsMapToAndFromLibcurl) {
  EXPECT_EQ(SchemesFromCurl(CURLAUTH_BASIC | CURLAUTH_NTLM), kAuthBasic | kAuthNtlm);
  EXPECT_EQ(SchemesFromCurl(CURLAUTH_DIGEST | CURLAUTH_NEGOTIATE), kAuthDigest | kAuthNegotiate);
  EXPECT_EQ(SchemesFromCurl(CURLAUTH_BEARER), 0u);
  for (unsigned scheme : {kAuthBasic, kAuthNtlm, kAuthDigest, kAuthNegotiate}) {
    EXPECT_EQ(SchemesFromCurl(CurlFromScheme(scheme)), scheme);
  }
  EXPECT_EQ(CurlFromScheme(kAuthPassport), static_cast<unsigned long>(CURLAUTH_NONE));
}

TEST(WebbrillHelpers, ParseHostPort) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    int port;
  } cases[] = {
      {"127.0.0.1", true, "127.0.0.1", 80},
      {"127.0.0.1:8080", true, "127.0.0.1", 8080},
      {"content-server.example", true, "content-server.example", 80},
      {"h:65535", true, "h", 65535},
      {"h:0", false, "", 0},
      {"h:65536", false, "", 0},
      {"h:", false, "", 0},
      {":80", false, "", 0},
      {"", false, "", 0},
      {"h:+80", false, "", 0},
      {"h:1:2", false, "", 0},
      {"a b", false, "", 0},
      {"a/b", false, "", 0},
      {"user@host", false, "", 0},
      {"host\r\nX: y", false, "", 0},
  };
  for (const Case& c : cases) {
    HostPort out;
    ASSERT_EQ(ParseHostPort(c.text, &out), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(out.host, c.host);
      EXPECT_EQ(out.port, c.port);
    }
  }
}

TEST(WebbrillHelpers, RequestTargetsAreEncodedAndCannotCarryHeaders) {
  struct Case {
    std::string path;
    bool ok;
    std::string target;
  } cases[] = {
      {"/alive.txt", true, "/alive.txt"},
      {"/cgi-bin/segloader8t?combi=2&level=3&xs=4&ys=5", true, "/cgi-bin/segloader8t?combi=2&level=3&xs=4&ys=5"},
      {"/s?file=kmz-1/a b.txt", true, "/s?file=kmz-1/a%20b.txt"},
      {"/s?find=K\xF6ln", true, "/s?find=K%F6ln"},
      {"/s?find=M%C3%BCnchen", true, "/s?find=M%C3%BCnchen"},  // the caller's own escapes stay
      {"/a#b", true, "/a%23b"},
      {"/a\tb\x7F", true, "/a%09b%7F"},
      {"/\"<>\\^`{|}", true, "/%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"cgi-bin/x", true, "/cgi-bin/x"},
      {"@other.example/x", true, "/@other.example/x"},  // never an authority
      {"", true, "/"},
      {"/a\r\nX-Injected: 1", false, ""},
      {"/a\nb", false, ""},
      {"/a\rb", false, ""},
  };
  for (const Case& c : cases) {
    std::string target;
    ASSERT_EQ(EncodeRequestPath(c.path, &target), c.ok) << c.path;
    if (c.ok) {
      EXPECT_EQ(target, c.target) << c.path;
    }
  }
}

TEST(WebbrillHelpers, ParseUrl) {
  struct Case {
    const char* url;
    bool ok;
    const char* host;
    const char* path;
  } cases[] = {
      {"http://h/cgi-bin/version.pl", true, "h", "cgi-bin/version.pl"},
      {"h:8080/x/y", true, "h:8080", "x/y"},
      {"h/", true, "h", ""},
      {"HTTP://h/x", true, "HTTP:", "/h/x"},  // only the lower-case prefix is a scheme
      {"h", false, "", ""},
      {"http://h", false, "", ""},
  };
  for (const Case& c : cases) {
    std::string host;
    std::string path;
    ASSERT_EQ(ParseUrl(c.url, &host, &path), c.ok) << c.url;
    if (c.ok) {
      EXPECT_EQ(host, c.host);
      EXPECT_EQ(path, c.path);
    }
  }
}

TEST(WebbrillHelpers, SplitProxyHostPort) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    int port;
  } cases[] = {
      {"proxy.example:8080", true, "proxy.example", 8080},
      {"http://proxy.example:3128/", true, "proxy.example", 3128},
      {"http=a:1;https=b:2", false, "", 0},
      {"user:secret@proxy:8080", false, "", 0},
      {"proxy", false, "", 0},
      {":8080", false, "", 0},
      {"proxy:80a", false, "", 0},
  };
  for (const Case& c : cases) {
    std::string host;
    int port = 0;
    ASSERT_EQ(SplitProxyHostPort(c.text, &host, &port), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(host, c.host);
      EXPECT_EQ(port, c.port);
    }
  }
}
