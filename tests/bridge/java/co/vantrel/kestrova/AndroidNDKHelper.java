package co.vantrel.kestrova;

import java.util.ArrayList;
import java.util.List;

/** The host's side of the bridge, as a test plays it: records the game's texts and can answer. */
public final class AndroidNDKHelper {
    private static final List<String> received = new ArrayList<>();
    private static Thread lastReceivingThread;
    private static String answer;
    private static boolean failNextMessage;

    private AndroidNDKHelper() {}

    /** The game's messages arrive here. */
    public static synchronized void RecieveCppMessage(String text) {
        received.add(text);
        lastReceivingThread = Thread.currentThread();
        if (failNextMessage) {
            failNextMessage = false;
            throw new IllegalStateException("host failed on purpose");
        }
        if (answer != null) CPPNativeCallHandler(answer);
    }

    /** The game's native entry. */
    public static native void CPPNativeCallHandler(String text);

    /** Binds the native entry: the library "kestrova" is linked into the test program. */
    public static void loadBridge() {
        System.loadLibrary("kestrova");
    }

    /** The texts received since the last call, oldest first. */
    public static synchronized String[] takeReceived() {
        String[] texts = received.toArray(new String[0]);
        received.clear();
        return texts;
    }

    /** How many texts were received since the last takeReceived, without copying them. */
    public static synchronized int receivedCount() {
        return received.size();
    }

    /** Answers every message received from now on with `text` (null: no answer). */
    public static synchronized void answerWith(String text) {
        answer = text;
    }

    /** The next message received throws. */
    public static synchronized void failNext() {
        failNextMessage = true;
    }

    /** Whether the thread that received the last message is still alive. */
    public static synchronized boolean lastReceivingThreadAlive() {
        return lastReceivingThread != null && lastReceivingThread.isAlive();
    }

    /** Hands `text` to the game as the host does. */
    public static void deliver(String text) {
        CPPNativeCallHandler(text);
    }

    /** A text with a character outside the basic plane, which JNI's modified UTF-8 encodes differently. */
    public static String rewardWithEmoji(String code) {
        return "{\"calling_method_name\":\"returnFromUnity\",\"calling_method_params\":{\"bundleid\":\""
            + code + "\",\"note\":\"\uD83D\uDE00\"}}";
    }
}
