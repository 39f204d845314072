// One progress line, rewritten on a terminal, plain lines elsewhere.
#include "ProgressLine.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace programs {
namespace {

// Carriage return, then "erase to the end of the line" (ECMA-48 EL).
constexpr const char* kRewind = "\r\033[K";
constexpr size_t kDefaultColumns = 80;
constexpr const char* kCut = "...";

} // namespace

size_t terminalWidth(int fd) {
    if (isatty(fd) != 1) {
        return 0;
    }
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
        return kDefaultColumns;
    }
    return size.ws_col;
}

// The last column is left free: some terminals wrap as soon as it is
// written. A line too long keeps its end, where an item's name is, behind
// "...", cut at a character's start so that no UTF-8 sequence is split.
std::string ProgressLine::fitted(const std::string& text) const {
    const size_t room = columns_ - 1;
    size_t characters = 0;
    for (unsigned char c : text) {
        characters += (c & 0xC0) != 0x80;
    }
    if (characters <= room) {
        return text;
    }
    const std::string cut = kCut;
    const size_t keepCharacters = room > cut.size() ? room - cut.size() : 0;
    size_t start = text.size();
    for (size_t kept = 0; start > 0 && kept < keepCharacters;) {
        --start;
        kept += (static_cast<unsigned char>(text[start]) & 0xC0) != 0x80;
    }
    return (room > cut.size() ? cut : cut.substr(0, room)) + text.substr(start);
}

void ProgressLine::show(const std::string& text) {
    if (!onTerminal()) {
        out_ << text << std::endl;
        return;
    }
    out_ << kRewind << fitted(text) << std::flush;
    shown_ = true;
}

void ProgressLine::keep(const std::string& text) {
    clear();
    out_ << text << std::endl;
}

void ProgressLine::clear() {
    if (shown_) {
        out_ << kRewind << std::flush;
        shown_ = false;
    }
}

} // namespace programs
