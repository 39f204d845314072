// NSException: what the platform raises. Raising throws a C++ exception,
// NSExceptionThrown, that carries the exception object; catch it where the
// platform's @catch would be.
#pragma once

#include "NSObject.h"

#include <exception>
#include <string>
#include <string_view>

inline constexpr std::string_view NSInvalidArgumentException = "NSInvalidArgumentException";
inline constexpr std::string_view NSUndefinedKeyException = "NSUndefinedKeyException";
inline constexpr std::string_view NSRangeException = "NSRangeException";
inline constexpr std::string_view NSGenericException = "NSGenericException";

class NYX_EXPORT NSException : public NSObject {
public:
    static Class class_();

    static Ref<NSException> make(std::string_view name, std::string reason,
                                 Ref<objc_object> userInfo = nullptr);

    // The C++ view of the exception's contents; Foundation answers the
    // "name", "reason" and "userInfo" messages with these as objects.
    const std::string& nameText() const { return name_; }
    const std::string& reasonText() const { return reason_; }
    objc_object* userInfoObject() const { return userInfo_.get(); }

    [[noreturn]] void raise();

private:
    NSException() = default;
    friend class ClassBuilder<NSException>;

    std::string name_;
    std::string reason_;
    Ref<objc_object> userInfo_;
};

class NYX_EXPORT NSExceptionThrown : public std::exception {
public:
    explicit NSExceptionThrown(Ref<NSException> exception);
    const char* what() const noexcept override;

    NSException* exception() const { return exception_.get(); }
    const std::string& name() const { return exception_->nameText(); }
    const std::string& reason() const { return exception_->reasonText(); }

private:
    Ref<NSException> exception_;
    std::string what_;
};

[[noreturn]] NYX_EXPORT void objc_raise(std::string_view name, std::string reason,
                                        Ref<objc_object> userInfo = nullptr);
