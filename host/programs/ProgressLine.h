// The progress line of a program that makes one item after another: on a
// terminal one line, rewritten in place for each item and cleared at the
// end; elsewhere (a pipe, a file, a log) one plain line per item, so that
// what a script reads is the same whatever the terminal's width.
//
//   programs::ProgressLine progress(std::cout, programs::terminalWidth(STDOUT_FILENO));
//   progress.show("[3/22] preview/inbox-oled.png");
//   progress.keep("[4/22] preview/inbox-light.png not written"); // stays, even on a terminal
//   progress.clear(); // before other output, and at the end
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace programs {

// The width of the terminal `fd` is, in columns; 0 when `fd` is not a
// terminal. A terminal that does not say its width counts as 80 columns.
size_t terminalWidth(int fd);

class ProgressLine {
public:
    // `columns` 0: plain lines. Otherwise the line shown is cut to fit one
    // row of that many columns, because a line that wraps cannot be
    // rewritten with a carriage return.
    ProgressLine(std::ostream& out, size_t columns) : out_(out), columns_(columns) {}
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Shows `text` in place of the line shown, or prints it as a line.
    void show(const std::string& text);
    // Prints `text` as a line that stays: what a person should still see
    // once the work is done, such as an item that failed.
    void keep(const std::string& text);
    // Takes the line shown away, leaving the cursor at the start of the
    // empty row; nothing when none is shown. Called before anything else is
    // written to the terminal, the standard error included.
    void clear();

    bool onTerminal() const { return columns_ > 0; }

private:
    std::string fitted(const std::string& text) const;

    std::ostream& out_;
    size_t columns_;
    bool shown_ = false;
};

} // namespace programs
