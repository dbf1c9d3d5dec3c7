// SPDX-License-Identifier: MIT
// Runs one Windows command line as Windows' installed-apps settings and deployment tools run an
// uninstall entry's: handed whole to CreateProcessW, no quoting added, then waited for. Its
// status is the command's own; 255 if it could not start.
//   command-line "LINE"
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        return 255;
    }
    std::wstring line = argv[1];
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &process) == FALSE) {
        return 255;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 255;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
