package com.nolta.qal.lunvek.plate;

import java.util.ArrayList;

/** Test-only: hand-made final records converted by the bridge (samples 0 to 3). */
final class RecordProbe {
    static {
        System.loadLibrary("lunvek_jni_test");
    }

    private RecordProbe() {}

    static native ArrayList<ZazavezazResponsePlate> convertSample(int which);
}
