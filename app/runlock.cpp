#include "app/runlock.h"

#include <sddl.h>

#include <string>

const wchar_t kRunLockNamespace[] = L"TarvikVelquor.ZezurUvurRemoval";
const wchar_t kRunLockMutexName[] = L"RunLock";
const wchar_t kRunLockGlobalName[] = L"Global\\TarvikVelquor.ZezurUvurRemoval";

namespace {

// The private-namespace functions came with Windows Vista, after the
// headers this program is built with, and Wine lacks some: all are found at
// run time.
typedef HANDLE(WINAPI* CreateBoundaryFn)(LPCWSTR, ULONG);
typedef BOOL(WINAPI* AddSidFn)(HANDLE*, PSID);
typedef VOID(WINAPI* DeleteBoundaryFn)(HANDLE);
typedef HANDLE(WINAPI* CreateNamespaceFn)(LPSECURITY_ATTRIBUTES, LPVOID, LPCWSTR);
typedef HANDLE(WINAPI* OpenNamespaceFn)(LPVOID, LPCWSTR);
typedef BOOLEAN(WINAPI* CloseNamespaceFn)(HANDLE, ULONG);

struct NamespaceFunctions {
    CreateBoundaryFn createBoundary;
    AddSidFn addSid;
    DeleteBoundaryFn deleteBoundary;
    CreateNamespaceFn createNamespace;
    OpenNamespaceFn openNamespace;
    CloseNamespaceFn closeNamespace;

    BOOL AreAll() const
    {
        return createBoundary && addSid && deleteBoundary && createNamespace && openNamespace && closeNamespace;
    }
};

template <typename Fn> Fn Kernel32Function(LPCSTR name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), name)));
}

NamespaceFunctions FindNamespaceFunctions()
{
    return {Kernel32Function<CreateBoundaryFn>("CreateBoundaryDescriptorW"),
            Kernel32Function<AddSidFn>("AddSIDToBoundaryDescriptor"),
            Kernel32Function<DeleteBoundaryFn>("DeleteBoundaryDescriptor"),
            Kernel32Function<CreateNamespaceFn>("CreatePrivateNamespaceW"),
            Kernel32Function<OpenNamespaceFn>("OpenPrivateNamespaceW"),
            Kernel32Function<CloseNamespaceFn>("ClosePrivateNamespace")};
}

// Full rights for the Administrators group and SYSTEM, no one else, none
// inherited: for the namespace and the mutex in it.
const wchar_t kAdministratorsOnly[] = L"D:P(A;;GA;;;BA)(A;;GA;;;SY)";

} // namespace

CRunLock::CRunLock()
{
    HANDLE mutex = CreatePrivateMutex();
    if (!mutex && m_kind != lockPrivateNamespace)
        mutex = CreateMutexW(NULL, FALSE, kRunLockGlobalName);
    m_mutex.reset(mutex);
    if (!m_mutex) {
        // Made by a run of another account, which this one may not open.
        m_bBusy = GetLastError() == ERROR_ACCESS_DENIED;
        return;
    }
    Wait();
}

CRunLock::~CRunLock()
{
    if (m_bHeld)
        ReleaseMutex(m_mutex.get());
    m_mutex.reset();
    const NamespaceFunctions functions = FindNamespaceFunctions();
    if (m_namespace)
        functions.closeNamespace(m_namespace, 0);
    if (m_boundary)
        functions.deleteBoundary(m_boundary);
}

// The mutex in the administrators' private namespace, made by this run or
// by another; NULL when the system has no private namespaces (m_kind says
// so), when this account may not make or open the namespace (m_kind still
// says global, m_namespaceError why), or when the mutex in it cannot be
// opened (m_kind says private, GetLastError why).
HANDLE CRunLock::CreatePrivateMutex()
{
    const NamespaceFunctions functions = FindNamespaceFunctions();
    if (!functions.AreAll())
        return NULL;
    m_kind = lockGlobalNamespaceFailed;
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD cbSid = sizeof sid;
    CUniqueLocal descriptor;
    PSECURITY_DESCRIPTOR pDescriptor = NULL;
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, NULL, sid, &cbSid) ||
        !ConvertStringSecurityDescriptorToSecurityDescriptorW(kAdministratorsOnly, SDDL_REVISION_1, &pDescriptor,
                                                              NULL)) {
        m_namespaceError = GetLastError();
        return NULL;
    }
    descriptor.reset(pDescriptor);
    // The boundary makes the namespace the administrators' own: only a
    // process whose token holds the group may make it.
    m_boundary = functions.createBoundary(kRunLockNamespace, 0);
    if (!m_boundary || !functions.addSid(&m_boundary, sid)) {
        m_namespaceError = GetLastError();
        return NULL;
    }
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor.get(), FALSE};
    m_namespace = functions.createNamespace(&attributes, m_boundary, kRunLockNamespace);
    // Another run made it: that run's is this run's too.
    if (!m_namespace && GetLastError() == ERROR_ALREADY_EXISTS)
        m_namespace = functions.openNamespace(m_boundary, kRunLockNamespace);
    if (!m_namespace) {
        m_namespaceError = GetLastError();
        return NULL;
    }
    m_kind = lockPrivateNamespace;
    const std::wstring name = std::wstring(kRunLockNamespace) + L"\\" + kRunLockMutexName;
    return CreateMutexW(&attributes, FALSE, name.c_str());
}

void CRunLock::Wait()
{
    // A run that ended without letting go (killed) leaves the lock
    // abandoned, and free.
    const DWORD wait = WaitForSingleObject(m_mutex.get(), 0);
    m_bHeld = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    m_bBusy = wait == WAIT_TIMEOUT;
}
