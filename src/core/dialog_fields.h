// dialog_fields.h - the fixed-size text fields of dialog transfer records.
//
// A sheet's transfer record keeps its texts in char arrays of the sizes the
// dialog gives; a text put there is cut to the field and null-filled, and
// read back up to its null or the field's end.
#pragma once

#include "core/vstring.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

template <std::size_t N> void putField(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// The text in the dialog's letter case, cut to the field.
template <std::size_t N> void putDialogField(char (&field)[N], const std::string& text) {
    vstring shown(text.c_str());
    shown.toDialogCase();
    putField(field, std::string(shown.text()));
}

template <std::size_t N> std::string fieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}
