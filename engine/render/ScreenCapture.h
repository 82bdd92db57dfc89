#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

/// Told when a capture has finished: whether the file was written, and its full path (for a
/// refused file name, the name as asked).
using CaptureCompletion = std::function<void(bool succeeded, const std::string& path)>;

/// A capture of the screen asked for by the game.
struct CaptureRequest {
    /// The file name as the game asked for it.
    std::string fileName;
    /// Full path of the file in the writable folder; empty when the name was refused.
    std::string path;
    /// Called once when the capture has finished.
    CaptureCompletion done;

    /// A name that is empty or would leave the writable folder: no file is written, the capture fails.
    bool isRefused() const { return path.empty(); }
};

/// Captures the next drawn frame into `fileName` (a PNG file) in the writable folder; `done` is
/// called on the main thread once the file is written (succeeded true) or could not be. A name that
/// is empty or holds "/" or ".." is refused: `done` gets false at the next completion.
void captureScreen(CaptureCompletion done, const std::string& fileName);

/// For the drawing backend: whether captures wait for the next frame.
bool hasPendingCaptures();
/// For the drawing backend: hands over the captures waiting for the next frame.
std::vector<CaptureRequest> takePendingCaptures();

/// Told about every finished capture, for traces (file name as asked, success).
void setCaptureObserver(std::function<void(const std::string& fileName, bool succeeded)> observer);
/// For the drawing backend: reports a finished capture to the observer, then calls its `done`. A
/// refused capture is reported as failed whatever `succeeded` says.
void completeCapture(const CaptureRequest& request, bool succeeded);

}  // namespace engine
