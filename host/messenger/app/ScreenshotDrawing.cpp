// The screenshot plug-in: a window drawn into a UIKit image context and
// written as PNG.
#include "PropertyList.h"
#include "Screenshot.h"
#include "coregraphics/CGContextInternal.h"
#include "foundation/AtomicWrite.h"
#include "uikit/UIApplication.h"
#include "uikit/UIGraphics.h"
#include "uikit/UIImage.h"
#include "uikit/UIScreen.h"
#include "uikit/UITextRecording.h"
#include "uikit/UIViewRendering.h"
#include "uikit/UIWindow.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace screen {
namespace {

// The app's other visible windows over `window`, in the order they were
// made, each where its frame puts it (the keyboard's, while it is up).
void renderWindowsAbove(UIWindow* window, cairo_t* cr) {
    Ref<NSArray> windows = UIApplication::sharedApplication()->windows();
    for (const Ref<objc_object>& element : windows->elements()) {
        auto* other = static_cast<UIWindow*>(element.get());
        if (other == window || other->isHidden()) {
            continue;
        }
        const CGRect frame = other->frame();
        cairo_save(cr);
        cairo_translate(cr, frame.origin.x, frame.origin.y);
        UIViewRenderTree(other, cr);
        cairo_restore(cr);
    }
}

// The window at `scale` pixels per point, drawn into a UIKit image context
// (top left, y down, in points) through the context's cairo layer, with the
// windows over it; nil when no image could be made.
Ref<UIImage> render(UIWindow* window, CGFloat scale) {
    UIGraphicsBeginImageContextWithOptions(window->bounds().size, false, scale);
    CGContextRef ctx = UIGraphicsGetCurrentContext();
    if (!ctx) {
        return nullptr;
    }
    {
        cg::ContextCairo layer(ctx);
        if (cairo_t* cr = layer.cairo()) {
            UIViewRenderTree(window, cr);
            renderWindowsAbove(window, cr);
        }
    }
    Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

// What a new file is given: what the user's umask allows of rw-rw-rw-.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The one place an image becomes a file: the platform's PNG encoder, whose
// bytes depend on the pixels alone.
std::string writePng(UIImage* image, const std::string& path) {
    Ref<NSData> data = UIImagePNGRepresentation(image);
    if (!data) {
        return "cannot encode the image as PNG";
    }
    const std::string png(static_cast<const char*>(data->bytes()), data->length());
    if (const int error = files::writeFileAtomically(path, png, newFileMode())) {
        return "cannot write " + path + ": " + std::strerror(error);
    }
    return "";
}

using nyx::plist::Node;

Node textEntry(const UITextRun& run) {
    const auto real = [](CGFloat v) { return Node::makeReal(static_cast<double>(v)); };
    return Node::makeDictionary({{"class", Node::makeString(run.viewClass)},
                                 {"identifier", Node::makeString(run.identifier)},
                                 {"text", Node::makeString(run.text)},
                                 {"x", real(run.frame.origin.x)},
                                 {"y", real(run.frame.origin.y)},
                                 {"width", real(run.frame.size.width)},
                                 {"height", real(run.frame.size.height)},
                                 {"red", real(run.red)},
                                 {"green", real(run.green)},
                                 {"blue", real(run.blue)},
                                 {"alpha", real(run.alpha)},
                                 {"opacity", real(run.opacity)}});
}

// The report: the picture's size in pixels and every run of text drawn.
std::string writeReport(UIImage* image, const std::vector<UITextRun>& runs,
                        const std::string& path) {
    Node::Array texts;
    for (const UITextRun& run : runs) {
        texts.push_back(textEntry(run));
    }
    const CGSize size = image->size();
    const CGFloat scale = image->scale();
    const Node report = Node::makeDictionary(
        {{"width", Node::makeInteger(static_cast<int64_t>(std::lround(size.width * scale)))},
         {"height", Node::makeInteger(static_cast<int64_t>(std::lround(size.height * scale)))},
         {"scale", Node::makeReal(static_cast<double>(scale))},
         {"texts", Node::makeArray(std::move(texts))}});
    const std::optional<std::string> xml = nyx::plist::toXml(report);
    if (!xml) {
        return "cannot write the text report as a property list";
    }
    if (const int error = files::writeFileAtomically(path, *xml, newFileMode())) {
        return "cannot write " + path + ": " + std::strerror(error);
    }
    return "";
}

} // namespace
} // namespace screen

extern "C" NYX_EXPORT bool MessengerWriteScreenshot(UIWindow* window, const char* path, char* error,
                                                    size_t errorSize) {
    std::string problem = "cannot draw the screen";
    if (Ref<UIImage> image = screen::render(window, UIScreen::mainScreen()->scale())) {
        problem = screen::writePng(image.get(), path);
    }
    if (!problem.empty() && errorSize > 0) {
        std::snprintf(error, errorSize, "%s", problem.c_str());
    }
    return problem.empty();
}

extern "C" NYX_EXPORT bool MessengerWriteTextReport(UIWindow* window, const char* reportPath,
                                                    const char* backgroundPath, char* error,
                                                    size_t errorSize) {
    std::string problem = "cannot draw the screen";
    const UITextRecorder recorder(backgroundPath ? UITextRecorder::Ink::Hidden
                                                 : UITextRecorder::Ink::Drawn);
    if (Ref<UIImage> image = screen::render(window, UIScreen::mainScreen()->scale())) {
        problem = backgroundPath ? screen::writePng(image.get(), backgroundPath) : "";
        if (problem.empty()) {
            problem = screen::writeReport(image.get(), recorder.runs(), reportPath);
        }
    }
    if (!problem.empty() && errorSize > 0) {
        std::snprintf(error, errorSize, "%s", problem.c_str());
    }
    return problem.empty();
}
