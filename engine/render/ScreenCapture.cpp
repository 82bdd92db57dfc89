/*
 * Queues requests to save the screen and reports how they ended. A request waits in one
 * process-wide list until the drawing backend takes the whole list, and each request taken is
 * meant to come back through completeCapture, which tells the observer and the asker. A refused
 * name takes the same road, marked by its empty path, so the asker hears of it at completion and
 * not from inside captureScreen.
 */
#include "engine/render/ScreenCapture.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {
namespace {

std::vector<CaptureRequest>& pendingCaptures() {
    static auto* captures = new std::vector<CaptureRequest>;
    return *captures;
}

std::function<void(const std::string&, bool)>& captureObserver() {
    static auto* observer = new std::function<void(const std::string&, bool)>;
    return *observer;
}

// The file must stay inside the writable folder: no folder part, no parent reference, no byte that
// would cut the path short.
bool isPlainFileName(const std::string& fileName) {
    return !fileName.empty() && fileName.find('/') == std::string::npos &&
           fileName.find("..") == std::string::npos && fileName.find('\0') == std::string::npos;
}

}  // namespace

void captureScreen(CaptureCompletion done, const std::string& fileName) {
    CaptureRequest request{fileName, "", std::move(done)};
    if (isPlainFileName(fileName)) {
        request.path = fileUtils().writablePath() + fileName;
    } else {
        logWarning("screen capture refused: \"%s\" is not a plain file name", fileName.c_str());
    }
    pendingCaptures().push_back(std::move(request));
}

bool hasPendingCaptures() { return !pendingCaptures().empty(); }

// The list is left empty, so a capture asked for while these are being completed waits for the
// next take.
std::vector<CaptureRequest> takePendingCaptures() { return std::exchange(pendingCaptures(), {}); }

void setCaptureObserver(std::function<void(const std::string& fileName, bool succeeded)> observer) {
    captureObserver() = std::move(observer);
}

void completeCapture(const CaptureRequest& request, bool succeeded) {
    succeeded = succeeded && !request.isRefused();
    // Either callback may be unset, and calling an empty std::function would throw.
    if (captureObserver()) captureObserver()(request.fileName, succeeded);
    if (request.done) request.done(succeeded, request.isRefused() ? request.fileName : request.path);
}

}  // namespace engine
