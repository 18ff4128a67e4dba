// The run's first removal step: the client's files in the SYSTEM folder.
#include "common/paths.h"
#include "removal/filestep.h"

StepResult RemoveSystemFiles(const RunContext& ctx)
{
    // The files are asked for as the system spells the folder, and reached
    // from the folder itself, opened by that name: under WoW64 the system
    // gives a 32-bit program its own SYSTEM folder by it, which a walk from
    // the drive's root would leave.
    return RunFileStep(ctx, stepSystemFiles, AddBackslash(ctx.systemFolder), "ZezurUvur32 System Files",
                       "SYSTEM folder files", ctx.systemFolder);
}
