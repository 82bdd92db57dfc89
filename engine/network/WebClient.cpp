/*
 * Fetches web addresses on one worker thread through libcurl's multi interface and hands the
 * replies back on the main thread. `send` stores the request and its handler under an id and
 * queues a job; the worker turns jobs into transfers and leaves an outcome for each one that ends.
 * A scheduled call-back on the main thread collects the outcomes and calls the handlers, and stays
 * scheduled only while requests wait. Handlers never reach the worker, which sees ids, addresses
 * and limits. The worker starts with the first usable request and is joined by the client's
 * destructor.
 */
#include "engine/network/WebClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

// Set for redirects as well, so that a server cannot redirect a request to another kind of
// address, such as a local file.
constexpr const char* allowedProtocols = "http,https";
constexpr const char* userAgent = "kestrova";
constexpr long maxRedirects = 5;
// Further jobs stay queued until a transfer ends.
constexpr std::size_t maxParallelTransfers = 4;
// libcurl wakes the worker earlier for its own timers and for `curl_multi_wakeup`.
constexpr int longestWorkerWaitMilliseconds = 60'000;
// One hour: the most that a client's transfer timeout can be.
constexpr long longestTransferMilliseconds = 3'600'000;

/// Initialises libcurl once per process; false when that failed.
bool curlReady() {
    // A local static is initialised once even if several threads get here together. A failure is
    // remembered and not tried again.
    static const bool ready = [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) return true;
        logWarning("web client: libcurl could not be initialised; no request will get a reply");
        return false;
    }();
    return ready;
}

/// The address in libcurl's normal form, or "" unless it is an http or https address with a host.
std::string usableAddress(const std::string& url) {
    if (url.empty()) return "";
    CURLU* parsed = curl_url();
    if (!parsed) return "";
    std::string address;
    char* scheme = nullptr;
    char* whole = nullptr;
    // Each step runs only if those before it succeeded. With no flags given, libcurl refuses an
    // address without a scheme instead of guessing one.
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        (std::string(scheme) == "http" || std::string(scheme) == "https") &&
        curl_url_get(parsed, CURLUPART_URL, &whole, 0) == CURLUE_OK) {
        address = whole;
    }
    // Strings from `curl_url_get` belong to the caller. One that was never filled in is null,
    // which `curl_free` ignores.
    curl_free(whole);
    curl_free(scheme);
    curl_url_cleanup(parsed);
    return address;
}

/// Whole milliseconds, at least 1 (libcurl reads 0 as "no limit") and at most `ceiling`, which
/// also stands for values that are not finite.
long toMilliseconds(float seconds, long ceiling) {
    double milliseconds = static_cast<double>(seconds) * 1000;
    // Written as a negation so that a value that is not a number also takes the ceiling. 1.5
    // seconds gives 1500, and 0.0001 seconds rounds to 0 and is raised to 1.
    if (!(milliseconds < static_cast<double>(ceiling))) return ceiling;
    return std::max(1L, std::lround(milliseconds));
}

/// A request handed to the worker.
struct Job {
    // The key of the request's entry in `waiting`, which stays on the main thread.
    std::uint64_t id;
    std::string address;
    long connectTimeoutMilliseconds;
};

/// A request whose transfer has ended; no reply when it failed.
struct Outcome {
    std::uint64_t id;
    std::optional<WebReply> reply;
};

/// A request the worker is transferring.
struct Transfer {
    std::uint64_t id;
    CURL* easy = nullptr;
    std::size_t maxBodyBytes;
    std::string body;
};

// Called by libcurl on the worker thread, possibly many times for one body. The body never grows
// past its limit, so the subtraction below cannot wrap: with a limit of 100 and 90 held, 10 more
// bytes are taken and 11 end the transfer.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    std::size_t bytes = size * count;
    // Returning less than was given aborts the transfer.
    if (bytes > transfer.maxBodyBytes - transfer.body.size()) return 0;
    transfer.body.append(data, bytes);
    return bytes;
}

// Gives every client its own schedule key, so that one client's unscheduling leaves another's
// call-back alone.
std::atomic<std::uint64_t> clientsMade{0};

}  // namespace

// Everything behind the client, grouped by the thread that may touch it. A new member belongs in
// one of these groups, and anything both threads change needs the mutex.
struct WebClient::State {
    struct Waiting {
        WebRequest request;
        Handler handler;
    };

    explicit State(WebClientLimits clientLimits)
        : limits(clientLimits),
          transferTimeoutMilliseconds(toMilliseconds(clientLimits.transferTimeoutSeconds, longestTransferMilliseconds)),
          scheduleKey("engine.webClient." + std::to_string(++clientsMade)) {}

    bool startWorker();
    void stopWorker();
    void enqueue(Job job);
    void failLater(std::uint64_t id);
    std::vector<Outcome> takeOutcomes();

    // Worker thread.
    void runWorker();
    /// The queued jobs there is room for; none when the client is stopping.
    std::optional<std::vector<Job>> takeJobs(std::size_t transfersRunning);
    void begin(const Job& job);
    bool configure(Transfer& transfer, const Job& job);
    bool collectFinished();
    void finish(Transfer& transfer, CURLcode result);
    void abandonTransfers();

    // Constant from construction on, so both threads read the limits without the mutex.
    const WebClientLimits limits;
    const long transferTimeoutMilliseconds;
    const std::string scheduleKey;

    // Main thread only.
    std::function<void(const WebRequest&)> observer;
    // Ids are not reused, so an outcome cannot be matched to a different request.
    std::uint64_t nextId = 1;
    // Holds each request from `send` until just before its handler is called.
    std::map<std::uint64_t, Waiting> waiting;
    std::thread worker;

    // Made before the worker starts; while it runs, the main thread only wakes it.
    CURLM* multi = nullptr;

    // Worker thread only.
    std::vector<std::unique_ptr<Transfer>> transfers;

    // Shared, under `mutex`.
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<Job> queued;
    std::vector<Outcome> outcomes;
    /// Requests queued or in transfer.
    int unfinished = 0;
    bool stopping = false;
};

bool WebClient::State::startWorker() {
    if (worker.joinable()) return true;
    if (!curlReady()) return false;
    // Made before the thread, which uses it at once. If this fails, the next `send` tries again.
    multi = curl_multi_init();
    if (!multi) return false;
    worker = std::thread([this] { runWorker(); });
    return true;
}

void WebClient::State::stopWorker() {
    if (!worker.joinable()) return;
    {
        // The lock is released before the join: the worker needs the mutex to see the flag and to
        // finish its transfers.
        std::lock_guard lock(mutex);
        stopping = true;
    }
    // Without this the worker could sleep in its poll for up to a minute. A wake-up sent just
    // before the poll begins is not lost, as libcurl makes that poll return at once.
    curl_multi_wakeup(multi);
    worker.join();
    // Only after the join, as the worker uses the multi handle until it ends.
    curl_multi_cleanup(multi);
}

void WebClient::State::enqueue(Job job) {
    {
        std::lock_guard lock(mutex);
        queued.push_back(std::move(job));
        // Counted under the same lock as the queueing, so that `waitUntilIdle` cannot miss a
        // queued job.
        ++unfinished;
    }
    curl_multi_wakeup(multi);
}

// For a request that never reaches the worker. The failure goes through the outcomes, so that the
// handler is called by a later delivery and not from inside `send`. `unfinished` is left alone
// because the request was never added to it.
void WebClient::State::failLater(std::uint64_t id) {
    std::lock_guard lock(mutex);
    outcomes.push_back({id, std::nullopt});
}

std::vector<Outcome> WebClient::State::takeOutcomes() {
    std::lock_guard lock(mutex);
    // Takes the whole list and leaves an empty one, so that no handler runs while the mutex is
    // held.
    return std::exchange(outcomes, {});
}

void WebClient::State::runWorker() {
    // No value means stop; an empty list only means that there is nothing new to start.
    while (std::optional<std::vector<Job>> jobs = takeJobs(transfers.size())) {
        for (const Job& job : *jobs) begin(job);
        int running = 0;
        curl_multi_perform(multi, &running);
        // A finished transfer may make room for a queued job: look again before waiting.
        if (collectFinished()) continue;
        // Sleeps until there is network activity, a libcurl timer, a wake-up from the main thread
        // or the time limit.
        curl_multi_poll(multi, nullptr, 0, longestWorkerWaitMilliseconds, nullptr);
    }
    abandonTransfers();
}

std::optional<std::vector<Job>> WebClient::State::takeJobs(std::size_t transfersRunning) {
    std::vector<Job> jobs;
    std::lock_guard lock(mutex);
    // Stopping comes before the queue: jobs still in it are not started.
    if (stopping) return std::nullopt;
    // With 3 transfers running and 5 jobs queued, one job is taken and 4 stay.
    while (!queued.empty() && transfersRunning + jobs.size() < maxParallelTransfers) {
        jobs.push_back(std::move(queued.front()));
        queued.pop_front();
    }
    return jobs;
}

void WebClient::State::begin(const Job& job) {
    // On the heap because `configure` gives libcurl the transfer's address, which must stay the
    // same when the vector grows or shrinks.
    auto transfer = std::make_unique<Transfer>(Transfer{job.id, curl_easy_init(), limits.maxBodyBytes, {}});
    if (!transfer->easy || !configure(*transfer, job) || curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
        // A failed start takes the normal way out, so that the handler hears of it and the count
        // goes down. The easy handle may be null here, which `curl_easy_cleanup` accepts.
        finish(*transfer, CURLE_FAILED_INIT);
        return;
    }
    transfers.push_back(std::move(transfer));
}

bool WebClient::State::configure(Transfer& transfer, const Job& job) {
    CURL* easy = transfer.easy;
    // Lets libcurl refuse a body whose announced size is too large; `appendBody` enforces the
    // limit when no size was announced. Cut to what the signed type can hold.
    curl_off_t maxBodyBytes = static_cast<curl_off_t>(std::min<std::size_t>(limits.maxBodyBytes, INT64_MAX));
    // One refused option fails the whole request, so none runs without its limits. The private
    // pointer leads `collectFinished` back to the transfer, and NOSIGNAL keeps libcurl from using
    // signals, which do not suit a program with threads.
    CURLcode codes[] = {
        curl_easy_setopt(easy, CURLOPT_URL, job.address.c_str()),
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, allowedProtocols),
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, allowedProtocols),
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L),
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, maxRedirects),
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMilliseconds),
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, transferTimeoutMilliseconds),
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, maxBodyBytes),
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody),
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer),
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer),
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L),
        curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent),
    };
    return std::all_of(std::begin(codes), std::end(codes), [](CURLcode code) { return code == CURLE_OK; });
}

bool WebClient::State::collectFinished() {
    bool any = false;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        CURLcode result = message->data.result;  // the message is gone once its handle is removed
        // libcurl wants a handle out of the multi handle before it is cleaned up, which `finish`
        // does.
        curl_multi_remove_handle(multi, transfer->easy);
        finish(*transfer, result);
        // Last, because this destroys the transfer that `finish` still uses.
        std::erase_if(transfers, [&](const auto& running) { return running.get() == transfer; });
        any = true;
    }
    return any;
}

void WebClient::State::finish(Transfer& transfer, CURLcode result) {
    Outcome outcome{transfer.id, std::nullopt};
    // Any completed exchange counts as a reply, so a 404 reaches the handler with its status; only
    // a failed transfer gives none.
    if (result == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        outcome.reply = WebReply{status, std::move(transfer.body)};
    }
    curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;
    {
        // The outcome is stored and the count lowered under one lock, so whoever sees the count at
        // zero also finds every outcome.
        std::lock_guard lock(mutex);
        outcomes.push_back(std::move(outcome));
        --unfinished;
    }
    idle.notify_all();
}

// Leaves no outcomes: requests cut off by the client's end do not have their handlers called.
void WebClient::State::abandonTransfers() {
    for (const auto& transfer : transfers) {
        curl_multi_remove_handle(multi, transfer->easy);
        curl_easy_cleanup(transfer->easy);
    }
    transfers.clear();
}

// WebClient --------------------------------------------------------------------------------------

WebClient::WebClient() : WebClient(WebClientLimits{}) {}

WebClient::WebClient(WebClientLimits limits) : state_(std::make_unique<State>(limits)) {
    // Before the first request, so that libcurl's own exit handlers run after this client's
    // destructor when the client is a static object.
    curlReady();
}

WebClient::~WebClient() {
    // First of all, because the scheduled call-back holds a pointer to this client.
    Director::instance().scheduler().unschedule(nullptr, state_->scheduleKey);
    state_->stopWorker();
}

void WebClient::send(WebRequest request, Handler handler) {
    if (state_->observer) state_->observer(request);
    std::uint64_t id = state_->nextId++;
    // The address and the timeout are read before the request is moved into `waiting`.
    std::string address = usableAddress(request.url);
    // Capped by the transfer timeout: 10 seconds to connect within a 5-second transfer becomes
    // 5000 milliseconds.
    long connectTimeout = toMilliseconds(request.connectTimeoutSeconds, state_->transferTimeoutMilliseconds);
    state_->waiting.emplace(id, State::Waiting{std::move(request), std::move(handler)});
    Scheduler& scheduler = Director::instance().scheduler();
    if (!scheduler.isScheduled(nullptr, state_->scheduleKey)) {
        scheduler.schedule(nullptr, state_->scheduleKey, 0, [this](float) { deliverReplies(); });
    }
    if (address.empty() || !state_->startWorker()) {
        state_->failLater(id);
        return;
    }
    state_->enqueue({id, std::move(address), connectTimeout});
}

void WebClient::deliverReplies() {
    // Works on its own list, so outcomes that arrive while handlers run wait for the next
    // delivery.
    for (Outcome& outcome : state_->takeOutcomes()) {
        auto found = state_->waiting.find(outcome.id);
        if (found == state_->waiting.end()) continue;
        // Moved out to a local, which keeps the request and handler alive during the call even if
        // the handler changes the map.
        State::Waiting waiting = std::move(found->second);
        // Erased before the call, so that a handler may send or deliver again.
        state_->waiting.erase(found);
        // The reply belongs to this loop's list, so the pointer is good only during the call. Null
        // tells the handler that the request failed.
        if (waiting.handler) waiting.handler(waiting.request, outcome.reply ? &*outcome.reply : nullptr);
    }
    // Checked after the handlers, since one of them may have sent a new request that still needs
    // the call-back.
    if (state_->waiting.empty()) Director::instance().scheduler().unschedule(nullptr, state_->scheduleKey);
}

// Includes requests whose transfer has ended but whose handler has not been called yet.
int WebClient::pendingCount() const { return static_cast<int>(state_->waiting.size()); }

void WebClient::setObserver(std::function<void(const WebRequest&)> observer) { state_->observer = std::move(observer); }

const std::string& WebClient::scheduleKey() const { return state_->scheduleKey; }

bool WebClient::hasWorker() const { return state_->worker.joinable(); }

// Waits for the transfers, not the handlers: those run in the next `deliverReplies`. Returns at
// once when nothing is queued or in transfer.
void WebClient::waitUntilIdle() {
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [this] { return state_->unfinished == 0; });
}

WebClient& webClient() {
    // Destroyed at exit, which stops the worker before libcurl's exit handlers run.
    static WebClient client;
    return client;
}

}  // namespace engine
