// The attribute names of attributed strings that UIKit defines.
#pragma once

#include "foundation/NSString.h"

// "NSColor": the text colour of a run.
NYX_EXPORT NSString* NSForegroundColorAttributeName();
// "NSBackgroundColor": the colour behind a run.
NYX_EXPORT NSString* NSBackgroundColorAttributeName();
