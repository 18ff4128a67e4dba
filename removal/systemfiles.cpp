// The run's first removal step: the client's files in the SYSTEM folder.
#include "common/paths.h"
#include "removal/filestep.h"

StepResult RemoveSystemFiles(const RunContext& ctx)
{
    // The files are asked for as the system spells the folder.
    return RunFileStep(ctx, stepSystemFiles, AddBackslash(ctx.systemFolder), "ZezurUvur32 System Files",
                       "SYSTEM folder files");
}
