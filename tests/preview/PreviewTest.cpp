// nyxtone-preview as a person runs it, against devices whose Messenger is
// FakeMessenger: the progress lines and file names, what each screenshot's
// device selects, and a failing, hanging or lying screenshot reported while
// the others are still written.
#include "../support/ChildProcess.h"
#include "../support/TempDevice.h"
#include "PropertyList.h"
#include "preview/Png.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

namespace {

namespace fs = std::filesystem;

const std::string kLayoutThemes = std::string(NYX_LAYOUT_DIR) +
                                  "/Library/MobileSubstrate/DynamicLibraries/"
                                  "com.larkspan.nyxtone.bundle/themes.plist";

std::vector<std::string> layoutThemes() {
    std::vector<std::string> names;
    const std::optional<nyx::plist::Node> root = nyx::plist::readFile(kLayoutThemes);
    for (const auto& [name, value] : root->dictionary()) {
        names.push_back(name);
    }
    return names;
}

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

// What the preview prints for `names` written into `out`, in that order: a
// progress line each, the list of what it wrote, and where to look.
std::vector<std::string> listing(const std::string& out, const std::vector<std::string>& names) {
    const std::string count = std::to_string(names.size());
    std::vector<std::string> expected;
    for (size_t i = 0; i < names.size(); ++i) {
        expected.push_back("[" + std::to_string(i + 1) + "/" + count + "] " + out + "/" + names[i]);
    }
    expected.push_back("Wrote " + count + " of " + count + " images:");
    for (const std::string& n : names) {
        expected.push_back("  " + out + "/" + n);
    }
    expected.push_back("Open " + out +
                       "/contact-sheet.png: Messenger as it ships on the left, with the add-on "
                       "under each theme to the right.");
    return expected;
}

class Preview : public testing::Test {
protected:
    // Images go to a folder that does not exist yet: the preview makes it.
    ChildResult preview(std::vector<std::string> args) {
        args.insert(args.begin(), {NYX_PREVIEW, "--out", out_, "--messenger", NYX_FAKE_MESSENGER});
        return runChild(args, std::chrono::seconds(120));
    }
    std::vector<std::string> log() const {
        std::ifstream in(logFile_);
        return lines(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    bool isPng(const std::string& name) const {
        return static_cast<bool>(preview::readPng(out_ + "/" + name).surface);
    }

    TempDevice work_;
    const std::string out_ = work_.root() + "/preview";
    const std::string logFile_ = work_.root() + "/fake.log";
    ScopedEnv logging_{"NYX_FAKE_LOG", logFile_};
};

TEST_F(Preview, WritesEveryScreenUnderEveryColumnWithAProgressLineEach) {
    // One at a time, so that the fake's log has the shots in the order taken.
    const ChildResult r =
        preview({"--jobs", "1", "--theme", "dusk", "--theme", "oled", "--screen", "settings",
                 "--screen", "inbox", "--custom", "barColor=#010203"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Rows in the screens' order, columns before, the themes as installed, custom.
    const std::vector<std::string> names = {
        "inbox-before.png",  "inbox-oled.png",      "inbox-dusk.png",
        "inbox-custom.png",  "settings-before.png", "settings-oled.png",
        "settings-dusk.png", "settings-custom.png", "contact-sheet.png"};
    EXPECT_EQ(lines(r.out), listing(out_, names));
    for (const std::string& n : names) {
        EXPECT_TRUE(isPng(n)) << n;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(out_), fs::directory_iterator()), 9)
        << "nothing but the images";
    // What each screenshot's device selected, as the fake read it there.
    std::vector<std::string> selected;
    for (const std::string& line : log()) {
        selected.push_back(line);
    }
    EXPECT_EQ(selected, (std::vector<std::string>{
                            "inbox before " + out_ + "/inbox-before.png",
                            "inbox oled " + out_ + "/inbox-oled.png",
                            "inbox dusk " + out_ + "/inbox-dusk.png",
                            "inbox custom " + out_ + "/inbox-custom.png",
                            "settings before " + out_ + "/settings-before.png",
                            "settings oled " + out_ + "/settings-oled.png",
                            "settings dusk " + out_ + "/settings-dusk.png",
                            "settings custom " + out_ + "/settings-custom.png",
                        }));
    // 30x65 shots at a height of 640 are 295 wide: four columns, two rows,
    // and the line of the audit's worst ratios under the columns.
    const preview::PngRead sheet = preview::readPng(out_ + "/contact-sheet.png");
    ASSERT_TRUE(sheet.surface) << sheet.error;
    EXPECT_EQ(cairo_image_surface_get_width(sheet.surface.get()), 48 + 4 * 295 + 3 * 16);
    EXPECT_EQ(cairo_image_surface_get_height(sheet.surface.get()), 48 + 2 * (28 + 640) + 16 + 28);
}

TEST_F(Preview, TakesEveryInstalledThemeWhenNoneIsNamed) {
    const ChildResult r = preview({"--jobs", "1", "--screen", "conversation"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> expected = {"conversation before " + out_ +
                                         "/conversation-before.png"};
    for (const std::string& theme : layoutThemes()) {
        expected.push_back("conversation " + theme + " " + out_ + "/conversation-" + theme +
                           ".png");
    }
    EXPECT_EQ(log(), expected);
}

// Shots taken at once that end last first are still reported in the
// cells' order, as one at a time would report them.
TEST_F(Preview, ShotsThatEndInReverseAreReportedInTheCellsOrder) {
    const ScopedEnv order("NYX_FAKE_ORDER", "inbox/dusk,inbox/oled,inbox/before");
    const ChildResult r =
        preview({"--jobs", "3", "--theme", "oled", "--theme", "dusk", "--screen", "inbox"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> finished;
    for (const std::string& line : log()) {
        if (line.rfind("finished ", 0) == 0) {
            finished.push_back(line);
        }
    }
    ASSERT_EQ(finished, (std::vector<std::string>{"finished inbox dusk", "finished inbox oled",
                                                  "finished inbox before"}))
        << "the shots ran at once and ended in reverse";
    const std::vector<std::string> names = {"inbox-before.png", "inbox-oled.png", "inbox-dusk.png",
                                            "contact-sheet.png"};
    EXPECT_EQ(lines(r.out), listing(out_, names));
}

// A failure among shots taken at once: said where one at a time says it.
TEST_F(Preview, AFailureAmongShotsAtOnceIsReportedInItsPlace) {
    const ScopedEnv order("NYX_FAKE_ORDER", "settings/oled,inbox/before");
    const ScopedEnv fail("NYX_FAKE_FAIL", "inbox/before");
    const ChildResult r =
        preview({"--jobs", "4", "--theme", "oled", "--screen", "inbox", "--screen", "settings"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lines(r.out).at(0), "[1/5] " + out_ + "/inbox-before.png not written") << r.out;
    EXPECT_EQ(lines(r.out).at(3), "[4/5] " + out_ + "/settings-oled.png") << r.out;
    EXPECT_EQ(r.err, "nyxtone-preview: the inbox screen (before): Messenger exited with "
                     "status 3; its standard error:\n"
                     "fake Messenger: the inbox screen cannot be drawn\n"
                     "nyxtone-preview: 1 image(s) not written\n");
}

// On a terminal the progress is one line, rewritten for each image ("\r",
// then erase to the end of the line) and cut to the terminal's width from
// the left, so that the file's name shows; a failed image keeps its line,
// ahead of its message; the line is cleared before the list of what was
// written.
TEST_F(Preview, OnATerminalTheProgressIsOneLineRewrittenAndClearedAtTheEnd) {
    constexpr size_t kColumns = 40;
    const ScopedEnv fail("NYX_FAKE_FAIL", "inbox/oled");
    const ChildResult r =
        runChild({NYX_PYTHON, NYX_ON_TERMINAL, std::to_string(kColumns), NYX_PREVIEW, "--out", out_,
                  "--messenger", NYX_FAKE_MESSENGER, "--jobs", "1", "--theme", "oled", "--screen",
                  "inbox", "--screen", "settings"},
                 std::chrono::seconds(120));
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    const std::string rewind = "\r\033[K";
    const std::string text = r.out;
    // The parts between rewinds: each shown line, and last what follows the clear.
    std::vector<std::string> parts;
    for (size_t at = text.find(rewind); at != std::string::npos;) {
        const size_t next = text.find(rewind, at + rewind.size());
        parts.push_back(text.substr(at + rewind.size(), next == std::string::npos
                                                            ? std::string::npos
                                                            : next - at - rewind.size()));
        at = next;
    }
    ASSERT_GE(parts.size(), 4u) << text;
    EXPECT_EQ(text.substr(0, text.find(rewind)), "") << "nothing before the first line";
    // Lines shown and then rewritten hold no line end; the kept one does.
    std::vector<std::string> shown;
    std::copy_if(parts.begin(), parts.end() - 1, std::back_inserter(shown),
                 [](const std::string& p) { return p.find('\n') == std::string::npos; });
    const std::vector<std::string> names = {"inbox-before.png", "settings-before.png",
                                            "settings-oled.png", "contact-sheet.png"};
    ASSERT_EQ(shown.size(), names.size()) << text;
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_LT(shown[i].size(), kColumns) << "one row, the last column free: " << shown[i];
        EXPECT_TRUE(shown[i].starts_with("...")) << "cut from the left: " << shown[i];
        EXPECT_TRUE(shown[i].ends_with("/" + names[i])) << shown[i];
    }
    // The failed image's line stays, whole, before its message.
    EXPECT_NE(text.find("[2/5] " + out_ +
                        "/inbox-oled.png not written\n"
                        "nyxtone-preview: the inbox screen (oled)"),
              std::string::npos)
        << text;
    EXPECT_TRUE(parts.back().starts_with("Wrote 4 of 5 images:\n")) << parts.back();
}

// Devices are staged in processes of their own, several at once: the first
// column that cannot be staged is said, once, and nothing is shot.
TEST(PreviewStaging, TheFirstColumnThatCannotBeStagedIsSaidOnce) {
    TempDevice work;
    const ScopedEnv logging("NYX_FAKE_LOG", work.root() + "/fake.log");
    const std::string missing = work.root() + "/no-such-messenger";
    const ChildResult r = runChild({NYX_PREVIEW, "--out", work.root() + "/preview", "--messenger",
                                    missing, "--theme", "oled", "--theme", "dusk", "--jobs", "3"},
                                   std::chrono::seconds(120));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "nyxtone-preview: cannot stage the device for before: cannot read the "
                     "Messenger executable " +
                         missing + "\n");
    EXPECT_FALSE(fs::exists(work.root() + "/fake.log")) << "no screenshot was started";
}

TEST(PreviewCommandLine, JobsOutsideOneTo256AreRefusedWithOneLine) {
    for (const char* jobs : {"0", "-1", "many"}) {
        const ChildResult r = runChild({NYX_PREVIEW, "--out", "x", "--jobs", jobs});
        EXPECT_EQ(r.status, 2) << jobs;
        EXPECT_EQ(lines(r.err).at(0), "nyxtone-preview: --jobs takes a whole number from 1 to "
                                      "256, not \"" +
                                          std::string(jobs) + "\"")
            << r.err;
        EXPECT_FALSE(fs::exists("x")) << "nothing made";
    }
}

// The Settings app's panes come after the screens, drawn on the device of
// the first theme; one that cannot be drawn is said with the app's reason.
TEST_F(Preview, DrawsTheSettingsPanesAfterTheScreens) {
    const ChildResult r =
        preview({"--jobs", "3", "--theme", "oled", "--screen", "inbox", "--pane",
                 "nyxtone/Custom Colours", "--pane", "nyxtone/Nowhere", "--pane", "nyxtone"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lines(r.out).at(2), "[3/6] " + out_ + "/pane-nyxtone-custom-colours.png");
    EXPECT_EQ(lines(r.out).at(3), "[4/6] " + out_ + "/pane-nyxtone-nowhere.png not written");
    EXPECT_EQ(lines(r.out).at(4), "[5/6] " + out_ + "/pane-nyxtone.png");
    EXPECT_EQ(r.err, "nyxtone-preview: the Settings pane nyxtone/Nowhere: Settings exited with "
                     "status 1; its standard error:\n"
                     "Settings: nyxtone: no link \"Nowhere\"\n"
                     "nyxtone-preview: 1 image(s) not written\n");
    for (const char* n : {"pane-nyxtone.png", "pane-nyxtone-custom-colours.png"}) {
        const preview::PngRead png = preview::readPng(out_ + "/" + n);
        ASSERT_TRUE(png.surface) << n;
        EXPECT_EQ(cairo_image_surface_get_width(png.surface.get()), 750) << n;
        EXPECT_EQ(cairo_image_surface_get_height(png.surface.get()), 1624) << n;
    }
}

TEST_F(Preview, AFailingScreenIsReportedAndTheOthersAreStillWritten) {
    const ScopedEnv fail("NYX_FAKE_FAIL", "conversation/oled");
    const ChildResult r = preview({"--theme", "oled"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("[4/19] " + out_ + "/conversation-oled.png not written\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.err, "nyxtone-preview: the conversation screen (oled): Messenger exited with "
                     "status 3; its standard error:\n"
                     "fake Messenger: the conversation screen cannot be drawn\n"
                     "nyxtone-preview: 1 image(s) not written\n");
    EXPECT_NE(r.out.find("Wrote 18 of 19 images:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("  " + out_ + "/conversation-oled.png"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(out_ + "/conversation-oled.png"));
    for (const char* n :
         {"inbox-before.png", "inbox-oled.png", "conversation-before.png", "settings-before.png",
          "settings-oled.png", "mediatray-before.png", "mediatray-oled.png", "alert-before.png",
          "alert-oled.png", "actionsheet-before.png", "actionsheet-oled.png", "empty-before.png",
          "empty-oled.png", "passcode-before.png", "passcode-oled.png", "contact-sheet.png"}) {
        EXPECT_TRUE(isPng(n)) << n;
    }
}

// The progress lines cannot be written: the images still are, and the
// preview says what was lost and ends with status 1.
TEST_F(Preview, OutputThatCannotBeWrittenIsSaidAndEndsWithStatus1) {
    const std::vector<std::string> args = {NYX_PREVIEW,        "--out",   out_,  "--messenger",
                                           NYX_FAKE_MESSENGER, "--theme", "oled"};
    const ChildResult r = runChild(args, std::chrono::seconds(120), "/dev/full");
    EXPECT_EQ(r.status, 1) << r.err;
    // One line: the first failed line's reason is gone by the end.
    const std::string prefix = "nyxtone-preview: cannot write the standard output: ";
    EXPECT_EQ(r.err.substr(0, prefix.size()), prefix) << r.err;
    EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
    EXPECT_TRUE(isPng("contact-sheet.png"));
}

TEST_F(Preview, AHangingScreenshotIsStoppedAtTheTimeOut) {
    const ScopedEnv hang("NYX_FAKE_HANG", "inbox/before");
    const auto start = std::chrono::steady_clock::now();
    const ChildResult r = preview({"--theme", "oled", "--screen", "inbox", "--timeout", "1"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("nyxtone-preview: the inbox screen (before): Messenger did not finish "
                         "within 1 s and was stopped\n"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(isPng("inbox-oled.png"));
    EXPECT_TRUE(isPng("contact-sheet.png"));
}

TEST_F(Preview, AScreenshotThatIsNotAPngIsNotCountedAsWritten) {
    const ScopedEnv garbage("NYX_FAKE_GARBAGE", "inbox/oled");
    const ChildResult r = preview({"--theme", "oled", "--screen", "inbox"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("nyxtone-preview: the inbox screen (oled): Messenger exited with status 0 "
                         "but " +
                         out_ + "/inbox-oled.png cannot be read: not a PNG file\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("Wrote 2 of 3 images:"), std::string::npos) << r.out;
}

// An image of an earlier run is not taken for this run's.
TEST_F(Preview, AScreenshotThatWritesNothingIsNotCountedAsWritten) {
    ASSERT_EQ(preview({"--theme", "oled", "--screen", "inbox"}).status, 0);
    const ScopedEnv silent("NYX_FAKE_SILENT", "inbox/oled");
    const ChildResult r = preview({"--theme", "oled", "--screen", "inbox"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("nyxtone-preview: the inbox screen (oled): Messenger exited with status 0 "
                         "but did not write " +
                         out_ + "/inbox-oled.png\n"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(isPng("inbox-oled.png")) << "the earlier run's image is kept";
}

TEST_F(Preview, AnUnknownThemeListsTheInstalledOnesAndWritesNothing) {
    const ChildResult r = preview({"--theme", "sepia"});
    EXPECT_EQ(r.status, 2);
    std::string installed;
    for (const std::string& t : layoutThemes()) {
        installed += (installed.empty() ? "" : ", ") + t;
    }
    EXPECT_EQ(r.err, "nyxtone-preview: no theme named \"sepia\" (the installed themes are " +
                         installed + ")\n");
    EXPECT_EQ(log(), std::vector<std::string>{});
}

TEST_F(Preview, AnOutputThatIsAFileIsRefusedAndKept) {
    work_.write("/preview", "the user's notes");
    const ChildResult r = preview({});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "nyxtone-preview: " + out_ + " exists and is not a folder\n");
    EXPECT_EQ(work_.read("/preview"), "the user's notes");
}

TEST(PreviewCommandLine, ARefusedLineGetsItsErrorAndTheHint) {
    const ChildResult r = runChild({NYX_PREVIEW, "--out", "x", "--screen", "profile"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "nyxtone-preview: no screen named \"profile\" (the screens are inbox, "
              "conversation, mediatray, settings, alert, actionsheet, empty, passcode)\nRun with "
              "--help for "
              "more information.\n");
    const ChildResult help = runChild({NYX_PREVIEW, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: nyxtone-preview --out DIR", 0), 0u);
}

} // namespace

namespace {

// Ctrl-C while a screenshot hangs: the screenshot is stopped, the devices
// are removed, and the tool says so with status 130.
TEST(PreviewInterrupted, StopsTheScreenshotAndRemovesItsDevices) {
    TempDevice work;
    const std::string temporary = work.root() + "/tmp";
    fs::create_directory(temporary);
    const ScopedEnv tmpdir("TMPDIR", temporary);
    const ScopedEnv hang("NYX_FAKE_HANG", "inbox/before");
    const ScopedEnv logging("NYX_FAKE_LOG", work.root() + "/fake.log");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const std::string errFile = work.root() + "/err";
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string out = work.root() + "/preview";
    std::vector<std::string> args = {NYX_PREVIEW,        "--out",     out,  "--messenger",
                                     NYX_FAKE_MESSENGER, "--timeout", "600"};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The fake logs its start: by then the devices are staged and it hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(work.root() + "/fake.log") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(kill(pid, SIGINT), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_EQ(work.read("/err"),
              "nyxtone-preview: the inbox screen (before): Messenger was stopped because the "
              "preview was interrupted\n"
              "nyxtone-preview: interrupted; the images written so far stay in " +
                  out + "\n");
    EXPECT_TRUE(fs::is_empty(temporary)) << "the devices are removed";
}

} // namespace
