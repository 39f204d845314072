/*
 * Collects log messages by standing in as the log's sink from construction to destruction.
 */
#include "NSLogCapture.h"

namespace testsupport {

NSLogCapture::NSLogCapture() : outer_(NSLogSetSink({&NSLogCapture::append, this})) {}

NSLogCapture::~NSLogCapture() {
    NSLogSetSink(outer_);
}

void NSLogCapture::append(void* capture, const std::string& message) {
    auto* self = static_cast<NSLogCapture*>(capture);
    std::lock_guard guard(self->lock_);
    self->lines_.push_back(message);
}

std::vector<std::string> NSLogCapture::lines() const {
    // The returned copy is made before the guard unlocks.
    std::lock_guard guard(lock_);
    return lines_;
}

} // namespace testsupport
