/*
 * Runs a small server for tests on a thread of its own, and holds bound ports that refuse
 * connections. The constructor binds and listens before it starts the thread, so a client can
 * connect as soon as the constructor returns. The thread loops in serve(), which waits for a
 * connection, counts it, and then either answers and closes it or keeps it open. Waiting goes
 * through waitReadable(), which also watches a pipe: the destructor writes to it to end the loop,
 * joins the thread and then closes the descriptors.
 */
#include "tests/network/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {

constexpr std::size_t readChunkBytes = 4096;

[[noreturn]] void failWithErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

/// A TCP socket bound to 127.0.0.1 on a port the system picks; returns the port through `port`.
int bindLoopback(int& port) {
    int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) failWithErrno("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) failWithErrno("bind");
    socklen_t length = sizeof address;
    // Binding to port 0 made the system choose a port, so the number has to be read back; it
    // arrives in network byte order.
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) failWithErrno("getsockname");
    port = ntohs(address.sin_port);
    return socket;
}

std::string loopbackUrl(int port, const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + path; }

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(std::string response) : response_(std::move(response)) {
    listener_ = bindLoopback(port_);
    if (listen(listener_, SOMAXCONN) != 0) failWithErrno("listen");
    int stopPipe[2];
    if (pipe2(stopPipe, O_CLOEXEC) != 0) failWithErrno("pipe");
    stopRead_ = stopPipe[0];
    stopWrite_ = stopPipe[1];
    thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // This byte is never read, so the pipe stays readable and later calls of waitReadable() return
    // false too, including those inside answer().
    char stop = 1;
    (void)!write(stopWrite_, &stop, 1);
    thread_.join();
    // No lock is needed: the thread that filled this list has been joined.
    for (int connection : heldConnections_) close(connection);
    close(listener_);
    close(stopRead_);
    close(stopWrite_);
}

std::string LoopbackHttpServer::url(const std::string& path) const { return loopbackUrl(port_, path); }

void LoopbackHttpServer::waitForConnections(int count) {
    std::unique_lock lock(mutex_);
    accepted_.wait(lock, [&] { return acceptedCount_ >= count; });
}

int LoopbackHttpServer::acceptedConnections() {
    std::lock_guard lock(mutex_);
    return acceptedCount_;
}

std::string LoopbackHttpServer::response(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " Canned\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

void LoopbackHttpServer::serve() {
    while (waitReadable(listener_)) {
        int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        {
            std::lock_guard lock(mutex_);
            // Counted before it is answered or held, so that waitForConnections() also works for
            // connections that never get an answer.
            ++acceptedCount_;
        }
        accepted_.notify_all();
        if (response_.empty()) {
            heldConnections_.push_back(connection);
            continue;
        }
        answer(connection);
        close(connection);
    }
}

bool LoopbackHttpServer::waitReadable(int socket) const {
    pollfd watched[] = {{socket, POLLIN, 0}, {stopRead_, POLLIN, 0}};
    while (poll(watched, 2, -1) < 0) {
        if (errno != EINTR) return false;
    }
    // Stopping wins when both descriptors are readable.
    return (watched[1].revents & POLLIN) == 0;
}

void LoopbackHttpServer::answer(int socket) {
    // Read the whole request head first: closing with unread input would reset the connection
    // before the client has read the response.
    std::string request;
    char chunk[readChunkBytes];
    // The search covers everything received so far, so a blank line split across two reads is
    // still found.
    while (request.find("\r\n\r\n") == std::string::npos) {
        if (!waitReadable(socket)) return;
        ssize_t received = recv(socket, chunk, sizeof chunk, 0);
        if (received <= 0) return;
        request.append(chunk, static_cast<std::size_t>(received));
    }
    std::size_t sent = 0;
    while (sent < response_.size()) {
        // send() may take fewer bytes than offered, hence the loop. MSG_NOSIGNAL turns writing to
        // a client that has gone into an error instead of a SIGPIPE that would end the test
        // process.
        ssize_t written = ::send(socket, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
        if (written <= 0) return;
        sent += static_cast<std::size_t>(written);
    }
    shutdown(socket, SHUT_WR);
}

// The socket never listens, and stays open until destruction so that nobody else can take the port
// meanwhile.
RefusingPort::RefusingPort() { socket_ = bindLoopback(port_); }

RefusingPort::~RefusingPort() { close(socket_); }

std::string RefusingPort::url() const { return loopbackUrl(port_, "/"); }
