// UIDevice's methods and the system-version setting.
#include "UIDevice.h"

#include "foundation/NSDictionary.h"
#include "objc/Class.h"
#include "objc/NoDestructor.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <string_view>

namespace {

// Answers the system version from a property list on the device, falling back to a fixed default.
// Each request reads the list, takes one entry and lets it through only if it passes a check of
// length and characters. The major version is then parsed from that checked text, so it can rely
// on a leading digit.
constexpr size_t kLongestVersion = 15;

bool isVersion(std::string_view text) {
    // The empty test comes first because front() needs at least one character. The cast to
    // unsigned char is needed since isdigit is undefined for negative values other than EOF.
    if (text.empty() || text.size() > kLongestVersion ||
        !std::isdigit(static_cast<unsigned char>(text.front()))) {
        return false;
    }
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') {
            return false;
        }
    }
    return true;
}

} // namespace

struct UIDeviceImp {
    static Ref<UIDevice> currentDevice(objc_object*, SEL) {
        static NoDestructor<Ref<UIDevice>> device(objc_new<UIDevice>(UIDevice::class_()));
        return *device;
    }
    static Ref<NSString> systemVersion(UIDevice*, SEL) {
        Ref<NSDictionary> setting = NSDictionary::dictionaryWithContentsOfFile(
            NSString::make(UIDevice::kSystemVersionPath));
        Ref<NSString> version =
            setting ? objc_cast<NSString>(setting->objectForKey(UIDevice::kProductVersionKey))
                    : nullptr;
        if (version && isVersion(version->text())) {
            return version;
        }
        return NSString::make(UIDevice::kDefaultSystemVersion);
    }
};

Class UIDevice::class_() {
    static const Class cls = ClassBuilder<UIDevice>("UIDevice", NSObject::class_())
                                 .classMethod("currentDevice", &UIDeviceImp::currentDevice)
                                 .method("systemVersion", &UIDeviceImp::systemVersion)
                                 .build();
    return cls;
}

int UIDeviceSystemMajorVersion() {
    const std::string version = UIDevice::currentDevice()->systemVersion()->text();
    int major = 0;
    // Parsing stops at the first dot, so "12.4" gives 12.
    const auto [rest, error] =
        std::from_chars(version.data(), version.data() + version.size(), major);
    (void)rest;
    // Fifteen digits can exceed an int; from_chars then leaves `major` at 0, so the largest int is
    // answered instead.
    return error == std::errc::result_out_of_range ? std::numeric_limits<int>::max() : major;
}
