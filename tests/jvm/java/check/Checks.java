package check;

import com.vantiro.korvane2.Engine;
import com.vantiro.korvane2.zezevudiziz;
import com.vantiro.util.CrossManager;
import com.vantiro.util.MoreManager;
import java.io.File;
import java.io.IOException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.CompletableFuture;

/** Each public method is one test, run in a JVM of its own. */
public class Checks {
    private static final String[] TEXTS = {null, "", "é공😀", "a\0b", "\ud83d", "../|,|".repeat(500)};

    private final zezevudiziz activity = new zezevudiziz();
    private final String assets;
    private final Path data;

    public Checks(String assetFolder, String workFolder) throws IOException {
        assets = assetFolder;
        data = Files.createDirectories(Path.of(workFolder, "자료😀"));
        for (File left : data.toFile().listFiles())
            Files.delete(left.toPath());
        // Somebody who has played before, and so starts in the main menu.
        Files.writeString(data.resolve("etcGameData.txt"),
                          "<plist><dict><key>eSaveKind_ReviewCount</key><string>0</string></dict></plist>");
        System.loadLibrary("korvane");
    }

    public void EveryNativeIsExported() throws Exception {
        expect(callEveryNative("x") == 16, "16 natives");

        expect(!Engine.frame() && !Engine.launch(null, ""), "nothing to run without folders");
        Engine.setInBackground(true);
        Engine.exit();
    }

    public void MessagesFromBeforeLaunchReachTheGame() throws Exception {
        onAnotherThread(() -> {
            activity.doneLangageCode(1);
            activity.doneIntMessage('v' + 0x100, 55, 0, 0);
            activity.doneIntMessage('d', 0, 0, 0);
            activity.doneGooPlayMessage(new byte[] {'p', 0});
            CrossManager.NativeCrossSet("", null, "é", 1, "", "", 2);
            MoreManager.NativeMoreSet("AOS_PACKAGE", "webp", null, "app", "", true);
        }).join();
        expect(Calls.made.isEmpty(), "no call before launch");

        try (ServerSocket contentHost = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            Engine.setHosts(null, "127.0.0.1:" + contentHost.getLocalPort(), "", null);
            launch();
            run(2);
            contentHost.setSoTimeout(30_000);
            contentHost.accept().close();
        }
        expectCall("doJniMessage[122, 0, 0]");
        expectCall("doMsgToast[성공]");
        expectCall("doStringMessage[120, {\"eventName\":\"RewardAD\"");
        expectCall("doAnalytics_ScreenName[MAINMENU]");
        Engine.exit();
        expectInFile("savedGameData.txt", ">385<");
        expectInFile("settings.plist", "Ísland😀");
    }

    public void CloudSyncCrossesTheBoundary() throws Exception {
        launch();
        expectCall("doSaveGame_SaveInfo[4, 50405147v2, " + data.resolve("5750465dv2.txt") + "]");
        onAnotherThread(() -> {
            activity.doneGooPlayMessage(new byte[] {'p', 1});
            activity.donePlayId("공😀");
        }).join();
        run(0.3);
        expectCall("doSaveGame_SaveInfo[1, SavedGame_StageInfo_1v2, " + data.resolve("mapcleardata_1공😀.txt") + "]");
        expectCall("doJniMessage[44, 0, 0]");

        Files.writeString(data.resolve("5750465dv2공😀.txt"), "2,1000");
        activity.doneIntMessage('r', 4, 0, 0);
        run(0.3);
        expectCall("doJniMessage[43, 0, 0]");

        Files.writeString(data.resolve("mapcleardata_1공😀.txt"), "33330");
        activity.doneIntMessage('r', 5, 0, 0);
        run(1);
        // The twelve stars that came down earn the first achievement.
        activity.doneAchievementList("1|1|1|1|1");
        run(0.2);
        expectCall("doJniMessage[78, 0, 0]");
        Engine.exit();
    }

    public void JavaThreadsCanPostWhileTheGameRuns() throws Exception {
        for (String text : TEXTS)
            callEveryNative(text);
        launch();
        List<CompletableFuture<Void>> threads = new ArrayList<>();
        for (String text : TEXTS) {
            threads.add(onAnotherThread(() -> {
                for (int round = 0; round < 5; ++round) {
                    callEveryNative(text);
                    activity.doneIntMessage('v', 1, 0, 0);
                }
            }));
        }
        while (!threads.stream().allMatch(CompletableFuture::isDone))
            run(0.1);
        threads.forEach(CompletableFuture::join);
        run(15);
        expect(Collections.frequency(Calls.made, "doMsgToast[SUCCESS]") == 5 * TEXTS.length, "every gift once");

        Engine.exit();
        callEveryNative("after the exit");
        Calls.made.clear();
        launch();
        expectCall("doJniMessage[122, 0, 0]");
        Engine.exit();
    }

    public void TheBackgroundStopsTheFrames() {
        launch();
        run(12);
        Engine.setInBackground(true);
        activity.doneIntMessage('v', 1, 0, 0);
        run(1);
        expect(!Calls.made.contains("doMsgToast[SUCCESS]"), "no frames in the background");
        Engine.setInBackground(false);
        run(1);
        expectCall("doMsgToast[SUCCESS]");
        Engine.exit();
    }

    public void TheProcessCanEndWhileTheGameRuns() throws Exception {
        // A new player, who starts in a game.
        Files.delete(data.resolve("etcGameData.txt"));
        launch();
        run(12);
        Calls.made.clear();
        Engine.setInBackground(true);
        expectCall("doJniMessage[80, 0, 0]"); // the pause popup's ad
        System.exit(0);
    }

    public void CallsWorkFromThreadsTheJvmDoesNotKnow() {
        System.loadLibrary("hostprobe");
        String faults = Probe.findFaults();
        expect(faults.isEmpty(), "no faults, but found " + faults);
        expect(!Probe.caller.isAlive(), "the thread to be detached at its end");
    }

    /** With this text, or its bytes, for every argument that takes one. Returns how many natives there are. */
    private int callEveryNative(String text) {
        int count = 0;
        for (Class<?> owner : List.of(zezevudiziz.class, MoreManager.class, CrossManager.class)) {
            for (Method method : owner.getDeclaredMethods()) {
                if (Modifier.isNative(method.getModifiers())) {
                    call(method, text);
                    ++count;
                }
            }
        }
        return count;
    }

    private void call(Method method, String text) {
        List<Object> arguments = new ArrayList<>();
        for (Class<?> type : method.getParameterTypes()) {
            if (type == String.class)
                arguments.add(text);
            else if (type == byte[].class)
                arguments.add(text == null ? null : text.getBytes());
            else
                arguments.add(type == int.class ? (Object) 0 : (Object) false);
        }
        try {
            Object result = method.invoke(activity, arguments.toArray());
            expect(result == null || result.equals(0), method.getName() + " to return 0");
        } catch (ReflectiveOperationException error) {
            throw new AssertionError(method.getName(), error);
        }
    }

    private void launch() {
        expect(Engine.launch(assets, data.toString()), "the launch to succeed");
    }

    private static void run(double seconds) {
        for (int frame = 0; frame < seconds * 60; ++frame)
            expect(Engine.frame(), "the game to go on");
    }

    private static CompletableFuture<Void> onAnotherThread(Runnable work) {
        return CompletableFuture.runAsync(work, task -> new Thread(task).start());
    }

    private void expectInFile(String name, String part) throws IOException {
        String contents = Files.readString(data.resolve(name));
        expect(contents.contains(part), part + " in " + contents);
    }

    private static void expectCall(String start) {
        expect(Calls.made.stream().anyMatch(call -> call.startsWith(start)), start + " among " + Calls.made);
    }

    private static void expect(boolean holds, String what) {
        if (!holds)
            throw new AssertionError("expected " + what);
    }
}
