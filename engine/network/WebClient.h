#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

/// A web request: address, tag, and how long to wait for the connection.
struct WebRequest {
    /// An http:// or https:// address; anything else gets no reply.
    std::string url;
    std::string tag;
    /// Seconds to wait for the connection before giving up.
    float connectTimeoutSeconds = 4;
};

/// The answer to a request.
struct WebReply {
    /// HTTP status code (any status the server sent, 404 included).
    long status = 0;
    std::string body;
};

/// What one client allows a server, so that a bad server can neither hang nor flood the game.
struct WebClientLimits {
    /// Seconds a whole transfer may take, connection included; a slower one gets no reply.
    float transferTimeoutSeconds = 30;
    /// Bytes a reply's body may have; a longer one gets no reply.
    std::size_t maxBodyBytes = 1024 * 1024;
};

/// Sends web requests on a worker thread and hands each reply to its handler on the main thread,
/// from `deliverReplies`. While requests are pending the client polls itself once a frame on the
/// director's scheduler (null target, key `scheduleKey()`). Only http and https are fetched, also
/// on redirects. The worker starts with the first request that has a usable address.
class WebClient {
public:
    /// Called with the request and the reply, or with null when no reply came (no connection,
    /// time-out, an empty or unusable address, a body over the limit).
    using Handler = std::function<void(const WebRequest& request, const WebReply* reply)>;

    WebClient();
    /// A client with limits of its own.
    explicit WebClient(WebClientLimits limits);
    /// Stops the worker, abandoning transfers in flight; their handlers are never called.
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    /// Queues a request; an unusable address fails at once, its handler getting null at the next
    /// `deliverReplies`.
    void send(WebRequest request, Handler handler);
    /// Calls the handlers of the requests that have finished, on the calling thread.
    void deliverReplies();
    /// Requests sent and not yet handed to their handlers.
    int pendingCount() const;

    /// Told about every request sent, usable or not, for traces.
    void setObserver(std::function<void(const WebRequest&)> observer);

    /// The scheduler key under which the client polls while requests are pending.
    const std::string& scheduleKey() const;
    /// Whether the worker thread has been started.
    bool hasWorker() const;
    /// For tests: blocks the calling thread until no request is queued or in transfer, so that the
    /// next `deliverReplies` hands over every reply.
    void waitUntilIdle();

private:
    struct State;
    std::unique_ptr<State> state_;
};

/// The process's web client.
WebClient& webClient();

}  // namespace engine
