package com.nolta.qal.lunvek.plate;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.List;

/**
 * Drives the engine through its natives in a real JVM. Usage: BridgeTest MODEL_FILE, where
 * MODEL_FILE is a packed detector network. Prints "N passed, N failed"; exits 1 on any failure.
 */
public final class BridgeTest {
    private static final String KEY_HEX = "00112233445566778899aabbccddeeff01234567";
    private static final String[] STAGES = {"maindetect", "mainclassify", "direct", "quality", "risk", "head",
        "linedetect", "qrcode", "platecolor", "linerecga", "linerecgb", "linerecgc", "postprocess"};
    private static final int BGR = 13;

    private static int passed = 0;
    private static int failed = 0;

    private static void check(boolean ok, String what) {
        if (ok) {
            passed++;
        } else {
            failed++;
            System.out.println("FAILED: " + what);
        }
    }

    private static void write(Path file, String text) throws IOException {
        Files.write(file, text.getBytes(StandardCharsets.UTF_8));
    }

    /** A resource directory whose stages are all off but the two that always load a network. */
    private static Path plateResources(Path model, boolean withStageKeys) throws IOException {
        Path dir = Files.createTempDirectory("lunvek_java_");
        StringBuilder ini = new StringBuilder("object_type = plate\njson_path = plate.json\n");
        ini.append("model_key = ").append(KEY_HEX).append('\n');
        if (withStageKeys) {
            for (String stage : STAGES) ini.append("zazavezaz.").append(stage).append(".model = detector.bin\n");
        }
        write(dir.resolve("configure.ini"), ini.toString());
        write(dir.resolve("plate.json"), "{\"hook_map\": {\"plate_vertical_preprocess\": {"
                + "\"main_detect_tag\": 0, \"main_classify_tag\": 0, \"vertical_direct_tag\": 0,"
                + "\"vertical_quality_tag\": 0, \"vertical_risk_detect_tag\": 0, \"vertical_head_detect_tag\": 0,"
                + "\"vertical_qrcode_recg_tag\": 0, \"class_name_list\": \"classes.txt\"},"
                + "\"plate_vertical_line_template_process\": {\"func\": {\"single_plate_merge\": "
                + "{\"input\": [\"plate_number\"], \"output\": [\"plate_number\"]}}}},"
                + "\"ipt_map\": {\"plate_vertical_line_detect\": [{\"resize_param\": {\"target_longer_size\": 32},"
                + "\"nms_param\": {\"nms_threshold\": 2.0}}],"
                + "\"plate_vertical_slice_line_classify\": [{\"table_dict_path\": \"colours.txt\","
                + "\"resize_param\": {\"size\": 16}}]}}");
        // A class other than "plate_number": post-processing files a default result for every
        // class it did not see, and a default plate would reach the list.
        write(dir.resolve("classes.txt"), "{\"key_list\": [\"field\"]}");
        write(dir.resolve("colours.txt"), "blue\nyellow\ngreen\n");
        Files.copy(model, dir.resolve("detector.bin"), StandardCopyOption.REPLACE_EXISTING);
        return dir;
    }

    private static void handlesAndNullArguments() {
        check(LunvekEnginePlate.nativeDestroyEngine(0) == -1, "destroy 0");
        check(LunvekEnginePlate.nativeDestroyEngine(-1) == -1, "destroy -1");
        check(LunvekEnginePlate.nativeInitEngine(0, "/tmp") == -1, "init 0");
        check(LunvekEnginePlate.nativeUninitEngine(0) == -1, "uninit 0");
        check(LunvekEnginePlate.nativeProcessZazavezaz(0, new byte[64 * 32 * 3], BGR, 64, 32, 0) == null,
                "process 0");
    }

    private static void initFailures(Path model) throws IOException {
        long engine = LunvekEnginePlate.nativeCreateEngine();
        check(engine != 0, "create");
        Path empty = Files.createTempDirectory("lunvek_java_empty_");
        check(LunvekEnginePlate.nativeInitEngine(engine, empty.toString()) == 12, "init without configure.ini");
        check(LunvekEnginePlate.nativeInitEngine(engine, null) == 12, "init with a null directory");
        Path noKeys = plateResources(model, false);
        check(LunvekEnginePlate.nativeInitEngine(engine, noKeys.toString()) == 8, "init without stage keys");
        Path badJson = plateResources(model, true);
        write(badJson.resolve("plate.json"), "{ not json");
        check(LunvekEnginePlate.nativeInitEngine(engine, badJson.toString()) == -1101, "init with broken json");
        check(LunvekEnginePlate.nativeUninitEngine(engine) == 0, "uninit after failures");
        check(LunvekEnginePlate.nativeDestroyEngine(engine) == 0, "destroy after failures");
    }

    private static void framesEndToEnd(Path model) throws IOException {
        long engine = LunvekEnginePlate.nativeCreateEngine();
        Path dir = plateResources(model, true);
        check(LunvekEnginePlate.nativeInitEngine(engine, dir.toString()) == 0, "init");

        ArrayList<ZazavezazResponsePlate> plates =
                LunvekEnginePlate.nativeProcessZazavezaz(engine, new byte[64 * 32 * 3], BGR, 64, 32, 0);
        check(plates != null && plates.isEmpty(), "a frame without plates gives an empty list");
        LunvekEnginePlate.nativeSetPreFiltering(true);
        plates = LunvekEnginePlate.nativeProcessZazavezaz(engine, new byte[64 * 32 * 3], BGR, 64, 32, 7);
        check(plates != null && plates.isEmpty(), "pre-filtering on, any orientation");
        LunvekEnginePlate.nativeSetPreFiltering(false);

        check(LunvekEnginePlate.nativeProcessZazavezaz(engine, new byte[4 * 4 * 3], BGR, 4, 4, 0) == null,
                "a 4 x 4 frame");
        check(LunvekEnginePlate.nativeProcessZazavezaz(engine, new byte[64 * 32 * 3 - 1], BGR, 64, 32, 0) == null,
                "an array one byte short");
        check(LunvekEnginePlate.nativeProcessZazavezaz(engine, new byte[64 * 32], 1, 64, 32, 0) == null,
                "an NV21 array without its chroma");
        check(LunvekEnginePlate.nativeProcessZazavezaz(engine, null, BGR, 64, 32, 0) == null, "a null array");
        check(LunvekEnginePlate.nativeProcessZazavezaz(engine, new byte[64 * 32 * 4], 99, 64, 32, 0) == null,
                "an unknown pixel format");
        check(LunvekEnginePlate.nativeProcessZazavezaz(engine, new byte[16], BGR, -64, 32, 0) == null,
                "a negative width");

        byte[] pixels = new byte[64 * 32 * 3];
        pixels[5] = 42;
        LunvekEnginePlate.nativeProcessZazavezaz(engine, pixels, BGR, 64, 32, 0);
        check(pixels[5] == 42, "the pixels are left as they were");

        check(LunvekEnginePlate.nativeUninitEngine(engine) == 0, "uninit");
        check(LunvekEnginePlate.nativeProcessZazavezaz(engine, new byte[64 * 32 * 3], BGR, 64, 32, 0) == null,
                "process after uninit");
        check(LunvekEnginePlate.nativeDestroyEngine(engine) == 0, "destroy");
    }

    private static boolean sameFloats(float[] a, float[] b) {
        return java.util.Arrays.equals(a, b);
    }

    private static void recordConversion() {
        ArrayList<ZazavezazResponsePlate> plates = RecordProbe.convertSample(0);
        check(plates != null && plates.size() == 2, "only plate_number results, across records");
        if (plates == null || plates.size() != 2) return;
        ZazavezazResponsePlate first = plates.get(0);
        check("plate_number".equals(first.name), "name");
        check("\u4eacA12345".equals(first.mystring), "Chinese text through the byte path");
        check(first.detScore == 0.9f, "detScore");
        check(sameFloats(first.coords, new float[] {1, 2, 3, 4, 5, 6, 7, 8}), "coords");
        check(sameFloats(first.recgProb, new float[] {0.5f, 0.25f, 0.125f}), "recgProb");
        check("blue".equals(first.color) && first.colorScore == 0.75f, "color from plate_color");
        ZazavezazResponsePlate second = plates.get(1);
        check("\uD83D\uDE97B67890".equals(second.mystring), "a supplementary character through the byte path");
        check("".equals(second.color) && second.colorScore == -1.0f, "no plate_color keeps the constructor values");
        check(second.coords.length == 8 && second.coords[0] == 10.0f, "second plate in order");

        ArrayList<ZazavezazResponsePlate> none = RecordProbe.convertSample(1);
        check(none != null && none.isEmpty(), "records without plates give an empty list");
        ArrayList<ZazavezazResponsePlate> noRecords = RecordProbe.convertSample(2);
        check(noRecords != null && noRecords.isEmpty(), "no records give an empty list");
        ArrayList<ZazavezazResponsePlate> many = RecordProbe.convertSample(3);
        check(many != null && many.size() == 500 && "P499".equals(many.get(499).mystring)
                && "blue".equals(many.get(498).color) && "".equals(many.get(499).color), "500 plates");
    }

    /** Child mode: configure logging, run one request and one failing call, then exit. */
    private static int logChild(int level, String logFile, Path model) throws IOException {
        LunvekEnginePlate.nativeSetLogger(level, logFile, false);
        long engine = LunvekEnginePlate.nativeCreateEngine();
        LunvekEnginePlate.nativeInitEngine(engine, plateResources(model, true).toString());
        LunvekEnginePlate.nativeProcessZazavezaz(engine, new byte[64 * 32 * 3], BGR, 64, 32, 0);
        LunvekEnginePlate.nativeDestroyEngine(engine);
        LunvekEnginePlate.nativeDestroyEngine(0);  // an error line, which also flushes the file
        return 0;
    }

    /** Java level -> which of trace, warn and error lines reach the log. */
    private static void loggerLevels(Path model, List<String> jvmOptions) throws Exception {
        int[][] table = { // level, trace, warn, error
            {0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 1}, {3, 0, 1, 1}, {6, 1, 1, 1}, {7, 0, 1, 1}, {-1, 0, 1, 1}};
        String java = System.getProperty("java.home") + File.separator + "bin" + File.separator + "java";
        for (int[] row : table) {
            Path log = Files.createTempFile("lunvek_java_log_", ".txt");
            Files.delete(log);
            List<String> command = new ArrayList<>();
            command.add(java);
            command.addAll(jvmOptions);
            command.add("-cp");
            command.add(System.getProperty("java.class.path"));
            command.add(BridgeTest.class.getName());
            command.add(model.toString());
            command.add("log-child");
            command.add(Integer.toString(row[0]));
            command.add(log.toString());
            Process child = new ProcessBuilder(command).redirectErrorStream(true).start();
            String output = new String(child.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
            int code = child.waitFor();
            check(code == 0 && !output.contains("WARNING in native method"),
                    "logger child for level " + row[0] + " exits 0 without JNI warnings");
            String text = Files.exists(log) ? new String(Files.readAllBytes(log), StandardCharsets.UTF_8) : "";
            boolean trace = text.contains("process ability \"postprocess\"");
            boolean warn = text.contains("predictor is null");
            boolean error = text.contains("Destroy error, ptr is nullptr");
            check(trace == (row[1] == 1) && warn == (row[2] == 1) && error == (row[3] == 1),
                    "level " + row[0] + ": trace " + trace + ", warn " + warn + ", error " + error);
        }
    }

    public static void main(String[] args) throws Exception {
        Path model = Path.of(args[0]);
        if (args.length >= 4 && args[1].equals("log-child")) {
            System.exit(logChild(Integer.parseInt(args[2]), args[3], model));
        }
        List<String> jvmOptions = new ArrayList<>();
        jvmOptions.add("-Djava.library.path=" + System.getProperty("java.library.path"));
        for (String option : java.lang.management.ManagementFactory.getRuntimeMXBean().getInputArguments()) {
            if (option.startsWith("-Xcheck")) jvmOptions.add(option);
        }
        handlesAndNullArguments();
        initFailures(model);
        framesEndToEnd(model);
        recordConversion();
        loggerLevels(model, jvmOptions);
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
