// WCAG 2 (W3C, "Web Content Accessibility Guidelines 2.x", relative
// luminance and contrast ratio) and APCA-W3 0.0.98G, written from the
// published description of the algorithm and its constants.
#include "Contrast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace contrast {
namespace {

// Measures how well a text colour stands out from its background, by two independent formulas. For
// WCAG, each channel is linearised, weighted into a luminance, and the two luminances become a
// ratio that wcagLevel grades. For APCA, a plain power curve gives the luminance, near-black is
// lifted, and the sign of the result tells which colour is lighter. Both clamp channels to 0 to 1
// first, so slightly out-of-range input is harmless to the powers.
double linearised(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Rounds to nearest: 0.5 becomes 127.5 and then 128, shown as 80 in hex.
int byteOf(double c) {
    return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 255));
}

// APCA-W3 0.0.98G: the screen luminance Y with the simple 2.4 exponent and
// its own coefficients, the soft clamp of near-black, and the exponents and
// scales of each polarity.
namespace apca {
constexpr double kMainTrc = 2.4;
constexpr double kRed = 0.2126729;
constexpr double kGreen = 0.7151522;
constexpr double kBlue = 0.0721750;
constexpr double kNormBackground = 0.56;
constexpr double kNormText = 0.57;
constexpr double kReverseText = 0.62;
constexpr double kReverseBackground = 0.65;
constexpr double kBlackThreshold = 0.022;
constexpr double kBlackClamp = 1.414;
constexpr double kScaleBlackOnWhite = 1.14;
constexpr double kScaleWhiteOnBlack = 1.14;
constexpr double kOffsetBlackOnWhite = 0.027;
constexpr double kOffsetWhiteOnBlack = 0.027;
constexpr double kDeltaYMin = 0.0005;
constexpr double kLowClip = 0.1;

double screenLuminance(const Rgb& c) {
    const auto channel = [](double v) { return std::pow(std::clamp(v, 0.0, 1.0), kMainTrc); };
    return kRed * channel(c.red) + kGreen * channel(c.green) + kBlue * channel(c.blue);
}

// Lifts luminances below the threshold, the more the darker they are: 0 becomes 0.022 ^ 1.414,
// about 0.0045, while 0.022 stays put, so there is no jump at the threshold.
double softClampBlack(double y) {
    return y > kBlackThreshold ? y : y + std::pow(kBlackThreshold - y, kBlackClamp);
}
} // namespace apca

} // namespace

std::string hexOf(const Rgb& colour) {
    // Exactly "#RRGGBB" and its terminator; byteOf's clamp keeps each component to two digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byteOf(colour.red), byteOf(colour.green),
                  byteOf(colour.blue));
    return text;
}

Rgb composite(const Rgb& colour, double alpha, const Rgb& beneath) {
    const double a = std::clamp(alpha, 0.0, 1.0);
    return {colour.red * a + beneath.red * (1 - a), colour.green * a + beneath.green * (1 - a),
            colour.blue * a + beneath.blue * (1 - a)};
}

double relativeLuminance(const Rgb& c) {
    const auto channel = [](double v) { return linearised(std::clamp(v, 0.0, 1.0)); };
    return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue);
}

double contrastRatio(const Rgb& a, const Rgb& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 keeps the divisor above zero. White on black gives 1.05 / 0.05 = 21, and equal
    // colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

WcagLevel wcagLevel(double ratio) {
    // Tested from the strictest level down, on the unrounded ratio: 4.499 is only AA large.
    if (ratio >= 7) {
        return WcagLevel::AAA;
    }
    if (ratio >= 4.5) {
        return WcagLevel::AA;
    }
    return ratio >= 3 ? WcagLevel::AALarge : WcagLevel::Fail;
}

const char* levelName(WcagLevel level) {
    switch (level) {
    case WcagLevel::AAA:
        return "AAA";
    case WcagLevel::AA:
        return "AA";
    case WcagLevel::AALarge:
        return "AA large";
    case WcagLevel::Fail:
        break;
    }
    return "fail";
}

double apcaContrast(const Rgb& text, const Rgb& background) {
    using namespace apca;
    const double textY = softClampBlack(screenLuminance(text));
    const double backgroundY = softClampBlack(screenLuminance(background));
    if (std::abs(backgroundY - textY) < kDeltaYMin) {
        return 0;
    }
    // Dark on light and light on dark use different exponents, so swapping the colours changes
    // more than the sign.
    if (backgroundY > textY) {
        const double sapc = (std::pow(backgroundY, kNormBackground) - std::pow(textY, kNormText)) *
                            kScaleBlackOnWhite;
        // For black on white, (1 - 0.0461) * 1.14 is about 1.087; less the offset and times 100,
        // that is Lc 106. Results under the clip become 0, so the smallest positive Lc is about
        // 7.3.
        return sapc < kLowClip ? 0 : (sapc - kOffsetBlackOnWhite) * 100;
    }
    const double sapc =
        (std::pow(backgroundY, kReverseBackground) - std::pow(textY, kReverseText)) *
        kScaleWhiteOnBlack;
    // Here the difference is negative, so the clip is mirrored and the offset is added to move the
    // result towards zero.
    return sapc > -kLowClip ? 0 : (sapc + kOffsetWhiteOnBlack) * 100;
}

} // namespace contrast
