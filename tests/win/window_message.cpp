// What another program or the system sends the saver's windows, for the
// tests under Wine: a close request, or a session's end; and what another
// program reads of them.
//   window_message.exe CLASS close       posts WM_CLOSE to the window
//   window_message.exe CLASS endsession  sends WM_QUERYENDSESSION, then
//                                        WM_ENDSESSION (the user logs off)
//   window_message.exe CLASS text ID     prints the text of the window's
//                                        control ID in UTF-8, as asked of
//                                        the control itself (WM_GETTEXT),
//                                        for every window of the class that
//                                        has one (message boxes share theirs
//                                        with other dialogs)
// Exit codes: 0 done, 1 wrong arguments, 2 no such window, 3 the window
// refused the session's end.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[2], "text") == 0)) {
        std::fprintf(stderr, "usage: window_message CLASS close|endsession|text ID\n");
        return 1;
    }
    const HWND window = FindWindowA(argv[1], nullptr);
    if (!window) {
        std::fprintf(stderr, "no window of class %s\n", argv[1]);
        return 2;
    }
    if (std::strcmp(argv[2], "close") == 0) {
        return PostMessageA(window, WM_CLOSE, 0, 0) ? 0 : 2;
    }
    if (std::strcmp(argv[2], "endsession") == 0) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutA(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                            10000, &answer);
        if (!answer) return 3;
        SendMessageTimeoutA(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000,
                            nullptr);
        return 0;
    }
    if (std::strcmp(argv[2], "text") == 0) {
        bool found = false;
        for (HWND each = window; each; each = FindWindowExA(nullptr, each, argv[1], nullptr)) {
            const HWND control = GetDlgItem(each, std::atoi(argv[3]));
            if (!control) continue;
            wchar_t text[1024] = {};
            SendMessageTimeoutW(control, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text),
                                SMTO_ABORTIFHUNG, 10000, nullptr);
            char utf8[4096] = {};
            WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
            std::printf("%s\n", utf8);
            found = true;
        }
        return found ? 0 : 2;
    }
    std::fprintf(stderr, "unknown message %s\n", argv[2]);
    return 1;
}
