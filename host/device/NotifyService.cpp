// The device's notification service.
#include "NotifyService.h"

#include "system/DeviceSocket.h"

#include <sys/socket.h>

namespace devproc {
namespace {

// Keeps the notification service's connections and passes posts between them. Each round of the
// owner's loop calls addPollFds, polls, then calls serve, which matches polled entries to clients_
// by position. Between those calls clients_ may grow at its end, as accept does, but must not lose
// or reorder an entry.
constexpr size_t kMaxClients = 256;
constexpr size_t kMaxNames = 1024;

} // namespace

void NotifyService::accept() {
    files::UniqueFd c(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    // Over the limit the connection is still accepted, then closed as c goes out of scope, so it
    // does not stay pending and keep the listener readable.
    if (c && clients_.size() < kMaxClients) {
        clients_.push_back({std::move(c), {}});
    }
}

void NotifyService::addPollFds(std::vector<pollfd>& fds) const {
    for (const Client& c : clients_) {
        fds.push_back({c.fd.get(), POLLIN, 0});
    }
}

void NotifyService::serve(const std::vector<pollfd>& fds, size_t first) {
    // Posts are answered while every connection is still in place; the
    // closed ones go afterwards.
    std::vector<bool> closed(clients_.size(), false);
    // A connection accepted after the set was built has no entry in fds; the second bound leaves
    // it for the next round.
    for (size_t i = 0; i < clients_.size() && first + i < fds.size(); ++i) {
        if (!fds[first + i].revents) {
            continue;
        }
        std::optional<std::string> m = services::receiveMessage(clients_[i].fd.get());
        closed[i] = !m || !handle(clients_[i], *m);
    }
    // Erasing from the back keeps the lower indexes valid.
    for (size_t i = clients_.size(); i-- > 0;) {
        if (closed[i]) {
            clients_.erase(clients_.begin() + static_cast<long>(i));
        }
    }
}

bool NotifyService::handle(Client& from, const std::string& message) {
    const size_t space = message.find(' ');
    // A message without a name, such as "post" or "post ", costs the sender its connection.
    if (space == std::string::npos || space + 1 == message.size()) {
        return false;
    }
    const std::string verb = message.substr(0, space);
    std::string name = message.substr(space + 1);
    if (verb == "observe") {
        // At the limit a name already observed is still accepted, since it adds nothing.
        if (from.names.size() >= kMaxNames && !from.names.count(name)) {
            return false;
        }
        from.names.insert(std::move(name));
        return true;
    }
    if (verb == "forget") {
        from.names.erase(name);
        return true;
    }
    if (verb != "post") {
        return false;
    }
    const std::string post = "post " + name;
    for (Client& c : clients_) {
        // The sender gets no copy of its own post, even when it observes the name.
        if (&c != &from && c.names.count(name)) {
            ::send(c.fd.get(), post.data(), post.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        }
    }
    return true;
}

} // namespace devproc
