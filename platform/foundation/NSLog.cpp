// NSLog and its sink.
#include "NSLog.h"

#include "objc/NoDestructor.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <unistd.h>
#include <utility>

namespace {

// Logging goes on from any thread and from static destructors, so the lock
// is never destroyed.
std::mutex& logLock() {
    static NoDestructor<std::mutex> lock;
    return *lock;
}

// Read and replaced only while logLock() is held; a null `write` sends messages to standard error.
NSLogSink sink;

std::string processName() {
    char buffer[256] = {};
    // readlink adds no terminating null, so its count sets the string's length.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string path = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "process";
    // "/usr/bin/app" gives "app"; without a slash, npos + 1 wraps to 0 and the whole fallback
    // "process" is kept.
    return path.substr(path.find_last_of('/') + 1);
}

std::string prefix() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    static const std::string name = processName();
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%s.%03lld %s[%d:%ld] ", stamp, static_cast<long long>(ms),
                  name.c_str(), static_cast<int>(getpid()), static_cast<long>(gettid()));
    return buffer;
}

} // namespace

void NSLogText(const std::string& message) {
    std::lock_guard guard(logLock());
    if (sink.write) {
        sink.write(sink.context, message);
        return;
    }
    std::string line = prefix() + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// The swap waits for a sink call in progress, since NSLogText holds the lock while it calls the
// sink. Once this returns, NSLogText no longer uses the old sink or its context.
NSLogSink NSLogSetSink(NSLogSink replacement) {
    std::lock_guard guard(logLock());
    return std::exchange(sink, replacement);
}
