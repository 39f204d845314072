// NSTextAlignment: where a line of text sits across its box. Natural is the
// writing direction's start, which is the left for the left-to-right text
// this platform draws. An integer, as UIControlState is, so that it travels
// in method signatures as the platform's NSInteger does.
#pragma once

using NSTextAlignment = long;
inline constexpr NSTextAlignment NSTextAlignmentLeft = 0;
inline constexpr NSTextAlignment NSTextAlignmentCenter = 1;
inline constexpr NSTextAlignment NSTextAlignmentRight = 2;
inline constexpr NSTextAlignment NSTextAlignmentJustified = 3;
inline constexpr NSTextAlignment NSTextAlignmentNatural = 4;
