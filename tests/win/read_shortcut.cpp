// Reads a shell link (.lnk) back through the shell's own interface, as
// Explorer does when the shortcut is opened, for the installer's test
// under Wine.
//   read_shortcut.exe LINK
// prints, one to a line and in UTF-8:
//   target=<the program the link starts>
//   arguments=<what it passes>
//   folder=<the folder it starts in>
// Exit codes: 0 read, 1 wrong arguments, 2 the link cannot be read.
#include <windows.h>
// COM and the shell's link need the types windows.h declares.
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
    char utf8[4 * MAX_PATH + 4] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    return utf8;
}

int Read(const wchar_t* path) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link)))) {
        return 2;
    }
    int result = 2;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        if (SUCCEEDED(file->Load(path, STGM_READ))) {
            wchar_t target[MAX_PATH] = {};
            wchar_t arguments[4 * MAX_PATH] = {};
            wchar_t folder[MAX_PATH] = {};
            // The path as stored: no search for a target that moved.
            link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
            link->GetArguments(arguments, 4 * MAX_PATH);
            link->GetWorkingDirectory(folder, MAX_PATH);
            std::printf("target=%s\narguments=%s\nfolder=%s\n", Utf8(target).c_str(),
                        Utf8(arguments).c_str(), Utf8(folder).c_str());
            result = 0;
        }
        file->Release();
    }
    link->Release();
    return result;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count != 2) {
        std::fprintf(stderr, "usage: read_shortcut LINK\n");
        return 1;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int result = Read(arguments[1]);
    if (result != 0) std::fprintf(stderr, "cannot read the link %s\n", Utf8(arguments[1]).c_str());
    CoUninitialize();
    LocalFree(arguments);
    return result;
}
