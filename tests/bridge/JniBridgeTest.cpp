// The bridge against a real Java VM that plays the host with tests/bridge/java's AndroidNDKHelper.
// One VM serves every test of this program: a process can create only one.
#include <jni.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bridge/JniHostRuntime.h"
#include "bridge/NDKHelper.h"
#include "tests/bridge/BridgeTest.h"

// The VM finds a native method by this name, built from package, class and method, so renaming
// either side breaks the link. It takes a jclass because the Java method is static. Declared here
// so that a test can take its address and call it directly.
extern "C" JNIEXPORT void JNICALL Java_co_vantrel_kestrova_AndroidNDKHelper_CPPNativeCallHandler(JNIEnv*, jclass,
                                                                                                  jstring);

namespace bridge::test {
namespace {

using engine::Value;
using engine::ValueMap;

// JNI's FindClass wants slashes between the package parts, not dots.
constexpr const char* javaHostClass = "co/vantrel/kestrova/AndroidNDKHelper";
// -Xcheck:jni prints this when a thread holds more local references than it made room for.
constexpr const char* localReferenceWarning = "exceeds capacity";
constexpr int roundTrips = 10000;
// Room for the few references one helper call makes, such as the class, an argument and a result.
// Loops must delete theirs as they go to stay within it.
constexpr jint localFrameCapacity = 16;

struct SharedMachine {
    JavaVM* machine = nullptr;
    // Belongs to the thread that started the VM and is not valid on another; a test that starts a
    // thread must not use it there.
    JNIEnv* environment = nullptr;
    engine::HostRuntime* runtimeInstalledOnLoad = nullptr;
};

// Fails the test on a pending Java exception (and clears it); -Xcheck:jni wants every call checked.
void expectNoJavaException(JNIEnv* environment) {
    if (!environment->ExceptionCheck()) return;
    // Printing the trace also clears the exception, which is why no ExceptionClear follows.
    environment->ExceptionDescribe();
    ADD_FAILURE() << "Java exception";
}

// Calls a static method of the Java host class inside a local frame of its own, so that the test's
// own references never count against the bridge's.
template <typename Call>
auto inLocalFrame(JNIEnv* environment, Call call) {
    EXPECT_EQ(environment->PushLocalFrame(localFrameCapacity), 0);
    jclass hostClass = environment->FindClass(javaHostClass);
    expectNoJavaException(environment);
    // The callback must return a value, so the helpers for void Java methods return 0.
    auto result = call(hostClass);
    expectNoJavaException(environment);
    // Frees every local reference made since the push, the class included. A callback must
    // therefore return plain C++ data, never a Java reference.
    environment->PopLocalFrame(nullptr);
    return result;
}

SharedMachine startMachine() {
    // Must outlive the creation call, because the option holds only a pointer into it.
    std::string classPath = std::string("-Djava.class.path=") + KESTROVA_TEST_JAVA_CLASSES;
    JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                              {const_cast<char*>("-Xcheck:jni"), nullptr}};
    JavaVMInitArgs arguments{};
    arguments.version = JNI_VERSION_1_8;
    arguments.nOptions = static_cast<jint>(std::size(options));
    arguments.options = options;
    // An option the VM does not know makes the start fail, so a missing JNI check cannot go
    // unnoticed.
    arguments.ignoreUnrecognized = JNI_FALSE;

    SharedMachine shared;
    // On failure the machine stays null, which SetUp turns into a failed assertion.
    if (JNI_CreateJavaVM(&shared.machine, reinterpret_cast<void**>(&shared.environment), &arguments) != JNI_OK) {
        return {};
    }
    // Loading "kestrova" binds the native method to the entry linked into this program.
    engine::setHostRuntime(nullptr);
    inLocalFrame(shared.environment, [&](jclass hostClass) {
        jmethodID load = shared.environment->GetStaticMethodID(hostClass, "loadBridge", "()V");
        shared.environment->CallStaticVoidMethod(hostClass, load);
        return 0;
    });
    // The runtime was set to null before the load, so a non-null value here can only come from
    // loading the library.
    shared.runtimeInstalledOnLoad = engine::hostRuntime();
    return shared;
}

// Starts the VM at the first call and hands out the same one afterwards. The first call comes from
// the initialiser of jniRuntime_, before the SetUp of the first test.
const SharedMachine& sharedMachine() {
    static const SharedMachine shared = startMachine();
    return shared;
}

// Puts both parts in as they stand, without JSON escaping, so they must not contain quotes or
// backslashes.
std::string hostText(const std::string& name, const std::string& bundleId) {
    return R"({"calling_method_name":")" + name + R"(","calling_method_params":{"bundleid":")" + bundleId + R"("}})";
}

class JniBridgeTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        // Has to come first: the steps after it all call into Java through the environment.
        ASSERT_NE(sharedMachine().machine, nullptr) << "the Java VM did not start";
        environment_ = sharedMachine().environment;
        engine::setHostRuntime(&jniRuntime_);
        // The Java host's static state outlives each test because the VM does. Switching off the
        // answer and emptying the received list keeps one test from leaking into the next.
        answerWith(std::nullopt);
        takeReceived();
        // Starts last, so that only output from the test itself is searched. GoogleTest allows one
        // capture of a stream at a time.
        testing::internal::CaptureStdout();
    }

    void TearDown() override {
        std::string vmOutput = testing::internal::GetCapturedStdout();
        // With -Xcheck:jni the VM prints its complaints about JNI misuse to standard output under
        // this word, so every test also checks the bridge's JNI calls.
        EXPECT_EQ(vmOutput.find("WARNING"), std::string::npos) << vmOutput;
        EXPECT_FALSE(environment_->ExceptionCheck());
        BridgeTest::TearDown();
    }

    // A method ID is no local reference, so it takes no room in the frame and needs no release.
    jmethodID method(jclass hostClass, const char* name, const char* signature) {
        return environment_->GetStaticMethodID(hostClass, name, signature);
    }

    // Returns the texts in the order of the Java array and leaves the host's list empty, so a
    // second call gives only what came in between.
    std::vector<std::string> takeReceived() {
        return inLocalFrame(environment_, [&](jclass hostClass) {
            auto texts = static_cast<jobjectArray>(environment_->CallStaticObjectMethod(
                hostClass, method(hostClass, "takeReceived", "()[Ljava/lang/String;")));
            expectNoJavaException(environment_);
            std::vector<std::string> result;
            for (jsize index = 0; index < environment_->GetArrayLength(texts); ++index) {
                auto text = static_cast<jstring>(environment_->GetObjectArrayElement(texts, index));
                expectNoJavaException(environment_);
                const char* characters = environment_->GetStringUTFChars(text, nullptr);
                // Copies the characters, as the pointer is no longer valid after the release
                // below.
                result.emplace_back(characters);
                environment_->ReleaseStringUTFChars(text, characters);
                // Without this, each text would keep a reference until the frame ends, and a long
                // list would outgrow its 16 places.
                environment_->DeleteLocalRef(text);
            }
            return result;
        });
    }

    // Gives the number without fetching the texts, which matters after thousands of messages.
    int receivedCount() {
        return inLocalFrame(environment_, [&](jclass hostClass) {
            return environment_->CallStaticIntMethod(hostClass, method(hostClass, "receivedCount", "()I"));
        });
    }

    bool callJavaBool(const char* name) {
        return inLocalFrame(environment_, [&](jclass hostClass) {
            return environment_->CallStaticBooleanMethod(hostClass, method(hostClass, name, "()Z")) == JNI_TRUE;
        });
    }

    void callJavaVoid(const char* name) {
        inLocalFrame(environment_, [&](jclass hostClass) {
            environment_->CallStaticVoidMethod(hostClass, method(hostClass, name, "()V"));
            return 0;
        });
    }

    // Calls a Java method that takes one String (null for nothing).
    void callJavaWithText(const char* name, const std::optional<std::string>& text) {
        inLocalFrame(environment_, [&](jclass hostClass) {
            // An absent text becomes a Java null, which is how a test hands null to the native
            // method.
            jstring argument = text ? environment_->NewStringUTF(text->c_str()) : nullptr;
            environment_->CallStaticVoidMethod(hostClass, method(hostClass, name, "(Ljava/lang/String;)V"), argument);
            return 0;
        });
    }

    // The host hands `text` to the game through the native method.
    void deliver(const std::optional<std::string>& text) { callJavaWithText("deliver", text); }
    // From this call on the Java host answers each message it receives with `text`, until a call
    // with nothing switches that off.
    void answerWith(const std::optional<std::string>& text) { callJavaWithText("answerWith", text); }

    std::string emojiReward(const char* code) {
        return inLocalFrame(environment_, [&](jclass hostClass) {
            auto text = static_cast<jstring>(environment_->CallStaticObjectMethod(
                hostClass, method(hostClass, "rewardWithEmoji", "(Ljava/lang/String;)Ljava/lang/String;"),
                environment_->NewStringUTF(code)));
            expectNoJavaException(environment_);
            const char* characters = environment_->GetStringUTFChars(text, nullptr);
            // These are the bytes as JNI hands them out, in modified UTF-8, so a test can look at
            // the encoding itself.
            std::string modifiedUtf8(characters);
            environment_->ReleaseStringUTFChars(text, characters);
            return modifiedUtf8;
        });
    }

    JNIEnv* environment_ = nullptr;
    // Built with the fixture and so before SetUp; SetUp then installs it in place of the runtime
    // from the library load.
    JniHostRuntime jniRuntime_{sharedMachine().machine};
};

TEST_F(JniBridgeTest, NativeEntryHasCLinkageAndTheJniSignature) {
    // The assignment is the real check: it compiles only if the parameter types fit, and links
    // only if the bridge defines the entry with C linkage.
    void (*entry)(JNIEnv*, jclass, jstring) = &Java_co_vantrel_kestrova_AndroidNDKHelper_CPPNativeCallHandler;
    EXPECT_NE(entry, nullptr);
    EXPECT_NE(sharedMachine().runtimeInstalledOnLoad, nullptr) << "loading the library installs the VM as host";
}

struct OutgoingCase {
    const char* behaviour;
    std::string name;
    std::optional<Value> params;
    std::string received;
};

// The emoji U+1F600 lies beyond 16 bits and is escaped as two units: less 0x10000 it leaves
// 0xF600, whose upper ten bits 0x3D give D83D and whose lower ten bits 0x200 give DE00. Being pure
// ASCII, the text passes through JNI's modified UTF-8 unchanged.
const std::vector<OutgoingCase> outgoingCases = {
    {"no params", "loadAdMobBanner", std::nullopt, R"({"calling_method_name":"loadAdMobBanner"})"},
    {"request parameter", "loadAdMobInterstitial", Value(ValueMap{{"bundleid", "loadADMob"}}),
     R"({"calling_method_name":"loadAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})"},
    {"non-ASCII arrives escaped", "savePhoto", Value(ValueMap{{"name", "Zo\u00eb \U0001F600"}}),
     R"({"calling_method_name":"savePhoto","calling_method_params":{"name":"Zo\u00EB \uD83D\uDE00"}})"},
};

TEST_F(JniBridgeTest, GameMessagesArriveAtTheJavaHostAsTheExactTexts) {
    for (const OutgoingCase& row : outgoingCases) {
        SCOPED_TRACE(row.behaviour);
        NDKHelper::SendMessageWithParams(row.name, row.params ? &*row.params : nullptr);
        // Taking the list also empties it, so each row sees its own message alone.
        EXPECT_EQ(takeReceived(), std::vector<std::string>{row.received});
    }
}

TEST_F(JniBridgeTest, RuntimeInstalledWhenTheLibraryLoadsReachesTheJavaHost) {
    // Replaces the fixture's runtime for this test; the next SetUp installs its own again.
    engine::setHostRuntime(sharedMachine().runtimeInstalledOnLoad);
    NDKHelper::SendMessageWithParams("showAd", nullptr);
    EXPECT_EQ(takeReceived(), std::vector<std::string>{R"({"calling_method_name":"showAd"})"});
}

struct HostTextCase {
    const char* behaviour;
    std::string text;
    // Expected store writes in order; an empty list means that the text must change nothing.
    std::vector<StoreWrite> writes;
};

const std::vector<HostTextCase> hostTextCases = {
    {"video 21", hostText("returnFromUnity", "21"), {{"video21Viewed", true}}},
    {"video ready", hostText("returnFromUnity", "0"), {{"unityAdLoaded", true}}},
    {"video no longer ready", hostText("returnFromUnity", "5"), {{"unityAdLoaded", false}}},
    {"code outside the table", hostText("returnFromUnity", "34"), {}},
    {"banner height", hostText("returnFromBanner", "150"), {{"adData", 150}, {"scaleY", true}}},
    {"name not a string", R"({"calling_method_name":1,"calling_method_params":{"bundleid":"10"}})", {}},
    {"unknown name", hostText("returnFromNowhere", "10"), {}},
};

TEST_F(JniBridgeTest, HostTextsThroughTheNativeMethodChangeTheStoreAsTheCatalogueSays) {
    for (const HostTextCase& row : hostTextCases) {
        SCOPED_TRACE(row.behaviour);
        clearRecords();
        // Runs the whole way from Java through the native method into the store, not just the C++
        // part.
        deliver(row.text);
        EXPECT_EQ(writes_, row.writes);
    }
}

TEST_F(JniBridgeTest, HostTextWithACharacterOutsideTheBasicPlaneIsRead) {
    std::string text = emojiReward("13");
    // These three bytes are the surrogate D83D encoded by itself, which standard UTF-8 forbids.
    // The bridge must convert the text before parsing, or the reward 13 would be lost.
    ASSERT_NE(text.find("\xed\xa0\xbd"), std::string::npos) << "Java's modified UTF-8 encodes the surrogates apart";
    deliver(text);
    EXPECT_EQ(writes_, (std::vector<StoreWrite>{{"video13Viewed", true}}));
}

TEST_F(JniBridgeTest, UnparsableHostTextWritesOneErrorLine) {
    // Captures the other stream than the fixture does, so the two captures do not clash.
    testing::internal::CaptureStderr();
    deliver("not json");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: on line 1: '[' or '{' expected near 'not'\n");
    EXPECT_TRUE(writes_.empty());
}

TEST_F(JniBridgeTest, NullHostTextIsIgnored) {
    deliver(std::nullopt);
    // Calls the entry directly as well, with a null class too. Each of the two null texts leaves
    // one log line, hence the count of 2.
    Java_co_vantrel_kestrova_AndroidNDKHelper_CPPNativeCallHandler(environment_, nullptr, nullptr);
    EXPECT_TRUE(writes_.empty());
    EXPECT_EQ(logLines_.size(), 2u);
}

struct MissingTargetCase {
    const char* behaviour;
    const char* className;
    const char* methodName;
    const char* signature;
};

// The Java method is spelled "RecieveCppMessage", so the row with the usual spelling is the one
// that finds nothing. Correcting the name on one side alone would make the bridge drop its
// messages. The last row names a method that exists but is not static, which a static lookup does
// not find.
const std::vector<MissingTargetCase> missingTargets = {
    {"class missing", "co/vantrel/kestrova/NoSuchHelper", "RecieveCppMessage", "(Ljava/lang/String;)V"},
    {"method missing", javaHostClass, "ReceiveCppMessage", "(Ljava/lang/String;)V"},
    {"signature differs", javaHostClass, "RecieveCppMessage", "(Ljava/lang/Object;)V"},
    {"instance method expected static", "java/lang/Object", "toString", "()Ljava/lang/String;"},
};

TEST_F(JniBridgeTest, MissingHostClassOrMethodDropsTheMessageSilently) {
    for (const MissingTargetCase& row : missingTargets) {
        SCOPED_TRACE(row.behaviour);
        EXPECT_FALSE(jniRuntime_.callStaticMethod(row.className, row.methodName, row.signature, "{}"));
        // A failed lookup leaves a Java exception pending, and further JNI calls must not be made
        // until it is cleared; the bridge has to do that itself.
        EXPECT_FALSE(environment_->ExceptionCheck());
    }
    EXPECT_TRUE(takeReceived().empty());
    EXPECT_TRUE(logLines_.empty());
}

TEST_F(JniBridgeTest, ExceptionThrownByTheHostIsClearedAndLogged) {
    callJavaVoid("failNext");
    NDKHelper::SendMessageWithParams("showAd", nullptr);
    EXPECT_FALSE(environment_->ExceptionCheck());
    ASSERT_EQ(logLines_.size(), 1u);
    EXPECT_NE(logLines_[0].find("threw an exception"), std::string::npos);
    NDKHelper::SendMessageWithParams("hideAd", nullptr);
    // The host notes a message before it throws, so both count. The second arriving shows that the
    // failure did not disturb later calls.
    EXPECT_EQ(takeReceived().size(), 2u);
}

TEST_F(JniBridgeTest, AThreadUnknownToTheVmIsAttachedForTheCallAndDetachedWhenItEnds) {
    std::thread gameThread([] { NDKHelper::SendMessageWithParams("showAd", nullptr); });
    // Joined first, so the message has arrived and the thread has ended before the host is asked
    // about either.
    gameThread.join();
    EXPECT_EQ(takeReceived(), std::vector<std::string>{R"({"calling_method_name":"showAd"})"});
    // A native thread that ended without detaching would still count as alive in Java.
    EXPECT_FALSE(callJavaBool("lastReceivingThreadAlive"));
}

TEST_F(JniBridgeTest, TenThousandRoundTripsLeakNoLocalReferences) {
    answerWith(hostText("returnFromUnity", "0"));
    // The test runs on a native thread, with no return to Java to free local references between
    // trips. One reference left behind per trip would add up to 10000 and set off the VM's
    // warning.
    for (int trip = 0; trip < roundTrips; ++trip) NDKHelper::SendMessageWithParams("callUnityAd10", nullptr);
    answerWith(std::nullopt);

    EXPECT_EQ(receivedCount(), roundTrips);
    EXPECT_EQ(writes_.size(), static_cast<std::size_t>(roundTrips));
    EXPECT_TRUE(store().getBool("unityAdLoaded"));
    // Reading the output ends the capture, so a new one is started below for TearDown to close.
    std::string vmOutput = testing::internal::GetCapturedStdout();
    EXPECT_EQ(vmOutput.find(localReferenceWarning), std::string::npos) << vmOutput;
    testing::internal::CaptureStdout();
}

}  // namespace
}  // namespace bridge::test
