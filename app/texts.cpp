/*
 * Composes the wording of the run's messages, questions, titles and version texts from the string
 * table and the facts the caller hands in. Notices are built wide in NoticeTextW and the ANSI form
 * is narrowed from that, so the two cannot drift apart; the other texts are ANSI throughout.
 * Nothing here shows or writes a text itself. The program version is the one result kept between
 * calls.
 */
#include "app/texts.h"

#include "common/files.h"
#include "common/messages.h"
#include "common/paths.h"
#include "res/resource.h"

namespace {

// About how many characters of a name or folder the dialog has room for.
const int kDisplayChars = 35;

// The message's texts are made wide, so that a folder the ANSI code page
// does not hold is named whole.
std::wstring Res(UINT nID)
{
    return WidenAnsi(LoadResString(nID));
}

std::wstring Arg(const RunNotice& notice, size_t i)
{
    // An argument the notice does not carry reads as empty, so a message with a missing detail
    // still keeps its lead text.
    return i < notice.args.size() ? WidenAnsi(notice.args[i]) : std::wstring();
}

// A step's folder as its messages name it: in capitals, with its backslash
// (dir) or without (name).
std::wstring FolderDir(const RunNotice& notice)
{
    // The wide folder wins where there is one; args[0] is the fallback, and a notice without
    // arguments starts from an empty path. "c:\windows" becomes "C:\WINDOWS\" either way.
    if (!notice.wideFolder.empty())
        return ShownUpperCase(AddBackslashW(notice.wideFolder));
    CString dir = AddBackslash(notice.args.empty() ? CString() : notice.args[0]);
    return WidenAnsi(dir.MakeUpper());
}

std::wstring FolderName(const RunNotice& notice)
{
    // Built from FolderDir, so both forms take the same source and capitals: "C:\WINDOWS\" gives
    // "C:\WINDOWS".
    return StripBackslashW(FolderDir(notice));
}

BOOL IsSystemStep(const RunNotice& notice)
{
    return notice.step == stepSystemFiles;
}

std::wstring Joined(UINT first, const std::wstring& middle, UINT last)
{
    return Res(first) + L" " + middle + L" " + Res(last);
}

} // namespace

CString NoticeText(const RunNotice& notice)
{
    return NarrowToAnsi(NoticeTextW(notice));
}

std::wstring NoticeTextW(const RunNotice& notice)
{
    // Decides between the wording for the system folder and that for the client's own. Each case
    // returns, so only an id without a case reaches the empty text at the end.
    const BOOL system = IsSystemStep(notice);
    switch (notice.id) {
    case msgRegInfoNotFound:
        return Res(IDS_REGINFO_NOT_FOUND) + L"\n\n" + Arg(notice, 0);
    case msgRegInfoUnreadable:
        return Res(IDS_REGINFO_UNREADABLE) + L"\n\n" + Arg(notice, 0) + L"\n\n" + Arg(notice, 1);
    case msgChangeFolderFailed:
        return WidenAnsi(ChangeFolderErrorText(notice.args.empty() ? CString() : notice.args[0]));
    case msgNotLocal:
        return system ? Joined(IDS_SYS_NOT_LOCAL_1, FolderName(notice), IDS_SYS_NOT_LOCAL_2) + L"\n\n" +
                            FolderDir(notice)
                      : Res(IDS_LOCAL_NOT_LOCAL) + L"\n\n" + FolderName(notice);
    case msgNoRoot:
        return Res(IDS_NO_ROOT) + L"\n\n" + FolderDir(notice);
    case msgDriveType:
        return Res(IDS_DRIVE_TYPE) + L"\n\n" + FolderDir(notice);
    case msgNoList: {
        CString lead;
        // The resource serves as the format, so its text must take exactly one string. The cast is
        // needed because a CString object must not go through variable arguments as it stands.
        lead.Format(LoadResString(IDS_NO_LIST),
                    static_cast<LPCSTR>(LoadResString(system ? IDS_LIST_SYSTEM : IDS_LIST_CLIENT)));
        return WidenAnsi(lead) + L"\n\n" + Arg(notice, 0) + L"\n\n" + Arg(notice, 1);
    }
    case msgNoFilesRemoved:
        return Res(IDS_NO_FILES_REMOVED);
    case msgAllRemoved:
        return system ? Joined(IDS_SYS_REMOVED_1, FolderName(notice), IDS_SYS_REMOVED_2)
                      : Res(IDS_LOCAL_REMOVED);
    case msgNotAllRemoved:
        return system ? Joined(IDS_SYS_PARTIAL_1, FolderName(notice), IDS_SYS_PARTIAL_2)
                      : Res(IDS_LOCAL_PARTIAL);
    case msgNotFound:
        return Res(system ? IDS_SYS_NOT_FOUND : IDS_LOCAL_NOT_FOUND) + L" \n\n" + FolderName(notice);
    case msgInvalidList:
        return Res(IDS_INVALID_LIST);
    case msgLogNotOpened:
        return Res(IDS_LOG_NOT_OPENED) + L"\n\n" + Arg(notice, 0) + L"\n\n" + Arg(notice, 1);
    case msgAnotherRun:
        return Res(IDS_ANOTHER_RUN);
    case msgRecordNotWritten:
        return Res(IDS_RECORD_NOT_WRITTEN) + L"\n\n" + Arg(notice, 0) + L"\n\n" + Arg(notice, 1);
    }
    return std::wstring();
}

UINT NoticeStyle(const RunNotice& notice)
{
    // Only the ids listed get the information icon; a new message counts as a warning until it is
    // added here.
    switch (notice.id) {
    case msgChangeFolderFailed:
    case msgAllRemoved:
    case msgNotFound:
        return MB_OK | MB_ICONINFORMATION;
    default:
        return MB_OK | MB_ICONEXCLAMATION;
    }
}

namespace {

CString ReadProgramVersion()
{
    HMODULE module = GetModuleHandleA(NULL);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16));   // RT_VERSION
    HGLOBAL loaded = found ? LoadResource(module, found) : NULL;
    // Each failed lookup leaves data NULL, which keeps the loop from running and ends in
    // "(unknown)".
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : NULL;
    const DWORD cb = found ? SizeofResource(module, found) : 0;
    // The fixed part follows its signature, 32-bit aligned, after the
    // block's header and key.
    for (DWORD at = 0; data && at + sizeof(VS_FIXEDFILEINFO) <= cb; at += 4) {
        // The loop's condition keeps the whole structure within the cb bytes of the resource, so
        // reading its fields cannot run past the end.
        const VS_FIXEDFILEINFO* info = reinterpret_cast<const VS_FIXEDFILEINFO*>(data + at);
        if (info->dwSignature != 0xFEEF04BD)
            continue;
        CString version;
        version.Format("%lu.%lu.%lu.%lu", info->dwFileVersionMS >> 16, info->dwFileVersionMS & 0xFFFF,
                       info->dwFileVersionLS >> 16, info->dwFileVersionLS & 0xFFFF);
        return version;
    }
    return "(unknown)";
}

} // namespace

CString ProgramVersion()
{
    // The program's own resource: read once, for the log's header and the
    // removal record alike.
    static const CString version = ReadProgramVersion();
    return version;
}

CString UtcTimeText(const FILETIME& moment)
{
    SYSTEMTIME utc = {};
    // The system refuses a FILETIME beyond the range it can convert; the text then says so instead
    // of showing a zero date.
    if (!FileTimeToSystemTime(&moment, &utc))
        return "(unknown)";
    CString text;
    // The conversion applies no time zone, which the closing Z relies on. Zero padding keeps the
    // fields at a fixed width, so such texts sort by time.
    text.Format("%04u-%02u-%02uT%02u:%02u:%02uZ", utc.wYear, utc.wMonth, utc.wDay, utc.wHour, utc.wMinute,
                utc.wSecond);
    return text;
}

CString VersionText()
{
    return LoadResString(IDS_APP_TITLE) + " " + ProgramVersion();
}

CString UsageText()
{
    return VersionText() + "\n\n" + LoadResString(IDS_USAGE);
}

CString LogNotOpenedReason(AppendOutcome outcome, DWORD error)
{
    switch (outcome) {
    case appendFileIsLink:
        return LoadResString(IDS_LOG_IS_LINK);
    case appendFileHasOtherNames:
        return LoadResString(IDS_LOG_HAS_NAMES);
    case appendFolderIsLink:
        return LoadResString(IDS_LOG_FOLDER_IS_LINK);
    default:
        // Only here does the error code count; the link and other-names outcomes are explained by
        // their own texts, whatever error holds.
        return ErrorText(error);
    }
}

CString RefusedLineReason(BOOL givenTwice)
{
    return LoadResString(givenTwice ? IDS_SWITCH_TWICE : IDS_BAD_SWITCH);
}

CString BadSwitchText(const CString& word, BOOL givenTwice)
{
    return RefusedLineReason(givenTwice) + "\n\n" + word + "\n\n" + LoadResString(IDS_USAGE);
}

CString GoOnQuestion(const ItemResult& item)
{
    // The failure's lead text ends in a blank, as the client's own did.
    CString lead = LoadResString(IDS_REMOVE_FAILED) + " ";
    // A refusal replaces the failure's lead, blank included. An empty linkAt means that the entry
    // itself was refused; otherwise a link was the reason. Other outcomes keep the failure's lead.
    if (item.outcome == outcomeRefused)
        lead = LoadResString(item.linkAt.empty() ? IDS_ENTRY_REFUSED : IDS_LINK_REFUSED);
    return lead + "\n\n" + item.name + "\n\n" + LoadResString(IDS_CONTINUE_REMOVING);
}

CString StepTitle(StepKind step)
{
    return LoadResString(step == stepSystemFiles ? IDS_SYS_TITLE : IDS_LOCAL_TITLE);
}

CString KeyAccessDeniedText()
{
    return LoadResString(IDS_KEY_ACCESS_DENIED);
}

CString ShownFileName(const FileRef& file)
{
    CString name = GetPathFileName(file.resolved, TRUE);
    return ShortenPathForDisplay(name.MakeLower(), kDisplayChars);
}

CString ShownFileFolder(const FileRef& file)
{
    // Only the folder goes to lower case; the entry's own folders are shown
    // as listed.
    CString folder = file.folder;
    // MakeLower changes the CString in place, hence the copy of the const file's folder. No
    // backslash is put between the parts: "C:\APP\" and "Sub\A.DLL" join as "c:\app\Sub\A.DLL",
    // from which the folder is taken.
    return ShortenPathForDisplay(GetPathFolder(folder.MakeLower() + file.entry, TRUE), kDisplayChars);
}
