// Staging, screenshots and the contact sheet, in that order.
#include "Preview.h"

#include "AtOnce.h"
#include "ChildProcess.h"
#include "Column.h"
#include "ContactSheet.h"
#include "Png.h"
#include "Themes.h"
#include "Workspace.h"
#include "host/install/Install.h"
#include "host/programs/DrawingRoom.h"
#include "host/programs/ProgressLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace preview {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTool = "nyxtone-preview: ";
// As a shell reports a program that SIGINT ended.
constexpr int kInterrupted = 130;

// Which file a name holds: a file replaced by a rename is another inode,
// and one rewritten in place has another modification time.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    long long seconds;
    long long nanoseconds;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityOf(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return FileIdentity{st.st_dev, st.st_ino, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

struct Cell {
    std::string path;
    Surface image; // the screenshot written, scaled as the sheet shows it; empty on failure
};

// One screenshot as taken: its cell, and on failure what to say.
struct Shot {
    Cell cell;
    std::string failure; // empty when the image was written
};

class Run {
public:
    Run(const Options& options, std::ostream& out, std::ostream& err, size_t terminalColumns)
        : options_(options), out_(out), err_(err), line_(out, terminalColumns) {}

    int operator()();

private:
    bool stageColumns(const Workspace& workspace, const std::vector<Column>& columns);
    Shot shoot(const std::string& path, const std::string& which, const char* program,
               const std::vector<std::string>& argv) const;
    Shot screenshot(const std::string& screen, const Column& column, const fs::path& root) const;
    Shot paneShot(const std::string& pane, const fs::path& root) const;
    bool screenshots(const std::vector<std::string>& screens, const std::vector<Column>& columns,
                     const std::vector<std::string>& panes, std::vector<std::vector<Cell>>& cells);
    void report(Shot& shot);
    void contactSheet(const std::vector<std::string>& screens, const std::vector<Column>& columns,
                      std::vector<std::vector<Cell>>& cells);
    // An image that was not written keeps its line on a terminal as well.
    void progress(const std::string& what, bool lasting = false) {
        const std::string line =
            "[" + std::to_string(++made_) + "/" + std::to_string(total_) + "] " + what;
        lasting ? line_.keep(line) : line_.show(line);
    }
    void failed(const std::string& what) {
        ++failures_;
        line_.clear();
        err_ << kTool << what << std::endl;
    }

    const Options& options_;
    std::ostream& out_;
    std::ostream& err_;
    programs::ProgressLine line_;
    fs::path outDir_;
    std::vector<fs::path> roots_;
    std::vector<std::string> written_;
    std::vector<std::string> footers_; // under each column of the sheet
    size_t made_ = 0;
    size_t total_ = 0;
    size_t failures_ = 0;
};

std::string childFailure(const char* program, const ChildOutcome& child,
                         std::chrono::seconds timeout) {
    std::string stderrText = child.err.empty() ? "" : "; its standard error:\n" + child.err;
    while (!stderrText.empty() && stderrText.back() == '\n') {
        stderrText.pop_back();
    }
    return program + (" " + child.describe(timeout)) + stderrText;
}

// Runs on a worker thread: it writes nothing to the streams, so that what
// the preview prints keeps the cells' order whichever shot ends first.
// `argv` writes the image at `path`; `which` names it in a failure.
Shot Run::shoot(const std::string& path, const std::string& which, const char* program,
                const std::vector<std::string>& argv) const {
    Shot shot;
    Cell& cell = shot.cell;
    cell.path = path;
    const std::chrono::seconds timeout(options_.timeoutSeconds);
    if (interrupted()) {
        ChildOutcome stopped;
        stopped.interrupted = true;
        shot.failure = which + childFailure(program, stopped, timeout);
        return shot;
    }
    const std::optional<FileIdentity> earlier = identityOf(cell.path);
    const ChildOutcome child = runChild(argv, timeout);
    if (!child.succeeded()) {
        shot.failure = which + childFailure(program, child, timeout);
        return shot;
    }
    // An image of an earlier run left in place is not this run's: the
    // screenshot mode writes a new file and renames it over the old one.
    if (earlier && identityOf(cell.path) == earlier) {
        shot.failure = which + program + " exited with status 0 but did not write " + cell.path;
        return shot;
    }
    PngRead png = readPng(cell.path);
    if (!png.surface) {
        shot.failure = which + program + " exited with status 0 but " + cell.path +
                       " cannot be read: " + png.error;
        return shot;
    }
    cell.image = scaleToHeight(png.surface.get());
    return shot;
}

Shot Run::screenshot(const std::string& screen, const Column& column, const fs::path& root) const {
    const std::string path = (outDir_ / (screen + "-" + column.name + ".png")).string();
    return shoot(path, "the " + screen + " screen (" + column.name + "): ", "Messenger",
                 {messengerOnDevice(root.string()), "--device-root", root.string(), "--screenshot",
                  screen, "--out", path});
}

// The Settings app built here, on a column's device, as the device's own
// Settings app would run there.
Shot Run::paneShot(const std::string& pane, const fs::path& root) const {
    const std::string path = (outDir_ / paneFileName(pane)).string();
    return shoot(path, "the Settings pane " + pane + ": ", "Settings",
                 {NYX_SETTINGS_EXECUTABLE, "--device-root", root.string(), "--screenshot", pane,
                  "--out", path});
}

void Run::report(Shot& shot) {
    if (!shot.failure.empty()) {
        progress(shot.cell.path + " not written", true);
        failed(shot.failure);
        return;
    }
    written_.push_back(shot.cell.path);
    progress(shot.cell.path);
}

// Every cell's screenshot, then each pane's (on the first theme's device),
// several at once, each reported in that order (the cells row by row) as
// soon as it and those before it are done. Stops,
// answering false, at the first cell reported once the preview is
// interrupted; the shots still running are stopped before it returns.
bool Run::screenshots(const std::vector<std::string>& screens, const std::vector<Column>& columns,
                      const std::vector<std::string>& panes,
                      std::vector<std::vector<Cell>>& cells) {
    const size_t grid = screens.size() * columns.size();
    std::vector<Shot> shots(grid + panes.size());
    const size_t width = columns.size();
    atOnce(
        shots.size(), jobsFor(options_),
        [&](size_t i) {
            shots[i] = i < grid
                           ? screenshot(screens[i / width], columns[i % width], roots_[i % width])
                           : paneShot(panes[i - grid], roots_[1]);
        },
        [&](size_t i) {
            report(shots[i]);
            if (i < grid) {
                cells[i / width].push_back(std::move(shots[i].cell));
            }
            return !interrupted();
        });
    return !interrupted();
}

// Stages one column's device; nullopt when the process ran out of memory
// on the way (a limit on its address space, shared by every thread).
std::optional<std::string> stageWithin(const Column& column, const fs::path& root,
                                       const std::string& messenger) {
    try {
        return stageDevice(column, root.string(), messenger);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// The columns' devices, up to options_.jobs staged at once. A column that
// ran out of memory beside the others is staged again alone once the rest
// are done. The first that cannot be staged, in the columns' order, is said
// and stops the preview.
bool Run::stageColumns(const Workspace& workspace, const std::vector<Column>& columns) {
    for (size_t i = 0; i < columns.size(); ++i) {
        // Numbered, so that no theme name shapes a path of the workspace.
        roots_.push_back(workspace.path() / ("device-" + std::to_string(i)));
    }
    std::vector<std::optional<std::string>> errors(columns.size());
    atOnce(
        columns.size(), jobsFor(options_),
        [&](size_t i) {
            errors[i] = stageWithin(columns[i], roots_[i], options_.messengerExecutable);
        },
        [&](size_t i) { return !errors[i] || errors[i]->empty(); });
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!errors[i]) {
            errors[i] = stageWithin(columns[i], roots_[i], options_.messengerExecutable);
        }
        if (!errors[i] || !errors[i]->empty()) {
            err_ << kTool << "cannot stage the device for " << columns[i].name << ": "
                 << (errors[i] ? *errors[i] : "not enough memory") << std::endl;
            return false;
        }
    }
    return true;
}

std::string caption(const std::string& screen, const Column& column, const Cell& cell) {
    return screen + " · " + column.name + (cell.image ? "" : " (not written)");
}

void Run::contactSheet(const std::vector<std::string>& screens, const std::vector<Column>& columns,
                       std::vector<std::vector<Cell>>& cells) {
    std::vector<std::vector<std::optional<Size>>> sizes;
    std::vector<std::vector<cairo_surface_t*>> images;
    std::vector<std::vector<std::string>> captions;
    for (size_t r = 0; r < screens.size(); ++r) {
        sizes.emplace_back();
        images.emplace_back();
        captions.emplace_back();
        for (size_t c = 0; c < columns.size(); ++c) {
            cairo_surface_t* image = cells[r][c].image.get();
            sizes.back().push_back(
                image ? std::optional<Size>(Size{cairo_image_surface_get_width(image),
                                                 cairo_image_surface_get_height(image)})
                      : std::nullopt);
            images.back().push_back(image);
            captions.back().push_back(caption(screens[r], columns[c], cells[r][c]));
        }
    }
    const std::string path = (outDir_ / "contact-sheet.png").string();
    const SheetLayout layout = layoutSheet(sizes, kCellHeight, true);
    std::string error = layout.error;
    if (written_.empty()) {
        error = "no screenshot was written, so there is nothing to show";
    }
    if (error.empty()) {
        // Captions are drawn with pango, which ends the process rather than
        // fail when memory runs out (host/programs/DrawingRoom.h).
        error = programs::prepareDrawing(static_cast<uint64_t>(layout.width) *
                                         static_cast<uint64_t>(layout.height));
    }
    if (error.empty()) {
        const programs::DrawingFaultGuard guard(
            "nyxtone-preview: the contact sheet's drawing failed, most likely for want of memory; "
            "the sheet was not written");
        const Surface sheet = drawSheet(layout, images, captions, footers_);
        error = sheet ? writePngAtomically(sheet.get(), path) : "cairo cannot make the image";
    }
    if (!error.empty()) {
        progress(path + " not written", true);
        failed("the contact sheet: " + error);
        return;
    }
    written_.push_back(path);
    progress(path);
}

int Run::operator()() {
    outDir_ = options_.outDir;
    if (std::string e = prepareOutputFolder(outDir_); !e.empty()) {
        err_ << kTool << e << std::endl;
        return 2;
    }
    // Removed before the contact sheet is drawn, so that a fault while it
    // draws, which ends the process at once, leaves no device behind.
    std::optional<Workspace> workspace(std::in_place, "nyxtone-preview");
    if (workspace->path().empty()) {
        err_ << kTool << "cannot make a temporary folder for the devices" << std::endl;
        return 1;
    }
    // The themes are those the package installs: the package alone is
    // staged first and its theme file read.
    const fs::path probe = workspace->path() / "installed";
    install::Options packageOnly;
    packageOnly.messenger = false;
    if (std::string e = install::installDevice(probe.string(), packageOnly); !e.empty()) {
        err_ << kTool << "cannot stage a device with the package: " << e << std::endl;
        return 1;
    }
    const ThemeList installed = readInstalledThemes(probe.string());
    for (const SkippedTheme& s : installed.skipped) {
        err_ << kTool << "the theme \"" << s.name << "\" is left out: " << s.reason << std::endl;
    }
    if (!installed.error.empty()) {
        err_ << kTool << installed.error << std::endl;
        return 1;
    }
    const ThemeChoice themes = chooseThemes(installed.names, options_.themes);
    if (!themes.error.empty()) {
        err_ << kTool << themes.error << std::endl;
        return 2;
    }
    const std::vector<std::string> screens = screensToRender(options_);
    const std::vector<Column> columns = columnsFor(themes.names, options_.custom);
    const std::optional<nyx::plist::Node> themeFile = readInstalledThemeFile(probe.string());
    for (const Column& column : columns) {
        footers_.push_back(worstPairCaption(column, themeFile));
    }
    if (!stageColumns(*workspace, columns)) {
        return 1;
    }
    // Columns after "before" have the package, and with it the Settings app's panes.
    const std::vector<std::string> panes = panesToRender(options_);
    total_ = screens.size() * columns.size() + panes.size() + 1;
    std::vector<std::vector<Cell>> cells(screens.size());
    if (!screenshots(screens, columns, panes, cells)) {
        line_.clear();
        err_ << kTool << "interrupted; the images written so far stay in " << outDir_.string()
             << std::endl;
        return kInterrupted;
    }
    workspace.reset();
    contactSheet(screens, columns, cells);
    line_.clear();
    out_ << "Wrote " << written_.size() << " of " << total_ << " images:" << std::endl;
    for (const std::string& p : written_) {
        out_ << "  " << p << std::endl;
    }
    if (failures_ > 0) {
        err_ << kTool << failures_ << " image(s) not written" << std::endl;
        return 1;
    }
    out_ << "Open " << (outDir_ / "contact-sheet.png").string()
         << ": Messenger as it ships on the left, with the add-on under each theme to the right."
         << std::endl;
    return 0;
}

} // namespace

int run(const Options& options, std::ostream& out, std::ostream& err, size_t terminalColumns) {
    return Run(options, out, err, terminalColumns)();
}

} // namespace preview
