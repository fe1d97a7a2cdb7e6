// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Marker texts that never sit in the program or in a test's buffers, and a
// reader of the whole process memory (/proc/self/maps and /proc/self/mem)
// that names every place a marker is found, in UTF-8, UTF-16, UTF-32 or
// one byte per character (Windows-1252 and Latin-1 agree on the markers'
// characters).
//
// A marker is made at run time from random letters framed by characters
// that differ in every encoding; only its masked form is kept, and the
// search compares memory against the masked form. What a test hands over
// (Utf8Of, QStringOf) it wipes itself.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <unistd.h>
#include <QFile>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "store/FindMatch.h"
#include "store/SecureMemory.h"

namespace memory_scan {

inline constexpr unsigned char kMask = 0xA5;

// A marker in one encoding, kept only masked.
struct Needle {
    std::string what;  // "password as UTF-16", never the marker itself
    std::vector<unsigned char> masked;
};

// One marker: a name for reports and its code points (masked).
struct Marker {
    std::string name;
    std::vector<char32_t> maskedPoints;  // each code point ^ kMask
};

// Random letters framed by characters that differ in every encoding.
inline Marker MakeMarker(const std::string& name) {
    unsigned char random[12];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) qFatal("no random source");
    std::vector<char32_t> points{U'\u00df'};  // sharp s
    for (unsigned char r : random) points.push_back(static_cast<char32_t>('a' + r % 26));
    points.push_back(U'\u00e9');  // e acute
    for (char32_t& p : points) p ^= kMask;
    kestrelle::SecureZero(random, sizeof random);
    return {name, points};
}

// The marker's UTF-8 text, for handing over; the caller wipes it.
inline std::string Utf8Of(const Marker& marker) {
    std::string out;
    for (char32_t masked : marker.maskedPoints) {
        const char32_t p = masked ^ kMask;
        if (p < 0x80) {
            out.push_back(static_cast<char>(p));
        } else {
            out.push_back(static_cast<char>(0xC0 | (p >> 6)));
            out.push_back(static_cast<char>(0x80 | (p & 0x3F)));
        }
    }
    return out;
}

inline QString QStringOf(const Marker& marker) {
    std::string utf8 = Utf8Of(marker);
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    kestrelle::SecureClear(utf8);
    return text;
}

inline void Wipe(QString& text) {
    if (!text.isEmpty()) kestrelle::SecureZero(text.data(), static_cast<size_t>(text.size()) * sizeof(QChar));
    text.clear();
}

inline std::vector<Needle> NeedlesOf(const Marker& marker) {
    std::vector<Needle> needles(4);
    needles[0].what = marker.name + " as UTF-8";
    needles[1].what = marker.name + " as UTF-16";
    needles[2].what = marker.name + " as UTF-32";
    needles[3].what = marker.name + " as Windows-1252";
    std::string utf8 = Utf8Of(marker);
    for (char c : utf8) needles[0].masked.push_back(static_cast<unsigned char>(c) ^ kMask);
    kestrelle::SecureClear(utf8);
    for (char32_t masked : marker.maskedPoints) {
        const char32_t p = masked ^ kMask;
        needles[1].masked.push_back(static_cast<unsigned char>(p & 0xFF) ^ kMask);
        needles[1].masked.push_back(static_cast<unsigned char>(p >> 8) ^ kMask);
        for (int shift = 0; shift < 32; shift += 8)
            needles[2].masked.push_back(static_cast<unsigned char>((p >> shift) & 0xFF) ^ kMask);
        needles[3].masked.push_back(static_cast<unsigned char>(p) ^ kMask);
    }
    return needles;
}

// Every form of every marker, for one scan.
inline std::vector<Needle> NeedlesOfAll(const std::vector<Marker>& markers) {
    std::vector<Needle> needles;
    for (const Marker& m : markers)
        for (Needle& n : NeedlesOf(m)) needles.push_back(std::move(n));
    return needles;
}

// The marker as the search field's index keeps it: in upper case.
inline Marker UpperCaseOf(const Marker& marker) {
    Marker upper{marker.name + " in upper case", {}};
    for (char32_t masked : marker.maskedPoints)
        upper.maskedPoints.push_back(kestrelle::ToUpperCase(masked ^ kMask) ^ kMask);
    return upper;
}

// One marker for each text of an item, then one for the master password.
inline std::vector<Marker> ItemFieldMarkers() {
    return {MakeMarker("description"), MakeMarker("user name"), MakeMarker("password"),
            MakeMarker("path or URL"), MakeMarker("notes"),     MakeMarker("master password")};
}

// Reads every readable mapping of this process through /proc/self/mem and
// names each needle found (with the mapping it is in).
class MemoryScan {
public:
    explicit MemoryScan(const std::vector<Needle>& needles) : m_needles(needles) {
        // The read buffer is mapped, not allocated, and left out of the scan.
        m_buffer = static_cast<unsigned char*>(
            mmap(nullptr, kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        for (const Needle& n : needles) m_longest = std::max(m_longest, n.masked.size());
    }
    ~MemoryScan() {
        if (m_buffer != MAP_FAILED) munmap(m_buffer, kChunk);
    }

    QStringList Run() {
        QStringList found;
        if (m_buffer == MAP_FAILED) return {QStringLiteral("cannot map a read buffer")};
        const int mem = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
        if (mem < 0) return {QStringLiteral("cannot open /proc/self/mem")};
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("cannot read /proc/self/maps")};
        const QList<QByteArray> lines = maps.readAll().split('\n');
        m_mappings = 0;
        for (const QByteArray& line : lines) {
            unsigned long long from = 0, to = 0;
            char perms[5] = {};
            if (std::sscanf(line.constData(), "%llx-%llx %4s", &from, &to, perms) != 3) continue;
            if (perms[0] != 'r') continue;
            const QByteArray name = line.mid(line.lastIndexOf(' ') + 1);
            if (name == "[vvar]" || name == "[vsyscall]" || name.startsWith("[vvar")) continue;
            const auto self = reinterpret_cast<std::uintptr_t>(m_buffer);
            if (from <= self && self < to) continue;
            ++m_mappings;
            ScanRange(mem, from, to, name, found);
        }
        close(mem);
        return found;
    }
    int Mappings() const { return m_mappings; }

private:
    static constexpr size_t kChunk = 1 << 20;

    void ScanRange(int mem, unsigned long long from, unsigned long long to, const QByteArray& name,
                   QStringList& found) {
        // Chunks overlap by the longest needle, so none is cut in two.
        for (unsigned long long at = from; at < to;) {
            const size_t want = static_cast<size_t>(std::min<unsigned long long>(kChunk, to - at));
            const ssize_t got = pread(mem, m_buffer, want, static_cast<off_t>(at));
            if (got <= 0) return;  // unreadable (a guard page, device memory)
            ScanChunk(static_cast<size_t>(got), at, name, found);
            if (static_cast<size_t>(got) < want || at + static_cast<size_t>(got) >= to) return;
            at += static_cast<size_t>(got) > m_longest ? static_cast<size_t>(got) - m_longest + 1 : 1;
        }
    }

    void ScanChunk(size_t size, unsigned long long base, const QByteArray& name, QStringList& found) {
        for (const Needle& needle : m_needles) {
            const size_t n = needle.masked.size();
            const int first = needle.masked[0] ^ kMask;
            for (size_t i = 0; i + n <= size;) {
                const void* hit = std::memchr(m_buffer + i, first, size - n + 1 - i);
                if (!hit) break;
                i = static_cast<size_t>(static_cast<const unsigned char*>(hit) - m_buffer);
                size_t k = 1;
                while (k < n && (m_buffer[i + k] ^ kMask) == needle.masked[k]) ++k;
                if (k == n) {
                    const QString where =
                        QStringLiteral("%1 at 0x%2 in %3")
                            .arg(QString::fromStdString(needle.what))
                            .arg(base + i, 0, 16)
                            .arg(name.isEmpty() ? QStringLiteral("[anonymous]") : QString::fromUtf8(name));
                    if (!found.contains(where)) found << where;
                }
                ++i;
            }
        }
        kestrelle::SecureZero(m_buffer, size);
    }

    const std::vector<Needle>& m_needles;
    unsigned char* m_buffer = static_cast<unsigned char*>(MAP_FAILED);
    size_t m_longest = 1;
    int m_mappings = 0;
};

}  // namespace memory_scan
