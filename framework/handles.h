// One owner for a handle of any kind, written once: the handle's type, the
// function that closes it and the value that means "none". Each kind of
// handle is then one line below. An owner is move-only: get() lends the
// handle, release() gives it up, reset() closes it (and takes another),
// put() closes it and lends its place to a call that makes a new one.
#pragma once

#include <windows.h>

template <typename Handle>
Handle NullHandle()
{
    return Handle();
}

inline HANDLE InvalidHandleValue()
{
    return INVALID_HANDLE_VALUE;
}

template <typename Handle, typename Closer, Closer close, Handle (*none)() = NullHandle<Handle>>
class CUniqueAny {
public:
    CUniqueAny() : m_h(none()) {}
    explicit CUniqueAny(Handle h) : m_h(h) {}
    ~CUniqueAny() { reset(); }
    CUniqueAny(CUniqueAny&& other) noexcept : m_h(other.release()) {}
    CUniqueAny& operator=(CUniqueAny&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    CUniqueAny(const CUniqueAny&) = delete;
    CUniqueAny& operator=(const CUniqueAny&) = delete;

    Handle get() const { return m_h; }
    bool is_valid() const { return m_h != none(); }
    explicit operator bool() const { return is_valid(); }
    Handle release()
    {
        const Handle h = m_h;
        m_h = none();
        return h;
    }
    void reset(Handle h = none())
    {
        if (is_valid())
            close(m_h);
        m_h = h;
    }
    Handle* put()
    {
        reset();
        return &m_h;
    }

private:
    Handle m_h;
};

// A registry key; predefined roots are never given to an owner.
typedef CUniqueAny<HKEY, decltype(&RegCloseKey), RegCloseKey> CUniqueKey;
// A directory search: FindFirstFile fails with INVALID_HANDLE_VALUE, not NULL.
typedef CUniqueAny<HANDLE, decltype(&FindClose), FindClose, InvalidHandleValue> CUniqueFind;
// A file: CreateFile fails with INVALID_HANDLE_VALUE.
typedef CUniqueAny<HANDLE, decltype(&CloseHandle), CloseHandle, InvalidHandleValue> CUniqueFile;
// A kernel object that fails as NULL: a process, a thread, a mutex, an
// event, a token.
typedef CUniqueAny<HANDLE, decltype(&CloseHandle), CloseHandle> CUniqueHandle;
// Memory the system allocated for the caller to free with LocalFree (a
// security descriptor made from its text, a SID's text).
typedef CUniqueAny<HLOCAL, decltype(&LocalFree), LocalFree> CUniqueLocal;

// The process's error mode set for a while: the owner holds the mode to put
// back, and puts it back when it goes.
inline UINT NoErrorMode()
{
    return 0xFFFFFFFF;
}
typedef CUniqueAny<UINT, decltype(&SetErrorMode), SetErrorMode, NoErrorMode> CErrorModeRestorer;
