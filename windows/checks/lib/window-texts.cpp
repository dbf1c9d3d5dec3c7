// SPDX-License-Identifier: MIT
// What the package tests read of a Windows dialog on the screen, and the clicks they make:
//   window-texts TITLE            the texts of every visible control in each top-level window
//                                 whose title starts with TITLE (an installer adds the page's
//                                 to its own), one a line ("\n" for a line break in a text),
//                                 and each line of a visible list as "item: TEXT"
//   window-texts TITLE BUTTON     clicks the visible, enabled button that reads BUTTON there
//                                 (its & marks aside), or whose number is N for BUTTON #N, as
//                                 a message box's are in any language; status 1 if none does.
//                                 A window that a message box holds disabled is passed over,
//                                 as a user cannot click in it either
// Written in UTF-8, for the tests that run it under Wine.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

// Asked of the control itself, which another process's edit box needs.
std::wstring text_of(HWND window) {
    const auto length = static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(length + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

std::wstring without_marks(const std::wstring& text) {
    std::wstring plain;
    for (wchar_t letter : text) {
        if (letter != L'&') {
            plain += letter;
        }
    }
    return plain;
}

void write(const std::wstring& line) {
    std::wstring shown;
    for (wchar_t letter : line) {
        if (letter == L'\r') {
            continue;
        }
        if (letter == L'\n') {
            shown += L"\\n";
        } else {
            shown += letter;
        }
    }
    shown += L'\n';
    const int size = WideCharToMultiByte(CP_UTF8, 0, shown.data(), static_cast<int>(shown.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, shown.data(), static_cast<int>(shown.size()), bytes.data(), size, nullptr,
                        nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
              nullptr);
}

// A list keeps its lines in its own process: each is asked for into memory lent there.
std::vector<std::wstring> items_of(HWND list) {
    std::vector<std::wstring> items;
    DWORD id = 0;
    GetWindowThreadProcessId(list, &id);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
    if (process == nullptr) {
        return items;
    }
    constexpr std::size_t capacity = 1024;
    void* lent = VirtualAllocEx(process, nullptr, sizeof(LVITEMW) + capacity * sizeof(wchar_t), MEM_COMMIT,
                                PAGE_READWRITE);
    if (lent != nullptr) {
        auto* text = reinterpret_cast<wchar_t*>(static_cast<char*>(lent) + sizeof(LVITEMW));
        const auto count = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
        for (LRESULT item = 0; item < count; ++item) {
            LVITEMW asked{};
            asked.mask = LVIF_TEXT;
            asked.iItem = static_cast<int>(item);
            asked.pszText = text;
            asked.cchTextMax = static_cast<int>(capacity);
            WriteProcessMemory(process, lent, &asked, sizeof asked, nullptr);
            const auto length = static_cast<std::size_t>(SendMessageW(
                list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(lent)));
            std::wstring line(length, L'\0');
            ReadProcessMemory(process, text, line.data(), length * sizeof(wchar_t), nullptr);
            items.push_back(line);
        }
        VirtualFreeEx(process, lent, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return items;
}

struct Search {
    std::wstring title;
    std::vector<HWND> found;
};

// Windows hands an enumeration's callback its caller's pointer as an LPARAM, a number.
BOOL CALLBACK add_titled(HWND window, LPARAM search) {
    auto* wanted = reinterpret_cast<Search*>(search);  // NOLINT(performance-no-int-to-ptr)
    if (IsWindowVisible(window) != FALSE && text_of(window).starts_with(wanted->title)) {
        wanted->found.push_back(window);
    }
    return TRUE;
}

BOOL CALLBACK add_visible(HWND window, LPARAM controls) {
    auto* visible = reinterpret_cast<std::vector<HWND>*>(controls);  // NOLINT(performance-no-int-to-ptr)
    if (IsWindowVisible(window) != FALSE) {
        visible->push_back(window);
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        return 2;
    }
    Search search{argv[1], {}};
    EnumWindows(add_titled, reinterpret_cast<LPARAM>(&search));
    std::vector<HWND> controls;
    for (HWND window : search.found) {
        if (argc == 2 || IsWindowEnabled(window) != FALSE) {
            EnumChildWindows(window, add_visible, reinterpret_cast<LPARAM>(&controls));
        }
    }
    for (HWND control : controls) {
        const std::wstring text = text_of(control);
        wchar_t kind[16] = {};
        GetClassNameW(control, kind, 16);
        if (argc == 2) {
            // An icon's or a bitmap's control holds its resource's number, not a text.
            if (!text.empty() && text.front() != L'\xffff') {
                write(text);
            }
            if (std::wstring(kind) == WC_LISTVIEWW) {
                for (const std::wstring& item : items_of(control)) {
                    write(L"item: " + item);
                }
            }
            continue;
        }
        const std::wstring button = argv[2];
        const bool numbered = button.starts_with(L'#');
        if (std::wstring(kind) == L"Button" && IsWindowEnabled(control) != FALSE &&
            (numbered ? std::to_wstring(GetDlgCtrlID(control)) == button.substr(1)
                      : without_marks(text) == button)) {
            PostMessageW(control, BM_CLICK, 0, 0);
            return 0;
        }
    }
    return argc == 2 ? 0 : 1;
}
