// benchuifloor: the benchmark's floor for a run with windows.
//
//   benchuifloor FOLDER
//       deletes what FOLDER\items.txt lists as the bare loop of benchclient
//       does, with the windows the program shows around its two file lists
//       made by the plain Win32 calls: for each list the progress dialog
//       (the program's own template) with a bar, one message pump per file,
//       the texts and the bar set a few times a second, and a result box
//       after the list. The least those windows can cost on this system,
//       whoever makes them.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchitems.h"
#include "res/resource.h"

namespace {

const char kCaption[] = "Tarvik Velquor";
const char kBarClass[] = "BenchPercentBar";
const DWORD kShowIntervalMs = 40;   // as often as the program shows texts

LRESULT CALLBACK BarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT all, done;
    GetClientRect(hwnd, &all);
    done = all;
    done.right = all.left + (all.right - all.left) * static_cast<int>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)) / 100;
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HBRUSH navy = CreateSolidBrush(RGB(0, 0, 128));
    FillRect(dc, &done, navy);
    DeleteObject(navy);
    EndPaint(hwnd, &ps);
    return 0;
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// A floor that shows no windows measures nothing: it stops at once, having
// removed nothing, which the benchmark reports.
HWND CreateProgressDialog()
{
    HWND dialog = CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_PROGRESS), NULL, PlainDialogProc, 0);
    if (!dialog) {
        std::fprintf(stderr, "benchuifloor: cannot create the progress dialog (%lu)\n", GetLastError());
        std::exit(1);
    }
    return dialog;
}

std::string FolderOf(const std::string& path)
{
    return path.substr(0, path.rfind('\\'));
}

// One file list removed under its progress dialog, then its result box.
void RemoveListShown(HWND dialog, const std::vector<std::string>& paths, const char* title, const char* result)
{
    RECT rc;
    GetClientRect(dialog, &rc);
    HWND bar = CreateWindowExA(0, kBarClass, "", WS_CHILD | WS_VISIBLE, 0, rc.bottom - 12, rc.right, 12, dialog,
                               NULL, GetModuleHandleA(NULL), NULL);
    SetDlgItemTextA(dialog, IDC_PROGRESS_TITLE, title);
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    DWORD shownAt = GetTickCount();
    for (size_t i = 0; i < paths.size(); ++i) {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessageA(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        DeleteFileA(paths[i].c_str());
        if (GetTickCount() - shownAt >= kShowIntervalMs) {
            SetDlgItemTextA(dialog, IDC_PROGRESS_TEXT1, paths[i].substr(paths[i].rfind('\\') + 1).c_str());
            SetDlgItemTextA(dialog, IDC_PROGRESS_TEXT2, FolderOf(paths[i]).c_str());
            SetWindowLongPtrA(bar, GWLP_USERDATA, static_cast<LONG_PTR>(100 * (i + 1) / paths.size()));
            InvalidateRect(bar, NULL, TRUE);
            UpdateWindow(bar);
            shownAt = GetTickCount();
        }
    }
    DestroyWindow(dialog);
    MessageBoxA(NULL, result, kCaption, MB_OK | MB_ICONINFORMATION);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: benchuifloor FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    WNDCLASSA wc = {};
    wc.lpfnWndProc = BarProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    wc.lpszClassName = kBarClass;
    RegisterClassA(&wc);
    // The files come in two lists, the SYSTEM folder's first, as the
    // program removes them; the registry entries follow without windows.
    const std::string system = SystemFolder();
    std::vector<std::string> lists[2], rest;
    ForEachItem(folder, [&](const std::string& line) {
        if (line[0] != 'F')
            rest.push_back(line);
        else
            lists[FolderOf(line.substr(2)) == system ? 0 : 1].push_back(line.substr(2));
    });
    const std::string systemResult =
        "Files installed by the ZezurUvur client in the " + system + " folder have been removed.";
    RemoveListShown(CreateProgressDialog(), lists[0], "Removing SYSTEM Folder Files...", systemResult.c_str());
    RemoveListShown(CreateProgressDialog(), lists[1], "Removing Local Client Files...",
                    "The local ZezurUvur client files have been removed.");
    for (const std::string& line : rest)
        DeleteItem(line);
    return 0;
}
