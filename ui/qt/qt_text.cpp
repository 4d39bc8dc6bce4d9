// qt_text.cpp - the Windows-1252 code page at the window layer's seam.
#include "ui/qt/qt_text.h"

namespace ui::qt {

namespace {

// Bytes 0x80 to 0x9F; the undefined ones map to themselves.
constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t unicodeOf(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return HighControls[byte - 0x80];
    return byte;
}

} // namespace

QString fromEngine(std::string_view text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (char c : text)
        out.append(QChar(unicodeOf(static_cast<unsigned char>(c))));
    return out;
}

std::string toEngine(const QString& text) {
    return toEngine(text, nullptr);
}

std::string toEngine(const QString& text, int* replaced) {
    if (replaced != nullptr) *replaced = 0;
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar qc : text) {
        const char16_t u = qc.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        char byte = '?';
        for (int i = 0; i < 32; ++i)
            if (HighControls[i] == u) byte = static_cast<char>(0x80 + i);
        if (byte == '?' && replaced != nullptr) ++*replaced;
        out.push_back(byte);
    }
    return out;
}

} // namespace ui::qt
