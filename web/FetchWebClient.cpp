// The web client of the browser build: the page's own requests (emscripten's fetch), no threads.
// Same contract as the native client: replies reach their handlers from `deliverReplies` on the
// director's scheduler, a reply carries any status the server sent, and a request that does not
// connect in its time, does not finish within the transfer limit, or whose body is over the limit
// gets no reply.
#include "engine/network/WebClient.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/scene/Director.h"

namespace engine {
namespace {

// The request has its headers: it connected.
constexpr unsigned short headersReceived = 2;
constexpr double longestTransferMilliseconds = 3'600'000;

std::uint64_t clientsMade = 0;

// emscripten_fetch_close only forgets a request in flight: its XMLHttpRequest would go on and
// call back with the freed fetch. It is stopped here first, its handlers dropped. Emscripten keeps
// the request at Fetch.xhrs[id - 1], a layout of its own that web/CheckFetchLayout.cmake checks
// when the build is configured.
EM_JS(void, stopRequest, (unsigned int id), {
    var request = Fetch.xhrs[id - 1];
    if (!request) return;
    request.onload = request.onerror = request.ontimeout = request.onprogress = request.onreadystatechange = null;
    request.abort();
});

/// Whether `url` is an http or https address with a host; the page would resolve anything else
/// against its own address.
bool isUsableAddress(const std::string& url) {
    std::string lowered;
    for (char character : url.substr(0, 8)) lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    std::size_t hostStart = 0;
    if (lowered.rfind("http://", 0) == 0) hostStart = 7;
    if (lowered.rfind("https://", 0) == 0) hostStart = 8;
    if (hostStart == 0 || url.size() <= hostStart) return false;
    char first = url[hostStart];
    return first != '/' && first != '?' && first != '#' && first != ':' && first != '@';
}

/// Whole milliseconds, at least 1 and at most `ceiling`, which also stands for values that are not finite.
double toMilliseconds(float seconds, double ceiling) {
    double milliseconds = static_cast<double>(seconds) * 1000;
    if (!(milliseconds < ceiling)) return ceiling;
    return std::max(1.0, std::round(milliseconds));
}

}  // namespace

struct WebClient::State {
    struct Waiting {
        WebRequest request;
        Handler handler;
    };
    /// A request on its way: the client and its id, handed to the fetch's call-backs.
    struct Transfer {
        State* state;
        std::uint64_t id;
        emscripten_fetch_t* fetch = nullptr;
        long connectTimer = 0;
    };

    explicit State(WebClientLimits clientLimits)
        : limits(clientLimits), scheduleKey("engine.webClient." + std::to_string(++clientsMade)) {}

    void begin(std::uint64_t id, const std::string& address, double connectTimeoutMilliseconds);
    /// Ends a transfer: `stopped` when the request is still under way (its time is up, its body
    /// too long), not in its final call-back.
    void finish(Transfer* transfer, std::optional<WebReply> reply, bool stopped);

    static void succeeded(emscripten_fetch_t* fetch);
    static void failed(emscripten_fetch_t* fetch);
    static void progressed(emscripten_fetch_t* fetch);
    static void connectTimeUp(void* context);

    const WebClientLimits limits;
    const std::string scheduleKey;
    std::function<void(const WebRequest&)> observer;
    std::uint64_t nextId = 1;
    std::map<std::uint64_t, Waiting> waiting;
    std::map<std::uint64_t, std::optional<WebReply>> finished;
    std::map<std::uint64_t, Transfer*> transfers;
};

void WebClient::State::begin(std::uint64_t id, const std::string& address, double connectTimeoutMilliseconds) {
    auto* transfer = new Transfer{this, id};
    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strcpy(attributes.requestMethod, "GET");
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.timeoutMSecs = static_cast<unsigned long>(
        toMilliseconds(limits.transferTimeoutSeconds, longestTransferMilliseconds));
    attributes.userData = transfer;
    attributes.onsuccess = succeeded;
    attributes.onerror = failed;
    attributes.onprogress = progressed;
    transfers[id] = transfer;
    transfer->connectTimer = emscripten_set_timeout(connectTimeUp, connectTimeoutMilliseconds, transfer);
    emscripten_fetch_t* fetch = emscripten_fetch(&attributes, address.c_str());
    // A fetch that failed at once has finished its transfer already.
    auto running = transfers.find(id);
    if (running != transfers.end()) running->second->fetch = fetch;
}

void WebClient::State::finish(Transfer* transfer, std::optional<WebReply> reply, bool stopped) {
    emscripten_clear_timeout(transfer->connectTimer);
    transfers.erase(transfer->id);
    finished[transfer->id] = std::move(reply);
    emscripten_fetch_t* fetch = transfer->fetch;
    delete transfer;
    if (fetch) {
        fetch->userData = nullptr;
        // Even a request whose body is all there gets its final call-back after the last progress.
        if (stopped) stopRequest(fetch->id);
        emscripten_fetch_close(fetch);
    }
}

void WebClient::State::succeeded(emscripten_fetch_t* fetch) {
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    if (!transfer) return;
    transfer->fetch = fetch;
    if (fetch->numBytes > transfer->state->limits.maxBodyBytes) {
        transfer->state->finish(transfer, std::nullopt, false);
        return;
    }
    WebReply reply;
    reply.status = fetch->status;
    reply.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    transfer->state->finish(transfer, std::move(reply), false);
}

// Statuses outside 200-299 arrive here too; they are replies like any other. Status 0 is no
// connection, an abort or the time-out.
void WebClient::State::failed(emscripten_fetch_t* fetch) {
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    if (!transfer) return;
    transfer->fetch = fetch;
    if (fetch->status == 0) {
        transfer->state->finish(transfer, std::nullopt, false);
        return;
    }
    succeeded(fetch);
}

void WebClient::State::progressed(emscripten_fetch_t* fetch) {
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    if (!transfer) return;
    if (fetch->dataOffset + fetch->numBytes > transfer->state->limits.maxBodyBytes ||
        fetch->totalBytes > transfer->state->limits.maxBodyBytes) {
        transfer->fetch = fetch;
        transfer->state->finish(transfer, std::nullopt, true);
    }
}

void WebClient::State::connectTimeUp(void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    transfer->connectTimer = 0;
    if (transfer->fetch && transfer->fetch->readyState >= headersReceived) return;
    transfer->state->finish(transfer, std::nullopt, true);
}

WebClient::WebClient() : WebClient(WebClientLimits{}) {}

WebClient::WebClient(WebClientLimits limits) : state_(std::make_unique<State>(limits)) {}

WebClient::~WebClient() {
    Director::instance().scheduler().unschedule(nullptr, state_->scheduleKey);
    std::vector<State::Transfer*> transfers;
    for (auto& [id, transfer] : state_->transfers) transfers.push_back(transfer);
    for (State::Transfer* transfer : transfers) state_->finish(transfer, std::nullopt, true);
}

void WebClient::send(WebRequest request, Handler handler) {
    if (state_->observer) state_->observer(request);
    std::uint64_t id = state_->nextId++;
    std::string address = request.url;
    double connectTimeout = toMilliseconds(request.connectTimeoutSeconds, longestTransferMilliseconds);
    state_->waiting.emplace(id, State::Waiting{std::move(request), std::move(handler)});
    Scheduler& scheduler = Director::instance().scheduler();
    if (!scheduler.isScheduled(nullptr, state_->scheduleKey)) {
        scheduler.schedule(nullptr, state_->scheduleKey, 0, [this](float) { deliverReplies(); });
    }
    if (!isUsableAddress(address)) {
        state_->finished[id] = std::nullopt;
        return;
    }
    state_->begin(id, address, connectTimeout);
}

void WebClient::deliverReplies() {
    std::map<std::uint64_t, std::optional<WebReply>> finished = std::move(state_->finished);
    state_->finished.clear();
    for (auto& [id, reply] : finished) {
        auto found = state_->waiting.find(id);
        if (found == state_->waiting.end()) continue;
        State::Waiting waiting = std::move(found->second);
        // Erased before the call, so that a handler may send or deliver again.
        state_->waiting.erase(found);
        if (waiting.handler) waiting.handler(waiting.request, reply ? &*reply : nullptr);
    }
    if (state_->waiting.empty()) Director::instance().scheduler().unschedule(nullptr, state_->scheduleKey);
}

int WebClient::pendingCount() const { return static_cast<int>(state_->waiting.size()); }

void WebClient::setObserver(std::function<void(const WebRequest&)> observer) { state_->observer = std::move(observer); }

const std::string& WebClient::scheduleKey() const { return state_->scheduleKey; }

// The page's requests need no thread of ours.
bool WebClient::hasWorker() const { return false; }

// A page cannot block for its own requests: they finish only between turns of its loop.
void WebClient::waitUntilIdle() {}

WebClient& webClient() {
    static WebClient client;
    return client;
}

}  // namespace engine
