// The native side of the host class "co/vantrel/kestrova/AndroidNDKHelper": its native method
// CPPNativeCallHandler, and the load hooks that install the Java VM as the game's host runtime.
#include <jni.h>

#include <exception>
#include <string>

#include "bridge/JniHostRuntime.h"
#include "bridge/NDKHelper.h"
#include "bridge/Utf16Text.h"
#include "engine/base/Log.h"

namespace {

// Android accepts at most 1.6 from JNI_OnLoad; a statically linked library must answer 1.8 or later.
constexpr jint sharedLibraryJniVersion = JNI_VERSION_1_6;
constexpr jint builtInLibraryJniVersion = JNI_VERSION_1_8;

// The text of a Java string as UTF-8. Read as UTF-16 rather than with GetStringUTFChars, whose
// modified UTF-8 (surrogate pairs as two sequences, U+0000 as two bytes) JSON parsers reject.
std::string utf8Of(JNIEnv* environment, jstring text) {
    jsize length = environment->GetStringLength(text);
    std::u16string characters(static_cast<std::size_t>(length), u'\0');
    environment->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(characters.data()));
    return utf16_text::utf8FromUtf16(characters);
}

void installHostRuntime(JavaVM* machine) {
    static JniHostRuntime runtime(machine);
    engine::setHostRuntime(&runtime);
}

}  // namespace

/// The host delivers one message text; null texts are ignored.
extern "C" JNIEXPORT void JNICALL Java_co_vantrel_kestrova_AndroidNDKHelper_CPPNativeCallHandler(
    JNIEnv* environment, jclass, jstring text) {
    if (!text) {
        engine::logWarning("CPPNativeCallHandler: null text ignored");
        return;
    }
    // No C++ exception may unwind into the Java VM.
    try {
        NDKHelper::receiveHostText(utf8Of(environment, text));
    } catch (const std::exception& exception) {
        engine::logWarning("CPPNativeCallHandler: message dropped: %s", exception.what());
    }
}

/// Called when the game's shared library is loaded into the Java VM.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* machine, void*) {
    installHostRuntime(machine);
    return sharedLibraryJniVersion;
}

/// Called when the Java side loads library "kestrova" and it is linked into the executable.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_kestrova(JavaVM* machine, void*) {
    installHostRuntime(machine);
    return builtInLibraryJniVersion;
}
