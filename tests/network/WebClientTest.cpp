/*
 * Tests the web client against loopback servers with canned answers. A test sends requests whose
 * handlers append to `deliveries`, waits until the client's worker is idle, has the replies
 * delivered either directly or by running a frame, and then checks what was recorded. Splitting
 * the waiting from the delivering lets the tests show that handlers run on the calling thread and
 * not as soon as a transfer ends. Servers are declared before the client, so they outlive it and
 * are still there while it shuts down.
 */
#include "engine/network/WebClient.h"

#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include "tests/engine/EngineFixture.h"
#include "tests/network/LoopbackHttpServer.h"

namespace {

using engine::WebClient;
using engine::WebClientLimits;
using engine::WebReply;
using engine::WebRequest;

/// Keeps a proxy from the environment away from the loopback servers; runs before any client thread.
class NoProxyEnvironment : public testing::Environment {
public:
    void SetUp() override {
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"}) {
            unsetenv(name);
        }
    }
};
// Registered during static initialization, before the tests run. Googletest takes ownership of the
// object, so it is not deleted here.
testing::Environment* const noProxy = testing::AddGlobalTestEnvironment(new NoProxyEnvironment);

/// What one handler call got.
struct Delivery {
    std::string tag;
    // Empty when the handler was called with a null reply, which is how a failed request shows up.
    std::optional<WebReply> reply;
    std::thread::id thread;
};

class WebClientTest : public EngineTest {
protected:
    /// A handler that records its call in `deliveries`.
    WebClient::Handler record() {
        // The reply is copied, so the checks do not depend on how long the pointer stays valid.
        // The handler captures the fixture, which outlives a client declared in a test body.
        return [this](const WebRequest& request, const WebReply* reply) {
            deliveries.push_back({request.tag, reply ? std::optional(*reply) : std::nullopt, std::this_thread::get_id()});
        };
    }
    void send(WebClient& client, std::string url, std::string tag = "Get Response") {
        client.send({std::move(url), std::move(tag), 4}, record());
    }
    /// Waits for the worker, then hands every reply over.
    static void settle(WebClient& client) {
        // Waiting alone calls no handler; the replies stay pending until deliverReplies().
        client.waitUntilIdle();
        client.deliverReplies();
    }
    // The client's polling is registered with the scheduler under its key and without a target,
    // hence the null pointer.
    bool isPolling(const WebClient& client) { return director().scheduler().isScheduled(nullptr, client.scheduleKey()); }

    std::vector<Delivery> deliveries;
};

// Replies -----------------------------------------------------------------------------------------

TEST_F(WebClientTest, ReplyReachesItsHandlerOnTheCallingThreadOnlyFromDeliverReplies) {
    LoopbackHttpServer server(LoopbackHttpServer::response(200, "hello"));
    WebClient client;
    EXPECT_FALSE(client.hasWorker());

    send(client, server.url("/promotion"));
    EXPECT_TRUE(client.hasWorker());
    client.waitUntilIdle();
    // The transfer has ended, yet the handler has not run and the request still counts as pending.
    EXPECT_TRUE(deliveries.empty());
    EXPECT_EQ(client.pendingCount(), 1);

    client.deliverReplies();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].tag, "Get Response");
    ASSERT_TRUE(deliveries[0].reply);
    EXPECT_EQ(deliveries[0].reply->status, 200);
    EXPECT_EQ(deliveries[0].reply->body, "hello");
    EXPECT_EQ(deliveries[0].thread, std::this_thread::get_id());
    EXPECT_EQ(client.pendingCount(), 0);
}

// Small enough to test both sides of the limit: a body of 64 characters must arrive, one of 65
// must not.
constexpr std::size_t testBodyLimit = 64;

struct ServerAnswer {
    const char* name;
    std::string response;
    /// The status the handler gets; none for no reply.
    std::optional<long> status;
    std::string body;
};

// Googletest finds this by argument type and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const ServerAnswer& answer, std::ostream* out) { *out << answer.name; }

class ServerAnswerTest : public WebClientTest, public testing::WithParamInterface<ServerAnswer> {};

TEST_P(ServerAnswerTest, HandlerGetsTheStatusAndBodyOrNoReply) {
    LoopbackHttpServer server(GetParam().response);
    WebClient client(WebClientLimits{.transferTimeoutSeconds = 30, .maxBodyBytes = testBodyLimit});
    send(client, server.url());
    settle(client);

    ASSERT_EQ(deliveries.size(), 1u);
    const std::optional<WebReply>& reply = deliveries[0].reply;
    // Both must agree before either is dereferenced below. Cases that expect no reply end at the
    // return, so their `body` is not looked at.
    ASSERT_EQ(reply.has_value(), GetParam().status.has_value());
    if (!reply) return;
    EXPECT_EQ(reply->status, *GetParam().status);
    EXPECT_EQ(reply->body, GetParam().body);
}

std::string redirectTo(const std::string& location) {
    return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

const std::string bodyAtLimit(testBodyLimit, 'a');
const std::string bodyOverLimit(testBodyLimit + 1, 'a');

// A complete HTTP answer counts as a reply whatever its status, so 404 and 500 reach the handler.
// A body over the limit, a broken answer or a redirect to a file gives none. Without a
// Content-Length the excess shows up only while the body arrives, so that is a case of its own.
// The truncated body announces 10 bytes and sends 3 before the connection closes. The last
// argument turns the names into test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Answers, ServerAnswerTest,
    testing::Values(
        ServerAnswer{"ok", LoopbackHttpServer::response(200, "hello"), 200, "hello"},
        ServerAnswer{"notFoundIsAReply", LoopbackHttpServer::response(404, "missing"), 404, "missing"},
        ServerAnswer{"serverErrorIsAReply", LoopbackHttpServer::response(500, ""), 500, ""},
        ServerAnswer{"bodyAtTheLimit", LoopbackHttpServer::response(200, bodyAtLimit), 200, bodyAtLimit},
        ServerAnswer{"bodyOverTheLimitWithLength", LoopbackHttpServer::response(200, bodyOverLimit), std::nullopt, ""},
        ServerAnswer{"bodyOverTheLimitWithoutLength", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + bodyOverLimit,
                     std::nullopt, ""},
        ServerAnswer{"truncatedBody", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", std::nullopt, ""},
        ServerAnswer{"notHttp", "nonsense\r\n\r\n", std::nullopt, ""},
        ServerAnswer{"redirectToFile", redirectTo("file:///etc/hostname"), std::nullopt, ""}),
    [](const testing::TestParamInfo<ServerAnswer>& info) { return std::string(info.param.name); });

TEST_F(WebClientTest, RedirectToAnotherHttpAddressIsFollowed) {
    LoopbackHttpServer target(LoopbackHttpServer::response(200, "moved here"));
    // The target has to exist first, because its port goes into the Location header.
    LoopbackHttpServer server(redirectTo(target.url("/new")));
    WebClient client;
    send(client, server.url("/old"));
    settle(client);

    ASSERT_EQ(deliveries.size(), 1u);
    ASSERT_TRUE(deliveries[0].reply);
    EXPECT_EQ(deliveries[0].reply->status, 200);
    EXPECT_EQ(deliveries[0].reply->body, "moved here");
}

TEST_F(WebClientTest, RedirectToAnotherProtocolIsNotFollowed) {
    // Were the redirect followed, the client would connect here and wait for a greeting.
    LoopbackHttpServer ftpListener("");
    LoopbackHttpServer server(redirectTo("ftp://127.0.0.1:" + std::to_string(ftpListener.port()) + "/file"));
    // Were the redirect followed, the listener would hold the connection open without a word; the
    // limit of one second keeps the test from hanging then.
    WebClient client(WebClientLimits{.transferTimeoutSeconds = 1});
    send(client, server.url());
    settle(client);

    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_FALSE(deliveries[0].reply);
    // This is the decisive check: a missing reply alone could also come from the transfer limit.
    EXPECT_EQ(ftpListener.acceptedConnections(), 0);
}

TEST_F(WebClientTest, ManyRequestsAtOnceEachGetTheirOwnServersReply) {
    LoopbackHttpServer first(LoopbackHttpServer::response(200, "first"));
    LoopbackHttpServer second(LoopbackHttpServer::response(404, "second"));
    LoopbackHttpServer third(LoopbackHttpServer::response(200, "third"));
    const LoopbackHttpServer* servers[] = {&first, &second, &third};
    const char* bodies[] = {"first", "second", "third"};
    constexpr int requestCount = 12;
    WebClient client;
    // The tag carries the index, so that a reply can be matched to its server without relying on
    // the order of delivery.
    for (int index = 0; index < requestCount; ++index) send(client, servers[index % 3]->url(), std::to_string(index));
    settle(client);

    ASSERT_EQ(deliveries.size(), static_cast<std::size_t>(requestCount));
    for (const Delivery& delivery : deliveries) {
        SCOPED_TRACE(delivery.tag);
        ASSERT_TRUE(delivery.reply);
        // Index 7, for example, went to server 7 % 3 = 1, so it must bring status 404 and the body
        // "second".
        int server = std::stoi(delivery.tag) % 3;
        EXPECT_EQ(delivery.reply->status, server == 1 ? 404 : 200);
        EXPECT_EQ(delivery.reply->body, bodies[server]);
    }
}

// Failures ----------------------------------------------------------------------------------------

TEST_F(WebClientTest, UnusableAddressesGetNoReplyAtTheNextDeliveryWithoutAWorker) {
    const char* addresses[] = {"",          "ftp://127.0.0.1/",    "file:///etc/hostname", "gopher://127.0.0.1/",
                               "not a url", "127.0.0.1/no-scheme", "http://",              "javascript:alert(1)"};
    WebClient client;
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        // Cleared for each address, so that the count of one below belongs to this request alone.
        deliveries.clear();
        send(client, address);
        // Even a request that fails at once must not call its handler from inside send().
        EXPECT_TRUE(deliveries.empty());
        client.deliverReplies();
        ASSERT_EQ(deliveries.size(), 1u);
        EXPECT_FALSE(deliveries[0].reply);
    }
    // Checked after the loop, so none of the addresses may have started the worker.
    EXPECT_FALSE(client.hasWorker());
}

TEST_F(WebClientTest, RefusedConnectionGetsNoReply) {
    // Lives until the end of the test and so keeps the port taken; otherwise another program could
    // start listening there.
    RefusingPort port;
    WebClient client;
    send(client, port.url());
    settle(client);

    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_FALSE(deliveries[0].reply);
}

TEST_F(WebClientTest, ServerThatNeverAnswersGetsNoReplyOnceTheTransferLimitIsReached) {
    LoopbackHttpServer silent("");
    // The server does not end the transfer, so it is this limit of 0.2 seconds that lets settle()
    // return.
    WebClient client(WebClientLimits{.transferTimeoutSeconds = 0.2f});
    send(client, silent.url());
    settle(client);

    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_FALSE(deliveries[0].reply);
}

// Observer ----------------------------------------------------------------------------------------

TEST_F(WebClientTest, ObserverHearsEveryRequestWithItsTagAndTimeoutWhenItIsSent) {
    LoopbackHttpServer server(LoopbackHttpServer::response(200, "hello"));
    const WebRequest requests[] = {
        {server.url(), "Get Response", 4},
        {"", "Get Response", 4},
        {"ftp://127.0.0.1/", "other", 1.5f},
    };
    std::vector<WebRequest> heard;
    WebClient client;
    // Set before the first send, since the observer is called as requests are sent.
    client.setObserver([&](const WebRequest& request) { heard.push_back(request); });
    for (const WebRequest& request : requests) client.send(request, record());

    // Checked before anything is delivered, which shows that the observer does not wait for the
    // outcome. The requests include addresses that the client cannot fetch.
    ASSERT_EQ(heard.size(), std::size(requests));
    for (std::size_t index = 0; index < heard.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(heard[index].url, requests[index].url);
        EXPECT_EQ(heard[index].tag, requests[index].tag);
        EXPECT_EQ(heard[index].connectTimeoutSeconds, requests[index].connectTimeoutSeconds);
    }
    settle(client);
}

// Frame loop --------------------------------------------------------------------------------------

TEST_F(WebClientTest, FrameLoopDeliversRepliesAndStopsPollingWhenNoneArePending) {
    LoopbackHttpServer server(LoopbackHttpServer::response(200, "hello"));
    WebClient client;
    EXPECT_FALSE(isPolling(client));

    send(client, server.url());
    EXPECT_TRUE(isPolling(client));
    client.waitUntilIdle();
    // The reply is already waiting, so a single frame is enough to deliver it and to stop the
    // polling.
    runFrames(1);

    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_TRUE(deliveries[0].reply);
    EXPECT_FALSE(isPolling(client));
}

TEST_F(WebClientTest, SendAfterADirectorResetPollsAgain) {
    WebClient client;
    send(client, "");
    // The reset drops the client's scheduled poll while a request is still pending, so the client
    // cannot rely on having scheduled itself once.
    director().reset();
    director().setAnimationInterval(frame);
    EXPECT_FALSE(isPolling(client));

    send(client, "");
    EXPECT_TRUE(isPolling(client));
    runFrames(1);
    // Two deliveries: the request sent before the reset is not lost, it arrives together with the
    // later one.
    EXPECT_EQ(deliveries.size(), 2u);
}

TEST_F(WebClientTest, HandlerMaySendAFollowUpThatTheNextFrameDelivers) {
    WebClient client;
    // This handler sends from inside the delivery and records nothing itself, so the one delivery
    // at the end can only be the follow-up.
    client.send({"", "first", 4}, [&](const WebRequest&, const WebReply*) { send(client, "", "second"); });
    runFrames(1);
    EXPECT_EQ(client.pendingCount(), 1);
    // The follow-up must keep the polling alive although the first request has just been
    // delivered; otherwise no later frame would pick it up.
    EXPECT_TRUE(isPolling(client));

    runFrames(1);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].tag, "second");
    EXPECT_FALSE(isPolling(client));
}

// Shutdown ----------------------------------------------------------------------------------------

TEST_F(WebClientTest, DestroyingWithRequestsInFlightAbandonsThemWithoutCallingTheirHandlers) {
    LoopbackHttpServer silent("");
    // More than run at once, so that some are still queued.
    constexpr int requestCount = 6;
    std::string pollKey;
    {
        WebClient client;
        // Copied now, because the client is gone when the scheduler is asked about the key.
        pollKey = client.scheduleKey();
        for (int index = 0; index < requestCount; ++index) send(client, silent.url());
        send(client, "");
        // Makes sure that at least one transfer has reached the server when the client is
        // destroyed. Waiting for all of them could block forever, as not all run at once.
        silent.waitForConnections(1);
    }
    EXPECT_TRUE(deliveries.empty());
    EXPECT_FALSE(director().scheduler().isScheduled(nullptr, pollKey));
    // A poll left behind in the scheduler would run in this frame.
    runFrames(1);
    EXPECT_TRUE(deliveries.empty());
}

}  // namespace
