package com.nolta.qal.lunvek.plate;

import java.util.ArrayList;

/**
 * The plate engine behind a native handle. Create, init, process any number of frames, uninit and
 * destroy; one engine serves one thread at a time.
 */
public final class LunvekEnginePlate {
    static {
        System.loadLibrary("lunvek_plate");
    }

    private LunvekEnginePlate() {}

    /** Pre-filtering for every later request of every engine. */
    public static native void nativeSetPreFiltering(boolean flag);

    /** Level 0 (off) to 6 (trace), other values warn; a null path logs to no file. Returns 0. */
    public static native int nativeSetLogger(int level, String path, boolean android);

    /** A new engine's handle (0 when it cannot be made). */
    public static native long nativeCreateEngine();

    /** 0, or -1 for the handle 0 or -1. The handle must not be used afterwards. */
    public static native int nativeDestroyEngine(long handle);

    /** The engine's status (0 on success), or -1 for the handle 0. */
    public static native int nativeInitEngine(long handle, String directory);

    /** The engine's status, or -1 for the handle 0. */
    public static native int nativeUninitEngine(long handle);

    /** The plates found in one frame (possibly none), or null on any failure. */
    public static native ArrayList<ZazavezazResponsePlate> nativeProcessZazavezaz(
            long handle, byte[] image, int format, int width, int height, int orientation);
}
