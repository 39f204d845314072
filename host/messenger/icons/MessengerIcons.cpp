// Draws Messenger's named icons as PNG files for its app bundle, at 1x, 2x
// and 3x: dark glyphs on a transparent ground, drawn with the platform's
// Core Graphics and written with its PNG encoder, so that the build makes
// every picture the app shows from the project's own code.
//
//   messenger-icons OUTPUT-FOLDER      # NAME.png, NAME@2x.png, NAME@3x.png
//
// Glyphs are drawn in points with the origin at the top left (y down), as
// UIKit draws. Exits 1 with one line on the standard error when a file
// cannot be written.
#include "coregraphics/CGPNG.h"
#include "foundation/AtomicWrite.h"
#include "host/messenger/RoundedRect.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr CGFloat kInk = 0.1; // the glyphs' dark grey, opaque

struct Icon {
    const char* name;
    CGSize size; // points
    void (*draw)(CGContextRef);
};

void stroke(CGContextRef ctx, CGFloat width) {
    CGContextSetLineWidth(ctx, width);
    CGContextStrokePath(ctx);
}

// A rounded square outline, a ring in its middle and a dot at the top right.
void connectInstagram(CGContextRef ctx) {
    messenger::addRoundedRect(ctx, CGRectMake(2, 2, 20, 20), 6);
    stroke(ctx, 2);
    CGContextAddEllipseInRect(ctx, CGRectMake(7, 7, 10, 10));
    stroke(ctx, 2);
    CGContextFillEllipseInRect(ctx, CGRectMake(16, 5, 3, 3));
}

// A filled disc with a check mark cut out of it.
void privacyCheck(CGContextRef ctx) {
    CGContextFillEllipseInRect(ctx, CGRectMake(1, 1, 20, 20));
    CGContextSetBlendMode(ctx, kCGBlendModeClear);
    CGContextMoveToPoint(ctx, 6, 11);
    CGContextAddLineToPoint(ctx, 9.5, 14.5);
    CGContextAddLineToPoint(ctx, 16, 7.5);
    stroke(ctx, 2.5);
}

// The empty circle.
void privacyUncheck(CGContextRef ctx) {
    CGContextAddEllipseInRect(ctx, CGRectMake(2, 2, 18, 18));
    stroke(ctx, 2);
}

// A camera body with its lens and the viewfinder's bump on top.
void camera(CGContextRef ctx) {
    messenger::addRoundedRect(ctx, CGRectMake(2, 7, 20, 14), 3);
    CGContextFillPath(ctx);
    CGContextAddRect(ctx, CGRectMake(8, 4, 8, 4));
    CGContextFillPath(ctx);
    CGContextSetBlendMode(ctx, kCGBlendModeClear);
    CGContextFillEllipseInRect(ctx, CGRectMake(8, 10, 8, 8));
}

// A square sticker with its bottom right corner peeled up.
void sticker(CGContextRef ctx) {
    CGContextMoveToPoint(ctx, 3, 3);
    CGContextAddLineToPoint(ctx, 21, 3);
    CGContextAddLineToPoint(ctx, 21, 14);
    CGContextAddLineToPoint(ctx, 14, 21);
    CGContextAddLineToPoint(ctx, 3, 21);
    CGContextClosePath(ctx);
    stroke(ctx, 2);
    CGContextMoveToPoint(ctx, 21, 14);
    CGContextAddLineToPoint(ctx, 14, 14);
    CGContextAddLineToPoint(ctx, 14, 21);
    stroke(ctx, 2);
}

// A disclosure chevron pointing right.
void chevron(CGContextRef ctx) {
    CGContextMoveToPoint(ctx, 1.5, 1.5);
    CGContextAddLineToPoint(ctx, 6.5, 6.5);
    CGContextAddLineToPoint(ctx, 1.5, 11.5);
    stroke(ctx, 2);
}

// The unread badge: a dot.
void unreadDot(CGContextRef ctx) {
    CGContextFillEllipseInRect(ctx, CGRectMake(0, 0, 8, 8));
}

// The tab bar's chats: a speech bubble with its tail at the bottom left.
void tabChats(CGContextRef ctx) {
    CGContextFillEllipseInRect(ctx, CGRectMake(2, 2, 21, 19));
    CGContextMoveToPoint(ctx, 4, 14);
    CGContextAddLineToPoint(ctx, 3, 23);
    CGContextAddLineToPoint(ctx, 11, 19);
    CGContextClosePath(ctx);
    CGContextFillPath(ctx);
}

// The tab bar's people: a head above a pair of shoulders.
void tabPeople(CGContextRef ctx) {
    CGContextFillEllipseInRect(ctx, CGRectMake(8, 2, 9, 9));
    messenger::addRoundedRect(ctx, CGRectMake(3, 13, 19, 10), 5);
    CGContextFillPath(ctx);
}

// The tab bar's discover: a compass, a ring around a needle.
void tabDiscover(CGContextRef ctx) {
    CGContextAddEllipseInRect(ctx, CGRectMake(2.5, 2.5, 20, 20));
    stroke(ctx, 2);
    CGContextMoveToPoint(ctx, 16.5, 8.5);
    CGContextAddLineToPoint(ctx, 14, 14);
    CGContextAddLineToPoint(ctx, 8.5, 16.5);
    CGContextAddLineToPoint(ctx, 11, 11);
    CGContextClosePath(ctx);
    CGContextFillPath(ctx);
}

const Icon kIcons[] = {
    {"M4ConnectInstagram", {24, 24}, &connectInstagram},
    {"privacyCheckIcon", {22, 22}, &privacyCheck},
    {"privacyUncheckIcon", {22, 22}, &privacyUncheck},
    {"composerCamera", {24, 24}, &camera},
    {"composerSticker", {24, 24}, &sticker},
    {"disclosureChevron", {8, 13}, &chevron},
    {"unreadDot", {8, 8}, &unreadDot},
    {"tabChats", {25, 25}, &tabChats},
    {"tabPeople", {25, 25}, &tabPeople},
    {"tabDiscover", {25, 25}, &tabDiscover},
};

Ref<NSData> render(const Icon& icon, int scale) {
    const auto width = static_cast<size_t>(std::lround(icon.size.width * scale));
    const auto height = static_cast<size_t>(std::lround(icon.size.height * scale));
    Ref<CGContext> ctx =
        CGBitmapContextCreate(nullptr, width, height, 8, 0, CGColorSpaceCreateDeviceRGB().get(),
                              kCGImageAlphaPremultipliedLast);
    CGContextTranslateCTM(ctx.get(), 0, static_cast<CGFloat>(height));
    CGContextScaleCTM(ctx.get(), scale, -scale);
    CGContextSetRGBFillColor(ctx.get(), kInk, kInk, kInk, 1);
    CGContextSetRGBStrokeColor(ctx.get(), kInk, kInk, kInk, 1);
    icon.draw(ctx.get());
    return CGImageCopyPNGData(CGBitmapContextCreateImage(ctx.get()).get());
}

// Answers 0 or the errno value of the write that failed.
int write(const std::string& path, const NSData* data) {
    const std::vector<uint8_t>& bytes = data->contents();
    return files::writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 0644);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: messenger-icons OUTPUT-FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (const Icon& icon : kIcons) {
        for (int scale : {1, 2, 3}) {
            const std::string suffix = scale == 1 ? "" : "@" + std::to_string(scale) + "x";
            const std::string path = folder + "/" + icon.name + suffix + ".png";
            Ref<NSData> png = render(icon, scale);
            const int error = png ? write(path, png.get()) : EIO;
            if (error != 0) {
                std::fprintf(stderr, "messenger-icons: cannot write %s: %s\n", path.c_str(),
                             std::strerror(error));
                return 1;
            }
        }
    }
    return 0;
}
