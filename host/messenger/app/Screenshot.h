// A screen as a picture: its window drawn at the device's scale into an
// ARGB image of (window size x scale) pixels, written as a PNG file.
//
//   screen::Screen built = screen::build(*screen::find("inbox"));
//   std::string error = screen::writeScreenshot(built, "/tmp/inbox.png");
//   if (!error.empty()) { ... }   // nothing was written
//
// The path is the user's, on the host (not a device path). The file appears
// whole or not at all, through the atomic writer (foundation/AtomicWrite.h);
// a file already there keeps its permission bits.
//
// The drawing lives in a plug-in of the app, libMessengerScreenshot.so
// (ScreenshotDrawing.cpp) in the folder of the platform's libraries, which
// links UIKit's drawing library with cairo and pango. The app loads it only
// when asked for a picture, so that a launch that draws nothing maps none of
// them.
#pragma once

#include "Screens.h"

#include <cstddef>
#include <string>

namespace screen {

// Answers an empty string, or one line saying why no file was written.
std::string writeScreenshot(const Screen& screen, const std::string& path);

// What the audit of a screen reads (docs/audit.md): a property list at
// `reportPath` of every run of text the screen draws (the view's class and
// accessibility identifier, the characters, the ink's frame in the
// picture's pixels, the colour drawn and the views' opacity), and when
// `backgroundPath` is not empty the screen drawn without the text's ink at
// that path, as a PNG of the screenshot's size, so that the pixels beneath
// each text can be read. Each file is written atomically; answers "" or why
// one was not written.
std::string writeTextReport(const Screen& screen, const std::string& reportPath,
                            const std::string& backgroundPath);

// A program's --screenshot of `screen` into `path`, answering the status to
// exit with. The drawing libraries end the process when memory runs out
// rather than fail, so the drawing is refused when the process's limits
// leave it too little room ("PROGRAM: --screenshot needs about ...",
// programs::kNoRoomStatus), and a fault while it draws ends the program
// with a message and programs::kDrawingFaultStatus; the file is written only
// once the drawing is done, so neither leaves a file behind. A file that
// cannot be written is "PROGRAM: why", status 1.
// `textReport` and `textBackground`, when not empty, are written after the
// screenshot as writeTextReport writes them.
int screenshotCommand(const Screen& screen, const std::string& path, const char* program,
                      const std::string& textReport = "", const std::string& textBackground = "");

} // namespace screen

// The plug-in's entry, looked up by name: draws `window` and writes the PNG
// to `path`. Answers true, or false with why in `error` (NUL-terminated,
// cut to `errorSize`).
extern "C" {
using MessengerWriteScreenshotFunction = bool (*)(UIWindow* window, const char* path, char* error,
                                                  size_t errorSize);
}
inline constexpr const char* kScreenshotPlugin = "libMessengerScreenshot.so";
inline constexpr const char* kScreenshotEntry = "MessengerWriteScreenshot";

// The plug-in's entry for the text report; `backgroundPath` may be null.
extern "C" {
using MessengerWriteTextReportFunction = bool (*)(UIWindow* window, const char* reportPath,
                                                  const char* backgroundPath, char* error,
                                                  size_t errorSize);
}
inline constexpr const char* kTextReportEntry = "MessengerWriteTextReport";
