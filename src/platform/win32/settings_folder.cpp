#include "platform/win32/settings_folder.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// The known-folder API needs the COM types windows.h declares.
#include <knownfolders.h>
#include <shlobj.h>

#include <string>

#include "app/settings_names.h"
#include "platform/win32/wide_text.h"

namespace ravelmoor::win32 {
namespace {

std::wstring RoamingAppData() {
    PWSTR folder = nullptr;
    // Made when missing: a new profile may not have it yet, and the
    // settings file's first write needs it.
    const HRESULT found =
        SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &folder);
    std::wstring path;
    if (SUCCEEDED(found) && folder) path = folder;
    CoTaskMemFree(folder);
    if (!path.empty()) return path;

    const DWORD needed = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
    if (needed == 0) return {};
    std::wstring variable(needed, L'\0');
    const DWORD length = GetEnvironmentVariableW(L"APPDATA", variable.data(), needed);
    variable.resize(length < needed ? length : 0);
    return variable;
}

}  // namespace

std::filesystem::path UserSettingsFilePath() {
    const std::filesystem::path fileName = PathFromUtf8(settings_names::kFileName);
    const std::wstring folder = RoamingAppData();
    if (folder.empty()) return fileName;
    return std::filesystem::path(folder) / L"Ravelmoor" / fileName;
}

}  // namespace ravelmoor::win32
