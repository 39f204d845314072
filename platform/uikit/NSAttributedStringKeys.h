// The attribute names of attributed strings that UIKit defines and draws,
// and Core Text's foreground colour key (the stand-in has no Core Text
// library; UIKit is the lowest layer that draws text). Each is made once
// and kept for the life of the process.
#pragma once

#include "foundation/NSString.h"

// "NSColor": the text colour of a run (a UIColor).
NYX_EXPORT NSString* NSForegroundColorAttributeName();
// "NSBackgroundColor": the colour behind a run (a UIColor).
NYX_EXPORT NSString* NSBackgroundColorAttributeName();
// "NSFont": the font of a run (a UIFont).
NYX_EXPORT NSString* NSFontAttributeName();
// "NSLink": a link (an NSURL or an NSString); drawn underlined.
NYX_EXPORT NSString* NSLinkAttributeName();
// "NSUnderline": an NSNumber holding an NSUnderlineStyle.
NYX_EXPORT NSString* NSUnderlineStyleAttributeName();
// "CTForegroundColor": Core Text's text colour key.
NYX_EXPORT NSString* kCTForegroundColorAttributeName();

enum NSUnderlineStyle : long {
    NSUnderlineStyleNone = 0x00,
    NSUnderlineStyleSingle = 0x01,
    NSUnderlineStyleThick = 0x02,
    NSUnderlineStyleDouble = 0x09,
};
