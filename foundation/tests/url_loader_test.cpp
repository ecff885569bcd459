// Downloads and the multipart upload against an HTTP server the test starts on 127.0.0.1:
// results, error texts, progress texts, the bounds (body size, silence, Abort) and the refusal
// of plain HTTP to other hosts.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "foundation/net/net_texts.h"
#include "foundation/net/post_file_data.h"
#include "foundation/net/transport_policy.h"
#include "foundation/net/url_loader.h"
#include "support/tests/helpers/http_test_server.h"
#include "support/tests/helpers/pump.h"

namespace cadrelle::net {
namespace {

using testing::HttpReply;
using testing::HttpRequest;
using testing::HttpTestServer;

struct Outcome {
  bool completed = false;
  bool done = false;
  std::string result;
  DWORD thread = 0;
  int completions = 0;
  std::vector<std::pair<ULONGLONG, std::wstring>> statuses;  // (tick, text)
};

// One download and what came of it. A download that outlives its case (a failed wait) is
// detached from the outcome first.
struct Download {
  Outcome outcome;
  RefPtr<TURLLoaderThread> loader;
  ~Download() {
    if (!loader) return;
    loader->SetOnComplete(nullptr);
    loader->SetOnStatus(nullptr);
    loader->Abort();
  }
  bool Start(const std::string& url, const DownloadLimits& limits = {}) {
    loader = TURLLoaderThread::Create();
    if (!loader) return false;
    loader->SetUserAgent(GetUserAgentText());
    loader->SetLimits(limits);
    loader->SetOnComplete([this](TURLLoaderThread& l) {
      outcome.completed = true;
      ++outcome.completions;
      outcome.done = l.Done();
      outcome.result = l.Result();
      outcome.thread = ::GetCurrentThreadId();
    });
    loader->SetOnStatus([this](TURLLoaderThread&, const std::wstring& text) {
      outcome.statuses.emplace_back(::GetTickCount64(), text);
    });
    return loader->Load(url);
  }
  // Pumps until the completion arrives (or the guard runs out).
  bool WaitCompleted(DWORD timeoutMs = 20000) {
    return testing::PumpUntil([&] { return outcome.completed; }, timeoutMs);
  }
};

TEST(UrlLoader, AnswersOfTheServerGiveDoneResultAndErrorTexts) {
  struct Case {
    const char* path;
    int status;
    const char* reason;
    std::string body;
    bool done;
    std::string result;
  };
  const std::string big(100000, 'x');
  const std::vector<Case> cases = {
      {"/plain", 200, "OK", "hello body", true, "hello body"},
      {"/empty", 200, "OK", "", true, ""},
      {"/crlf", 200, "OK", "line\r\n", true, "line"},
      {"/lf", 200, "OK", "line\n", true, "line"},
      {"/twice", 200, "OK", "line\r\n\r\n", true, "line\r\n"},
      {"/big", 200, "OK", big, true, big},
      {"/missing", 404, "Not Found", "no such page", false, "The server responded 404 (Not Found)"},
  };
  HttpTestServer server([&](const HttpRequest& request) {
    for (const Case& c : cases) {
      if (request.target == c.path) return HttpReply{c.status, c.reason, c.body};
    }
    return HttpReply{500, "Unexpected"};
  });
  ASSERT_TRUE(server.Listening());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Download d;
    ASSERT_TRUE(d.Start(server.Url(c.path)));
    ASSERT_TRUE(d.WaitCompleted());
    const Outcome& outcome = d.outcome;
    EXPECT_EQ(outcome.done, c.done);
    EXPECT_EQ(outcome.result, c.result);
    // The completion runs in the thread that made the loader, once.
    EXPECT_EQ(outcome.thread, ::GetCurrentThreadId());
    testing::PumpPosted();
    EXPECT_EQ(outcome.completions, 1);
    if (c.done) {
      EXPECT_EQ(d.loader->ContentLength(), c.body.size());
    }
  }
  // Every request carried the product's user agent.
  for (const HttpRequest& request : server.Requests()) {
    EXPECT_EQ(request.Header("User-Agent").rfind("Cadrelle/8.15 (Windows NT ", 0), 0u) << request.Header("User-Agent");
  }
}

TEST(UrlLoader, ATrickledBodyGivesAtMostOneProgressTextASecond) {
  const std::string body(3000, 'p');
  HttpTestServer server([&](const HttpRequest&) {
    HttpReply reply;
    reply.body = body;
    reply.pieces = 30;
    reply.pieceDelayMs = 100;
    return reply;
  });
  ASSERT_TRUE(server.Listening());
  Download d;
  const ULONGLONG started = ::GetTickCount64();
  ASSERT_TRUE(d.Start(server.Url("/slow")));
  ASSERT_TRUE(d.WaitCompleted());
  const Outcome& outcome = d.outcome;
  const ULONGLONG elapsed = ::GetTickCount64() - started;
  EXPECT_TRUE(outcome.done);
  EXPECT_EQ(outcome.result, body);
  std::vector<ULONGLONG> progress;
  for (const auto& [tick, text] : outcome.statuses) {
    if (text.rfind(L"Receiving data: ", 0) == 0) {
      progress.push_back(tick);
      // With the announced length, the share in per cent follows.
      EXPECT_NE(text.find(L" bytes ("), std::wstring::npos) << text;
      EXPECT_EQ(text.back(), L')') << text;
    }
  }
  ASSERT_GE(elapsed, 2500u);
  EXPECT_GE(progress.size(), 1u);
  EXPECT_LE(progress.size(), elapsed / 1000 + 1);
  for (std::size_t i = 1; i < progress.size(); ++i) {
    EXPECT_GE(progress[i] - progress[i - 1], 900u) << "progress texts " << i - 1 << " and " << i;
  }
}

TEST(UrlLoader, BoundsEndTheDownloadInTimeWithDoneFalse) {
  const std::string big(1 << 20, 'b');
  HttpTestServer server([&](const HttpRequest& request) {
    HttpReply reply;
    if (request.target == "/silent") {
      reply.silent = true;
    } else if (request.target == "/held") {
      reply.holdUntilReleased = true;
    } else if (request.target == "/announced") {
      reply.body = big;
    } else if (request.target == "/unannounced") {
      reply.body = big;
      reply.sendLength = false;
    }
    return reply;
  });
  ASSERT_TRUE(server.Listening());
  DownloadLimits limits;
  limits.maxBody = 64 * 1024;
  limits.transferTimeoutMs = 1500;
  limits.totalMs = 4000;

  // Too large, announced or not.
  for (const char* path : {"/announced", "/unannounced"}) {
    SCOPED_TRACE(path);
    Download d;
    ASSERT_TRUE(d.Start(server.Url(path), limits));
    ASSERT_TRUE(d.WaitCompleted());
    const Outcome& outcome = d.outcome;
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.result, "The download is larger than 65536 bytes");
  }

  // A server that never answers: the time-outs end it.
  {
    Download d;
    const ULONGLONG started = ::GetTickCount64();
    ASSERT_TRUE(d.Start(server.Url("/silent"), limits));
    ASSERT_TRUE(d.WaitCompleted(15000));
    const Outcome& outcome = d.outcome;
    EXPECT_FALSE(outcome.done);
    EXPECT_FALSE(outcome.result.empty());
    EXPECT_LE(::GetTickCount64() - started, 10000u);
  }

  // Abort while the server holds its answer.
  {
    DownloadLimits patient = limits;
    patient.transferTimeoutMs = 60000;
    patient.totalMs = 60000;
    Download d;
    const std::size_t before = server.RequestCount();
    ASSERT_TRUE(d.Start(server.Url("/held"), patient));
    ASSERT_TRUE(server.WaitForRequests(before + 1));
    const ULONGLONG aborted = ::GetTickCount64();
    d.loader->Abort();
    ASSERT_TRUE(d.WaitCompleted(15000));
    const Outcome& outcome = d.outcome;
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.result, "The download was aborted");
    EXPECT_LE(::GetTickCount64() - aborted, 10000u);
    // After the end it changes nothing.
    d.loader->Abort();
    EXPECT_EQ(d.loader->Result(), "The download was aborted");
    server.Release();
  }

  // Abort before Load: the download ends at once, without a request.
  {
    Download d;
    const std::size_t before = server.RequestCount();
    d.loader = TURLLoaderThread::Create();
    ASSERT_TRUE(d.loader);
    Outcome& outcome = d.outcome;
    d.loader->SetOnComplete([&](TURLLoaderThread& l) {
      outcome.completed = true;
      outcome.done = l.Done();
      outcome.result = l.Result();
    });
    d.loader->Abort();
    ASSERT_TRUE(d.loader->Load(server.Url("/announced")));
    ASSERT_TRUE(d.WaitCompleted());
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.result, "The download was aborted");
    EXPECT_EQ(server.RequestCount(), before);
    // A loader runs once.
    EXPECT_FALSE(d.loader->Load(server.Url("/announced")));
  }
}

TEST(UrlLoader, APlainHttpUrlToAnotherHostIsRefusedWithoutAConnection) {
  for (const char* url : {"http://example.invalid/update.php", "HTTP://10.1.2.3/x", "ftp://127.0.0.1/x",
                          "http://127.0.0.1.example.com/x", "no-scheme"}) {
    SCOPED_TRACE(url);
    Download d;
    ASSERT_TRUE(d.Start(url));
    ASSERT_TRUE(d.WaitCompleted(5000));
    const Outcome& outcome = d.outcome;
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.result.rfind("Refused to connect without encryption", 0), 0u) << outcome.result;
  }
  struct Case {
    const char* url;
    UrlTransport transport;
  };
  for (const Case& c : {Case{"https://example.com/x", UrlTransport::kSecure},
                        Case{"http://127.0.0.1:8080/x", UrlTransport::kPlainLoopback},
                        Case{"http://localhost/x", UrlTransport::kPlainLoopback},
                        Case{"http://[::1]:81/x", UrlTransport::kPlainLoopback},
                        Case{"http://user@127.0.0.5/x", UrlTransport::kPlainLoopback},
                        Case{"http://127.0.0.1@example.com/x", UrlTransport::kRefused},
                        Case{"http://128.0.0.1/x", UrlTransport::kRefused},
                        Case{"http://127.0.0.256/x", UrlTransport::kRefused},
                        Case{"https:///x", UrlTransport::kRefused}}) {
    EXPECT_EQ(ClassifyUrl(c.url), c.transport) << c.url;
  }
  UrlParts parts;
  ASSERT_TRUE(SplitUrl("http://[::1]:8080/a/b?c=d#frag", parts));
  EXPECT_FALSE(parts.secure);
  EXPECT_EQ(parts.host, "::1");
  EXPECT_EQ(parts.port, 8080);
  EXPECT_EQ(parts.object, "/a/b?c=d");
  ASSERT_TRUE(SplitUrl("HTTPS://example.com?q", parts));
  EXPECT_TRUE(parts.secure);
  EXPECT_EQ(parts.port, 443);
  EXPECT_EQ(parts.object, "/?q");
  EXPECT_FALSE(SplitUrl("http://127.0.0.1:0/", parts));
  EXPECT_FALSE(SplitUrl("http://127.0.0.1:65536/", parts));
  EXPECT_TRUE(IsLoopbackHost("LocalHost"));
  EXPECT_FALSE(IsLoopbackHost("example.com"));
  EXPECT_FALSE(IsLoopbackHost("127.0.0"));
}

TEST(PostFileData, PostsTheDataAsAMultipartFormAndReportsTheAnswer) {
  std::string data("PK\x03\x04 archive bytes\r\n--not-a-boundary\x00\xff", 40);
  HttpTestServer server([](const HttpRequest& request) {
    if (request.target.rfind("/fail", 0) == 0) return HttpReply{500, "Internal Server Error", "broken"};
    return HttpReply{200, "OK", "thanks"};
  });
  ASSERT_TRUE(server.Listening());

  std::string status, error;
  EXPECT_TRUE(PostFileData(GetUserAgentText(), server.Host(), server.Port(), status, error, data,
                           "/upload_eventlog_data.php?its=abc"));
  EXPECT_EQ(error, ";0");
  EXPECT_EQ(status, "200 OK");
  ASSERT_TRUE(server.WaitForRequests(1));
  const HttpRequest request = server.Requests().at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/upload_eventlog_data.php?its=abc");
  const std::string type = request.Header("Content-Type");
  const std::string prefix = "multipart/form-data; boundary=";
  ASSERT_EQ(type.rfind(prefix, 0), 0u) << type;
  const std::string boundary = type.substr(prefix.size());
  EXPECT_EQ(request.body, MakeFormBody(boundary, data));
  EXPECT_EQ(request.body.rfind("--" + boundary + "\r\nContent-Disposition: form-data; name=\"uploadedfile\"; "
                               "filename=\"temp.dat\"\r\n", 0), 0u);

  EXPECT_FALSE(PostFileData(GetUserAgentText(), server.Host(), server.Port(), status, error, data, "/fail"));
  EXPECT_EQ(error.rfind("HttpQueryInfo;", 0), 0u) << error;
  EXPECT_EQ(status, "500 Internal Server Error");

  // Nobody listens: the failing call is named.
  unsigned short closedPort = 0;
  {
    HttpTestServer closed([](const HttpRequest&) { return HttpReply{}; });
    closedPort = closed.Port();
  }
  EXPECT_FALSE(PostFileData(GetUserAgentText(), "127.0.0.1", closedPort, status, error, data, "/x"));
  EXPECT_EQ(error.rfind("HttpSendRequest;", 0), 0u) << error;
  EXPECT_NE(error, "HttpSendRequest;0");
}

TEST(PostFileData, BoundariesAreRandomGroupsOfUpperCaseHexDigits) {
  const std::string a = MakeFormBoundary("data");
  const std::string b = MakeFormBoundary("data");
  EXPECT_NE(a, b);
  ASSERT_EQ(a.size(), 36u);
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      EXPECT_EQ(a[i], '-');
    } else {
      EXPECT_TRUE((a[i] >= '0' && a[i] <= '9') || (a[i] >= 'A' && a[i] <= 'F')) << a;
    }
  }
}

}  // namespace
}  // namespace cadrelle::net
