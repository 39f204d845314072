// Constant strings.
#include "CFBase.h"

#include "objc/NoDestructor.h"

#include <map>
#include <mutex>
#include <string>

// Keeps one NSString per distinct text in a mutex-guarded map. The first call creates it, later
// ones find it, and the returned pointer is borrowed from the map's Ref.
CFStringRef CFStringMakeConstantString(const char* text) {
    static NoDestructor<std::mutex> lock;
    static NoDestructor<std::map<std::string, Ref<NSString>, std::less<>>> strings;
    std::lock_guard guard(*lock);
    auto it = strings->find(std::string_view(text));
    if (it == strings->end()) {
        it = strings->emplace(text, NSString::make(text)).first;
    }
    return CFStringFromNSString(it->second.get());
}
