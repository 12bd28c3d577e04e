package com.nolta.qal.lunvek.plate.demo;

import com.nolta.qal.lunvek.plate.LunvekEnginePlate;
import com.nolta.qal.lunvek.plate.ZazavezazResponsePlate;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;

/**
 * Recognises the plates of one raw frame with the engine. Usage:
 * PlateDemo RESOURCE_DIR FRAME_FILE WIDTH HEIGHT [FORMAT], FORMAT 1 NV21, 10 RGBA, 13 BGR (default).
 */
public final class PlateDemo {
    private PlateDemo() {}

    private static String floats(float[] values) {
        StringBuilder text = new StringBuilder("[");
        for (int i = 0; i < values.length; i++) {
            if (i > 0) text.append(", ");
            text.append(String.format("%.3f", values[i]));
        }
        return text.append(']').toString();
    }

    public static void main(String[] args) throws Exception {
        if (args.length < 4) {
            System.err.println("usage: PlateDemo RESOURCE_DIR FRAME_FILE WIDTH HEIGHT [FORMAT]");
            System.exit(2);
        }
        byte[] frame = Files.readAllBytes(Path.of(args[1]));
        int width = Integer.parseInt(args[2]);
        int height = Integer.parseInt(args[3]);
        int format = args.length > 4 ? Integer.parseInt(args[4]) : 13;

        long engine = LunvekEnginePlate.nativeCreateEngine();
        int status = LunvekEnginePlate.nativeInitEngine(engine, args[0]);
        if (status != 0) {
            System.err.println("engine init failed with status " + status);
            LunvekEnginePlate.nativeDestroyEngine(engine);
            System.exit(1);
        }
        ArrayList<ZazavezazResponsePlate> plates =
                LunvekEnginePlate.nativeProcessZazavezaz(engine, frame, format, width, height, 0);
        LunvekEnginePlate.nativeUninitEngine(engine);
        LunvekEnginePlate.nativeDestroyEngine(engine);
        if (plates == null) {
            System.err.println("the request failed");
            System.exit(1);
        }
        int found = 0;
        for (ZazavezazResponsePlate plate : plates) {
            if (plate.mystring.isEmpty()) continue;  // a class the frame did not show
            found++;
            System.out.println("plate " + found + ": " + plate.mystring);
            System.out.println("  score:         " + String.format("%.3f", plate.detScore));
            System.out.println("  character p:   " + floats(plate.recgProb));
            System.out.println("  corners:       " + floats(plate.coords));
            System.out.println("  colour:        " + plate.color + " (" + String.format("%.3f", plate.colorScore) + ")");
        }
        System.out.println(found + " plate(s) found in " + args[1]);
    }
}
