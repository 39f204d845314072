// The device's notification service, run inside the supervisor's loop. A
// process of the device connects to /var/run/nyxtone/notify.sock and sends
// "observe NAME", "forget NAME" and "post NAME"; a post goes, as
// "post NAME", to every other connection that observes NAME. Nothing is
// kept for a connection that is not there: a post no one observes is gone.
// A connection is bounded (256 connections, 1,024 names each), and a post
// that would block a slow reader is dropped for that reader alone, so no
// process can stall the service.
#pragma once

#include "objc/UniqueFd.h"

#include <poll.h>
#include <set>
#include <string>
#include <vector>

namespace devproc {

class NotifyService {
public:
    explicit NotifyService(files::UniqueFd listener) : listener_(std::move(listener)) {}

    int listener() const { return listener_.get(); }
    size_t clients() const { return clients_.size(); }

    void accept();
    // The connections to watch, appended; then serve with the polled set and
    // the index the first of them was appended at.
    void addPollFds(std::vector<pollfd>& fds) const;
    void serve(const std::vector<pollfd>& fds, size_t first);

private:
    struct Client {
        files::UniqueFd fd;
        std::set<std::string> names;
    };
    // False when the connection is to be closed.
    bool handle(Client& from, const std::string& message);

    files::UniqueFd listener_;
    std::vector<Client> clients_;
};

} // namespace devproc
