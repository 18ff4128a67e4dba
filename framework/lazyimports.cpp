// The window, graphics and shell libraries, loaded on first use.
//
// A silent run shows nothing, and most runs are silent: they never need the
// window, graphics or shell library, and each would cost start-up time and
// be one more library a run could be given from a planted copy. The
// program therefore links none of them. Each function it calls from them
// has its import slot defined here, under the name the compiler calls
// through; the slot starts at a stub that, on the first call, loads the
// library from the system folder by its full path, puts the function's
// address in the slot and calls it. Every later call goes straight to the
// function. A function called from these libraries that is missing here
// leaves the link with an undefined import: the table cannot fall behind
// the code. The program's steps run on one thread, as its windows do; a
// second thread racing the first call would only load and store the same
// address twice.
#include <windows.h>
#include <shlobj.h>

namespace {

// The library, from the system folder by its full path; loaded once.
HMODULE SystemLibrary(const wchar_t* name)
{
    HMODULE module = GetModuleHandleW(name);
    if (module)
        return module;
    wchar_t path[MAX_PATH + 16];
    const UINT cch = GetSystemDirectoryW(path, MAX_PATH);
    if (cch == 0 || cch >= MAX_PATH)
        return NULL;
    lstrcatW(path, L"\\");
    lstrcatW(path, name);
    // What the library imports in turn is looked for beside it first, in
    // the system folder.
    return LoadLibraryExW(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void* ResolveImport(const wchar_t* library, const char* name)
{
    const HMODULE module = SystemLibrary(library);
    FARPROC function = module ? GetProcAddress(module, name) : NULL;
    // A system library that cannot be loaded, or lacks a function every
    // supported Windows has, leaves nothing sensible to do.
    if (!function)
        FatalAppExitA(0, name);
    return reinterpret_cast<void*>(function);
}

template <typename Pointer>
struct LazyImport;

template <typename Result, typename... Args>
struct LazyImport<Result(WINAPI*)(Args...)> {
    using Pointer = Result(WINAPI*)(Args...);

    // The slot's first target: resolves the function into the slot, then
    // calls it.
    template <Pointer* slot, const wchar_t* library, const char* name>
    static Result WINAPI FirstCall(Args... args)
    {
        *slot = reinterpret_cast<Pointer>(ResolveImport(library, name));
        return (*slot)(args...);
    }
};

const wchar_t kUser32[] = L"user32.dll";
const wchar_t kGdi32[] = L"gdi32.dll";
const wchar_t kShell32[] = L"shell32.dll";

} // namespace

// The import slot's name: on i686 with the target's leading underscore and
// the stdcall function's argument bytes, on x86_64 the bare name.
#if defined(_WIN64)
#define IMPORT_SLOT_NAME(function, argumentBytes) "__imp_" #function
#else
#define IMPORT_SLOT_NAME(function, argumentBytes) "__imp__" #function "@" #argumentBytes
#endif

#define LAZY_IMPORT(library, function, argumentBytes)                                                            \
    namespace {                                                                                                   \
    const char kName_##function[] = #function;                                                                    \
    }                                                                                                             \
    extern "C" LazyImport<decltype(&function)>::Pointer slot_##function __asm__(                                 \
        IMPORT_SLOT_NAME(function, argumentBytes));                                                               \
    LazyImport<decltype(&function)>::Pointer slot_##function =                                                   \
        &LazyImport<decltype(&function)>::FirstCall<&slot_##function, library, kName_##function>;

LAZY_IMPORT(kUser32, BeginPaint, 8)
LAZY_IMPORT(kUser32, CallWindowProcA, 20)
LAZY_IMPORT(kUser32, CreateDialogParamA, 20)
LAZY_IMPORT(kUser32, CreateWindowExA, 48)
LAZY_IMPORT(kUser32, DefWindowProcA, 16)
LAZY_IMPORT(kUser32, DestroyWindow, 4)
LAZY_IMPORT(kUser32, DispatchMessageA, 4)
LAZY_IMPORT(kUser32, EndPaint, 8)
LAZY_IMPORT(kUser32, FillRect, 12)
LAZY_IMPORT(kUser32, FrameRect, 12)
LAZY_IMPORT(kUser32, GetClientRect, 8)
LAZY_IMPORT(kUser32, GetDesktopWindow, 0)
LAZY_IMPORT(kUser32, GetDlgItem, 8)
LAZY_IMPORT(kUser32, GetMonitorInfoA, 8)
LAZY_IMPORT(kUser32, GetProcessWindowStation, 0)
LAZY_IMPORT(kUser32, GetUserObjectInformationW, 20)
LAZY_IMPORT(kUser32, GetWindow, 8)
LAZY_IMPORT(kUser32, GetWindowLongA, 8)
LAZY_IMPORT(kUser32, GetWindowRect, 8)
LAZY_IMPORT(kUser32, GetWindowTextA, 12)
LAZY_IMPORT(kUser32, GetWindowTextLengthA, 4)
LAZY_IMPORT(kUser32, InflateRect, 12)
LAZY_IMPORT(kUser32, InvalidateRect, 12)
LAZY_IMPORT(kUser32, IsDialogMessageA, 8)
LAZY_IMPORT(kUser32, IsIconic, 4)
LAZY_IMPORT(kUser32, IsWindowVisible, 4)
LAZY_IMPORT(kUser32, LoadCursorA, 8)
LAZY_IMPORT(kUser32, MessageBoxA, 16)
LAZY_IMPORT(kUser32, MonitorFromWindow, 8)
LAZY_IMPORT(kUser32, PeekMessageA, 20)
LAZY_IMPORT(kUser32, PostQuitMessage, 4)
LAZY_IMPORT(kUser32, RegisterClassExA, 4)
LAZY_IMPORT(kUser32, SetCursor, 4)
LAZY_IMPORT(kUser32, SetRectEmpty, 4)
LAZY_IMPORT(kUser32, SetWindowLongA, 12)
LAZY_IMPORT(kUser32, SetWindowPos, 28)
LAZY_IMPORT(kUser32, SetWindowTextA, 8)
LAZY_IMPORT(kUser32, ShowWindow, 8)
LAZY_IMPORT(kUser32, TranslateMessage, 4)
LAZY_IMPORT(kUser32, UnregisterClassA, 8)
LAZY_IMPORT(kUser32, UpdateWindow, 4)
LAZY_IMPORT(kUser32, ValidateRect, 8)
// On x86_64 the window-long functions of pointer size are functions of
// their own; on i686 they are the plain ones under another name.
#if defined(_WIN64)
LAZY_IMPORT(kUser32, GetWindowLongPtrA, 8)
LAZY_IMPORT(kUser32, SetWindowLongPtrA, 12)
#endif

LAZY_IMPORT(kGdi32, CreateFontIndirectA, 4)
LAZY_IMPORT(kGdi32, CreateSolidBrush, 4)
LAZY_IMPORT(kGdi32, DeleteObject, 4)
LAZY_IMPORT(kGdi32, ExtTextOutA, 32)
LAZY_IMPORT(kGdi32, SelectObject, 8)
LAZY_IMPORT(kGdi32, SetBkColor, 8)
LAZY_IMPORT(kGdi32, SetTextAlign, 8)
LAZY_IMPORT(kGdi32, SetTextColor, 8)

LAZY_IMPORT(kShell32, SHGetFolderPathW, 20)
