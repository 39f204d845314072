// The Darwin notify centre: notifications by name, without object or user
// information, carried between the processes of one device.
//
//   void changed(CFNotificationCenterRef, void*, CFStringRef, const void*, CFDictionaryRef);
//   CFNotificationCenterRef center = CFNotificationCenterGetDarwinNotifyCenter();
//   CFNotificationCenterAddObserver(center, self, changed, CFSTR("com.larkspan.changed"),
//                                   NULL, CFNotificationSuspensionBehaviorDeliverImmediately);
//   CFNotificationCenterPostNotification(center, CFSTR("com.larkspan.changed"), NULL, NULL, true);
//
// A post reaches every observer of the name in the posting process, at once
// and on the posting thread, and every observer in the other processes of the
// same device through the device's notification service (docs/device.md,
// "The device's processes"): those callbacks run on the centre's own
// listening thread of that process, one at a time. Without the service (the
// device's processes not started) a post reaches the posting process alone.
// The service is the one of the device the process runs on
// (device::root() when the centre first reaches for it); nothing is carried
// to another device or to the host.
//
// Callbacks of one process never run concurrently, and once
// CFNotificationCenterRemoveObserver returns, the removed callback is not
// running and is not called again (unless it was called from that very
// callback). As on the platform, `object` and `userInfo` are ignored (the
// callback gets null for both), a null name is ignored, and the suspension
// behaviour plays no part: an app here is never suspended.
#pragma once

#include "CFBase.h"
#include "objc/Export.h"

typedef struct __CFNotificationCenter* CFNotificationCenterRef;

typedef void (*CFNotificationCallback)(CFNotificationCenterRef center, void* observer,
                                       CFStringRef name, const void* object,
                                       CFDictionaryRef userInfo);

typedef enum : long {
    CFNotificationSuspensionBehaviorDrop = 1,
    CFNotificationSuspensionBehaviorCoalesce = 2,
    CFNotificationSuspensionBehaviorHold = 3,
    CFNotificationSuspensionBehaviorDeliverImmediately = 4,
} CFNotificationSuspensionBehavior;

extern "C" {

// The one Darwin centre of the process, never released.
NYX_EXPORT CFNotificationCenterRef CFNotificationCenterGetDarwinNotifyCenter(void);

// Adds `callBack` for `name`. The same observer, callback and name added
// twice are kept once. The name is copied.
NYX_EXPORT void CFNotificationCenterAddObserver(
    CFNotificationCenterRef center, const void* observer, CFNotificationCallback callBack,
    CFStringRef name, const void* object, CFNotificationSuspensionBehavior suspensionBehavior);

// Removes the observer for `name`, or for every name when `name` is null.
NYX_EXPORT void CFNotificationCenterRemoveObserver(CFNotificationCenterRef center,
                                                   const void* observer, CFStringRef name,
                                                   const void* object);
NYX_EXPORT void CFNotificationCenterRemoveEveryObserver(CFNotificationCenterRef center,
                                                        const void* observer);

// Posts `name`; `deliverImmediately` plays no part (see above). A name longer
// than the service carries (4,000 bytes) reaches this process only.
NYX_EXPORT void CFNotificationCenterPostNotification(CFNotificationCenterRef center,
                                                     CFStringRef name, const void* object,
                                                     CFDictionaryRef userInfo,
                                                     Boolean deliverImmediately);
}
