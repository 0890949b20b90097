/*
 * Wraps one stream in a compound file written front to back in a single pass: header, stream
 * sectors, one directory sector, the FAT, then any DIFAT sectors. All sizes are worked out first,
 * since the header and the FAT refer to sector numbers that must match this order. Sectors are
 * numbered from 0 after the 512-byte header, so sector n begins at byte (n + 1) * 512.
 */
#include "cfb.h"

#include <cstdint>
#include <vector>

namespace {
constexpr uint32_t kSector = 512;
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kEnd = 0xFFFFFFFE;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kDifSect = 0xFFFFFFFC;
constexpr uint32_t kHeaderDifat = 109;
constexpr uint32_t kPerSector = kSector / 4;

void put16(QByteArray &b, int at, uint16_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
void put32(QByteArray &b, int at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// One 128-byte directory entry.
QByteArray dirEntry(const QString &name, uint8_t type, uint32_t child, uint32_t start, uint32_t size) {
    QByteArray e(128, '\0');
    if (type != 0) {
        // The 64-byte name field holds 31 characters and a terminating zero, and the length counts
        // that zero: Workbook gives (8 + 1) * 2 = 18.
        const QString n = name.left(31);
        for (int i = 0; i < n.size(); ++i)
            put16(e, 2 * i, n[i].unicode());
        put16(e, 64, uint16_t((n.size() + 1) * 2));
    }
    e[66] = char(type);
    e[67] = type == 0 ? 0 : 1; // black
    put32(e, 68, kFree);
    put32(e, 72, kFree);
    put32(e, 76, type == 0 ? kFree : child);
    put32(e, 116, start);
    put32(e, 120, size);
    return e;
}
} // namespace

bool WriteCompoundFile(QIODevice &out, const QString &streamName, const QByteArray &streamIn) {
    QByteArray padding;
    if (streamIn.size() < 4096)
        padding = QByteArray(4096 - streamIn.size(), '\0');
    // The directory records the padded size: a stream of 1000 bytes gets 3096 zeros, counts as
    // 4096 and takes 8 sectors.
    const uint32_t streamSize = uint32_t(streamIn.size() + padding.size());
    const uint32_t streamSectors = (streamSize + kSector - 1) / kSector;
    const uint32_t dirSectors = 1; // root, the stream, two unused entries

    // FAT and DIFAT sectors count themselves; settle their numbers by iterating.
    uint32_t fatSectors = 1, difatSectors = 0;
    // A higher count only raises the total, so the numbers grow until they settle. With 127 stream
    // sectors the first total is 129, which needs 2 FAT sectors; the second total of 130 still
    // needs 2 and ends the loop.
    for (;;) {
        const uint32_t total = streamSectors + dirSectors + fatSectors + difatSectors;
        const uint32_t f = (total + kPerSector - 1) / kPerSector;
        const uint32_t d = f > kHeaderDifat ? (f - kHeaderDifat + kPerSector - 2) / (kPerSector - 1) : 0;
        if (f == fatSectors && d == difatSectors)
            break;
        fatSectors = f;
        difatSectors = d;
    }
    const uint32_t dirStart = streamSectors;
    const uint32_t fatStart = dirStart + dirSectors;
    const uint32_t difatStart = fatStart + fatSectors;

    QByteArray header(512, '\0');
    const uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i)
        header[i] = char(sig[i]);
    put16(header, 24, 0x003E); // minor version
    put16(header, 26, 0x0003); // major version 3
    put16(header, 28, 0xFFFE); // little-endian
    put16(header, 30, 9);      // sector shift: 512
    put16(header, 32, 6);      // mini sector shift: 64
    put32(header, 44, fatSectors);
    put32(header, 48, dirStart);
    put32(header, 56, 4096); // mini stream cut-off
    put32(header, 60, kEnd); // no mini FAT
    put32(header, 64, 0);
    put32(header, 68, difatSectors ? difatStart : kEnd);
    put32(header, 72, difatSectors);
    for (uint32_t i = 0; i < kHeaderDifat; ++i)
        put32(header, int(76 + 4 * i), i < fatSectors ? fatStart + i : kFree);

    QByteArray dir;
    dir += dirEntry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    dir += dirEntry(streamName, 2, kFree, 0, streamSize);
    dir += dirEntry(QString(), 0, kFree, 0, 0);
    dir += dirEntry(QString(), 0, kFree, 0, 0);

    // Each entry names the next sector of its chain. For 8 stream sectors, 0 to 6 point to their
    // successor, 7 and directory sector 8 hold kEnd, 9 is marked as the FAT and the rest stay
    // free.
    std::vector<uint32_t> fat(size_t(fatSectors) * kPerSector, kFree);
    for (uint32_t s = 0; s < streamSectors; ++s)
        fat[s] = s + 1 < streamSectors ? s + 1 : kEnd;
    fat[dirStart] = kEnd;
    for (uint32_t s = 0; s < fatSectors; ++s)
        fat[fatStart + s] = kFatSect;
    for (uint32_t s = 0; s < difatSectors; ++s)
        fat[difatStart + s] = kDifSect;
    QByteArray fatBytes(int(fat.size() * 4), '\0');
    for (size_t i = 0; i < fat.size(); ++i)
        put32(fatBytes, int(i * 4), fat[i]);

    // DIFAT sectors: 127 FAT sector numbers each, then the next DIFAT sector.
    QByteArray difat(int(difatSectors * kSector), '\0');
    for (uint32_t d = 0; d < difatSectors; ++d) {
        for (uint32_t i = 0; i < kPerSector - 1; ++i) {
            // The header lists FAT sectors 0 to 108, so the first DIFAT sector goes on with 109.
            const uint32_t fatIndex = kHeaderDifat + d * (kPerSector - 1) + i;
            put32(difat, int(d * kSector + 4 * i), fatIndex < fatSectors ? fatStart + fatIndex : kFree);
        }
        put32(difat, int(d * kSector + 4 * (kPerSector - 1)), d + 1 < difatSectors ? difatStart + d + 1 : kEnd);
    }

    // Fills the last stream sector: 5000 bytes take 10 sectors, 5120 bytes, so 120 zeros follow.
    const QByteArray tail(int(streamSectors * kSector - streamSize), '\0');
    for (const QByteArray *part :
         std::initializer_list<const QByteArray *>{&header, &streamIn, &padding, &tail, &dir, &fatBytes, &difat})
        if (!part->isEmpty() && out.write(*part) != part->size())
            return false;
    return true;
}
