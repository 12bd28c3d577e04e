#pragma once

// The fixed values of the model container and of the plain model layout. Every container the
// engine reads was written with exactly these, so they change only together with all models.
// scripts/gen_blowfish_tables.py reads the two table masks from this file.

#include <stdint.h>

// Magic: byte i of the header XOR kContainerMagicXor equals kContainerMagicText[i].
#define LUNVEK_CONTAINER_MAGIC_TEXT "DOV"
static const uint8_t kContainerMagicXor = 0xA7;
static const uint32_t kContainerHeaderSize = 32;

// Key preparation: byte mask of the work copy and the start of the per-context counter.
static const uint8_t kKeyByteMask = 0x6C;
static const uint8_t kKeyCounterStart = 0x3D;

// The leading (size % 8) payload bytes are XORed with this before their rotation.
static const uint8_t kLeadingByteMask = 0xD2;

// Word mixing of the P-array (also the private section cipher) and of the S-boxes.
static const uint32_t kMixConstantP = 0x9E3779B9u;
static const uint32_t kMixConstantS = 0x7F4A7C15u;

// The published initial Blowfish tables are stored XORed with these (one word mask each).
#define LUNVEK_BLOWFISH_P_MASK 0x5BD1E995u
#define LUNVEK_BLOWFISH_S_MASK 0xC2B2AE35u

// The section layout of the part cipher.
static const uint32_t kCipherSectionSize = 128u * 1024u;
static const uint32_t kCipherHalfSection = 64u * 1024u;

// Plain model: "key=value;" entries, this 22-character marker, then the model body.
#define LUNVEK_MODEL_HEADER_MARKER "\n#@LUNVEK-MODEL-BODY@\n"
