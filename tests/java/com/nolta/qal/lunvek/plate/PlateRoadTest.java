package com.nolta.qal.lunvek.plate;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;

/**
 * The whole road through the natives on the bundled demonstration resources. Usage:
 * PlateRoadTest RESOURCE_DIR. Prints "N passed, N failed"; exits 1 on any failure.
 */
public final class PlateRoadTest {
    private static final int WIDTH = 1280;
    private static final int HEIGHT = 720;
    private static final float[] CORNERS = {360, 240, 560, 240, 560, 340, 360, 340};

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

    private static void expectPlate(ArrayList<ZazavezazResponsePlate> plates, String what) {
        check(plates != null && plates.size() == 1, what + ": one plate");
        if (plates == null || plates.size() != 1) return;
        ZazavezazResponsePlate plate = plates.get(0);
        check("plate_number".equals(plate.name), what + ": name");
        check("\u4eacAD12345".equals(plate.mystring), what + ": text " + plate.mystring);
        check(plate.detScore == 1.0f, what + ": score " + plate.detScore);
        boolean probs = plate.recgProb.length == 8;
        for (float p : plate.recgProb) probs &= Math.abs(p - (float) Math.exp(-0.1)) < 1e-5f;
        check(probs, what + ": per-character probabilities");
        boolean corners = plate.coords.length == 8;
        for (int i = 0; corners && i < 8; i++) corners = Math.abs(plate.coords[i] - CORNERS[i]) < 1e-3f;
        check(corners, what + ": corners in frame coordinates");
        check("green".equals(plate.color) && Math.abs(plate.colorScore - 0.362f) < 0.01f,
                what + ": colour " + plate.color + " " + plate.colorScore);
    }

    public static void main(String[] args) throws Exception {
        Path resources = Path.of(args[0]);
        long engine = LunvekEnginePlate.nativeCreateEngine();
        check(LunvekEnginePlate.nativeInitEngine(engine, resources.toString()) == 0, "init on the bundled resources");
        String[][] formats = {{"plate_one.nv21", "1"}, {"plate_one.rgba", "10"}, {"plate_one.bgr", "13"}};
        for (String[] f : formats) {
            byte[] frame = Files.readAllBytes(resources.resolve("frames").resolve(f[0]));
            expectPlate(LunvekEnginePlate.nativeProcessZazavezaz(engine, frame, Integer.parseInt(f[1]), WIDTH, HEIGHT, 0),
                    f[0]);
        }
        byte[] two = Files.readAllBytes(resources.resolve("frames").resolve("plate_two.bgr"));
        expectPlate(LunvekEnginePlate.nativeProcessZazavezaz(engine, two, 13, WIDTH, HEIGHT, 0),
                "two copies, de-duplicated to the upper one");
        byte[] none = Files.readAllBytes(resources.resolve("frames").resolve("plate_none.bgr"));
        ArrayList<ZazavezazResponsePlate> noPlates = LunvekEnginePlate.nativeProcessZazavezaz(engine, none, 13, WIDTH,
                HEIGHT, 0);
        check(noPlates != null && noPlates.isEmpty(), "a vehicle without a plate gives an empty list");
        check(LunvekEnginePlate.nativeUninitEngine(engine) == 0, "uninit");
        check(LunvekEnginePlate.nativeDestroyEngine(engine) == 0, "destroy");
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
