// The run's second removal step: the client's own files in its folder.
#include "common/paths.h"
#include "removal/filestep.h"

const char kLocalFilesSection[] = "ZezurUvur32 Local Files";

StepResult RemoveLocalFiles(const RunContext& ctx)
{
    // The files are asked for as the folder was found, in wide text where
    // the ANSI code page lacks some of its characters.
    const std::wstring folder =
        AddBackslashW(ctx.clientFolderAsFound.empty() ? WidenAnsi(ctx.clientFolder) : ctx.clientFolderAsFound);
    const BOOL ansi = IsAnsiText(folder);
    return RunFileStep(ctx, stepClientFiles, NarrowToAnsi(folder), kLocalFilesSection, "client folder files",
                       CString(), ansi ? std::wstring() : folder);
}
