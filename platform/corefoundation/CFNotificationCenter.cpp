// The Darwin centre: observers of this process, and the connection to the
// device's notification service.
//
// The service speaks in messages "observe NAME", "forget NAME" and
// "post NAME" from a process, and "post NAME" to each other process that
// observes NAME.
#include "CFNotificationCenter.h"

#include "foundation/DeviceFs.h"
#include "objc/NoDestructor.h"
#include "system/DeviceSocket.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Registers callbacks under names and brings them posts from this process and from others. The
// empty struct supplies only an address, which the C functions compare with before handing work to
// one DarwinCenter. A post runs the matching local callbacks on the caller's thread, then goes out
// over the socket; a detached thread reads incoming posts and runs callbacks through the same
// delivery. One mutex guards the list and the connection; another, taken before it, serialises
// callbacks.
struct __CFNotificationCenter {};

namespace {

// Measures the name alone, without the word sent before it. An observer with a longer name is
// still kept and served by local posts.
constexpr size_t kMaxName = 4000;

// All three fields identify a registration when adding and delivering; removal ignores callBack.
// The observer pointer is only compared and passed on, never dereferenced or retained here.
struct Observer {
    const void* observer;
    CFNotificationCallback callBack;
    std::string name;
};

class DarwinCenter {
public:
    void add(const void* observer, CFNotificationCallback callBack, std::string name) {
        std::lock_guard guard(lock_);
        for (const Observer& o : observers_) {
            if (o.observer == observer && o.callBack == callBack && o.name == name) {
                return;
            }
        }
        // Taken before the insertion, which would make the count at least 1.
        const bool first = countOf(name) == 0;
        observers_.push_back({observer, callBack, name});
        // Runs after the insertion, so a connection opened here announces the new name with the
        // older ones.
        connectLocked();
        if (first && name.size() <= kMaxName && connection_ >= 0) {
            services::sendMessage(connection_, "observe " + name);
        }
    }

    // Waits for a callback in flight on another thread, so that a removed
    // callback is never called after this returns.
    void remove(const void* observer, const std::string* name) {
        std::lock_guard delivering(delivery_);
        std::lock_guard guard(lock_);
        std::vector<std::string> dropped;
        std::erase_if(observers_, [&](const Observer& o) {
            const bool match = o.observer == observer && (!name || o.name == *name);
            if (match) {
                dropped.push_back(o.name);
            }
            return match;
        });
        // Counts are taken after the erasure: with two observers of a name, removing one sends
        // nothing, and removing the other sends the forget message.
        for (const std::string& n : dropped) {
            if (countOf(n) == 0 && connection_ >= 0 && n.size() <= kMaxName) {
                services::sendMessage(connection_, "forget " + n);
            }
        }
    }

    void post(const std::string& name) {
        // Local delivery comes first and without lock_, since callbacks may add, remove or post,
        // which all take that lock.
        deliver(name);
        std::lock_guard guard(lock_);
        connectLocked();
        if (connection_ >= 0 && name.size() <= kMaxName) {
            services::sendMessage(connection_, "post " + name);
        }
    }

    // Runs on the posting thread or the listener, whichever calls it. Matches are copied under
    // lock_, so callbacks can change observers_ without disturbing this loop; an observer added
    // meanwhile waits for the next post.
    void deliver(const std::string& name) {
        std::lock_guard delivering(delivery_);
        std::vector<Observer> matching;
        {
            std::lock_guard guard(lock_);
            for (const Observer& o : observers_) {
                if (o.name == name) {
                    matching.push_back(o);
                }
            }
        }
        Ref<NSString> n = NSString::make(name);
        for (const Observer& o : matching) {
            // The answer holds after lock_ is released, because removal also needs delivery_,
            // which this thread has.
            if (stillObserving(o)) {
                o.callBack(CFNotificationCenterGetDarwinNotifyCenter(),
                           const_cast<void*>(o.observer), CFStringFromNSString(n.get()), nullptr,
                           nullptr);
            }
        }
    }

private:
    size_t countOf(const std::string& name) const {
        return static_cast<size_t>(
            std::count_if(observers_.begin(), observers_.end(),
                          [&](const Observer& o) { return o.name == name; }));
    }

    // A callback may remove a later one of the same post.
    bool stillObserving(const Observer& wanted) {
        std::lock_guard guard(lock_);
        return std::any_of(observers_.begin(), observers_.end(), [&](const Observer& o) {
            return o.observer == wanted.observer && o.callBack == wanted.callBack &&
                   o.name == wanted.name;
        });
    }

    // One attempt per call while there is no connection: the service may
    // have been started since. The names observed so far are announced.
    void connectLocked() {
        if (connection_ >= 0) {
            return;
        }
        const device::DeviceFs fs;
        files::UniqueFd s = services::connectDeviceSocket(fs, services::kNotifySocket);
        if (!s) {
            return;
        }
        // Each name is announced once, however many observers share it.
        std::vector<std::string> names;
        for (const Observer& o : observers_) {
            if (o.name.size() <= kMaxName &&
                std::find(names.begin(), names.end(), o.name) == names.end()) {
                names.push_back(o.name);
            }
        }
        for (const std::string& n : names) {
            services::sendMessage(s.get(), "observe " + n);
        }
        connection_ = s.release();
        // The listener owns the descriptor; it closes it when the service
        // ends the connection and marks the centre unconnected.
        std::thread([this, fd = connection_] { listen(fd); }).detach();
    }

    // Ends when receiveMessage yields nothing. From "post a.b" it drops the five-character prefix
    // and delivers "a.b"; messages without that prefix are ignored.
    void listen(int fd) {
        constexpr std::string_view kPost = "post ";
        while (std::optional<std::string> m = services::receiveMessage(fd)) {
            if (m->substr(0, kPost.size()) == kPost) {
                deliver(m->substr(kPost.size()));
            }
        }
        std::lock_guard guard(lock_);
        if (connection_ == fd) {
            connection_ = -1;
        }
        // Destroyed before guard, so the descriptor closes with lock_ still held. Senders also
        // hold lock_ and afterwards find -1, so none writes to a closed or reused descriptor.
        files::UniqueFd closing(fd);
    }

    std::mutex lock_;               // observers_ and connection_
    // Recursive because a callback may itself post or remove on the same thread. Where both locks
    // are needed this one comes first; the reverse order could deadlock.
    std::recursive_mutex delivery_; // held while callbacks run
    std::vector<Observer> observers_;
    int connection_ = -1;
};

DarwinCenter& darwinCenter() {
    // The detached listener holds a pointer to this object, which must therefore outlive that
    // thread.
    static NoDestructor<DarwinCenter> center;
    return *center;
}

// Keeps a null name distinct from an empty one: adding and posting ignore null, while removal
// takes it as every name.
std::optional<std::string> nameOf(CFStringRef name) {
    if (!name) {
        return std::nullopt;
    }
    return NSStringFromCFString(name)->text();
}

} // namespace

extern "C" {

CFNotificationCenterRef CFNotificationCenterGetDarwinNotifyCenter(void) {
    static __CFNotificationCenter center;
    return &center;
}

void CFNotificationCenterAddObserver(CFNotificationCenterRef center, const void* observer,
                                     CFNotificationCallback callBack, CFStringRef name,
                                     const void* /*object*/,
                                     CFNotificationSuspensionBehavior /*suspensionBehavior*/) {
    std::optional<std::string> n = nameOf(name);
    if (center != CFNotificationCenterGetDarwinNotifyCenter() || !callBack || !n) {
        return;
    }
    darwinCenter().add(observer, callBack, std::move(*n));
}

void CFNotificationCenterRemoveObserver(CFNotificationCenterRef center, const void* observer,
                                        CFStringRef name, const void* /*object*/) {
    if (center != CFNotificationCenterGetDarwinNotifyCenter()) {
        return;
    }
    std::optional<std::string> n = nameOf(name);
    darwinCenter().remove(observer, n ? &*n : nullptr);
}

void CFNotificationCenterRemoveEveryObserver(CFNotificationCenterRef center, const void* observer) {
    CFNotificationCenterRemoveObserver(center, observer, nullptr, nullptr);
}

void CFNotificationCenterPostNotification(CFNotificationCenterRef center, CFStringRef name,
                                          const void* /*object*/, CFDictionaryRef /*userInfo*/,
                                          Boolean /*deliverImmediately*/) {
    std::optional<std::string> n = nameOf(name);
    if (center != CFNotificationCenterGetDarwinNotifyCenter() || !n) {
        return;
    }
    darwinCenter().post(*n);
}
}
