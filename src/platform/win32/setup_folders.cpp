#include "platform/win32/setup_folders.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/win32/wide_text.h"

namespace ravelmoor::win32 {
namespace {

static_assert(kLongestStartFolder == MAX_PATH - 12);

bool IsFolder(const std::wstring& folder) {
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

bool FolderExistsByAttributes(const std::string& folder) { return IsFolder(WideFromUtf8(folder)); }

std::wstring OpenDialogStartFolder(const std::string& folder) {
    std::wstring start = WideFromUtf8(folder);
    if (start.size() <= kLongestStartFolder) return start;
    constexpr const wchar_t* kSeparators = L"\\/";
    while (start.size() > kLongestStartFolder || !IsFolder(start)) {
        // The folder above: up to the separator before the last name, which
        // stays, as a folder part keeps its backslash.
        const std::size_t lastName = start.find_last_not_of(kSeparators);
        const std::size_t cut =
            lastName == std::wstring::npos ? lastName : start.find_last_of(kSeparators, lastName);
        if (cut == std::wstring::npos) return {};
        start.resize(cut + 1);
    }
    return start;
}

}  // namespace ravelmoor::win32
