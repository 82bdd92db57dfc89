#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/// An HTTP server on 127.0.0.1, on a port the system picks, that answers every connection with
/// one canned response and closes it, or, with an empty response, holds the connection open and
/// never answers. It serves on a thread of its own until destroyed.
class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(std::string response);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    /// http://127.0.0.1:PORT followed by `path`.
    std::string url(const std::string& path = "/") const;
    /// The port on 127.0.0.1.
    int port() const { return port_; }
    /// Blocks until `count` connections have been accepted.
    void waitForConnections(int count);
    /// Connections accepted so far.
    int acceptedConnections();

    /// A complete response with a status line, a length and a body.
    static std::string response(int status, const std::string& body);

private:
    void serve();
    /// Waits until `socket` can be read; false when the server is stopping.
    bool waitReadable(int socket) const;
    void answer(int socket);

    std::string response_;
    int listener_ = -1;
    int port_ = 0;
    int stopRead_ = -1;
    int stopWrite_ = -1;
    std::vector<int> heldConnections_;
    std::mutex mutex_;
    std::condition_variable accepted_;
    int acceptedCount_ = 0;
    std::thread thread_;
};

/// A port on 127.0.0.1 that is taken but where nobody listens, so that connecting is refused.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    /// http://127.0.0.1:PORT/.
    std::string url() const;

private:
    int socket_ = -1;
    int port_ = 0;
};
