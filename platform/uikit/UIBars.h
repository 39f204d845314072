// The bars whose appearance proxies the system configures: the navigation
// bar and the tab bar, each in its own header.
#pragma once

#include "UINavigationBar.h"
#include "UITabBar.h"
