// One progress line per image: on a terminal the line is rewritten in
// place (a carriage return, the line, the rest of the old one cleared), and
// a last new line ends it; elsewhere (a file, a pipe, CI's log) each image
// has a line of its own.
//
//   Progress progress(std::cerr, isatty(STDERR_FILENO), 16);
//   progress.step("inbox · oled");          // "[1/16] inbox · oled"
#pragma once

#include <ostream>
#include <string>

namespace audit {

class Progress {
public:
    Progress(std::ostream& os, bool terminal, size_t total)
        : os_(os), terminal_(terminal), total_(total) {}
    ~Progress() {
        if (terminal_ && made_ > 0) {
            os_ << "\n" << std::flush;
        }
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void step(const std::string& what) {
        const std::string line =
            "[" + std::to_string(++made_) + "/" + std::to_string(total_) + "] " + what;
        if (terminal_) {
            os_ << "\r" << line << "\033[K" << std::flush;
        } else {
            os_ << line << std::endl;
        }
    }

    // A message on a line of its own, the progress line standing on a
    // terminal cleared first (the next step writes it again).
    void say(const std::string& message) {
        os_ << (terminal_ && made_ > 0 ? "\r\033[K" : "") << message << std::endl;
    }

private:
    std::ostream& os_;
    bool terminal_;
    size_t total_;
    size_t made_ = 0;
};

} // namespace audit
