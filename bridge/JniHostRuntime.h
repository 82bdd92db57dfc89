#pragma once

#include <jni.h>

#include <string>

#include "engine/host/HostRuntime.h"

/// The host runtime of a Java virtual machine: calls a static method of a Java class with one
/// String. Usable from any thread; a thread that the machine does not know yet is attached for the
/// rest of its life and detached when it ends.
class JniHostRuntime : public engine::HostRuntime {
public:
    /// `machine` must outlive this object.
    explicit JniHostRuntime(JavaVM* machine);

    /// Calls `className`.`methodName` of `signature` with `text`; false when the class or the
    /// method cannot be found or the text cannot be made into a Java string.
    bool callStaticMethod(const std::string& className, const std::string& methodName,
                          const std::string& signature, const std::string& text) override;

private:
    JNIEnv* environmentOfThisThread();

    JavaVM* machine_;
};
