// The machine-wide lock that lets one removal run at a time. A second run
// would find the first one's deletions under way and report them as its
// own failures, so it touches nothing and ends with 1618.
#pragma once

#include "framework/handles.h"
#include "run/runcontext.h"

// The names of the lock: the private namespace's (its boundary's and its
// prefix's), the mutex's in it, and the global mutex of systems without
// private namespaces.
extern const wchar_t kRunLockNamespace[];
extern const wchar_t kRunLockMutexName[];
extern const wchar_t kRunLockGlobalName[];

// Holds the lock for its lifetime, when it could take it. Where the system
// has private namespaces (Windows Vista and later) the lock is a mutex in
// one bounded by the Administrators group, which only administrators and
// SYSTEM may make or open: no ordinary user can make it first and keep
// every run out. Elsewhere (Wine has no private namespaces), and for an
// account that may not make one, it is a mutex of a global name.
class CRunLock {
public:
    CRunLock();
    ~CRunLock();
    CRunLock(const CRunLock&) = delete;
    CRunLock& operator=(const CRunLock&) = delete;

    // Whether another run holds it.
    BOOL IsBusy() const { return m_bBusy; }
    // Which lock it is, for the log's header.
    RunLockKind Kind() const { return m_kind; }
    // Why it is the global one where private namespaces exist.
    DWORD NamespaceError() const { return m_namespaceError; }

private:
    HANDLE CreatePrivateMutex();
    void Wait();

    CUniqueHandle m_mutex;
    HANDLE m_namespace = NULL;   // closed with ClosePrivateNamespace
    HANDLE m_boundary = NULL;    // freed with DeleteBoundaryDescriptor
    RunLockKind m_kind = lockGlobalNoNamespaces;
    DWORD m_namespaceError = ERROR_SUCCESS;
    BOOL m_bHeld = FALSE;
    BOOL m_bBusy = FALSE;
};
