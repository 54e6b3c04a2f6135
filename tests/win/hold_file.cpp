// Keeps a file open and shared with no one, as a virus scanner or a backup
// program may while it reads it, for the installer's test under Wine: no
// other program can then write, rename or delete it.
//   hold_file.exe PATH
// prints "held" once it has the file and holds it until it is ended.
// Exit codes: 1 wrong arguments, 2 the file cannot be opened.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hold_file PATH\n");
        return 1;
    }
    const HANDLE file = CreateFileW(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot open the file: error %lu\n", GetLastError());
        return 2;
    }
    std::printf("held\n");
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
