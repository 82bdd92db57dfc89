#include "web/PageRecording.h"

#include <cstdlib>

#include "engine/scene/Director.h"

namespace web {

PageRecording::PageRecording(const script::RecordingSetup& setup)
    : recorder_(text_, setup), traceFile_(open_memstream(&traceBuffer_, &traceSize_)) {
    if (!traceFile_) return;
    traceWriter_.emplace(traceFile_, [] { return engine::Director::instance().gameTime(); });
    traceRecorder_.emplace(*traceWriter_, script::TraceRecorder::Scope::scenesSoundsAndTimelines);
}

PageRecording::~PageRecording() {
    traceRecorder_.reset();
    traceWriter_.reset();
    if (traceFile_) std::fclose(traceFile_);
    std::free(traceBuffer_);
}

std::string PageRecording::script() {
    // The frames run since the last line are written now; later ones start a line of their own.
    recorder_.finish();
    return text_.str();
}

std::string_view PageRecording::trace() const {
    return traceBuffer_ ? std::string_view(traceBuffer_, traceSize_) : std::string_view();
}

}  // namespace web
