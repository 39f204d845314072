// Staging, the pairs, the screens and the results, in that order.
#include "Audit.h"

#include "Annotate.h"
#include "Json.h"
#include "Progress.h"
#include "host/install/Install.h"
#include "preview/AtOnce.h"
#include "preview/ChildProcess.h"
#include "preview/Column.h"
#include "preview/Png.h"
#include "preview/Themes.h"
#include "preview/Workspace.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace audit {
namespace {

namespace fs = std::filesystem;
using nyx::plist::Kind;
using nyx::plist::Node;
using preview::Column;

// Judges the contrast of each palette's colour pairs and of the texts rendered on its screens, and
// writes the result as a table or as JSON. run hands over to a Run, which reads the themes from a
// probe device, turns the chosen ones into columns, judges their pairs and then, unless only pairs
// are wanted, renders each screen in each column on worker threads. Columns, staged roots and
// palette audits share one index. Results go to one stream, progress and messages to the other,
// and the return value is the exit code.
constexpr const char* kTool = "nyxtone-audit: ";

// For display only: a ratio of 4.496 is shown as 4.50, while passes is given the unrounded number.
std::string ratioText(double ratio) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", ratio);
    return text;
}

std::string lcText(double lc) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", lc);
    return text;
}

// One audit from start to finish. It keeps references to the options and both streams, so they
// have to outlive it, and it is meant for a single call, since roots_ is only ever appended to.
class Run {
public:
    Run(const Options& options, std::ostream& out, std::ostream& progress, bool terminal)
        : options_(options), out_(out), progressStream_(progress), terminal_(terminal) {}

    int operator()();

private:
    ScreenAudit auditScreen(const std::string& screen, const Column& column, const fs::path& root,
                            size_t index) const;
    bool auditScreens(const std::vector<Column>& columns, std::vector<PaletteAudit>& audits,
                      const fs::path& workspace, Progress& progress);

    const Options& options_;
    std::ostream& out_;
    std::ostream& progressStream_;
    bool terminal_;
    // One device root for each column, in the columns' order. It is filled before the workers
    // start and only read by them.
    std::vector<fs::path> roots_;
    fs::path shots_;
};

std::string failureOf(const preview::ChildOutcome& child, int timeoutSeconds) {
    std::string text = "Messenger " + child.describe(std::chrono::seconds(timeoutSeconds));
    if (!child.err.empty()) {
        text += "; its standard error:\n" + child.err;
    }
    // Trailing newlines are dropped because the table puts the message inside a line, with a
    // closing bracket after it.
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

// Runs on a worker thread and writes nothing to the streams.
ScreenAudit Run::auditScreen(const std::string& screen, const Column& column, const fs::path& root,
                             size_t index) const {
    // The index makes the file stem unique, so screens rendered at the same time do not overwrite
    // each other's files. Cell 7 writes cell-7.png, cell-7-bare.png and cell-7.plist.
    RenderedScreen rendered =
        renderScreen(root.string(), screen, (shots_ / ("cell-" + std::to_string(index))).string(),
                     options_.timeoutSeconds, options_.minRatio);
    ScreenAudit& result = rendered.audit;
    const std::vector<MeasuredText>& failing = rendered.failing;
    if (!result.error.empty()) {
        return result;
    }
    // A screen without failing texts gets no picture, and its annotated path stays empty.
    if (!options_.annotateDir.empty() && !failing.empty()) {
        const std::string path =
            (fs::path(options_.annotateDir) / (screen + "-" + column.name + ".png")).string();
        const preview::Surface marked = annotate(rendered.shown.get(), failing);
        const std::string error = marked ? preview::writePngAtomically(marked.get(), path)
                                         : "cairo cannot make the image";
        if (!error.empty()) {
            // The texts are already measured at this point and stay in the result, but the error
            // makes the whole audit fail.
            result.error = "the annotated screen " + path + " was not written: " + error;
        } else {
            result.annotated = path;
        }
    }
    return result;
}

bool Run::auditScreens(const std::vector<Column>& columns, std::vector<PaletteAudit>& audits,
                       const fs::path& workspace, Progress& progress) {
    // All devices are staged before the first screen is rendered, so a device that cannot be
    // staged ends the run early.
    for (size_t i = 0; i < columns.size(); ++i) {
        roots_.push_back(workspace / ("device-" + std::to_string(i)));
        const std::string error =
            preview::stageDevice(columns[i], roots_.back().string(), options_.messengerExecutable);
        if (!error.empty()) {
            progress.say(kTool + std::string("cannot stage the device for ") + columns[i].name +
                         ": " + error);
            return false;
        }
    }
    shots_ = workspace / "shots";
    std::error_code ec;
    fs::create_directories(shots_, ec);
    const std::vector<std::string> screens = screensToAudit(options_);
    const size_t width = columns.size();
    // The grid of screens and columns is kept flat, with the columns of one screen side by side.
    // With 3 screens and 2 columns, cell 5 is screen 5 / 2 = 2 in column 5 % 2 = 1.
    std::vector<ScreenAudit> cells(screens.size() * width);
    preview::Options jobs;
    jobs.jobs = options_.jobs;
    preview::atOnce(
        cells.size(), preview::jobsFor(jobs),
        [&](size_t i) {
            // Each worker writes to its own cell only, and the vector is never resized during the
            // run, so this needs no lock.
            cells[i] = auditScreen(screens[i / width], columns[i % width], roots_[i % width], i);
        },
        [&](size_t i) {
            // This second function touches audits and the progress display without a lock of its
            // own, so it relies on atOnce to call it for one cell at a time. The order of these
            // calls is also the order of a palette's screens in the results.
            const std::string what = screens[i / width] + " · " + columns[i % width].name;
            progress.step(what + (cells[i].error.empty() ? "" : " not audited"));
            if (!cells[i].error.empty()) {
                progress.say(kTool + ("the " + what + " screen: " + cells[i].error));
            }
            // The cell is moved from here, so its error has to be read before this line.
            audits[i % width].screens.push_back(std::move(cells[i]));
            return !preview::interrupted();
        });
    // A screen that could not be audited does not count as failure here; its error travels in its
    // ScreenAudit and the other screens are still reported.
    return !preview::interrupted();
}

int Run::operator()() {
    // Done first, so that an unusable folder is reported before the slow work starts.
    if (!options_.annotateDir.empty()) {
        if (std::string e = preview::prepareOutputFolder(options_.annotateDir); !e.empty()) {
            progressStream_ << kTool << e << std::endl;
            return kBadInput;
        }
    }
    const preview::Workspace workspace("nyxtone-audit");
    if (workspace.path().empty()) {
        progressStream_ << kTool << "cannot make a temporary folder for the devices" << std::endl;
        // Trouble with the temporary folder or the staging shares its exit code with an audit that
        // did not pass. kBadInput is kept for what the options asked for.
        return kBelowThreshold;
    }
    const fs::path probe = workspace.path() / "installed";
    install::Options packageOnly;
    // The probe only serves to read the installed themes, so it is staged without the app; the
    // devices for the screens are staged later, one for each column.
    packageOnly.messenger = false;
    if (std::string e = install::installDevice(probe.string(), packageOnly); !e.empty()) {
        progressStream_ << kTool << "cannot stage a device with the package: " << e << std::endl;
        return kBelowThreshold;
    }
    const std::optional<Node> themeFile = preview::readInstalledThemeFile(probe.string());
    const preview::ThemeList installed =
        themeFile ? preview::themesOf(*themeFile) : preview::readInstalledThemes(probe.string());
    // Skipped themes are reported before the error check, so the reasons are seen even when the
    // run ends there.
    for (const preview::SkippedTheme& s : installed.skipped) {
        progressStream_ << kTool << "the theme \"" << s.name << "\" is left out: " << s.reason
                        << std::endl;
    }
    if (!installed.error.empty()) {
        progressStream_ << kTool << installed.error << std::endl;
        return kBelowThreshold;
    }
    const preview::ThemeChoice themes = preview::chooseThemes(installed.names, options_.themes);
    if (!themes.error.empty()) {
        progressStream_ << kTool << themes.error << std::endl;
        return kBadInput;
    }
    // A custom palette alone is audited alone; --theme adds themes beside it.
    const bool customAlone = !options_.custom.empty() && options_.themes.empty();
    // With an empty list of names, columnsFor is left with the custom palette alone. For example,
    // a custom palette together with one chosen theme gives two palettes, and without the theme
    // just one.
    std::vector<Column> columns = preview::columnsFor(
        customAlone ? std::vector<std::string>{} : themes.names, options_.custom);
    columns.erase(columns.begin()); // "before" has no add-on, so no palette
    std::vector<PaletteAudit> audits;
    // audits gets one entry for each column in the same order. auditScreens depends on this, as it
    // files screen results by column index.
    for (const Column& column : columns) {
        PaletteAudit a;
        a.name = column.name;
        a.custom = column.kind == Column::Kind::Custom;
        const std::optional<Palette> palette = a.custom
                                                   ? customPalette(*preview::preferenceFile(column))
                                                   : themePalette(*themeFile, column.name);
        // When no palette could be read, the pairs of a default Palette are judged, so the entry
        // is still added and the indices stay aligned.
        a.pairs = judgePairs(palette.value_or(Palette{}));
        audits.push_back(std::move(a));
    }
    // With pairsOnly the lists of screens stay empty, and the verdict below rests on the pairs
    // alone.
    if (!options_.pairsOnly) {
        // The number of steps is the number of cells auditScreens fills, so both have to use the
        // same list of screens and the same columns.
        Progress progress(progressStream_, terminal_,
                          screensToAudit(options_).size() * columns.size());
        if (!auditScreens(columns, audits, workspace.path(), progress)) {
            // 130 is the shell's convention for a process stopped by an interrupt, 128 + 2.
            // Nothing has been written to the results stream by then, so an interrupted run leaves
            // no partial table or JSON.
            return preview::interrupted() ? 130 : kBelowThreshold;
        }
    }
    out_ << (options_.json ? json(audits, options_.minRatio) + "\n"
                           : table(audits, options_.minRatio));
    out_.flush();
    // One failing pair, one failing text or one screen with an error is enough to fail the run.
    // json works out the same verdict for its "passes" key, so a change to the rule belongs in
    // both places.
    bool allPass = true;
    for (const PaletteAudit& a : audits) {
        for (const PairJudgement& j : a.pairs) {
            allPass = allPass && passes(j, options_.minRatio);
        }
        for (const ScreenAudit& s : a.screens) {
            allPass = allPass && s.error.empty();
            for (const MeasuredText& m : s.texts) {
                allPass = allPass && passes(m.judgement, options_.minRatio);
            }
        }
    }
    return allPass ? kPassed : kBelowThreshold;
}

// Counts bytes, not characters, so text outside ASCII comes out narrower than asked. A string that
// is already wide enough is returned uncut and pushes the rest of its line to the right.
std::string pad(std::string s, size_t width) {
    if (s.size() < width) {
        s.append(width - s.size(), ' ');
    }
    return s;
}

// Gives, for instance, UILabel title "Chats", or UILabel "Chats" when the view has no identifier.
std::string describeText(const MeasuredText& m) {
    std::string who = m.reading.viewClass;
    if (!m.reading.identifier.empty()) {
        who += " " + m.reading.identifier;
    }
    return who + " \"" + m.reading.text + "\"";
}

// Adds its keys to the object the caller has open, and leaves opening and closing it to the
// caller. Pairs and texts both go through here, so their judgements carry the same keys.
void jsonJudgement(Json& j, const PairJudgement& p, double minRatio) {
    j.key("text").string(contrast::hexOf(p.text));
    j.key("surface").string(contrast::hexOf(p.surface));
    j.key("ratio").number(p.ratio);
    j.key("apcaLc").number(p.lc);
    j.key("level").string(contrast::levelName(p.level));
    j.key("passes").boolean(passes(p, minRatio));
}

} // namespace

// Runs the app once for one screen and measures the texts from the three files it writes: the
// screenshot, the same screen as a background for the texts, and the text report. Each step that
// fails returns at once with the reason in audit.error. The shown surface is handed over only at
// the very end, so it is empty whenever there is an error.
RenderedScreen renderScreen(const std::string& root, const std::string& screen,
                            const std::string& stem, int timeoutSeconds, double minRatio) {
    RenderedScreen rendered;
    ScreenAudit& result = rendered.audit;
    result.screen = screen;
    rendered.shotPath = stem + ".png";
    const std::string barePath = stem + "-bare.png";
    const std::string reportPath = stem + ".plist";
    const preview::ChildOutcome child = preview::runChild(
        {preview::messengerOnDevice(root), "--device-root", root, "--screenshot", screen, "--out",
         rendered.shotPath, "--text-report", reportPath, "--text-background", barePath},
        std::chrono::seconds(timeoutSeconds));
    if (!child.succeeded()) {
        result.error = failureOf(child, timeoutSeconds);
        return rendered;
    }
    const TextReport report = readTextReport(reportPath);
    if (!report.error.empty()) {
        result.error = report.error;
        return rendered;
    }
    preview::PngRead shown = preview::readPng(rendered.shotPath);
    preview::PngRead bare = preview::readPng(barePath);
    if (!shown.surface || !bare.surface) {
        result.error = "the screenshot cannot be read: " + shown.error + bare.error;
        return rendered;
    }
    // The report's frames are used as positions in both images, so images of another size would
    // have the wrong pixels measured.
    if (cairo_image_surface_get_width(shown.surface.get()) != report.width ||
        cairo_image_surface_get_height(shown.surface.get()) != report.height ||
        cairo_image_surface_get_width(bare.surface.get()) != report.width ||
        cairo_image_surface_get_height(bare.surface.get()) != report.height) {
        result.error = "the screenshots are not of the size the text report gives";
        return rendered;
    }
    MeasuredTexts measured = measureTexts(report, shown.surface.get(), bare.surface.get());
    if (!measured.error.empty()) {
        result.error = measured.error;
        return rendered;
    }
    for (MeasuredText& m : measured.texts) {
        // Invisible texts are left out altogether: they are neither counted nor judged.
        if (!m.visible) {
            continue;
        }
        // The failing text is copied before the line below moves m away, so the order of these two
        // steps matters.
        if (!passes(m.judgement, minRatio)) {
            rendered.failing.push_back(m);
        }
        result.texts.push_back(std::move(m));
    }
    rendered.shown = std::move(shown.surface);
    return rendered;
}

// Writes one block for each palette, with its pairs first and then its screens, and a closing line
// with the totals over all palettes. A line that reports a failure starts with "! " where others
// have two spaces, so the columns stay aligned.
std::string table(const std::vector<PaletteAudit>& audits, double minRatio) {
    std::ostringstream t;
    size_t failingPairs = 0, pairs = 0, failingTexts = 0, texts = 0;
    for (const PaletteAudit& a : audits) {
        t << (a.custom ? "Custom colours" : "Theme " + a.name) << "\n";
        // These widths have to match those of the rows below.
        t << "  " << pad("pair", 44) << pad("text", 9) << pad("surface", 9) << pad("ratio", 7)
          << pad("APCA Lc", 9) << "level\n";
        for (const PairJudgement& p : a.pairs) {
            ++pairs;
            const bool ok = passes(p, minRatio);
            failingPairs += ok ? 0 : 1;
            t << (ok ? "  " : "! ") << pad(p.name, 44) << pad(contrast::hexOf(p.text), 9)
              << pad(contrast::hexOf(p.surface), 9) << pad(ratioText(p.ratio), 7)
              << pad(lcText(p.lc), 9) << contrast::levelName(p.level) << "\n";
        }
        for (const ScreenAudit& s : a.screens) {
            if (!s.error.empty()) {
                t << "! " << s.screen << ": not audited (" << s.error << ")\n";
                // A screen with an error adds nothing to the text totals, even if some of its
                // texts were measured.
                continue;
            }
            // Points into s.texts, which does not change while the pointers are in use.
            std::vector<const MeasuredText*> failing;
            for (const MeasuredText& m : s.texts) {
                ++texts;
                if (!passes(m.judgement, minRatio)) {
                    failing.push_back(&m);
                }
            }
            failingTexts += failing.size();
            t << (failing.empty() ? "  " : "! ") << s.screen << ": " << s.texts.size() << " texts, "
              << failing.size() << " below " << ratioText(minRatio) << ":1"
              << (s.annotated.empty() ? "" : " (" + s.annotated + ")") << "\n";
            for (const MeasuredText* m : failing) {
                const PairJudgement& p = m->judgement;
                t << "    " << pad(describeText(*m), 50) << " " << contrast::hexOf(p.text) << " on "
                  << contrast::hexOf(p.surface) << "  " << ratioText(p.ratio) << "  Lc "
                  << lcText(p.lc) << "  " << contrast::levelName(p.level) << "\n";
            }
        }
        t << "\n";
    }
    t << failingPairs << " of " << pairs << " pairs";
    // Without measured texts the line reads like "1 of 8 pairs below 4.50:1"; with them it becomes
    // "1 of 8 pairs and 3 of 40 texts below 4.50:1".
    if (texts > 0) {
        t << " and " << failingTexts << " of " << texts << " texts";
    }
    t << " below " << ratioText(minRatio) << ":1\n";
    return t.str();
}

std::string json(const std::vector<PaletteAudit>& audits, double minRatio) {
    Json j;
    j.beginObject();
    j.key("minRatio").number(minRatio);
    j.key("palettes").beginArray();
    // Collected while the palettes are written, which is why "passes" comes as the last key of the
    // document.
    bool allPass = true;
    for (const PaletteAudit& a : audits) {
        j.beginObject();
        j.key("name").string(a.name);
        j.key("kind").string(a.custom ? "custom" : "theme");
        j.key("worstPairRatio").number(worstRatio(a.pairs));
        j.key("pairs").beginArray();
        for (const PairJudgement& p : a.pairs) {
            allPass = allPass && passes(p, minRatio);
            j.beginObject();
            j.key("pair").string(p.name);
            j.key("textRole").string(p.textRole);
            j.key("surfaceRole").string(p.surfaceRole);
            jsonJudgement(j, p, minRatio);
            j.endObject();
        }
        j.endArray();
        j.key("screens").beginArray();
        for (const ScreenAudit& s : a.screens) {
            allPass = allPass && s.error.empty();
            j.beginObject();
            j.key("screen").string(s.screen);
            // The keys "error" and "annotated" are present only when there is something to say,
            // while "texts" is always there, if need be as an empty array. A screen whose picture
            // could not be written has both an error and its texts.
            if (!s.error.empty()) {
                j.key("error").string(s.error);
            }
            if (!s.annotated.empty()) {
                j.key("annotated").string(s.annotated);
            }
            j.key("texts").beginArray();
            for (const MeasuredText& m : s.texts) {
                allPass = allPass && passes(m.judgement, minRatio);
                j.beginObject();
                j.key("class").string(m.reading.viewClass);
                j.key("identifier").string(m.reading.identifier);
                j.key("characters").string(m.reading.text);
                j.key("frame").beginArray();
                // The order is x, y, width, height, which a reader has to know, as the array has
                // no keys.
                for (const double v :
                     {m.reading.x, m.reading.y, m.reading.width, m.reading.height}) {
                    j.number(v);
                }
                j.endArray();
                j.key("alpha").number(m.reading.colour.alpha);
                j.key("glyphPixels").number(static_cast<double>(m.glyphPixels));
                jsonJudgement(j, m.judgement, minRatio);
                j.endObject();
            }
            j.endArray();
            j.endObject();
        }
        j.endArray();
        j.endObject();
    }
    j.endArray();
    j.key("passes").boolean(allPass);
    j.endObject();
    return j.text();
}

int run(const Options& options, std::ostream& out, std::ostream& progress, bool terminal) {
    // The Run is a temporary that lives until the call has returned, long enough for the
    // references it holds to the arguments.
    return Run(options, out, progress, terminal)();
}

} // namespace audit
