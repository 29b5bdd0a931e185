// The byte layout of the table and memo files the engine reads and writes. Everything
// that knows an offset, a size or a magic number takes it from here, so the format is
// written down once, beside the code that reads it (dbf.cpp, memo.cpp).
//
// Table file (name.dbf), all integers little-endian:
//
//   header, 32 bytes
//   | offset | size | meaning                                                        |
//   |--------|------|----------------------------------------------------------------|
//   | 0      | 1    | version byte (kVersion* below)                                 |
//   | 1      | 3    | date of last update: year - 1900, month, day                   |
//   | 4      | 4    | record count                                                   |
//   | 8      | 2    | header length: offset of the first record                      |
//   | 10     | 2    | record length, the deletion flag byte included                 |
//   | 12     | 4    | reserved (14: dBase IV transaction flag, 15: encryption flag)  |
//   | 16     | 8    | change stamp (ours; reserved for multi-user use elsewhere)     |
//   | 24     | 4    | reserved                                                       |
//   | 28     | 1    | table flags (Visual FoxPro: 0x02 has memo)                     |
//   | 29     | 1    | code-page mark (language driver); 0x78 is code page 950 Big5   |
//   | 30     | 2    | reserved                                                       |
//
//   field descriptors, 32 bytes each, until the terminator byte 0x0D
//   | offset | size | meaning                                                        |
//   |--------|------|----------------------------------------------------------------|
//   | 0      | 11   | name, NUL padded                                               |
//   | 11     | 1    | type letter (C N F D L M G P B I ...)                          |
//   | 12     | 4    | offset of the field in the record (FoxPro), else reserved     |
//   | 16     | 1    | width in bytes                                                 |
//   | 17     | 1    | decimals (C fields wider than 255: high byte of the width)     |
//   | 18     | 1    | field flags (Visual FoxPro)                                    |
//   | 19     | 13   | reserved                                                       |
//
//   Visual FoxPro tables (version 0x30..0x32) have 263 bytes after the terminator
//   (the database back link). The header length in bytes 8..9 is the truth about where
//   the records begin in every variant.
//
//   records: record count times record length bytes; each record is the deletion flag
//   (' ' live, '*' deleted) followed by the fields at full width, no separators. One
//   byte 0x1A may follow the last record.
//
// The change stamp (bytes 16..23, one little-endian 64-bit word) is changed by this
// engine, atomically through a shared mapping of the header, with every rewrite of a
// stored record, so another process notices the change with one memory load: the high
// 32 bits count the rewrites, the low 32 bits hold the number of the record rewritten
// last. A process that missed exactly one rewrite reads just that record again; one
// that missed more reads the table again. Appends change the record count instead.
// Other programs leave those bytes alone or zero.
//
// The change stamp is changed before the record is written, while the writer holds the
// record's lock; readers take that lock (shared) to read the record again, so a writer
// killed between the two leaves nobody with an old copy of what is on disk.
//
// Journal file (name.jnl, ours; other programs never see it): the old image of the one
// record whose rewrite is under way, when that record lies across a 4 KiB page boundary
// (a write cut by a kill stops only at such a boundary). Integers little-endian.
//   | offset | size | meaning                                                        |
//   |--------|------|----------------------------------------------------------------|
//   | 0      | 4    | mark "LHJ1"                                                    |
//   | 4      | 4    | number of the record being rewritten; 0 once it is written     |
//   | 8      | 4    | record length                                                  |
//   | 12     | 4    | check: FNV-1a of the record number (4 bytes LE) and the image  |
//   | 16     | n    | the record as it was before the rewrite                        |
// A journal found holding a record (with a good check) was left by a killed writer: the
// image is put back before anyone reads the record.
//
// Memo files: see the FoxPro and dBase sections at the end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumhold::engine::format {

// Table header.
inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kOffVersion = 0;
inline constexpr std::size_t kOffUpdateDate = 1;
inline constexpr std::size_t kOffRecordCount = 4;
inline constexpr std::size_t kOffHeaderLength = 8;
inline constexpr std::size_t kOffRecordLength = 10;
inline constexpr std::size_t kOffTransaction = 14;
inline constexpr std::size_t kOffEncryption = 15;
inline constexpr std::size_t kOffChangeStamp = 16;
// The change stamp's parts.
inline constexpr std::uint64_t stampAfter(std::uint64_t stamp, std::uint32_t record) {
    return (((stamp >> 32) + 1) << 32) | record;
}
inline constexpr std::uint32_t stampRewrites(std::uint64_t stamp) {
    return static_cast<std::uint32_t>(stamp >> 32);
}
inline constexpr std::uint32_t stampRecord(std::uint64_t stamp) {
    return static_cast<std::uint32_t>(stamp);
}
inline constexpr std::size_t kOffTableFlags = 28;
inline constexpr std::size_t kOffCodePage = 29;

// Version bytes.
inline constexpr std::uint8_t kVersionDbase3 = 0x03;         // dBase III / FoxBASE, no memo
inline constexpr std::uint8_t kVersionDbase3Memo = 0x83;     // dBase III PLUS with .dbt
inline constexpr std::uint8_t kVersionDbase4 = 0x04;         // dBase IV, no memo
inline constexpr std::uint8_t kVersionDbase4Memo = 0x8B;     // dBase IV with .dbt
inline constexpr std::uint8_t kVersionDbase4SqlMemo = 0xCB;  // dBase IV SQL table with memo
inline constexpr std::uint8_t kVersionDbase5 = 0x05;         // dBase 5, no memo
inline constexpr std::uint8_t kVersionFoxPro = 0xF5;         // FoxPro 2.x with .fpt
inline constexpr std::uint8_t kVersionFoxBase = 0xFB;        // FoxBASE
inline constexpr std::uint8_t kVersionVfp = 0x30;            // Visual FoxPro
inline constexpr std::uint8_t kVersionVfpAutoinc = 0x31;     // Visual FoxPro, autoincrement
inline constexpr std::uint8_t kVersionVfpVarchar = 0x32;     // Visual FoxPro, varchar fields

// Table flags (byte 28), Visual FoxPro.
inline constexpr std::uint8_t kTableFlagHasMemo = 0x02;

// Code-page mark of Windows code page 950 (Traditional Chinese, Big5).
inline constexpr std::uint8_t kCodePageBig5 = 0x78;

// Field descriptors.
inline constexpr std::size_t kFieldDescriptorSize = 32;
inline constexpr std::size_t kFieldNameSize = 11;  // 10 characters and a NUL
inline constexpr std::size_t kMaxFieldNameLength = 10;
inline constexpr std::size_t kOffFieldName = 0;
inline constexpr std::size_t kOffFieldType = 11;
inline constexpr std::size_t kOffFieldDisplacement = 12;
inline constexpr std::size_t kOffFieldWidth = 16;
inline constexpr std::size_t kOffFieldDecimals = 17;
inline constexpr std::size_t kOffFieldFlags = 18;
inline constexpr std::uint8_t kFieldTerminator = 0x0D;
inline constexpr std::size_t kVfpBacklinkSize = 263;

// Records.
inline constexpr std::uint8_t kRecordLive = ' ';
inline constexpr std::uint8_t kRecordDeleted = '*';
inline constexpr std::uint8_t kEndOfFile = 0x1A;
inline constexpr std::size_t kMaxRecordLength = 65535;
inline constexpr std::size_t kMaxFields = 255;

// The journal file.
inline constexpr char kJournalMark[4] = {'L', 'H', 'J', '1'};
inline constexpr std::size_t kOffJournalRecord = 4;
inline constexpr std::size_t kOffJournalLength = 8;
inline constexpr std::size_t kOffJournalCheck = 12;
inline constexpr std::size_t kJournalHeaderSize = 16;

// Widths of the fixed-width types.
inline constexpr std::size_t kDateWidth = 8;     // YYYYMMDD, blanks when empty
inline constexpr std::size_t kLogicalWidth = 1;  // T F Y N, '?' or blank unknown
inline constexpr std::size_t kMemoWidth = 10;    // block number as ASCII digits
inline constexpr std::size_t kVfpMemoWidth = 4;  // Visual FoxPro: binary block number
inline constexpr std::size_t kMaxNumericWidth = 20;
inline constexpr std::size_t kMaxCharWidth = 254;

// FoxPro memo file (name.fpt), all integers big-endian:
//
//   header, 512 bytes
//   | offset | size | meaning                                   |
//   |--------|------|-------------------------------------------|
//   | 0      | 4    | next free block                           |
//   | 4      | 2    | reserved                                  |
//   | 6      | 2    | block size in bytes                       |
//   | 8      | 504  | reserved                                  |
//
//   a memo starts at block number times block size:
//   | offset | size | meaning                                   |
//   |--------|------|-------------------------------------------|
//   | 0      | 4    | kind: 0 picture, 1 text, 2 object         |
//   | 4      | 4    | length of the data in bytes               |
//   | 8      | n    | the data, any bytes                       |
//
//   The record holds the block number as ASCII digits right-aligned in ten bytes
//   (blank: no memo), or as a four-byte little-endian number in Visual FoxPro.
inline constexpr std::size_t kFptHeaderSize = 512;
inline constexpr std::size_t kFptOffNextFree = 0;
inline constexpr std::size_t kFptOffBlockSize = 6;
inline constexpr std::size_t kFptBlockHeaderSize = 8;
inline constexpr std::uint32_t kFptKindPicture = 0;
inline constexpr std::uint32_t kFptKindText = 1;
inline constexpr std::uint32_t kFptKindObject = 2;
inline constexpr std::uint16_t kFptDefaultBlockSize = 64;

// dBase memo file (name.dbt), integers little-endian. Blocks of 512 bytes (dBase IV:
// the size stands in the header); block 0 is the header.
//
//   header
//   | offset | size | meaning                                            |
//   |--------|------|----------------------------------------------------|
//   | 0      | 4    | next free block                                    |
//   | 16     | 1    | version (3 for dBase III)                          |
//   | 20     | 2    | block size (dBase IV; dBase III: always 512)       |
//
//   dBase III memo: the text from the start of its block up to the first 0x1A; writers
//   end it with 0x1A 0x1A. So dBase III memos cannot hold the byte 0x1A.
//   dBase IV memo: FF FF 08 00, then the length (4 bytes, counting these 8 bytes),
//   then the data.
inline constexpr std::size_t kDbtBlockSize = 512;
inline constexpr std::size_t kDbtOffNextFree = 0;
inline constexpr std::size_t kDbtOffVersion = 16;
inline constexpr std::size_t kDbtOffBlockSize = 20;
inline constexpr std::uint8_t kDbtEndOfMemo = 0x1A;
inline constexpr std::uint8_t kDbt4Signature[4] = {0xFF, 0xFF, 0x08, 0x00};
inline constexpr std::size_t kDbt4BlockHeaderSize = 8;

// Little- and big-endian helpers over raw bytes.
inline std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint32_t be32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}
inline std::uint16_t be16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline void putLe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void putLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void putBe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * (3 - i)));
}
inline void putBe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}

}  // namespace lumhold::engine::format
