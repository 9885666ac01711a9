/*
 * Tests HttpClient from both sides of its transport. The real one downloads from a small server on
 * the loopback address, which covers statuses, size caps, redirects, timeouts and aborted
 * transfers. A held transport answers on command from another thread, which fixes the order of
 * finishing, cancelling and polling. In either case a request stays pending until Poll takes it
 * up, and callbacks are expected only from there, so the tests poll before they look at results.
 */
#include "engine/net/HttpClient.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <optional>
#include <thread>

namespace tessera
{
namespace
{

using namespace std::chrono_literals;

// Both large routes send exactly this many bytes, so a cap equal to it must pass and one byte less
// must fail.
constexpr std::size_t kBigSize = 2000;

// A server on 127.0.0.1 with one route per behaviour the client must handle.
class LocalServer
{
public:
    LocalServer()
    {
        // Runs ahead of the routes and counts each request, whatever its path. Returning Unhandled
        // lets the normal routing go on.
        m_server.set_pre_routing_handler(
            [this](const httplib::Request&, httplib::Response&)
            {
                ++m_hits;
                return httplib::Server::HandlerResponse::Unhandled;
            });
        m_server.Get("/hello", [](const httplib::Request&, httplib::Response& response)
                     { response.set_content("hello tessera", "text/plain"); });
        m_server.Get("/missing",
                     [](const httplib::Request&, httplib::Response& response)
                     {
                         response.status = 404;
                         response.set_content("nothing here", "text/plain");
                     });
        m_server.Get("/big", [](const httplib::Request&, httplib::Response& response)
                     { response.set_content(std::string(kBigSize, 'b'), "application/octet-stream"); });
        // Chunked, so the size is not known before the body arrives.
        m_server.Get("/big-chunked",
                     [](const httplib::Request&, httplib::Response& response)
                     {
                         response.set_chunked_content_provider("application/octet-stream",
                                                               [](std::size_t offset, httplib::DataSink& sink)
                                                               {
                                                                   // Called repeatedly with the bytes sent so far:
                                                                   // twenty chunks of 100 bring offset to 2000, and the
                                                                   // next call ends the body.
                                                                   if (offset < kBigSize)
                                                                   {
                                                                       sink.write(std::string(100, 'c').data(), 100);
                                                                   }
                                                                   else
                                                                   {
                                                                       sink.done();
                                                                   }
                                                                   return true;
                                                               });
                     });
        m_server.Get(R"(/redirect/(\d+))",
                     [](const httplib::Request& request, httplib::Response& response)
                     {
                         // Counts down to /hello, so /redirect/2 goes to /redirect/1, /redirect/0
                         // and then /hello, three redirects in all.
                         const int hops = std::stoi(request.matches[1]);
                         response.set_redirect(hops == 0 ? "/hello" : "/redirect/" + std::to_string(hops - 1));
                     });
        m_server.Get("/to-file", [](const httplib::Request&, httplib::Response& response)
                     { response.set_redirect("file:///etc/hostname"); });
        m_server.Get("/stall", [this](const httplib::Request&, httplib::Response& response) { Stall(response); });

        // The system picks a free port, so servers in parallel test runs do not collide.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Listening starts on the other thread; returning earlier could let a test connect to, or
        // stop, a server that is not running yet.
        while (!m_server.is_running())
        {
            std::this_thread::sleep_for(1ms);
        }
    }

    ~LocalServer()
    {
        {
            // Stalled handlers have to be released before the server stops. Otherwise the join
            // below could wait out the rest of a three second stall.
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
        m_server.stop();
        m_thread.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    int Port() const { return m_port; }
    int Hits() const { return m_hits; }

    void WaitUntilStalling()
    {
        // Returns at once if a stall has already begun, because the condition is tested before
        // waiting. A notification sent earlier is therefore not lost.
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stalling > 0; });
    }
    // True once a stalled response went out on its own, that is, the client waited for it.
    bool StallEnded() const
    {
        std::lock_guard lock(m_mutex);
        return m_stallEnded;
    }

private:
    // Holds the response for up to three seconds or until the server is being destroyed. The wait
    // gives up the lock, so the test thread can still take it to read StallEnded or to set the
    // release flag.
    void Stall(httplib::Response& response)
    {
        std::unique_lock lock(m_mutex);
        ++m_stalling;
        m_changed.notify_all();
        // wait_for returns the final value of m_released, so the flag becomes true only when the
        // full three seconds pass without a release.
        m_stallEnded = !m_changed.wait_for(lock, 3s, [this] { return m_released; });
        response.set_content("late", "text/plain");
    }

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    // Atomic because server threads increase it while the test thread reads it.
    std::atomic<int> m_hits = 0;
    // Guards the three stall fields below, which the handler and the test thread both use.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_stalling = 0;
    bool m_released = false;
    bool m_stallEnded = false;
};

// Polls like the game loop does until nothing is pending; bounded so a broken client fails instead of hanging.
void PollUntilIdle(HttpClient& client)
{
    // With a sleep of at least 1 ms each time, 5000 rounds give a client five seconds or more to
    // finish.
    for (int frame = 0; frame < 5000 && client.PendingCount() > 0; ++frame)
    {
        client.Poll();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(client.PendingCount(), 0u);
}

std::string Text(const std::vector<std::uint8_t>& body)
{
    return {body.begin(), body.end()};
}

// The connect timeout is fixed at one second; callers vary the limits under test.
HttpOptions Options(std::size_t maxBytes, long maxRedirects, double totalTimeoutSeconds = 5)
{
    HttpOptions options;
    options.maxBytes = maxBytes;
    options.maxRedirects = maxRedirects;
    options.connectTimeoutSeconds = 1;
    options.totalTimeoutSeconds = totalTimeoutSeconds;
    return options;
}

struct Outcome
{
    std::string name;
    std::string path;
    HttpOptions options;
    bool ok;
    long status;
    std::string body;
};

void PrintTo(const Outcome& outcome, std::ostream* out)
{
    *out << outcome.name;
}

class HttpOutcomeTest : public ::testing::TestWithParam<Outcome>
{
};

TEST_P(HttpOutcomeTest, DeliversTheExpectedResponse)
{
    const Outcome& expected = GetParam();
    // A new server and client for each case keep one outcome from affecting the next.
    LocalServer server;
    HttpClient client;
    std::optional<HttpResponse> delivered;
    auto request = client.Get(server.Url(expected.path), expected.options,
                              [&](const HttpResponse& response) { delivered = response; });
    PollUntilIdle(client);

    // Stops here if the callback never ran, since the checks below read the delivered response.
    ASSERT_TRUE(delivered.has_value());
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(delivered->ok, expected.ok) << delivered->error;
    EXPECT_EQ(delivered->status, expected.status);
    EXPECT_EQ(Text(delivered->body), expected.body);
    // An error text must be present exactly when the request failed, including failures that carry
    // a real status such as 404.
    EXPECT_EQ(delivered->error.empty(), expected.ok) << delivered->error;
    // The request keeps its own response, still readable after the callback has been given it.
    EXPECT_EQ(request->Response().body, delivered->body);
}

// Failures differ in what they keep: a 404 delivers its body, while a body over the cap is dropped
// although the status stays 200. With three redirects allowed, /redirect/2 just arrives, but
// /redirect/3 needs four and ends on the last 302. The stalled case allows 0.3 seconds against a
// three second stall, so no status arrives and it remains 0.
INSTANTIATE_TEST_SUITE_P(
    Responses, HttpOutcomeTest,
    ::testing::Values(Outcome{"Ok", "/hello", Options(1 << 20, 3), true, 200, "hello tessera"},
                      Outcome{"NotFound", "/missing", Options(1 << 20, 3), false, 404, "nothing here"},
                      Outcome{"ExactlyAtTheCap", "/big", Options(kBigSize, 3), true, 200, std::string(kBigSize, 'b')},
                      Outcome{"DeclaredOverTheCap", "/big", Options(kBigSize - 1, 3), false, 200, ""},
                      Outcome{"StreamedOverTheCap", "/big-chunked", Options(kBigSize - 1, 3), false, 200, ""},
                      Outcome{"RedirectsFollowed", "/redirect/2", Options(1 << 20, 3), true, 200, "hello tessera"},
                      Outcome{"TooManyRedirects", "/redirect/3", Options(1 << 20, 3), false, 302, ""},
                      Outcome{"NoRedirectsAllowed", "/redirect/0", Options(1 << 20, 0), false, 302, ""},
                      Outcome{"RedirectToFileRefused", "/to-file", Options(1 << 20, 3), false, 302, ""},
                      Outcome{"StalledServerTimesOut", "/stall", Options(1 << 20, 3, 0.3), false, 0, ""}),
    [](const auto& info) { return info.param.name; });

TEST(HttpClientTest, LoadsLibcurlOnlyAtTheFirstDownload)
{
    // RTLD_NOLOAD only asks whether the library is already in the process and never loads it. The
    // test therefore needs a process in which nothing has loaded libcurl before.
    const auto curlLoaded = [] { return dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD) != nullptr; };
    LocalServer server;
    HttpClient client;
    // Creating a client and polling it with nothing to do must not trigger the load either.
    client.Poll();
    EXPECT_FALSE(curlLoaded()) << "a game that never downloads should not pay for libcurl and its TLS stack";
    bool ok = false;
    client.Get("http://127.0.0.1:" + std::to_string(server.Port()) + "/hello", {},
               [&](const HttpResponse& response) { ok = response.ok; });
    PollUntilIdle(client);
    EXPECT_TRUE(curlLoaded());
    EXPECT_TRUE(ok);
}

TEST(HttpClientTest, RefusesOtherSchemesAndBadUrlsWithoutTouchingTheNetwork)
{
    LocalServer server;
    HttpClient client;
    const std::string port = std::to_string(server.Port());
    // Covers schemes other than http and https, an address without a scheme, one without a host,
    // and an empty string. Those with a port name the running server, so a bare address wrongly
    // taken as http would show in its hit count.
    const std::vector<std::string> urls = {"file:///etc/hostname",
                                           "ftp://127.0.0.1:" + port + "/hello",
                                           "gopher://127.0.0.1:" + port + "/",
                                           "127.0.0.1:" + port + "/hello",
                                           "http://",
                                           ""};
    std::size_t failures = 0;
    for (const std::string& url : urls)
    {
        // Refusals are reported through the callback like any other failure, which is why the test
        // polls before it counts them.
        client.Get(url, {},
                   [&, url](const HttpResponse& response)
                   {
                       EXPECT_FALSE(response.ok) << url;
                       EXPECT_EQ(response.status, 0) << url;
                       EXPECT_FALSE(response.error.empty()) << url;
                       ++failures;
                   });
    }
    PollUntilIdle(client);
    EXPECT_EQ(failures, urls.size());
    EXPECT_EQ(server.Hits(), 0);
}

TEST(HttpClientTest, CancelAbortsATransferInProgressAndSkipsTheCallback)
{
    LocalServer server;
    HttpClient client;
    bool called = false;
    auto request =
        client.Get(server.Url("/stall"), Options(1 << 20, 3, 30), [&](const HttpResponse&) { called = true; });
    // Makes sure the transfer is truly under way, so the cancel cannot merely remove a request
    // that has not started. The 30 second timeout is far beyond the stall and cannot be what ends
    // it.
    server.WaitUntilStalling();

    request->Cancel();
    PollUntilIdle(client);

    EXPECT_FALSE(called);
    EXPECT_TRUE(request->IsCancelled());
    // A cancelled request counts as cancelled, not done, even after it has stopped being pending.
    EXPECT_FALSE(request->IsDone());
    // The transfer was dropped while the server was still stalling, not when the response finally came.
    EXPECT_FALSE(server.StallEnded());
}

TEST(HttpClientTest, ShutdownDoesNotWaitForAStalledServer)
{
    LocalServer server;
    bool called = false;
    std::shared_ptr<HttpRequest> request;
    {
        HttpClient client;
        request =
            client.Get(server.Url("/stall"), Options(1 << 20, 3, 30), [&](const HttpResponse&) { called = true; });
        // The client is destroyed at the end of this block with the transfer still open, and its
        // destructor must abort the transfer instead of waiting for the reply.
        server.WaitUntilStalling();
    }
    EXPECT_FALSE(server.StallEnded());
    EXPECT_FALSE(called);
    EXPECT_FALSE(request->IsDone());
    // The caller may hold a request longer than its client, so cancelling it now must still be
    // harmless.
    request->Cancel();
}

// A transport that holds every request until the test answers them all, from a thread of its own as libcurl's
// worker does.
class HeldTransport final : public HttpTransport
{
public:
    void Start(std::shared_ptr<HttpRequest> request, const std::string&, const HttpOptions&) override
    {
        // Keeps a share of the request, so it stays alive until answered even if the client goes
        // first.
        m_held.push_back(std::move(request));
    }
    void OnCancel() override { ++cancels; }

    void AnswerAll()
    {
        // The held list is moved into the thread, leaving m_held empty so that no request is
        // answered twice.
        std::thread worker(
            [held = std::exchange(m_held, {})]
            {
                for (const auto& request : held)
                {
                    request->Finish({true, 200, {}, {}, nullptr});
                }
            });
        // Once this returns, every Finish call has been made, so tests can check the state without
        // a race.
        worker.join();
    }

    int cancels = 0;

private:
    std::vector<std::shared_ptr<HttpRequest>> m_held;
};

TEST(HttpClientTest, CallbacksRunOnlyInsidePollOnTheCallingThread)
{
    auto transport = std::make_shared<HeldTransport>();
    HttpClient client(transport);
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> callbackThreads;
    for (const char* path : {"/1", "/2", "/3"})
    {
        // The .invalid domain is reserved and never resolves; the held transport does not connect
        // anyway.
        client.Get(std::string("http://example.invalid") + path, {},
                   [&](const HttpResponse&) { callbackThreads.push_back(std::this_thread::get_id()); });
    }

    transport->AnswerAll();
    // All three are finished by now, but they stay pending and silent until Poll delivers them.
    EXPECT_TRUE(callbackThreads.empty());
    EXPECT_EQ(client.PendingCount(), 3u);

    client.Poll();
    // Three entries, all with the id of the thread that called Poll, rule out a callback on the
    // worker thread.
    EXPECT_EQ(callbackThreads, std::vector<std::thread::id>(3, mainThread));
    EXPECT_EQ(client.PendingCount(), 0u);
}

TEST(HttpClientTest, CancelAfterTheTransferFinishedStillSkipsTheCallback)
{
    auto transport = std::make_shared<HeldTransport>();
    HttpClient client(transport);
    bool called = false;
    auto request = client.Get("http://example.invalid/", {}, [&](const HttpResponse&) { called = true; });
    transport->AnswerAll();

    // The answer has already arrived but has not been delivered. Cancelling in this gap still
    // wins, and the transport is told of it once.
    request->Cancel();
    EXPECT_EQ(transport->cancels, 1);
    client.Poll();
    EXPECT_FALSE(called);
    EXPECT_FALSE(request->IsDone());
    // Poll clears the cancelled request away even though it has no callback to run.
    EXPECT_EQ(client.PendingCount(), 0u);
}

TEST(HttpClientTest, ATransportThatOutlivesItsClientAnswersIntoNothing)
{
    auto transport = std::make_shared<HeldTransport>();
    std::shared_ptr<HttpRequest> request;
    {
        HttpClient client(transport);
        // Any call of this callback fails the test, so no flag is needed.
        request = client.Get("http://example.invalid/", {}, [](const HttpResponse&) { ADD_FAILURE(); });
    }
    // Finish now reaches a request whose client is gone. The answer is discarded and the request
    // does not become done.
    transport->AnswerAll();
    EXPECT_FALSE(request->IsDone());
}

} // namespace
} // namespace tessera
