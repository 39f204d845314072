// LarkPrefsRootListController's methods: the "Root" pane list, values in the
// domain's file, the notification of a change, and the three actions.
#include "LarkPrefsRootListController.h"

#include "corefoundation/CFNotificationCenter.h"
#include "foundation/DeviceFs.h"
#include "foundation/Format.h"
#include "foundation/NSCharacterSet.h"
#include "foundation/NSLog.h"
#include "foundation/NSURL.h"
#include "objc/Class.h"
#include "objc/NoDestructor.h"
#include "preferences/PSPreferenceStore.h"
#include "system/Spawn.h"
#include "uikit/UIApplication.h"

#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Fixed settings of the build (tweakutils/CMakeLists.txt).
constexpr std::string_view kSupportAddress = NYXTONE_SUPPORT_ADDRESS;
constexpr std::string_view kSocialHandle = NYXTONE_SOCIAL_HANDLE;
constexpr std::string_view kSocialWebAddress = NYXTONE_SOCIAL_WEB_ADDRESS;

// The device's platform waits for exited children with this flag; its
// waitpid blocks until the child has ended (system/Spawn.h).
constexpr int kWaitForExitedChild = darwin::kWEXITED;

Ref<NSString> stringProperty(PSSpecifier* s, std::string_view key) {
    return s ? objc_cast<NSString>(s->propertyForKey(key)) : nullptr;
}

// The device path of the specifier's domain file; nullopt for a specifier
// without "defaults" and for a domain that names no file of the
// Preferences folder (logged).
std::optional<std::string> preferenceFile(PSSpecifier* s) {
    Ref<NSString> domain = stringProperty(s, "defaults");
    if (!domain) {
        return std::nullopt;
    }
    return preferences::checkedPreferenceFilePath(domain->text());
}

// Writes the domain's whole dictionary, making the Preferences folder when
// a device does not hold it yet. A failure is logged and changes nothing.
void writeEntries(NSMutableDictionary* entries, const std::string& path) {
    Ref<NSString> file = NSString::make(path);
    if (entries->writeToFile(file.get(), true)) {
        return;
    }
    const device::DeviceFs fs;
    const bool noFolder = !fs.status(preferences::kPreferencesFolder) && errno == ENOENT;
    if (noFolder && fs.makeFolders(preferences::kPreferencesFolder) &&
        entries->writeToFile(file.get(), true)) {
        return;
    }
    NSLog("Preferences: writing %s failed; the value is not stored", path.c_str());
}

// Stores the value in the domain's file, keeping every other entry. An
// existing file that cannot be read is kept aside first; when it cannot be,
// nothing is written.
void storeValue(objc_object* value, NSString* key, const std::string& path) {
    Ref<NSMutableDictionary> entries =
        NSMutableDictionary::dictionaryWithContentsOfFile(NSString::make(path).get());
    if (!entries) {
        if (!preferences::PSPreferenceStore().keepUnreadableAside(path)) {
            NSLog("Preferences: %s is left as it is; the value is not stored", path.c_str());
            return;
        }
        entries = NSMutableDictionary::dictionary();
    }
    if (value) {
        entries->setObject(value, key);
    } else {
        entries->removeObjectForKey(key);
    }
    writeEntries(entries.get(), path);
}

void openURLText(std::string_view text) {
    Ref<NSURL> url = NSURL::URLWithString(NSString::make(text).get());
    if (url) {
        UIApplication::sharedApplication()->openURL(url.get(), NSDictionary::make({}).get(),
                                                    nullptr);
    }
}

// What a mail subject's value may hold as it is: the query set without the
// characters that end or split a mailto header value ("&", "=", "#") or that
// a mail client may read as something else ("+" as a space, "/" and "?",
// which a header value must encode). Everything else is percent-encoded.
NSCharacterSet* subjectAllowedCharacters() {
    static NoDestructor<Ref<NSMutableCharacterSet>> allowed([] {
        Ref<NSMutableCharacterSet> set =
            NSCharacterSet::URLQueryAllowedCharacterSet()->mutableCopy();
        set->removeCharactersInString(NSString::make("&=#+/?").get());
        return set;
    }());
    return allowed->get();
}

struct SocialClient {
    std::string_view probe;
    std::string_view profile; // followed by the handle
};

constexpr std::array<SocialClient, 4> kSocialClients{{
    {"twitter:", "twitter://user?screen_name="},
    {"tweetbot:", "tweetbot:///user_profile/"},
    {"twitterrific:", "twitterrific:///profile?screen_name="},
    {"tweetings:", "tweetings:///user?screen_name="},
}};

} // namespace

struct LarkPrefsRootListControllerImp {
    static Ref<NSArray> specifiers(LarkPrefsRootListController* self, SEL) {
        if (NSArray* stored = self->specifiersStorage()) {
            return Ref<NSArray>(stored);
        }
        Ref<NSArray> loaded = self->loadSpecifiersFromPlistName(NSString::make("Root").get(), self);
        self->setSpecifiersStorage(loaded.get());
        return loaded;
    }

    static Ref<objc_object> readPreferenceValue(LarkPrefsRootListController*, SEL, PSSpecifier* s) {
        if (!s) {
            return nullptr;
        }
        Ref<NSString> key = stringProperty(s, "key");
        const std::optional<std::string> path = key ? preferenceFile(s) : std::nullopt;
        if (path) {
            Ref<NSDictionary> entries =
                NSDictionary::dictionaryWithContentsOfFile(NSString::make(*path).get());
            if (Ref<objc_object> stored = entries ? entries->objectForKey(key.get()) : nullptr) {
                return stored;
            }
        }
        return s->propertyForKey("default");
    }

    // The file first, then the notification, then the inherited method, so
    // that an observer of the notification finds the value in the file.
    static void setPreferenceValue(LarkPrefsRootListController* self, SEL cmd, objc_object* value,
                                   PSSpecifier* s) {
        Ref<NSString> key = stringProperty(s, "key");
        if (key) {
            if (const std::optional<std::string> path = preferenceFile(s)) {
                storeValue(value, key.get(), *path);
            }
        }
        if (Ref<NSString> name = stringProperty(s, "PostNotification")) {
            CFNotificationCenterPostNotification(CFNotificationCenterGetDarwinNotifyCenter(),
                                                 CFStringFromNSString(name.get()), nullptr, nullptr,
                                                 true);
        }
        sendSuper<void>(LarkPrefsRootListController::class_(), self, cmd, value, s);
    }

    static void respring(LarkPrefsRootListController*, SEL) {
        const char* const argv[] = {"killall", "-9", "backboardd", nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, "/usr/bin/killall", nullptr, nullptr, const_cast<char* const*>(argv),
                        nullptr) != 0) {
            return;
        }
        int status = 0;
        while (waitpid(pid, &status, kWaitForExitedChild) < 0 && errno == EINTR) {
        }
    }

    static void openEmail(LarkPrefsRootListController* self, SEL) {
        Ref<PSSpecifier> opened = self->specifier();
        Ref<NSString> label = stringProperty(opened.get(), "label");
        Ref<NSString> subject =
            label ? stringWithFormat("%@ Support", label.get()) : NSString::make("Support");
        Ref<NSString> encodedSubject =
            subject->stringByAddingPercentEncodingWithAllowedCharacters(subjectAllowedCharacters());
        Ref<NSString> recipient =
            NSString::make(std::string("mailto:") + std::string(kSupportAddress))
                ->stringByAddingPercentEncodingWithAllowedCharacters(
                    NSCharacterSet::URLQueryAllowedCharacterSet());
        if (!encodedSubject || !recipient) {
            return;
        }
        openURLText(recipient->text() + "?subject=" + encodedSubject->text() + "&body=");
    }

    static void openTwitter(LarkPrefsRootListController*, SEL) {
        Ref<UIApplication> app = UIApplication::sharedApplication();
        for (const SocialClient& client : kSocialClients) {
            Ref<NSURL> probe = NSURL::URLWithString(NSString::make(client.probe).get());
            if (probe && app->canOpenURL(probe.get())) {
                openURLText(std::string(client.profile) + std::string(kSocialHandle));
                return;
            }
        }
        openURLText(std::string(kSocialWebAddress) + "/" + std::string(kSocialHandle));
    }
};

Class LarkPrefsRootListController::class_() {
    static const Class cls =
        ClassBuilder<LarkPrefsRootListController>("LarkPrefsRootListController",
                                                  PSListController::class_())
            .method("specifiers", &LarkPrefsRootListControllerImp::specifiers)
            .method("readPreferenceValue:", &LarkPrefsRootListControllerImp::readPreferenceValue)
            .method("setPreferenceValue:specifier:",
                    &LarkPrefsRootListControllerImp::setPreferenceValue)
            .method("respring", &LarkPrefsRootListControllerImp::respring)
            .method("openEmail", &LarkPrefsRootListControllerImp::openEmail)
            .method("openTwitter", &LarkPrefsRootListControllerImp::openTwitter)
            .build();
    return cls;
}

namespace {

// As a loaded image's classes are, the class is defined by name once the
// library that holds it is loaded, before anything asks for it.
[[maybe_unused]] const bool registered = [] {
    LarkPrefsRootListController::class_();
    return true;
}();

} // namespace
