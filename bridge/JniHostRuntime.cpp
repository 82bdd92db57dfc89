#include "bridge/JniHostRuntime.h"

#include "bridge/Utf16Text.h"
#include "engine/base/Log.h"

namespace {

constexpr jint requiredJniVersion = JNI_VERSION_1_6;

// Detaches the thread from the machine when a thread that this runtime attached ends; a thread
// that ends attached keeps the machine from shutting down.
class ThreadAttachment {
public:
    ~ThreadAttachment() {
        if (machine_) machine_->DetachCurrentThread();
    }
    void attachedTo(JavaVM* machine) { machine_ = machine; }

private:
    JavaVM* machine_ = nullptr;
};

thread_local ThreadAttachment threadAttachment;

// Clears a pending Java exception; true when there was one.
bool clearException(JNIEnv* environment) {
    if (!environment->ExceptionCheck()) return false;
    environment->ExceptionClear();
    return true;
}

// A new local Java string of UTF-8 text. Built from UTF-16, because NewStringUTF expects Java's
// modified UTF-8, which differs for characters outside the basic plane and for U+0000.
jstring newJavaString(JNIEnv* environment, const std::string& text) {
    std::u16string characters = utf16_text::utf16FromUtf8(text);
    return environment->NewString(reinterpret_cast<const jchar*>(characters.data()),
                                  static_cast<jsize>(characters.size()));
}

}  // namespace

JniHostRuntime::JniHostRuntime(JavaVM* machine) : machine_(machine) {}

JNIEnv* JniHostRuntime::environmentOfThisThread() {
    JNIEnv* environment = nullptr;
    jint status = machine_->GetEnv(reinterpret_cast<void**>(&environment), requiredJniVersion);
    if (status == JNI_OK) return environment;
    if (status != JNI_EDETACHED) {
        engine::logWarning("host runtime: JNI version not supported (%d)", static_cast<int>(status));
        return nullptr;
    }
    if (machine_->AttachCurrentThread(reinterpret_cast<void**>(&environment), nullptr) != JNI_OK) {
        engine::logWarning("host runtime: thread cannot be attached to the Java VM");
        return nullptr;
    }
    threadAttachment.attachedTo(machine_);
    return environment;
}

bool JniHostRuntime::callStaticMethod(const std::string& className, const std::string& methodName,
                                      const std::string& signature, const std::string& text) {
    JNIEnv* environment = environmentOfThisThread();
    if (!environment) return false;

    jclass hostClass = environment->FindClass(className.c_str());
    if (clearException(environment) || !hostClass) return false;

    jmethodID method = environment->GetStaticMethodID(hostClass, methodName.c_str(), signature.c_str());
    if (clearException(environment) || !method) {
        environment->DeleteLocalRef(hostClass);
        return false;
    }

    jstring argument = newJavaString(environment, text);
    if (clearException(environment) || !argument) {
        engine::logWarning("host runtime: no Java string for a %zu-byte text", text.size());
        environment->DeleteLocalRef(hostClass);
        return false;
    }

    environment->CallStaticVoidMethod(hostClass, method, argument);
    if (clearException(environment)) {
        engine::logWarning("host runtime: %s.%s threw an exception (cleared)", className.c_str(), methodName.c_str());
    }
    environment->DeleteLocalRef(argument);
    environment->DeleteLocalRef(hostClass);
    return true;
}
