package com.nolta.qal.lunvek.plate;

/** One recognised plate. */
public class ZazavezazResponsePlate {
    /** The result field, "plate_number". */
    public String name = "";
    /** The plate text. */
    public String mystring = "";
    public float detScore = 0.0f;
    /** The quadrilateral x0, y0 .. x3, y3. */
    public float[] coords = new float[0];
    /** One probability per recognised character. */
    public float[] recgProb = new float[0];
    /** The plate colour, or "" when no colour was recognised. */
    public String color = "";
    /** The colour's score, or -1 when no colour was recognised. */
    public float colorScore = -1.0f;

    public ZazavezazResponsePlate() {}
}
