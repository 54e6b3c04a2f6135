#include "platform/win32/wide_text.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <climits>

namespace ravelmoor::win32 {
namespace {

// The conversion calls count in int; no name or setting comes near that.
int Length(std::size_t size) { return size > INT_MAX ? INT_MAX : static_cast<int>(size); }

// `ok` goes false when the bytes are no text in `codePage` under `flags`.
std::wstring Decode(UINT codePage, DWORD flags, std::string_view text, bool& ok) {
    ok = true;
    if (text.empty()) return {};
    const int needed =
        MultiByteToWideChar(codePage, flags, text.data(), Length(text.size()), nullptr, 0);
    if (needed <= 0) {
        ok = false;
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), Length(text.size()), wide.data(), needed);
    return wide;
}

}  // namespace

std::wstring WideFromUtf8(std::string_view text) {
    bool ok = false;
    std::wstring wide = Decode(CP_UTF8, MB_ERR_INVALID_CHARS, text, ok);
    if (ok) return wide;
    return Decode(CP_ACP, 0, text, ok);
}

std::string Utf8FromWide(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = Length(text.size());
    const int needed =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string utf8(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), needed, nullptr, nullptr);
    return utf8;
}

std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(WideFromUtf8(text));
}

}  // namespace ravelmoor::win32
